#include "CVPEditWaveSeqGraph.h"

#include "CVPLayerEditWaveSeq.h"
#include "editor/core/CVPEditorBase.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlScrollBar.h"
#include "framework/CBrnOffscreenContext.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace waveseqedit;

namespace {

using L = CVPPanelLayout;
constexpr std::uint32_t kSelectedColour = 0xFF000000u;
constexpr std::uint32_t kDimmedColour = 0xFF7488C7u;  // unselected while a step is highlighted
constexpr std::uint32_t kStepColour = 0xFF5161B3u;
constexpr std::uint32_t kCursorColour = 0xFFFFFFFFu;
constexpr int kLcdChar2 = L::kLcdChar0 + 2, kLcdChar3 = L::kLcdChar0 + 3, kLcdChar5 = L::kLcdChar0 + 5;

}  // namespace

CVPEditWaveSeqGraph::CVPEditWaveSeqGraph(CVPLayerEditWaveSeq& page) : page_(page) {}

void CVPEditWaveSeqGraph::RestoreView(float scroll, int zoom)
{
    graphScroll_ = scroll;
    zoom_ = zoom;
}

void CVPEditWaveSeqGraph::LoadGraphScale()
{
    geometry_.SetScale({page_.GetGraphScale(0), page_.GetGraphScale(1), page_.GetGraphScale(2),
                        page_.GetGraphScale(3)});
}

void CVPEditWaveSeqGraph::OnTick()
{
    if (!dirty_)
        return;
    dirty_ = false;
    DrawGraph();
    if (rescaled_) {
        DrawGraph();
        rescaled_ = false;
    }
    if (dirtyToo_) {
        dirtyToo_ = false;
        DrawGraph();
    }
    page_.InvalidateArea(7, 117, 473, 110);
}

void CVPEditWaveSeqGraph::DrawAgainIfAsked()
{
    if (drawAgain_) {
        drawAgain_ = false;
        DrawGraph();
    }
}

int CVPEditWaveSeqGraph::LayoutSteps(int* count, int scroll)
{
    // The count and the steps' values in one hold of the lock: a chunk load
    // between them would leave steps without values.
    int n = 0;
    page_.ReadLocked([&](const CVpHost& engine) {
        n = std::clamp(page_.GetStepCount(), 0, kMaxSteps);
        int bank = 0, number = 0;
        page_.GetCurrentSeq(&bank, &number);
        for (int s = 0; s < n; ++s) {
            Geometry::StepValues& v = stepValues_[s];
            v.duration = engine.GetWaveSeqStepParam(bank, number, s, kStepDuration);
            v.xfade = engine.GetWaveSeqStepParam(bank, number, s, kStepXFade);
            v.level = engine.GetWaveSeqStepParam(bank, number, s, kStepLevel);
            durations_[s] = v.duration;
        }
    });
    *count = n;
    return geometry_.Layout(stepValues_.data(), n, Geometry::kWindowLeft - scroll, places_.data());
}

std::uint32_t CVPEditWaveSeqGraph::StepColour(int step, int highlighted) const
{
    if (page_.selection_.IsSelected(step))
        return kSelectedColour;
    return highlighted != -1 ? kDimmedColour : kStepColour;
}

void CVPEditWaveSeqGraph::DrawStepShape(const Geometry::StepPlace& p, std::uint32_t colour)
{
    CBrnOffscreenContext* c = page_.GetOffscreen();
    c->SetPenColor(colour);
    c->SetFillColor(colour);
    c->SetPenWidth(1.0f);
    // Level and upright edges are whole pixels: filled as such, they cost a
    // few pixels instead of a pass of the rasteriser over the whole width.
    auto segment = [c](int x0, int y0, int x1, int y1) {
        if (x0 == x1 || y0 == y1) {
            c->FillRect(std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0) + 1, std::abs(y1 - y0) + 1);
        } else {
            c->MoveTo(x0, y0);
            c->LineTo(x1, y1);
        }
    };
    const int base = Geometry::kBaseY;
    segment(p.x + p.r, p.top, p.x - p.r, base);
    segment(p.x - p.r, base, p.rightFoot, base);
    segment(p.rightFoot, base, p.topRight, p.top);
    segment(p.topRight, p.top, p.x + p.r, p.top);
}

void CVPEditWaveSeqGraph::DrawStepNumber(int step, int x, int highlighted)
{
    char text[16];
    int at = x;
    if (step < 9) {
        std::snprintf(text, sizeof text, "%d", step + 1);
    } else if (step < 99) {
        std::snprintf(text, sizeof text, "%2d", step + 1);
        at = x - 3;
    } else {
        std::snprintf(text, sizeof text, "%3d", std::min(step + 1, 999));
        at = x - 6;
    }
    const int font = highlighted == -1 ? kLcdChar3 : highlighted == step + 1 ? kLcdChar2 : kLcdChar5;
    const CBrnBmp* bitmap = page_.GetBitmap(font);
    if (bitmap != nullptr)
        page_.GetOffscreen()->DrawCellText(at, Geometry::kLabelY, text, static_cast<int>(std::strlen(text)), bitmap,
                                           bitmap->GetWidth(), bitmap->GetHeight() / L::kFontCells);
}

void CVPEditWaveSeqGraph::DrawHandle(int x, int y, std::uint32_t colour, bool solid)
{
    CBrnOffscreenContext* c = page_.GetOffscreen();
    c->SetFillColor(colour);
    c->FillRect(x, y, Geometry::kHandle, Geometry::kHandle);
    if (!solid)
        c->EraseRect(x + 1, y + 1, Geometry::kHandle - 2, Geometry::kHandle - 2);
}

void CVPEditWaveSeqGraph::DrawInsertCursor(int x)
{
    CBrnOffscreenContext* c = page_.GetOffscreen();
    c->SetFillColor(kCursorColour);
    c->FillRect(x, 120, 2, 104);
}

void CVPEditWaveSeqGraph::DrawGraphEdges(bool left, bool right)
{
    CBrnOffscreenContext* c = page_.GetOffscreen();
    c->SetPenColor(kFrameColour);
    c->SetPenWidth(1.0f);
    if (left) {
        c->EraseRect(0, 117, Geometry::kWindowLeft, 110);
        c->MoveTo(6, 116);
        c->LineTo(6, 227);
    }
    if (right) {
        c->EraseRect(Geometry::kWindowEnd, 117, 11, 110);
        c->MoveTo(480, 116);
        c->LineTo(480, 227);
    }
}

void CVPEditWaveSeqGraph::DrawGraph()
{
    CBrnOffscreenContext* context = page_.GetOffscreen();
    if (!page_.built_ || context == nullptr)
        return;
    const bool tailShown = range_.lastFit - range_.tail == range_.last - range_.first;
    if (!(tailShown && rescaled_)) {
        if (page_.GetScrollPosition(1) < 0)
            page_.SetScrollBarPos(1, 0);
    }
    // A rescaled graph that showed its whole tail starts at the window's left.
    const int scroll = tailShown && rescaled_ ? 0 : page_.GetScrollPosition(1);
    int n = 0;
    const int endX = page_.hasWaveSeq_ ? LayoutSteps(&n, scroll) : 0;
    if (n <= 0) {
        ClearGraphScrollBar();
        return;
    }
    context->EraseRect(7, 117, 480, 110);
    const CVPEditWaveSeqSelection& sel = page_.selection_;
    const int highlighted = page_.HighlightedStep();
    const bool insert = page_.IsWaveListInsertMode();
    for (int s = 0; s < n; ++s) {
        const Geometry::StepPlace& p = places_[s];
        // Steps wholly outside the offscreen draw nothing (the margins are erased anyway).
        if (std::max(p.rightFoot, p.xfadeX + Geometry::kHandle) < 0 || std::min(p.LeftFoot(), p.labelX - 6) > 487)
            continue;
        const std::uint32_t colour = StepColour(s, highlighted);
        const bool solid = sel.IsSelected(s) && !insert;
        DrawStepNumber(s, p.labelX, highlighted);
        DrawStepShape(p, colour);
        DrawHandle(p.xfadeX, Geometry::kBaseY - 2, colour, solid);
        DrawHandle(p.durationX, p.durationY, colour, solid);
        DrawHandle(p.levelX, p.levelY, colour, solid);
        if (sel.IsSelected(s) && insert)
            DrawInsertCursor(p.x);
    }
    if (sel.IsSelected(n) && insert && n < kMaxSteps)
        DrawInsertCursor(places_[n - 1].xfadeX + 2);
    range_ = Geometry::GetVisibleRange(places_.data(), durations_.data(), n, page_.GetScrollPosition(1));
    DrawGraphEdges(true, true);
    const float out = places_[n - 1].shape.out + 2.0f;
    UpdateGraphScrollBar(endX + Geometry::Trunc(std::floor(out + 0.5f)));
}

void CVPEditWaveSeqGraph::UpdateGraphScrollBar(int rightEdge)
{
    page_.buttons_[0]->SetValue(zoom_ == Geometry::kMinZoom ? 1 : 0, true);
    page_.buttons_[1]->SetValue(zoom_ == Geometry::kMaxZoom ? 1 : 0, true);
    CBrnCtrlScrollBar* bar = page_.scrollBars_[1];
    const bool tailShown = range_.lastFit - range_.tail == range_.last - range_.first;
    const bool fits = (tailShown && rescaled_) || (page_.GetScrollPosition(1) == 0 && rightEdge <= Geometry::kWindow);
    const Geometry::ScrollRange r = Geometry::GetScrollRange(rightEdge, fits, bar->GetValue());
    graphScrollMax_ = r.maximum;
    bar->SetMax(r.maximum);
    if (r.position != bar->GetValue())
        page_.SetScrollBarPos(1, r.position);
    if (page_.GetScrollPosition(1) < 0)
        page_.SetScrollPosition(0, 1);
    bar->SetPageSize(r.pageSize, true);
    bar->SetSteps(r.lineStep, r.pageStep);
    // A position the editor holds past the end (a row press scrolls a little
    // beyond it) widens the bar rather than being cut back.
    const int held = page_.GetScrollPosition(1);
    if (bar->GetValue() != held) {
        bar->SetMax(std::max(r.maximum, r.maximum + held - bar->GetValue()));
        bar->SetValue(held, true);
    }
    if (rescaled_)
        page_.SetScrollBarPos(1, Geometry::Trunc(static_cast<double>(graphScrollMax_) * graphScroll_));
}

void CVPEditWaveSeqGraph::ClearGraphScrollBar()
{
    // Without steps there is nothing to scroll: no thumb, whatever the last
    // sequence drawn left there.
    CBrnCtrlScrollBar* bar = page_.scrollBars_[1];
    graphScrollMax_ = 0;
    bar->SetMax(0);
    bar->SetPageSize(Geometry::kWindow, true);
    bar->SetSteps(0, 0);
    bar->SetValue(0, true);
}

void CVPEditWaveSeqGraph::ClearForNoSteps()
{
    zoom_ = 0;
    if (page_.editor_ != nullptr)
        page_.editor_->graphZoom = 0;
    graphScrollMax_ = 0;
    page_.scrollBars_[1]->SetMax(0);
}

void CVPEditWaveSeqGraph::OnScroll(int position)
{
    const int max = page_.scrollBars_[1]->GetMax();
    graphScroll_ = max > 0 ? static_cast<float>(position) / static_cast<float>(max) : 0.0f;
    if (page_.editor_ != nullptr)
        page_.editor_->graphScroll = graphScroll_;
    dirty_ = true;
}

void CVPEditWaveSeqGraph::StoreGraphScrollFraction()
{
    CBrnCtrlScrollBar* bar = page_.scrollBars_[1];
    const int max = bar->GetMax();
    graphScroll_ = max > 0 ? static_cast<float>(bar->GetValue()) / static_cast<float>(max) : 0.0f;
    if (page_.editor_ != nullptr)
        page_.editor_->graphScroll = graphScroll_;
}

void CVPEditWaveSeqGraph::Zoom(bool out)
{
    zoom_ = Geometry::NextZoom(zoom_, out);
    if (page_.editor_ != nullptr)
        page_.editor_->graphZoom = zoom_;
    const Geometry::Scale now = Geometry::Guard(
        {page_.GetGraphScale(0), page_.GetGraphScale(1), page_.GetGraphScale(2), page_.GetGraphScale(3)});
    const Geometry::Scale next = Geometry::Zoomed(now, out);
    page_.SetGraphScale(0, next.minStep);
    page_.SetGraphScale(1, next.maxStep);
    page_.SetGraphScale(2, next.minXFade);
    page_.SetGraphScale(3, next.maxXFade);
    geometry_.SetScale(next);
    if (page_.built_)
        StoreGraphScrollFraction();
    dirty_ = true;
    rescaled_ = true;
}

int CVPEditWaveSeqGraph::GetGraphScrollForStep(int s) const
{
    std::array<int, kMaxSteps + 1> durations{};
    int count = 0;
    page_.ReadLocked([&](const CVpHost&) {
        count = std::min(page_.GetStepCount(), kMaxSteps);
        for (int i = 0; i < count; ++i)
            durations[i] = page_.GetStepParam(i, kStepDuration);
    });
    if (count <= 0)
        return -1;
    return Geometry::GetScrollForStep(durations.data(), count, s, range_, graphScrollMax_, zoom_);
}
