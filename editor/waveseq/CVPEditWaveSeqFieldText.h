// How a field of the wave-sequence page shows a value: the control's value
// scaled by its column (WaveSeqColumns.h) and the text of its kind (a number,
// a signed value, Gate, a bank, a modulation source, a loop direction, the
// repeats). The step rows and the sequence settings share it.
#pragma once

class CBrnControl;

class CVPEditWaveSeqFieldText {
public:
    // The text for value; other controls keep theirs.
    static void Format(CBrnControl* control, int value);
    // The scaled value and the text, drawn at once.
    static void Show(CBrnControl* control, int value);
};
