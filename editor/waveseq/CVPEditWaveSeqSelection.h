// Which steps of the wave-sequence page are selected and which of its rows
// are marked: the first step the rows show, the anchor a Shift press extends
// from, and how a press on a row (plain, Ctrl, Shift, or on a graph handle)
// changes them. The editor keeps the selection and the marks across pages:
// every change is written there at once and read back on each refresh.
//
// Part of the wave-sequence page (CVPLayerEditWaveSeq), which owns one.
#pragma once

#include "WaveSeqEditParams.h"

#include <array>

class CVPLayerEditWaveSeq;

class CVPEditWaveSeqSelection {
public:
    static constexpr int kRows = waveseqedit::kRows;
    static constexpr int kMaxSteps = waveseqedit::kMaxSteps;

    explicit CVPEditWaveSeqSelection(CVPLayerEditWaveSeq& page);
    CVPEditWaveSeqSelection(const CVPEditWaveSeqSelection&) = delete;
    CVPEditWaveSeqSelection& operator=(const CVPEditWaveSeqSelection&) = delete;

    bool IsSelected(int step) const { return step >= 0 && step <= kMaxSteps && selected_[step] != 0; }
    // Row marks 0..3, and 4: the insertion mark below the last row.
    bool GetMark(int row) const { return row >= 0 && row <= kRows && marks_[row] != 0; }
    int GetFirstStep() const { return firstStep_; }
    void SetFirstStep(int step) { firstStep_ = step; }
    int StepOfRow(int row) const { return firstStep_ + row; }
    // Selection, marks and first step as the editor holds them.
    void ReadFromEditor();

    void SetSelected(int step, bool on);
    void SetRowMark(int row, bool on);
    void ClearRowMarks();
    // Deselects steps 0..count-1 and, while there is room for it, step count.
    void ClearSelection(int count);
    void MarkRowsFromSelection();
    // The first row and the anchor back at step 0.
    void ResetToTop() { firstStep_ = anchorStep_ = 0; }

    bool IsInsertionRow(int row) const;
    bool HasSeveralSelectedSteps() const;
    bool AnySelected() const;
    // Selected steps below the last possible one.
    int CountSelected() const;
    // The last selected step below the last possible one, else fallback.
    int LastSelected(int fallback) const;

    bool SelectRow(int row, int modifiers, bool fromGraph);
    void SelectAllSteps();
    void AdjustSelectionAfterInsertMode();
    void KeepCurrentStepVisible();
    // The row scroll bar and the editor follow firstStep; marks follow the selection.
    void SyncRowsToScroll();

private:
    CVPLayerEditWaveSeq& page_;
    int firstStep_ = 0;
    int anchorStep_ = 0;
    std::array<unsigned char, kMaxSteps + 1> selected_{};
    std::array<unsigned char, kRows + 1> marks_{};
    bool insertRowChosen_ = false;
};
