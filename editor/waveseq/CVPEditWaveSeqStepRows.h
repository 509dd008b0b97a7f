// The four step rows of the wave-sequence page: per row a speaker and the
// fields step number, bank, wave number, wave name, duration, crossfade,
// level, coarse and fine, filled from the steps the rows show. A typed,
// dragged or reverted value goes to the row's step or to every selected one
// (WaveSeqColumns.h holds each column's range, scale and parameter); the bank
// comes from a menu; the row marks and the speakers show the selection and
// the highlighted step.
//
// Part of the wave-sequence page (CVPLayerEditWaveSeq), which owns one,
// creates its controls in the page's order and hands it their events.
#pragma once

#include "WaveSeqEditParams.h"
#include "framework/CBrnCtrlCharEditText.h"

#include <array>
#include <cstdint>

class CBrnControl;
class CBrnCtrlSwitch;
class CBrnMouse;
class CVPLayerEditWaveSeq;

class CVPEditWaveSeqStepRows {
public:
    static constexpr int kRows = waveseqedit::kRows;
    static constexpr int kStepColumns = waveseqedit::kStepColumns;
    using Field = CBrnCtrlCharEditText;

    explicit CVPEditWaveSeqStepRows(CVPLayerEditWaveSeq& page);
    CVPEditWaveSeqStepRows(const CVPEditWaveSeqStepRows&) = delete;
    CVPEditWaveSeqStepRows& operator=(const CVPEditWaveSeqStepRows&) = delete;

    // --- Controls (the page adds the speakers before its header, the fields after) ----
    bool CreateSwitches();
    bool CreateFields();
    void DestroyFields();
    void DestroySwitches();
    void TickSwitches(int ms);
    void TickFields(int ms);
    void UpdateFields();
    void EndEdits();
    Field* GetField(int column, int row);

    // --- Display ----------------------------------------------------------------------
    int RowOf(const CBrnControl* control) const;
    bool RowShowsStep(int row) const;
    // Every row from the steps it shows (count steps), END below the last.
    void ShowRows(int count);
    // Every row blank, its speaker unused.
    void BlankRows();
    void ShowStepRow(int row, int step);
    void ShowWaveName(int row, int bank, int wave);
    // Reloads the crossfade of every shown step; dirty false leaves the
    // drawing to the graph's next tick.
    void RefreshXFadeFields(bool dirty);
    bool SetStepXFade(int value, int step, bool onlyIfChanged);
    // The field of column shows value when the step's row is marked (or in insert mode).
    void ShowStepValue(int step, int column, int value);
    void DrawRowMarks();
    void SwitchesOff();

    // --- Input ------------------------------------------------------------------------
    // A press on a row band of the page (insert mode: the five insertion
    // places); true when it lay on one, answer then holds the page's answer.
    bool OnBandDown(CBrnMouse* mouse, int x, int y, int modifiers, bool* answer);
    // A right press on a row opens the step menu; true when it did.
    bool OnBandRightDown(int x, int y, int modifiers);
    void OnSwitchDown(int row, int modifiers);
    bool OnFieldDown(CBrnControl* control, int y, int modifiers);
    void ApplyTyped(CBrnControl* control, const char* text);
    bool RevertSelectedSteps(CBrnControl* control);
    // A row field back to the stored step (step, or the row's when out of range).
    bool RevertStep(CBrnControl* control, int step);
    void DragStepField(CBrnControl* control, int value);

private:
    // Runs write(step, row) for every step a typed value goes to.
    template <typename Writer>
    void ForEachTarget(int row, Writer&& write);
    void BlankRow(int row, bool end);
    void ToggleHighlightedStep(int row);
    void ChooseBank(CBrnControl* control);

    CVPLayerEditWaveSeq& page_;
    std::array<CBrnCtrlSwitch*, kRows> switches_{};
    std::array<std::array<Field, kRows>, kStepColumns> columns_;
};
