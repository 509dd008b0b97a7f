#include "CVPEditWaveSeqSelection.h"

#include "CVPLayerEditWaveSeq.h"
#include "framework/CBrnCtrlScrollBar.h"

#include <algorithm>

using namespace waveseqedit;

CVPEditWaveSeqSelection::CVPEditWaveSeqSelection(CVPLayerEditWaveSeq& page) : page_(page) {}

void CVPEditWaveSeqSelection::ReadFromEditor()
{
    for (int s = 0; s <= kMaxSteps; ++s)
        selected_[s] = page_.IsStepSelected(s) ? 1 : 0;
    for (int r = 0; r < kRows; ++r)
        marks_[r] = page_.CVPLayerBase::GetRowMark(r) ? 1 : 0;
    firstStep_ = page_.GetFirstVisibleStep();
}

void CVPEditWaveSeqSelection::SetSelected(int step, bool on)
{
    if (step < 0 || step > kMaxSteps)
        return;
    selected_[step] = on ? 1 : 0;
    page_.SetStepSelected(step, on);
}

void CVPEditWaveSeqSelection::SetRowMark(int row, bool on)
{
    if (row < 0 || row > kRows)
        return;
    marks_[row] = on ? 1 : 0;
    if (row < kRows)
        page_.CVPLayerBase::SetRowMark(row, on);
}

void CVPEditWaveSeqSelection::ClearRowMarks()
{
    for (int r = 0; r <= kRows; ++r)
        SetRowMark(r, false);
}

void CVPEditWaveSeqSelection::ClearSelection(int count)
{
    const int total = page_.GetStepCount();
    const int n = std::min(count, kMaxSteps + 1);
    for (int s = 0; s < n; ++s)
        SetSelected(s, false);
    if ((total < kMaxSteps || total < 0) && count >= 0 && count <= kMaxSteps)
        SetSelected(count, false);
}

void CVPEditWaveSeqSelection::MarkRowsFromSelection()
{
    for (int r = 0; r < kRows; ++r)
        SetRowMark(r, IsSelected(StepOfRow(r)));
}

bool CVPEditWaveSeqSelection::IsInsertionRow(int row) const
{
    return row < kRows && StepOfRow(row) == page_.GetStepCount() && !page_.IsWaveListReplaceMode();
}

bool CVPEditWaveSeqSelection::HasSeveralSelectedSteps() const
{
    int n = 0;
    for (int s = 0; s < kMaxSteps && n < 2; ++s)
        n += selected_[s];
    return n > 1;
}

bool CVPEditWaveSeqSelection::AnySelected() const
{
    for (int s = 0; s < kMaxSteps; ++s)
        if (selected_[s] != 0)
            return true;
    return false;
}

int CVPEditWaveSeqSelection::CountSelected() const
{
    int n = 0;
    for (int s = 0; s < kMaxSteps; ++s)
        n += selected_[s];
    return n;
}

int CVPEditWaveSeqSelection::LastSelected(int fallback) const
{
    int last = fallback;
    for (int s = 0; s < kMaxSteps; ++s)
        if (selected_[s] != 0)
            last = s;
    return last;
}

bool CVPEditWaveSeqSelection::SelectRow(int row, int modifiers, bool fromGraph)
{
    using Geometry = CVPWaveSeqGraphGeometry;
    const int s = StepOfRow(row);
    const int count = page_.GetStepCount();
    const bool insert = page_.IsWaveListInsertMode();
    const bool plainOnly = insert || IsInsertionRow(row) || insertRowChosen_;
    bool result = false;
    bool setAnchor = true;
    const int dragMode = page_.drag_.GetMode();
    const bool handleDrag = dragMode >= Geometry::kLevel && dragMode <= Geometry::kXFade;
    if (fromGraph && handleDrag && (IsSelected(s) || insert)) {
        // A press on a handle of a selected step keeps the selection; with
        // Ctrl it takes that handle's values back from the stored sequence.
        if ((modifiers & kCtrl) != 0) {
            bool durationChanged = false;
            if (insert) {
                page_.drag_.RevertStepToStored(page_.drag_.GetStep());
            } else {
                for (int i = 0; i < count && i < kMaxSteps; ++i)
                    if (selected_[i] != 0)
                        durationChanged = page_.drag_.RevertStepToStored(i) || durationChanged;
                if (durationChanged)
                    page_.rows_.RefreshXFadeFields(true);
            }
            page_.graph_.MarkDirty();
        }
    } else if (modifiers == kCtrl && !plainOnly) {
        const bool on = !GetMark(row);
        SetRowMark(row, on);
        SetSelected(s, on);
        result = !on;
    } else if (modifiers == kShift && !plainOnly) {
        const int lo = std::min(anchorStep_, s), hi = std::max(anchorStep_, s);
        for (int r = 0; r < kRows; ++r)
            SetRowMark(r, StepOfRow(r) >= lo && StepOfRow(r) <= hi);
        for (int i = 0; i < count && i <= kMaxSteps; ++i)
            SetSelected(i, i >= lo && i <= hi);
        page_.SetCurrentStep(hi);
        setAnchor = false;
    } else {
        ClearRowMarks();
        ClearSelection(count);
        SetRowMark(row, true);
        if (s <= kMaxSteps)
            SetSelected(s, true);
        insertRowChosen_ = false;
    }
    if (setAnchor) {
        anchorStep_ = s;
        page_.SetCurrentStep(s);
    }
    page_.redrawPending_ = true;
    if (!fromGraph && count > 0) {
        const int pos = page_.GetGraphScrollForStep(s);
        if (pos != -1) {
            page_.scrollBars_[1]->SetValue(pos, true);
            page_.SetScrollPosition(pos, 1);
        }
        page_.graph_.MarkDirty();
    }
    if (row < kRows && s == count && !page_.ListOpen())
        insertRowChosen_ = true;
    return result;
}

void CVPEditWaveSeqSelection::SelectAllSteps()
{
    const int count = page_.GetStepCount();
    for (int r = 0; r < kRows; ++r)
        SetRowMark(r, StepOfRow(r) < count);
    if (!page_.IsWaveListInsertMode())
        for (int s = 0; s < count && s <= kMaxSteps; ++s)
            SetSelected(s, true);
    page_.RedrawLater();
}

void CVPEditWaveSeqSelection::AdjustSelectionAfterInsertMode()
{
    const int count = page_.GetStepCount();
    if (count <= 0 || page_.GetCurrentStep() != count)
        return;
    SetSelected(count, false);
    const int lastRow = count - 1 - firstStep_;
    if (lastRow >= 0 && lastRow < kRows && !GetMark(lastRow))
        SelectRow(lastRow, 0, false);
}

void CVPEditWaveSeqSelection::SyncRowsToScroll()
{
    page_.SetScrollBarPos(0, firstStep_);
    MarkRowsFromSelection();
    page_.SetFirstVisibleStep(firstStep_);
}

void CVPEditWaveSeqSelection::KeepCurrentStepVisible()
{
    const int current = page_.GetCurrentStep();
    if (current < firstStep_)
        firstStep_ = std::max(current, 0);
    else if (current > firstStep_ + 3)
        firstStep_ = current - 3;
    page_.SetScrollBarPos(0, firstStep_);
    page_.SetFirstVisibleStep(firstStep_);
    if (!AnySelected() && current - firstStep_ >= 0 && current - firstStep_ <= kRows)
        SelectRow(current - firstStep_, 0, false);
    MarkRowsFromSelection();
}
