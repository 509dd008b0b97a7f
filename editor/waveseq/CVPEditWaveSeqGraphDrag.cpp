#include "CVPEditWaveSeqGraphDrag.h"

#include "CVPLayerEditWaveSeq.h"
#include "framework/CBrnMouse.h"

#include <algorithm>

using namespace waveseqedit;

CVPEditWaveSeqGraphDrag::CVPEditWaveSeqGraphDrag(CVPLayerEditWaveSeq& page) : page_(page) {}

bool CVPEditWaveSeqGraphDrag::Press(CBrnMouse* mouse, int x, int y, int modifiers, bool* answer)
{
    if (x < 7 || x > 480 || y < 117 || y > 227)
        return false;
    int count = 0;
    const int endX = page_.graph_.LayoutSteps(&count, page_.GetScrollPosition(1));
    if (count <= 0)
        return false;
    const Geometry::StepPlace* places = page_.graph_.GetPlaces();
    const Geometry::Hit hit = Geometry::HitTest(places, count, x, y);
    bool handled = false;
    if (Geometry::StartsGesture(hit, places, count, x)) {
        dragStep_ = hit.step;
        dragMode_ = hit.mode;
        page_.waveList_.AuditionStep(dragStep_);
        ShowDragStep(modifiers);
        CaptureGraphDragStart();
        SetDragReference(x, y);
        if ((modifiers & kCtrl) == 0) {
            if (dragMode_ == Geometry::kLevel)
                dragY_ = static_cast<float>(dragLastY_ = y);
            else
                dragX_ = static_cast<float>(dragLastX_ = x);
        }
        if (mouse != nullptr)
            mouse->SetCapture(&page_, page_.GetWindow());
        ctrlPress_ = (modifiers & kCtrl) != 0;
        *answer = true;
        handled = true;
    }
    if (page_.IsWaveListInsertMode()) {
        CVPEditWaveSeqSelection& sel = page_.selection_;
        // The insertion point: the step boundary nearest to the press.
        const int k = Geometry::NearestBoundary(places, count, endX, x);
        int row = k - sel.GetFirstStep();
        if (row >= 0 && row <= kRows && sel.GetMark(row)) {
            *answer = false;
            return true;
        }
        if (row < 0 || row > kRows) {
            sel.SetFirstStep(std::max(row < 0 ? k : k - kRows, 0));
            sel.SyncRowsToScroll();
            row = k - sel.GetFirstStep();
        }
        *answer = sel.SelectRow(row, modifiers, false);
        return true;
    }
    return handled;
}

void CVPEditWaveSeqGraphDrag::Move(int x, int y, int modifiers)
{
    AccumulateDrag(x, y, modifiers);
    ApplyGraphDrag();
}

void CVPEditWaveSeqGraphDrag::End()
{
    dragStep_ = -1;
    dragMode_ = Geometry::kNone;
    ctrlPress_ = false;
}

void CVPEditWaveSeqGraphDrag::ShowDragStep(int modifiers)
{
    CVPEditWaveSeqSelection& sel = page_.selection_;
    if (dragStep_ < sel.GetFirstStep()) {
        sel.SetFirstStep(dragStep_);
        sel.SyncRowsToScroll();
        sel.SelectRow(0, modifiers, true);
    } else if (dragStep_ > sel.GetFirstStep() + kRows - 1) {
        sel.SetFirstStep(dragStep_ - (kRows - 1));
        sel.SyncRowsToScroll();
        sel.SelectRow(kRows - 1, modifiers, true);
    } else {
        sel.SelectRow(dragStep_ - sel.GetFirstStep(), modifiers, true);
    }
}

void CVPEditWaveSeqGraphDrag::CaptureFieldDragStart(int rowStep, std::int32_t id, int count)
{
    dragRowStep_ = rowStep;
    dragId_ = id;
    const int param = StepParamOf(id);
    for (int s = 0; s < std::min(count, kMaxSteps); ++s)
        dragStart_[s] = page_.selection_.IsSelected(s) || s == dragRowStep_ ? page_.GetStepParam(s, param) : 0;
}

void CVPEditWaveSeqGraphDrag::CaptureGraphDragStart()
{
    const int count = std::clamp(page_.GetStepCount(), 0, kMaxSteps);
    const int param = dragMode_ == Geometry::kDuration ? kStepDuration
                      : dragMode_ == Geometry::kXFade  ? kStepXFade
                                                       : kStepLevel;
    // The field drag's starts no longer apply.
    dragRowStep_ = -1;
    dragId_ = 0;
    dragCount_ = dragTotal_ = 0;
    for (int s = 0; s < count; ++s) {
        const bool selected = page_.selection_.IsSelected(s);
        dragStart_[s] = selected ? page_.GetStepParam(s, param) : 0;
        if (dragMode_ == Geometry::kDuration && s <= dragStep_ && selected) {
            ++dragCount_;
            dragTotal_ += dragStart_[s];
        }
    }
}

void CVPEditWaveSeqGraphDrag::SetDragReference(int x, int y)
{
    const Geometry& geometry = page_.graph_.GetGeometry();
    const int count = std::clamp(page_.GetStepCount(), 0, kMaxSteps);
    const int upTo = std::clamp(dragStep_ + 1, 0, count);
    switch (dragMode_) {
    case Geometry::kLevel:
        dragRef_ = Geometry::kBaseY - y;
        break;
    case Geometry::kDuration:
        dragOrigin_ = geometry.WidthSum(dragStart_.data(), upTo);
        dragRef_ = Geometry::Trunc(geometry.Duration(static_cast<float>(x - dragOrigin_)));
        break;
    case Geometry::kXFade: {
        std::array<int, kMaxSteps + 1> widths{};
        int n = 0;
        for (int s = 0; s < upTo; ++s)
            if (page_.selection_.IsSelected(s))
                widths[n++] = page_.GetStepParam(s, kStepDuration);
        dragOrigin_ = geometry.WidthSum(widths.data(), n);
        dragRef_ = Geometry::Trunc(geometry.XFade(static_cast<float>(x - dragOrigin_)));
        break;
    }
    default:
        break;
    }
}

void CVPEditWaveSeqGraphDrag::AccumulateDrag(int x, int y, int modifiers)
{
    if (dragMode_ == Geometry::kNone)
        return;
    const bool level = dragMode_ == Geometry::kLevel;
    float d = static_cast<float>(level ? y - dragLastY_ : x - dragLastX_);
    (level ? dragLastY_ : dragLastX_) = level ? y : x;
    if ((modifiers & kShift) != 0)
        d /= 20.0f;
    (level ? dragY_ : dragX_) += d;
}

void CVPEditWaveSeqGraphDrag::ApplyGraphDrag()
{
    const CVPEditWaveSeqSelection& sel = page_.selection_;
    const Geometry& geometry = page_.graph_.GetGeometry();
    CVPEditWaveSeqStepRows& rows = page_.rows_;
    const int count = std::min(page_.GetStepCount(), kMaxSteps);
    const bool insert = page_.IsWaveListInsertMode();
    // Every selected step is written in one go: one lock hold and one update
    // of the sequence however many steps move.
    std::array<int, kMaxSteps> steps{}, values{};
    std::array<bool, kMaxSteps> written{};
    int n = 0;
    switch (dragMode_) {
    case Geometry::kLevel: {
        const float pointed = static_cast<float>(Geometry::kBaseY) - dragY_;
        if (insert) {
            SetStepLevelFromGraph(pointed, dragStep_);
            break;
        }
        if (dragStep_ < 0 || dragStep_ >= count)
            break;
        int& start = dragStart_[dragStep_];
        start = std::max(start, 1);
        const int level = start + Geometry::Trunc(pointed) - dragRef_;
        for (int s = 0; s < count; ++s) {
            if (!sel.IsSelected(s))
                continue;
            const float value =
                static_cast<float>(Geometry::Trunc(std::max(dragStart_[s], 1) * double(level) / start + 0.05));
            steps[n] = s;
            values[n++] = LevelFromGraph(value);
        }
        page_.WriteSteps(kStepLevel, steps.data(), values.data(), n, false, written.data());
        for (int i = 0; i < n; ++i)
            if (written[i])
                rows.ShowStepValue(steps[i], 6, values[i]);
        page_.graph_.MarkDirty();
        break;
    }
    case Geometry::kDuration: {
        if (insert) {
            DragSingleDuration();
            break;
        }
        if (dragStep_ < 0 || dragStep_ >= count || dragTotal_ <= 0)
            break;
        const int total =
            dragTotal_ + Geometry::Trunc(geometry.Duration(dragX_ - static_cast<float>(dragOrigin_))) - dragRef_;
        for (int s = 0; s < count; ++s) {
            if (!sel.IsSelected(s))
                continue;
            steps[n] = s;
            values[n++] = std::clamp(
                page_.SnapDuration(Geometry::Trunc(dragStart_[s] * double(total) / dragTotal_ + 0.05)), 1, kGate);
        }
        // The first refused step ends this move's writes.
        page_.WriteSteps(kStepDuration, steps.data(), values.data(), n, true, written.data());
        for (int i = 0; i < n && written[i]; ++i)
            rows.ShowStepValue(steps[i], 4, values[i]);
        rows.RefreshXFadeFields(true);
        break;
    }
    case Geometry::kXFade: {
        if (insert) {
            SetXFadeFromX(dragX_);
            break;
        }
        if (dragStep_ < 0 || dragStep_ >= count)
            break;
        const int g = Geometry::Trunc(geometry.XFade(dragX_ - static_cast<float>(dragOrigin_))) - dragRef_;
        for (int s = 0; s < count; ++s) {
            if (!sel.IsSelected(s))
                continue;
            steps[n] = s;
            values[n++] = std::clamp(dragStart_[s] + g, 0, Geometry::kMaxXFade);
        }
        page_.WriteSteps(kStepXFade, steps.data(), values.data(), n, false, written.data());
        // A crossfade can change the neighbours' stored values: reload every row.
        if (n > 0)
            rows.RefreshXFadeFields(true);
        page_.graph_.MarkDirty();
        break;
    }
    default:
        break;
    }
}

void CVPEditWaveSeqGraphDrag::DragSingleDuration()
{
    const int count = std::min(page_.GetStepCount(), kMaxSteps);
    if (dragStep_ < 0 || dragStep_ >= count)
        return;
    const Geometry& geometry = page_.graph_.GetGeometry();
    std::array<int, kMaxSteps + 1> durations{};
    for (int s = 0; s < dragStep_; ++s)
        durations[s] = page_.GetStepParam(s, kStepDuration);
    const int left =
        Geometry::kWindowLeft - page_.GetScrollPosition(1) + geometry.WidthSum(durations.data(), dragStep_);
    int v = Geometry::Trunc(geometry.Duration(dragX_ - static_cast<float>(left)));
    if (v < kGate)
        v = page_.SnapDuration(v);
    SetStepDurationFromGraph(v, dragStep_);
    page_.rows_.RefreshXFadeFields(true);
}

void CVPEditWaveSeqGraphDrag::SetXFadeFromX(float x)
{
    const int count = std::min(page_.GetStepCount(), kMaxSteps);
    if (dragStep_ < 0 || dragStep_ >= count)
        return;
    const Geometry& geometry = page_.graph_.GetGeometry();
    std::array<int, kMaxSteps + 1> durations{};
    for (int s = 0; s <= dragStep_; ++s)
        durations[s] = page_.GetStepParam(s, kStepDuration);
    const int end =
        Geometry::kWindowLeft - page_.GetScrollPosition(1) + geometry.WidthSum(durations.data(), dragStep_ + 1);
    const int v = std::clamp(Geometry::Trunc(geometry.XFade(x - static_cast<float>(end))), 0, Geometry::kMaxXFade);
    page_.rows_.SetStepXFade(v, dragStep_, true);
}

int CVPEditWaveSeqGraphDrag::LevelFromGraph(float value) { return std::clamp(Geometry::Trunc(value), 0, 99); }

bool CVPEditWaveSeqGraphDrag::SetStepLevelFromGraph(float value, int step)
{
    const int v = LevelFromGraph(value);
    if (!page_.WriteStep(step, kStepLevel, v))
        return false;
    page_.rows_.ShowStepValue(step, 6, v);
    return true;
}

bool CVPEditWaveSeqGraphDrag::SetStepDurationFromGraph(int value, int step)
{
    const int v = std::clamp(value, 1, kGate);
    if (!page_.WriteStep(step, kStepDuration, v))
        return false;
    page_.rows_.ShowStepValue(step, 4, v);
    return true;
}

bool CVPEditWaveSeqGraphDrag::RevertStepToStored(int step)
{
    const int param = dragMode_ == Geometry::kDuration ? kStepDuration
                      : dragMode_ == Geometry::kXFade  ? kStepXFade
                                                       : kStepLevel;
    const int stored = page_.GetStepParam(step, param, true);
    if (stored == kNone || stored == page_.GetStepParam(step, param))
        return false;
    if (param == kStepXFade) {
        page_.rows_.SetStepXFade(stored, step, false);
        return false;
    }
    return page_.WriteStep(step, param, stored) && param == kStepDuration;
}
