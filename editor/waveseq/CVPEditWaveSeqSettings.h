// The wave-sequence page's header and sequence settings: the header shows the
// sequence's bank, number, name and edited marks (the bank from a menu, the
// number dragged or typed, the name typed); the settings are start step, loop
// direction, loop start and end, repeats, modulation source and amount, the
// hidden step and the graph's snap. Typed loop values keep to the steps there
// are and to each other; every setting reverts to the stored sequence.
//
// Part of the wave-sequence page (CVPLayerEditWaveSeq), which owns one,
// creates its fields in the page's order and hands it their events.
#pragma once

#include "WaveSeqEditParams.h"
#include "framework/CBrnCtrlCharEditText.h"

#include <array>

class CBrnControl;
class CBrnPopupMenu;
class CVPLayerEditWaveSeq;

class CVPEditWaveSeqSettings {
public:
    static constexpr int kHeaderFields = waveseqedit::kHeaderFields;
    static constexpr int kSeqFields = waveseqedit::kSeqFields;
    using Field = CBrnCtrlCharEditText;

    explicit CVPEditWaveSeqSettings(CVPLayerEditWaveSeq& page);
    CVPEditWaveSeqSettings(const CVPEditWaveSeqSettings&) = delete;
    CVPEditWaveSeqSettings& operator=(const CVPEditWaveSeqSettings&) = delete;

    // --- Controls (the page adds the header before the rows, the settings after) ------
    bool CreateHeader();
    bool CreateSeqFields();
    void DestroySeqFields();
    void DestroyHeader();
    void TickHeader(int ms);
    void TickSeqFields(int ms);
    void UpdateHeaderFields();
    void UpdateSeqFields();
    void EndHeaderEdits();
    void EndSeqEdits();
    Field* GetHeaderField(int index) { return index >= 0 && index < kHeaderFields ? &header_[index] : nullptr; }
    Field* GetSeqField(int index) { return index >= 0 && index < kSeqFields ? &seq_[index] : nullptr; }

    // --- Display ----------------------------------------------------------------------
    void ShowSettings();
    void BlankSettings();
    void ShowHeader(int bank, int number);
    void SetEditedMark(bool edited);

    // --- Input ------------------------------------------------------------------------
    // A press on a setting or the header's bank; true when it was taken.
    bool OnFieldDown(CBrnControl* control);
    void ApplyTypedSeq(CBrnControl* control, const char* text);
    void DragSeqField(CBrnControl* control, int value);
    // The header's number dragged to value (scaled 40 per sequence).
    void DragNumber(CBrnControl* control, int value);
    void TypeNumber(CBrnControl* control, const char* text);
    void Rename(const char* text);
    // A setting or the header's name or edits back to the stored sequence.
    bool RevertField(CBrnControl* control, int bank, int number);

private:
    // A loop value (field index start step, start, end) limited to the steps
    // there are and to the other end; true when it was limited.
    bool ClampLoopField(int index, int value, int* out) const;
    // kind 0: the sequence's bank, 1: modulation source, 2: snap.
    void TrackFieldMenu(int kind, CBrnPopupMenu* menu, CBrnControl* control);

    CVPLayerEditWaveSeq& page_;
    std::array<Field, kHeaderFields> header_;
    std::array<Field, kSeqFields> seq_;
};
