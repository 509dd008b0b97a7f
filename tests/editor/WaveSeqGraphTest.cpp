// The wave-sequence graph through the real editor of a plug-in instance on the
// headless platform: pixels read from the page's offscreen where the width
// formula puts them, the zoom, the scroll bar's range and the scrolling to a
// pressed row, the presses on handles and labels, and the handle drags.
//
// Expected positions come from the formulas the graph is drawn by:
// W(v) = ((b - a) v + 500 a - b) / 499 with a = 1.86 and b = 930 at zoom 0
// (so W(v) = 1.86 v), a crossfade f > 0 reaching W(f) / 2 - 1 pixels to each
// side of a boundary, and the drag distance w standing for the duration
// D(w) = (499 w - 500 a + b) / (b - a) and the crossfade 998 w / 930.
#include "editor/waveseq/CVPWaveSeqGraphGeometry.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlScrollBar.h"
#include "framework/CBrnOffscreenContext.h"
#include "tests/editor/LcdReader.h"
#include "tests/editor/WaveSeqRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace waveseqtest;

namespace {

constexpr std::uint32_t kStep = 0xFF5161B3u, kDimmed = 0xFF7488C7u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu,
                        kBorder = 0xFF3345A3u;

// W(v) at zoom 0 times the zoom factor k (2 per level in).
double W(double v, double k = 1.0) { return k * ((930.0 - 1.86) * v + 500 * 1.86 - 930.0) / 499.0; }
int Trunc(double v) { return static_cast<int>(v); }

std::uint32_t Pixel(CVPLayerEditWaveSeq* page, int x, int y)
{
    return page->GetOffscreen()->GetBitmap()->GetPixel(x, y);
}

// Every pixel of the rectangle is exactly colour (alpha included).
bool All(CVPLayerEditWaveSeq* page, int x, int y, int w, int h, std::uint32_t colour)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (Pixel(page, i, j) != colour)
                return false;
    return true;
}

// The text at (x, y) is exactly what the LCD font drawing it makes.
bool DrawnWithFont(CVPLayerEditWaveSeq* page, int x, int y, const char* text, int font)
{
    const CBrnBmp* bitmap = page->GetBitmap(CVPPanelLayout::kLcdChar0 + font);
    const int n = static_cast<int>(std::strlen(text));
    CBrnOffscreenContext scratch(6 * n, 9);
    scratch.EraseRect(0, 0, 6 * n, 9);
    scratch.DrawCellText(0, 0, text, n, bitmap, bitmap->GetWidth(), bitmap->GetHeight() / CVPPanelLayout::kFontCells);
    bool any = false;
    for (int j = 0; j < 9; ++j)
        for (int i = 0; i < 6 * n; ++i) {
            const std::uint32_t want = scratch.GetBitmap()->GetPixel(i, j);
            any = any || want != 0;
            if (Pixel(page, x + i, y + j) != want)
                return false;
        }
    return any;
}

// Where DrawGraph puts a sequence whose crossfades are all 0, at zoom factor
// k and scroll position p: the running x of each step, its crossfade handle,
// and the window bookkeeping a row press scrolls by.
struct Model {
    std::vector<int> x, g;
    int first = 0, last = 0, lastFit = 0, tail = 0, maximum = 0;
    Model(const std::vector<int>& d, double k, int p)
    {
        const int n = static_cast<int>(d.size());
        int at = 11 - p, total = 0;
        for (int i = 0; i < n; ++i) {
            x.push_back(at);
            g.push_back(Trunc(at + W(d[i], k) - 2));
            at += Trunc(W(d[i], k));
            total += Trunc(W(d[i], k));
        }
        for (int i = 0; i < n; ++i) {
            if (x[i] <= 11)
                first = p == 0 ? 0 : i + 1;
            if (g[i] + 4 < 476)
                last = i;
            if (g[i] - x[0] + 5 < 476)
                lastFit = i;
        }
        long long shown = 0, added = 0;
        for (int i = first; i <= last && i < n; ++i)
            shown += d[i];
        tail = n;
        for (int i = n - 1; i >= 0 && added < shown; --i) {
            added += d[i];
            --tail;
        }
        // Content from x 11 to the last crossfade handle's end (Out 0, plus 2).
        maximum = std::max(11 + total + 2 - 475, 0);
    }
};

std::vector<Step> Uniform(int n, int duration, int level = 50)
{
    return std::vector<Step>(n, Step{10, 40, duration, 0, level, 0, 0});
}

void Press(WaveSeqRig& rig, int x, int y, int modifiers = 0) { rig.Send(BrnMouseEvent::LButtonDown, x, y, modifiers); }
void Release(WaveSeqRig& rig, int x, int y)
{
    rig.Send(BrnMouseEvent::LButtonUp, x, y);
    rig.Tick();
}
// A press at (x, y), moves in steps of at most 5 pixels to (x2, y2), the release.
void Drag(WaveSeqRig& rig, int x, int y, int x2, int y2, int modifiers = 0)
{
    Press(rig, x, y, modifiers);
    const int n = std::max({1, std::abs(x2 - x) / 5, std::abs(y2 - y) / 5});
    for (int k = 1; k <= n; ++k)
        rig.Send(BrnMouseEvent::Move, x + (x2 - x) * k / n, y + (y2 - y) * k / n, modifiers);
    Release(rig, x2, y2);
}

}  // namespace

TEST(WaveSeqGraph, StepsAreDrawnAtTheirWidthsWithCrossfadeSidesHandlesAndNumbers)
{
    WaveSeqRig rig;
    // Durations 30, 70, 45 (55.8, 130.2 and 83.7 pixels); step 2 fades out over 20.
    rig.Play(0, 5, {{10, 40, 30, 0, 60, 0, 0}, {10, 41, 70, 20, 40, 0, 0}, {10, 42, 45, 0, 80, 0, 0}});
    CVPLayerEditWaveSeq* page = rig.Page();
    // Paint the graph area first: the drawing erases it.
    page->GetOffscreen()->SetFillColor(0xFF123456u);
    page->GetOffscreen()->FillRect(7, 117, 480, 110);
    page->DrawGraph();

    const int x0 = 11, x1 = x0 + Trunc(W(30)), x2 = x1 + Trunc(W(70));
    const double out1 = W(20) / 2 - 1;  // 17.6
    const int r2 = Trunc(std::floor(out1 + 0.5));
    EXPECT_EQ(Pixel(page, 300, 125), 0u) << "erased";
    for (int x : {6, 480})
        // (The graph scroll bar covers row 227.)
        EXPECT_TRUE(lcdreader::IsVerticalLine(*page->GetOffscreen()->GetBitmap(), x, 116, 226, kBorder)) << x;
    // Step 1 (level 60, crossfade 0): a vertical left side from its top down to the base.
    const int top0 = 221 - 60;
    EXPECT_TRUE(All(page, x0, top0 + 1, 1, 221 - top0 - 1, kStep));
    EXPECT_TRUE(All(page, x0 - 1, top0 + 1, 1, 221 - top0 - 1, 0u)) << "nothing left of a side without crossfade";
    // Its right side meets step 2's left side at x1 = 11 + trunc(1.86 x 30).
    EXPECT_EQ(Pixel(page, x1, top0 + 3), kStep);
    EXPECT_EQ(Pixel(page, x1 + 1, top0 + 3), 0u);
    // Step 2's top (level 40) ends W(20) / 2 - 1 before its boundary, its base that much after.
    const int top1 = 221 - 40, topRight1 = Trunc(x1 + W(70) - out1), foot1 = Trunc(x1 + W(70) + out1);
    EXPECT_EQ(Pixel(page, topRight1 - 1, top1), kStep);
    EXPECT_EQ(Pixel(page, topRight1 + 4, top1), 0u);
    EXPECT_EQ(Pixel(page, foot1 - 3, 221), kStep);
    // Step 3's top starts the rounded half-width right of its boundary.
    const int top2 = 221 - 80;
    EXPECT_EQ(Pixel(page, x2 + r2 + 1, top2), kStep);
    EXPECT_EQ(Pixel(page, x2 + r2 - 4, top2), 0u);
    // Hollow 5 x 5 handles: the level handle of step 1 at ((W - Out) / 2 + x - 2, 220 - H).
    const int lx = Trunc(W(30) * 0.5 + x0 - 2), ly = 220 - 61;
    EXPECT_EQ(lcdreader::CountColour(*page->GetOffscreen()->GetBitmap(), lx, ly, 5, 5, kStep), 16);
    EXPECT_TRUE(All(page, lx + 1, ly + 1, 3, 3, 0u));
    // Numbers at y 206 in LcdChar3 while no step is highlighted.
    const int label0 = Trunc(W(30) * 0.5 + x0) - 1;
    EXPECT_TRUE(DrawnWithFont(page, label0, 206, "1", 3));

    // Step 2 highlighted, step 1 selected: black with solid handles; the
    // others dimmed; the highlighted number in LcdChar2, the others LcdChar5.
    rig.ClickRow(0);
    {
        CBrnLockGuard guard(page->GetCore()->EngineLock());
        rig.Engine()->SetSelectedWaveSeqStep(2);
    }
    page->DrawGraph();
    EXPECT_TRUE(All(page, x0, top0 + 1, 1, 10, kBlack));
    EXPECT_TRUE(All(page, lx, ly, 5, 5, kBlack)) << "solid handle";
    EXPECT_EQ(Pixel(page, topRight1 - 1, top1), kDimmed);
    EXPECT_EQ(Pixel(page, x2 + r2 + 1, top2), kDimmed);
    const int label1 = Trunc((W(70) - out1) * 0.5 + x1) - 1;
    EXPECT_TRUE(DrawnWithFont(page, label1, 206, "2", 2));
    EXPECT_TRUE(DrawnWithFont(page, label0, 206, "1", 5));

    // Insert mode: a white 2 x 104 cursor at the insertion point, handles hollow.
    rig.OpenList(0);
    rig.Page()->SelectRow(1, 0, false);
    rig.Refresh();
    page = rig.Page();
    page->DrawGraph();
    EXPECT_TRUE(All(page, x1, 120, 2, 104, kWhite));
    EXPECT_EQ(lcdreader::CountColour(*page->GetOffscreen()->GetBitmap(), x1 + 2, 120, 1, 104, kWhite), 0);
}

TEST(WaveSeqGraph, ZoomHalvesOrDoublesTheScaleWithinItsLevelsAndKeepsTheScrollFraction)
{
    WaveSeqRig rig;
    const std::vector<Step> steps = Uniform(12, 123);
    rig.Play(0, 5, steps);
    CVPLayerEditWaveSeq* page = rig.Page();
    CVPEditorBase* editor = page->GetEditor();
    rig.Tick();
    const Model atZero({std::vector<int>(12, 123)}, 1.0, 0);
    ASSERT_EQ(page->GetScrollBar(1)->GetMax(), atZero.maximum);
    page->OnScrollBar(1, 1000);
    rig.Tick();
    const float fraction = 1000.0f / static_cast<float>(atZero.maximum);

    for (int i = 0; i < 4; ++i)
        page->OnButton(0, 0);
    rig.Tick();
    EXPECT_EQ(page->GetZoom(), -3);
    EXPECT_EQ(editor->graphZoom, -3);
    EXPECT_EQ(page->GetButton(0)->GetValue(), 1) << "the zoom-in button shows it can go no further";
    EXPECT_EQ(page->GetButton(1)->GetValue(), 0);
    EXPECT_EQ(editor->GetGraphScale(0), 1.86f * 8);
    EXPECT_EQ(editor->GetGraphScale(1), 930.0f * 8);
    EXPECT_EQ(editor->GetGraphScale(3), 930.0f * 8);
    const Model atMinus3({std::vector<int>(12, 123)}, 8.0, 0);
    EXPECT_EQ(page->GetScrollBar(1)->GetMax(), atMinus3.maximum);
    EXPECT_EQ(page->GetScrollBar(1)->GetValue(), static_cast<int>(static_cast<double>(atMinus3.maximum) * fraction));

    for (int i = 0; i < 12; ++i)
        page->OnButton(1, 0);
    rig.Tick();
    EXPECT_EQ(page->GetZoom(), 7);
    EXPECT_EQ(page->GetButton(1)->GetValue(), 1);
    EXPECT_EQ(editor->GetGraphScale(1), 930.0f / 128);
    EXPECT_EQ(page->GetScrollBar(1)->GetMax(), 0) << "the whole sequence fits";
}

TEST(WaveSeqGraph, ScrollBarRangeAndTheScrollToAPressedRowOutsideTheWindow)
{
    WaveSeqRig rig;
    rig.Play(0, 5, Uniform(3, 30));
    CVPLayerEditWaveSeq* page = rig.Page();
    CBrnCtrlScrollBar* bar = page->GetScrollBar(1);
    EXPECT_EQ(bar->GetMax(), 0);
    EXPECT_EQ(bar->GetPageStep(), 0);
    EXPECT_EQ(bar->GetLineStep(), 0);

    const std::vector<int> d(12, 123);
    rig.Play(0, 5, Uniform(12, 123));
    page = rig.Page();
    bar = page->GetScrollBar(1);
    const Model start(d, 1.0, 0);
    EXPECT_EQ(bar->GetMax(), start.maximum);
    EXPECT_EQ(bar->GetPageSize(), 475);
    EXPECT_EQ(bar->GetLineStep(), 15);
    EXPECT_EQ(bar->GetPageStep(), std::max(1, 202350 / (start.maximum + 475)));

    // Right of the window: M - C x M / D + 5 (row 2 of the rows from step 8 shows step 10).
    const int m = start.maximum;
    page->OnScrollBar(0, 8);
    rig.Tick();
    rig.ClickRow(2);
    long long c = 123, dd = 1;
    for (int i = start.lastFit; i < 12; ++i)
        dd += d[i];
    EXPECT_EQ(page->GetEditor()->GetScrollPosition(1), m - c * m / dd + 5);

    // Left of it: C x M / D - 15, and 10 less per zoom level away from 0.
    for (int zoom : {0, -1}) {
        if (zoom == -1) {
            page->OnButton(0, 0);
            rig.Tick();
        }
        const double k = zoom == 0 ? 1.0 : 2.0;
        const int mz = Model(d, k, 0).maximum;
        page->OnScrollBar(1, mz);
        rig.Tick();
        const Model end(d, k, mz);
        ASSERT_EQ(page->GetGraphRange().first, end.first);
        ASSERT_EQ(page->GetGraphRange().tail, end.tail);
        page->OnScrollBar(0, 0);
        rig.Tick();
        // A row not marked yet: step 3, then step 2.
        const int row = zoom == 0 ? 3 : 2;
        rig.ClickRow(row);
        long long cl = row * 123, dl = 1;
        for (int i = 0; i < end.tail; ++i)
            dl += d[i];
        EXPECT_EQ(page->GetEditor()->GetScrollPosition(1), cl * mz / dl - 10 * std::abs(zoom) - 15) << zoom;
    }
}

// The instrument holds at most 32767 duration units in a sequence: 255 steps
// of 128 at zoom -3 are still half a million pixels, and the products of a
// row press pass 2^31.
TEST(WaveSeqGraph, ScrollingTo255StepsAtTheWidestZoomDoesNotOverflow)
{
    WaveSeqRig rig;
    rig.Play(0, 5, Uniform(255, 128));
    CVPLayerEditWaveSeq* page = rig.Page();
    ASSERT_EQ(page->GetStepCount(), 255);
    for (int i = 0; i < 3; ++i)
        page->OnButton(0, 0);
    rig.Tick();
    const std::vector<int> d(255, 128);
    const int m = Model(d, 8.0, 0).maximum;
    ASSERT_EQ(page->GetScrollBar(1)->GetMax(), m);
    page->OnScrollBar(1, m);
    rig.Tick();
    const Model end(d, 8.0, m);
    page->OnScrollBar(0, 200);
    rig.Tick();
    rig.ClickRow(1);
    const long long c = 201LL * 128, dl = 1 + static_cast<long long>(end.tail) * 128;
    ASSERT_GT(c * m, 2147483647LL);
    EXPECT_EQ(page->GetEditor()->GetScrollPosition(1), c * m / dl - 30 - 15);
}

TEST(WaveSeqGraph, PressesTakeTheNearestPointWithinEightPixelsOrTheBodyOrTheLabelZone)
{
    WaveSeqRig rig;
    // Two narrow steps of duration 5 (9.3 pixels), level 99.
    rig.Play(0, 5, {{10, 40, 5, 0, 99, 0, 0}, {10, 41, 5, 0, 99, 0, 0}, {10, 42, 120, 0, 50, 0, 0}});
    CVPLayerEditWaveSeq* page = rig.Page();
    using G = CVPWaveSeqGraphGeometry;
    // Step 3 (x = 11 + 2 x 9, 223.2 wide): its handles and label.
    const int x = 11 + 2 * Trunc(W(5)), w = Trunc(W(120));
    const int levelX = Trunc(W(120) * 0.5 + x - 2) + 2, levelY = 220 - 51 + 2;
    const int durationX = Trunc(x + W(120) - 2) + 2, durationY = Trunc(220 - 51 * 0.5) + 2;
    const int labelX = Trunc(W(120) * 0.5 + x) - 1 + 3;
    const struct {
        int px, py, mode;
    } cases[] = {{levelX + 3, levelY + 4, G::kLevel},
                 {durationX - 2, durationY + 5, G::kDuration},
                 {durationX + 1, 225, G::kXFade},
                 {labelX - 4, 212, G::kLabel},
                 {x + w / 4, levelY + 20, G::kLabel}};  // inside the body, far from every point
    for (const auto& c : cases) {
        Press(rig, c.px, c.py);
        EXPECT_EQ(page->GetDragStep(), 2) << c.px << "," << c.py;
        EXPECT_EQ(page->GetDragMode(), c.mode) << c.px << "," << c.py;
        Release(rig, c.px, c.py);
    }
    // Left of step 1, 15 pixels from its label (nearest): inside the zone left
    // of the last crossfade handle plus 8, so the gesture starts.
    Press(rig, 8, 198);
    EXPECT_EQ(page->GetDragMode(), G::kLabel);
    EXPECT_EQ(page->GetDragStep(), 0);
    Release(rig, 8, 198);

    // Past the last step: a label won 7 pixels right of the last crossfade
    // handle starts a gesture, 8 pixels right does not.
    rig.Play(0, 5, {{10, 40, 5, 0, 99, 0, 0}, {10, 41, 5, 0, 99, 0, 0}});
    page = rig.Page();
    const int last = 11 + Trunc(W(5));
    const int hx = Trunc(last + W(5) - 2) + 2, lx2 = Trunc(W(5) * 0.5 + last) - 1 + 3;
    ASSERT_LT((hx + 7 - lx2) * (hx + 7 - lx2) + 25, 7 * 7 + 16 * 16) << "the label is the nearer point";
    Press(rig, hx + 7, 205);
    EXPECT_EQ(page->GetDragMode(), G::kLabel);
    Release(rig, hx + 7, 205);
    Press(rig, hx + 8, 205);
    EXPECT_EQ(page->GetDragMode(), G::kNone);
    Release(rig, hx + 8, 205);

    // With solo on the pressed step plays until the release.
    page->GetEditor()->SetSoloAudition(true);
    Press(rig, lx2, 210);
    EXPECT_TRUE(rig.Engine()->IsAuditioning());
    Release(rig, lx2, 210);
    EXPECT_FALSE(rig.Engine()->IsAuditioning());
}

TEST(WaveSeqGraph, HandleDragsScaleShiftOrResizeTheSelectedStepsAndShiftIsTwentyTimesSlower)
{
    WaveSeqRig rig;
    rig.Play(0, 5, {{10, 40, 30, 10, 40, 0, 0}, {10, 41, 70, 40, 60, 0, 0}, {10, 42, 45, 20, 80, 0, 0}});
    CVPLayerEditWaveSeq* page = rig.Page();
    page->SelectAllSteps();
    rig.Refresh();
    const int x1 = 11 + Trunc(W(30));
    // Level handle of step 2 (level 60): dragged 20 pixels down, every selected
    // level scales by 40 / 60.
    const double out0 = W(10) / 2 - 1, out1 = W(40) / 2 - 1;
    const int r1 = Trunc(std::floor(out0 + 0.5));
    const int lx = Trunc((r1 + W(70) - out1) * 0.5 + x1 - 2) + 2, ly = 220 - 61 + 2;
    Drag(rig, lx, ly, lx, ly + 20);
    EXPECT_EQ(rig.StepParam(0, 6), Trunc(40 * 40.0 / 60 + 0.05));
    EXPECT_EQ(rig.StepParam(1, 6), 40);
    EXPECT_EQ(rig.StepParam(2, 6), Trunc(80 * 40.0 / 60 + 0.05));

    // Shift: 40 pixels up move the level by 2.
    const int ly2 = 220 - 41 + 2;
    Drag(rig, lx, ly2, lx, ly2 - 40, kShift);
    EXPECT_EQ(rig.StepParam(1, 6), 42);

    // Crossfade handle of step 1 dragged 15 pixels left: every selected
    // crossfade moves by the same amount, held at 0.
    const int gx = Trunc(11 + W(30) + out0 - 2) + 2;
    const int c0 = rig.StepParam(0, 5), c1 = rig.StepParam(1, 5), c2 = rig.StepParam(2, 5);
    const float o = static_cast<float>(Trunc(W(30))), k = 998.0f / 930.0f;
    const int g = Trunc((static_cast<float>(gx - 15) - o) * k) - Trunc((static_cast<float>(gx) - o) * k);
    ASSERT_LT(c0 + g, 0);
    Drag(rig, gx, 221, gx - 15, 221);
    EXPECT_EQ(rig.StepParam(0, 5), 0);
    EXPECT_EQ(rig.StepParam(1, 5), c1 + g);
    EXPECT_EQ(rig.StepParam(2, 5), c2 + g);

    // Duration handle of step 1 alone, 50 pixels right: D(50) more units.
    rig.ClickRow(0);
    const float a = 1.86f, b = 930.0f;
    auto D = [&](float wpx) { return (499.0f * wpx - 500.0f * a + b) / (b - a); };
    const int dx = Trunc(11 + W(30) - 2) + 2, dy = Trunc(220 - rig.StepParam(0, 6) / 2.0 - 0.5) + 2;
    const float origin = static_cast<float>(Trunc(W(30)));
    const int expected = 30 + Trunc(D(static_cast<float>(dx + 50) - origin)) - Trunc(D(static_cast<float>(dx) - origin));
    Drag(rig, dx, dy, dx + 50, dy);
    EXPECT_EQ(rig.StepParam(0, 4), expected);
    EXPECT_EQ(rig.StepParam(1, 4), 70) << "not selected";
}

TEST(WaveSeqGraph, CtrlPressRevertsTheHandleValuesAndInsertModeDragsTheStepAlone)
{
    WaveSeqRig rig;
    rig.Play(0, 5, {{10, 40, 30, 0, 40, 0, 0}, {10, 41, 70, 0, 60, 0, 0}, {10, 42, 45, 0, 80, 0, 0}});
    {
        CBrnLockGuard guard(rig.Page()->GetCore()->EngineLock());
        rig.Engine()->StoreWaveSeqEdit(0, 5);
    }
    CVPLayerEditWaveSeq* page = rig.Page();
    page->SelectAllSteps();
    rig.Type("tewl", 0, "10");
    ASSERT_EQ(rig.StepParam(2, 6), 10);
    rig.Refresh();
    // Ctrl on the level handle of step 1: the stored levels come back, and the move drags nothing.
    const int lx = Trunc(W(30) * 0.5 + 11 - 2) + 2, ly = 220 - 11 + 2;
    Drag(rig, lx, ly, lx, ly - 30, kCtrl);
    EXPECT_EQ(rig.StepParam(0, 6), 40);
    EXPECT_EQ(rig.StepParam(1, 6), 60);
    EXPECT_EQ(rig.StepParam(2, 6), 80);

    // Insert mode: a level drag sets the pointed level on the dragged step alone.
    rig.ClickRow(0);
    rig.OpenList(0);
    page = rig.Page();
    rig.Refresh();
    const int x1 = 11 + Trunc(W(30));
    const int lx1 = Trunc(W(70) * 0.5 + x1 - 2) + 2, ly1 = 220 - 61 + 2;
    Drag(rig, lx1, ly1, lx1, ly1 + 10);
    EXPECT_EQ(rig.StepParam(1, 6), 221 - (ly1 + 10));
    EXPECT_EQ(rig.StepParam(0, 6), 40);
    EXPECT_EQ(rig.StepParam(2, 6), 80);
    // A press in the graph picks the nearest step boundary as the insertion point.
    const int x2 = x1 + Trunc(W(70));
    Press(rig, x2 + 3, 125);
    Release(rig, x2 + 3, 125);
    EXPECT_EQ(Selected(page, 4), (std::vector<int>{2}));
}

namespace {

using L = CVPPanelLayout;

// The control's place on the page holds frame `frame` of its art, drawn over
// the erased page; its top row is left out: the graph's frame line runs there.
bool ShowsFrame(CVPLayerEditWaveSeq* page, const L::Placed& place, int frame)
{
    const CBrnBmp* art = page->GetBitmap(place.bitmap);
    const L::BitmapEntry& entry = L::Bitmaps()[static_cast<std::size_t>(place.bitmap)];
    const int h = L::FrameHeight(entry);
    if (art == nullptr || frame >= entry.frames)
        return false;
    for (int j = 1; j < h; ++j)
        for (int i = 0; i < entry.width; ++i)
            if (Pixel(page, place.at.x + i, place.at.y + j) != guitest::Blend(art->GetPixel(i, frame * h + j), 0))
                return false;
    return true;
}

// Pixels of the frame colour between a scroll bar's track lines and arrows:
// only a thumb is drawn there in that colour.
int ThumbPixels(CVPLayerEditWaveSeq* page, int bar)
{
    const L::ScrollBarPlace& place = L::kWaveSeqScrollBars[static_cast<std::size_t>(bar)];
    const L::Rect& r = place.bar;
    const CBrnBmp& shot = *page->GetOffscreen()->GetBitmap();
    return place.vertical ? lcdreader::CountColour(shot, r.x + 1, r.y + 12, r.w - 2, r.h - 24, kBorder)
                          : lcdreader::CountColour(shot, r.x + 12, r.y + 1, r.w - 24, r.h - 2, kBorder);
}

// The first performance of the current bank whose part `part` plays on the
// current oscillator a wave (bank, number) that `wanted` accepts; -1 when none.
// A part without a patch reads a bank above 17.
template <typename Wanted>
int FindPerformance(WaveSeqRig& rig, int part, Wanted wanted)
{
    CVPLayerEditWaveSeq* page = rig.Page();
    CBrnLockGuard guard(rig.core->EngineLock());
    const CVpHost& e = *rig.Engine();
    const int bank = e.GetCurrentPerformanceBank();
    for (int p = 0; p < 50; ++p) {
        const int patchBank = e.GetPartParam(bank, p, part, 0);
        const int patch = e.GetPartParam(bank, p, part, 1);
        if (wanted(e.GetWaveParam(patchBank, patch, page->GetCurrentOsc(), 2),
                   e.GetWaveParam(patchBank, patch, page->GetCurrentOsc(), 3)))
            return p;
    }
    return -1;
}

void Shoot(WaveSeqRig& rig, const std::string& name)
{
    std::vector<std::uint32_t> screen;
    int w = 0, h = 0;
    if (platform::WindowScreenshot(rig.Editor()->GetHandle(), &screen, &w, &h))
        editortest::SaveScreenshot(screen, w, h, name);
}

}  // namespace

// The zoom buttons are usable (their normal frame) while the sequence has
// steps and disabled (their ghosted frame, never the lit one of a zoom limit)
// without steps, without a sequence or without a patch; the two scroll bars
// then have nothing to scroll and draw no thumb, also right after a program
// change away from a sequence that had one.
TEST(WaveSeqGraph, ZoomButtonsAndScrollBarsShowWhatIsThereToZoomAndScroll)
{
    WaveSeqRig rig;
    CVPLayerEditWaveSeq* page = rig.Page();
    auto usable = [&](const char* when) {
        page = rig.Page();
        EXPECT_EQ(page->GetButton(0)->GetValue(), 0) << when;
        EXPECT_TRUE(ShowsFrame(page, L::kWaveSeqZoomIn, 0)) << when;
        EXPECT_TRUE(ShowsFrame(page, L::kWaveSeqZoomOut, 0)) << when;
        EXPECT_GT(ThumbPixels(page, 0), 0) << when;
        EXPECT_GT(ThumbPixels(page, 1), 0) << when;
    };
    auto unavailable = [&](const char* when) {
        page = rig.Page();
        for (int b = 0; b < 2; ++b) {
            const L::Placed& place = b == 0 ? L::kWaveSeqZoomIn : L::kWaveSeqZoomOut;
            EXPECT_EQ(page->GetButton(b)->GetValue(), 2) << when << " " << b;
            EXPECT_TRUE(ShowsFrame(page, place, 4)) << when << " " << b << ": the disabled frame";
            EXPECT_FALSE(ShowsFrame(page, place, 2)) << when << " " << b << ": not the lit frame";
            EXPECT_EQ(page->GetScrollBar(b)->GetMax(), 0) << when << " " << b;
            EXPECT_EQ(ThumbPixels(page, b), 0) << when << " " << b << ": no thumb";
        }
        // A press on a disabled zoom button zooms nothing.
        page->OnButton(0, 2);
        page->OnButton(1, 2);
        EXPECT_EQ(page->GetZoom(), 0) << when;
    };
    // 40 steps: four rows of them, and wider than the graph's window.
    rig.Play(0, 5, Uniform(40, 123));
    page->OnScrollBar(0, 10);
    page->OnScrollBar(1, 500);
    rig.Refresh();
    rig.Tick();
    ASSERT_GT(page->GetScrollBar(0)->GetMax(), 0);
    ASSERT_GT(page->GetScrollBar(1)->GetMax(), 0);
    usable("40 steps");
    Shoot(rig, "waveseq-zoom-steps");

    // A program change to a performance whose oscillator plays a waveform.
    const int part = page->GetCurrentPart();
    const int waveform = FindPerformance(rig, part, [](int bank, int wave) { return bank <= 17 && wave > 31; });
    ASSERT_GE(waveform, 0) << "a factory performance plays a waveform";
    page->GetCore()->setProgram(waveform);
    rig.Tick(2);
    ASSERT_FALSE(rig.Page()->HasWaveSeq());
    unavailable("after a program change to a waveform");
    Shoot(rig, "waveseq-zoom-program-change");

    // An empty sequence.
    rig.Play(0, 5, {});
    ASSERT_TRUE(rig.Page()->HasWaveSeq());
    unavailable("no steps");
    Shoot(rig, "waveseq-zoom-empty");

    // Part 8 with a patch, its sequence with steps, then a program change to
    // a performance where part 8 has none (factory performance 1).
    const int withPatch = FindPerformance(rig, 7, [](int bank, int) { return bank <= 17; });
    ASSERT_GE(withPatch, 0) << "a factory performance has a patch on part 8";
    page->GetCore()->setProgram(withPatch);
    rig.Tick(2);
    rig.Page()->SetCurrentPart(7, false);
    rig.Play(0, 5, Uniform(40, 123));
    rig.Page()->OnScrollBar(1, 500);
    rig.Refresh();
    rig.Tick();
    usable("part 8 with 40 steps");
    page->GetCore()->setProgram(1);
    rig.Tick(2);
    ASSERT_EQ(lcdreader::ReadLcd(rig.Page(), 11, 17, 41), "no patch is assigned to the selected part");
    unavailable("after a program change to a part without a patch");
    Shoot(rig, "waveseq-zoom-no-patch");
}

// For a person to look at (edit-waveseq-graph.png among the screenshots): twelve steps of mixed
// durations and crossfades at zoom 1, scrolled, steps 4 and 5 selected, step 7
// highlighted.
TEST(WaveSeqGraph, Screenshot)
{
    WaveSeqRig rig;
    std::vector<Step> steps;
    const int durations[] = {96, 48, 24, 120, 60, 200, 36, 72, 150, 30, 90, 500};
    const int fades[] = {24, 0, 12, 60, 30, 0, 20, 40, 80, 0, 10, 0};
    for (int i = 0; i < 12; ++i)
        steps.push_back({10, 40 + 7 * i, durations[i], fades[i], 99 - (i * 37) % 70, 0, 0});
    rig.Play(0, 5, steps);
    CVPLayerEditWaveSeq* page = rig.Page();
    page->OnButton(1, 0);
    rig.Tick();
    page->OnScrollBar(1, 250);
    rig.Tick();
    page->OnScrollBar(0, 3);
    rig.Tick();
    rig.ClickRow(0);
    rig.ClickRow(1, kShift);
    {
        CBrnLockGuard guard(page->GetCore()->EngineLock());
        rig.Engine()->SetSelectedWaveSeqStep(7);
    }
    rig.Refresh();
    rig.Tick();
    ASSERT_EQ(page->GetZoom(), 1);
    EXPECT_EQ(Selected(page, 12), (std::vector<int>{3, 4}));
    std::vector<std::uint32_t> screen;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::WindowScreenshot(rig.Editor()->GetHandle(), &screen, &w, &h));
    editortest::SaveScreenshot(screen, w, h, "edit-waveseq-graph");
}

// Without an editor every scale value reads as nothing usable, and an editor
// can hold zeros: the page then draws, zooms and drags at the default scale.
TEST(WaveSeqGraph, NoEditorOrScaleValuesOfZeroFallBackToTheDefaultScale)
{
    {
        CVPLayerEditWaveSeq bare;
        bare.DrawGraph();
        EXPECT_EQ(bare.GetGraphScrollForStep(3), -1);
        EXPECT_FALSE(bare.OnMouseMove(static_cast<CBrnMouse*>(nullptr), 20, 150, 0));
        bare.Zoom(false);
        EXPECT_EQ(bare.GetGraphGeometry().GetScale().maxStep, 1860.0f) << "twice the default";
    }
    WaveSeqRig rig;
    rig.Play(0, 5, {{10, 40, 30, 0, 60, 0, 0}, {10, 41, 70, 0, 40, 0, 0}});
    for (int i = 0; i < 4; ++i)
        rig.Page()->GetEditor()->SetGraphScale(i, 0.0f);
    rig.Refresh();
    CVPLayerEditWaveSeq* page = rig.Page();
    EXPECT_EQ(page->GetGraphGeometry().GetScale().maxStep, 930.0f);
    const int x1 = 11 + Trunc(W(30));
    EXPECT_EQ(Pixel(page, x1, 221 - 60 + 3), kStep);
    const int lx = Trunc(W(30) * 0.5 + 11 - 2) + 2, ly = 220 - 61 + 2;
    Drag(rig, lx, ly, lx, ly + 10);
    EXPECT_EQ(rig.StepParam(0, 6), 50);
}

namespace {

std::vector<unsigned char> Chunk(WaveSeqRig& rig)
{
    std::vector<unsigned char> bytes(CVpHost::kStateChunkSize);
    CBrnLockGuard guard(rig.Page()->GetCore()->EngineLock());
    rig.Engine()->WriteStateChunk(bytes.data());
    return bytes;
}

// A press, one move and the release: the page writes every selected step once.
void DragOnce(WaveSeqRig& rig, int x, int y, int x2, int y2)
{
    Press(rig, x, y);
    rig.Send(BrnMouseEvent::Move, x2, y2);
    Release(rig, x2, y2);
}

// The writes given to the other instrument one by one, in step order.
void WriteOneByOne(WaveSeqRig& rig, int param, const std::vector<int>& values)
{
    CBrnLockGuard guard(rig.Page()->GetCore()->EngineLock());
    for (std::size_t s = 0; s < values.size(); ++s)
        rig.Engine()->SetWaveSeqStepParam(0, 5, static_cast<int>(s), param, values[s]);
}

}  // namespace

// Every selected step moved by one handle drag is written in one go; the
// instrument must end exactly as with the same writes made one at a time:
// levels scaled past 99 (held there), crossfades shifted into the clamps of
// their neighbours' durations, durations scaled.
TEST(WaveSeqGraph, AHandleDragOverManyStepsLeavesTheStateOfTheSameWritesOneByOne)
{
    std::vector<Step> steps = {{10, 40, 30, 10, 40, 0, 0}, {10, 41, 70, 40, 60, 0, 0}, {10, 42, 45, 20, 80, 0, 0}};
    for (int i = 3; i < 40; ++i)
        steps.push_back({10, 40 + i, 5 + (i * 7) % 40, (i * 13) % 90, (i * 17) % 100, 0, 0});
    const int n = static_cast<int>(steps.size());
    WaveSeqRig rig, other;
    rig.Play(0, 5, steps);
    other.Play(0, 5, steps);
    rig.Page()->SelectAllSteps();
    rig.Refresh();
    auto values = [&](int param) {
        std::vector<int> v;
        for (int s = 0; s < n; ++s)
            v.push_back(other.StepParam(s, param));
        return v;
    };
    auto expectSame = [&] {
        CBrnLockGuard guard(other.Page()->GetCore()->EngineLock());
        other.Engine()->SetSelectedWaveSeqStep(rig.Engine()->GetSelectedWaveSeqStep());
        return Chunk(rig) == Chunk(other);
    };

    // Step 2's level handle (60) 30 pixels up: every level times 90 / 60.
    const double out0 = W(10) / 2 - 1, out1 = W(40) / 2 - 1;
    const int x1 = 11 + Trunc(W(30)), r1 = Trunc(std::floor(out0 + 0.5));
    const int lx = Trunc((r1 + W(70) - out1) * 0.5 + x1 - 2) + 2, ly = 220 - 61 + 2;
    std::vector<int> levels = values(6);
    for (int& l : levels)
        l = std::clamp(Trunc(std::max(l, 1) * 90.0 / 60 + 0.05), 0, 99);
    ASSERT_EQ(std::count(levels.begin(), levels.end(), 99), 13) << "levels held at 99";
    DragOnce(rig, lx, ly, lx, ly - 30);
    WriteOneByOne(other, 6, levels);
    EXPECT_EQ(rig.StepParam(1, 6), 90);
    EXPECT_TRUE(expectSame()) << "after the level drag";

    // Step 1's crossfade handle 40 pixels right: every crossfade moves by g,
    // then its neighbours' durations hold it back.
    const int gx = Trunc(11 + W(30) + out0 - 2) + 2;
    const float o = static_cast<float>(Trunc(W(30))), k = 998.0f / 930.0f;
    const int g = Trunc((static_cast<float>(gx + 40) - o) * k) - Trunc((static_cast<float>(gx) - o) * k);
    std::vector<int> fades = values(5);
    for (int& f : fades)
        f = std::clamp(f + g, 0, 998);
    DragOnce(rig, gx, 221, gx + 40, 221);
    WriteOneByOne(other, 5, fades);
    int clamped = 0;
    for (int s = 0; s < n; ++s)
        clamped += rig.StepParam(s, 5) < fades[s] ? 1 : 0;
    EXPECT_GT(clamped, 10) << "crossfades held back by durations";
    EXPECT_TRUE(expectSame()) << "after the crossfade drag";

    // Step 1's duration handle 50 pixels right: every duration scales by the dragged step's.
    const float a = 1.86f, b = 930.0f;
    auto D = [&](float wpx) { return (499.0f * wpx - 500.0f * a + b) / (b - a); };
    const int dx = Trunc(11 + W(30) - 2) + 2, dy = Trunc(220 - rig.StepParam(0, 6) / 2.0 - 0.5) + 2;
    const float origin = static_cast<float>(Trunc(W(30)));
    const int total = 30 + Trunc(D(static_cast<float>(dx + 50) - origin)) - Trunc(D(static_cast<float>(dx) - origin));
    std::vector<int> durations = values(4);
    for (int& d : durations)
        d = std::clamp(Trunc(d * double(total) / 30 + 0.05), 1, 500);
    DragOnce(rig, dx, dy, dx + 50, dy);
    WriteOneByOne(other, 4, durations);
    EXPECT_EQ(rig.StepParam(0, 4), total);
    EXPECT_TRUE(expectSame()) << "after the duration drag";
}
