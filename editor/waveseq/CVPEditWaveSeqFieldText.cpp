#include "CVPEditWaveSeqFieldText.h"

#include "WaveSeqEditParams.h"
#include "framework/CBrnCtrlCharEditText.h"

#include <cstdio>

using namespace waveseqedit;

void CVPEditWaveSeqFieldText::Format(CBrnControl* control, int value)
{
    auto* field = dynamic_cast<CBrnCtrlCharEditText*>(control);
    if (field == nullptr)
        return;
    const std::int32_t id = control->GetId();
    const int index = control->GetUserIndex();
    const int width = field->GetColumns();
    char text[kLcdTextSize] = "";
    if (id == col::kDuration) {
        if (value >= kGate)
            std::snprintf(text, sizeof text, "Gate");
        else
            FormatNumber(text, 4, value);
    } else if (id == col::kSemi || id == col::kFine || (id == col::kSeq && index == kFieldModAmount)) {
        FormatSignedValue(value, text, width);
    } else if (id == col::kLevel || id == col::kWaveNo || id == col::kXFade || (id == col::kHeader && index == 1)) {
        FormatNumber(text, width, value);
    } else if (id == col::kHeader && index == 0) {
        FormatBankName(value, text);
    } else if (id == col::kSeq && index == kFieldModSource) {
        FormatModSourceName(value, text, true);
    } else if (id == col::kSeq && index == kFieldLoopDir) {
        std::snprintf(text, sizeof text, "%s", LoopDirName(value));
    } else if (id == col::kSeq && index == kFieldRepeats) {
        FormatRepeats(value, text);
        PadLeft(text, 2);
    } else if (id == col::kSeq && index >= kFieldHidden && index <= kFieldEnd) {
        FormatNumber(text, width, value);
    } else {
        return;
    }
    field->SetText(text, true);
}

void CVPEditWaveSeqFieldText::Show(CBrnControl* control, int value)
{
    if (control == nullptr)
        return;
    control->SetValue(value * col::Scale(control->GetId(), control->GetUserIndex()), true);
    Format(control, value);
}
