// The mix-envelope panel of patch pages 5 to 11, through a plug-in instance
// with its editor open on the headless platform: presses, drags and typing in
// the editor window, the patch parameters read back from the instrument, the
// text read back from the page as drawn and the plot checked by its pixels.
#include "editor/patch/CVPPatchPages.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/editor/PatchPageRig.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using patchtest::PatchRig;
using M = platform::MouseMessage;

constexpr int kStructure = 24;
constexpr int kCtrl = platform::kModCtrl;
constexpr int kShift = platform::kModShift;

// Plot pixel of a point value, and the value a plot pixel gives (the top-left
// corner of a point's square follows the pointer).
int Px(int v) { return 372 + v * 100 / 255; }
int Py(int v) { return 29 + v * 100 / 255; }
int ValueAt(int pixel, int origin)
{
    const int v = (pixel - origin) * 255 / 100;
    return v < 0 ? 0 : (v > 254 ? 254 : v);
}

// Five points well apart: 0 (200, 200), 1 (200, 30), 2 (13, 127), 3 (127, 230), 4 (127, 30).
constexpr std::array<std::array<int, 2>, 5> kPoints = {{{200, 200}, {200, 30}, {13, 127}, {127, 230}, {127, 30}}};

struct MixRig : PatchRig {
    bool OpenMix(int mode, int structure)
    {
        if (!Open(mode))
            return false;
        SetPatchParam(kStructure, structure);
        for (int i = 0; i < 5; ++i) {
            SetPatchParam(4 + i, kPoints[static_cast<std::size_t>(i)][0]);
            SetPatchParam(9 + i, kPoints[static_cast<std::size_t>(i)][1]);
        }
        Refresh();
        return true;
    }
    void Press(int x, int y, int modifiers = 0) { Mouse(M::LButtonDown, PagePoint(x, y).x, PagePoint(x, y).y, modifiers); }
    void MoveTo(int x, int y, int modifiers = 0) { Mouse(M::Move, PagePoint(x, y).x, PagePoint(x, y).y, modifiers); }
    void Release(int x, int y) { Mouse(M::LButtonUp, PagePoint(x, y).x, PagePoint(x, y).y); }
    void Drag(int x0, int y0, int x1, int y1, int modifiers = 0)
    {
        Press(x0, y0);
        MoveTo(x1, y1, modifiers);
        Release(x1, y1);
        Tick(2);
    }
    int Selected() const { return Page()->GetSelectedPoint(); }
    // Share (row 0 A .. 3 D) of point i as drawn.
    std::string Share(int row, int i) const { return Lcd(3 + row, 40 + 4 * i, 3); }
    // Types into the time field k (0..3), the loop (4) or the repeats field (5).
    void TypeField(int field, const std::string& text)
    {
        const int x = field < 4 ? 274 + 24 * field : (field == 4 ? 250 : 340);
        const int y = field < 4 ? 113 : 125;
        DoubleClick(PagePoint(x + 3, y + 4));
        for (int i = 0; i < 8; ++i)
            Key(8);
        Type(text);
        Key(13);
        Tick(2);
    }
    // Opaque pixels darker than 0x40 in every channel, and light ones (above
    // 0x90: a sloping line's edge pixels are blended).
    int OpaqueDark(int x, int y, int w, int h) const { return Count(x, y, w, h, false); }
    int Light(int x, int y, int w, int h) const { return Count(x, y, w, h, true); }
    int Count(int x0, int y0, int w, int h, bool light) const
    {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const std::uint32_t p = Picture().Row(y)[x];
                const bool all = light ? ((p >> 16 & 0xFF) > 0x90 && (p >> 8 & 0xFF) > 0x90 && (p & 0xFF) > 0x90)
                                       : ((p >> 16 & 0xFF) < 0x40 && (p >> 8 & 0xFF) < 0x40 && (p & 0xFF) < 0x40);
                n += (p >> 24) >= (light ? 0x40u : 0xFFu) && all;
            }
        return n;
    }
    const CBrnBmp& Picture() const { return *Page()->GetOffscreen()->GetBitmap(); }
    CVPEditPatchMixEnvBase& Panel() const { return PageOf<CVPLayerEditPatchMixEnvFilter>()->GetMixEnvPanel(); }
    CVPEditPatchMixEnvBase& Panel9() const { return PageOf<CVPLayerEditPatchMixEnvEnv1>()->GetMixEnvPanel(); }
};

TEST(MixEnvPage, TitlesAndNavigationOfTheFourteenPages)
{
    MixRig rig;
    const char* groups[7] = {"Pitch", "Filter", "Amp", "Pan", "Env1", "Lfo1", "Lfo2"};
    for (int mode = 5; mode <= 18; ++mode) {
        ASSERT_TRUE(rig.Open(mode)) << mode;
        const std::string title = std::string(mode <= 11 ? "Patch Edit MixEnv " : "Patch Edit MixEnvMod ") +
                                  groups[mode <= 11 ? mode - 5 : mode - 12];
        EXPECT_EQ(frontpanel::TitleOf(rig.Upper()), title);
    }
    // From page 6: mix-mod view 13, Amp 7, Filter nothing.
    struct Move {
        int from;
        bool view;
        int index;
        int expected;
    };
    for (const Move& m : {Move{6, true, 1, 13}, Move{6, false, 2, 7}, Move{6, false, 1, 6}, Move{14, true, 0, 7},
                          Move{17, false, 3, 15}, Move{12, true, 1, 12}}) {
        rig.Goto(m.from);
        CVPLayerEditPatch* page = rig.Page();
        rig.Click(rig.At(m.view ? page->GetViewButton(m.index) : page->GetGroupButton(m.index), 10, 10));
        rig.Tick(2);
        EXPECT_EQ(rig.editor->GetPageMode(), m.expected) << m.from << (m.view ? " view " : " group ") << m.index;
    }
}

TEST(MixEnvPage, SharesFollowTheStructure)
{
    MixRig rig;
    // One oscillator: A 100 everywhere, nothing else, no points, buttons inert.
    ASSERT_TRUE(rig.OpenMix(6, 0));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rig.Share(0, i), "100");
        for (int r = 1; r < 4; ++r)
            EXPECT_EQ(rig.Share(r, i), " --");
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(rig.Lcd(7, 45 + 4 * k, 2), "--");
    EXPECT_EQ(rig.Lcd(8, 41, 3), "---");
    EXPECT_EQ(rig.Lcd(8, 56, 3), "---");
    EXPECT_EQ(rig.OpaqueDark(372, 29, 104, 104), 0) << "no points";
    rig.Click(rig.PagePoint(241 + 24 * 2 + 10, 51 + 5));
    EXPECT_EQ(rig.Selected(), -1);

    // Two oscillators: A and C from X; every point on the centre line.
    ASSERT_TRUE(rig.OpenMix(6, 1));
    for (auto [x, a, c] : {std::tuple{0, "100", "  0"}, std::tuple{127, " 50", " 50"}, std::tuple{254, "  0", "100"}}) {
        rig.SetPatchParam(6, x);
        rig.Refresh();
        EXPECT_EQ(rig.Share(0, 2), a) << x;
        EXPECT_EQ(rig.Share(2, 2), c) << x;
        EXPECT_EQ(rig.Share(1, 2), " --");
        EXPECT_EQ(rig.Share(3, 2), " --");
    }
    // Point 2 (X 254, Y 127) is hit in the band 75..85 only, whatever its Y.
    rig.SetPatchParam(11, 0);
    rig.Refresh();
    for (auto [y, hit] : {std::pair{74, false}, std::pair{75, true}, std::pair{85, true}, std::pair{86, false}}) {
        rig.Click(rig.PagePoint(Px(254), y));
        EXPECT_EQ(rig.Selected(), hit ? 2 : -1) << y;
    }

    // Four oscillators.
    ASSERT_TRUE(rig.OpenMix(6, 2));
    rig.SetPatchParam(4, 127);
    rig.SetPatchParam(9, 127);
    rig.SetPatchParam(5, 0);
    rig.SetPatchParam(10, 0);
    rig.Refresh();
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rig.Share(r, 0), " 25");
    const std::array<const char*, 4> corner = {" 50", " 50", "  0", "  0"};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(rig.Share(r, 1), corner[static_cast<std::size_t>(r)]);
}

TEST(MixEnvPage, PointsAreHitSelectedAndDragged)
{
    MixRig rig;
    ASSERT_TRUE(rig.OpenMix(6, 2));
    const int x2 = Px(13), y2 = Py(127);
    // 5 pixels right of point 2 hits it, 6 does not (and ends the selection).
    rig.Click(rig.PagePoint(x2 + 5, y2));
    EXPECT_EQ(rig.Selected(), 2);
    rig.Click(rig.PagePoint(x2 + 6, y2));
    EXPECT_EQ(rig.Selected(), -1);

    // Press 5 right of the point and move 10 further: position 392, X 51.
    rig.Drag(x2 + 5, y2, x2 + 15, y2);
    EXPECT_EQ(x2 + 15, 392);
    EXPECT_EQ(rig.PatchParam(6), 51);
    EXPECT_EQ(rig.PatchParam(11), ValueAt(y2, 29));
    EXPECT_EQ(rig.Selected(), 2);
    // With Shift 10 pixels move the position by 1.
    rig.Drag(392, y2, 402, y2, kShift);
    EXPECT_EQ(rig.PatchParam(6), ValueAt(393, 372));

    // X from the position: the pointer starts on the point's corner.
    for (auto [x, X] : {std::pair{372, 0}, std::pair{373, 2}, std::pair{422, 127}, std::pair{471, 252}}) {
        rig.SetPatchParam(6, 13);
        rig.Refresh();
        rig.Drag(x2, y2, x, y2);
        EXPECT_EQ(rig.PatchParam(6), X) << x;
    }
    // 20 past the right edge, then 10 back: still 254.
    rig.SetPatchParam(6, 13);
    rig.Refresh();
    rig.Press(x2, y2);
    rig.MoveTo(476 + 20, y2);
    rig.MoveTo(476 + 10, y2);
    rig.Release(486, y2);
    EXPECT_EQ(rig.PatchParam(6), 254);

    // Points 0 and 1 end one pixel higher than the pointer's travel; 3 follows it.
    rig.Drag(Px(200), Py(200), Px(200), Py(200) + 10);
    EXPECT_EQ(rig.PatchParam(9), ValueAt(Py(200) + 9, 29));
    rig.Drag(Px(127), Py(230), Px(127), Py(230) - 10);
    EXPECT_EQ(rig.PatchParam(12), ValueAt(Py(230) - 10, 29));

    // A move after the release changes nothing.
    const int before = rig.PatchParam(7);
    rig.MoveTo(Px(127) + 30, Py(230));
    EXPECT_EQ(rig.PatchParam(7), before);
}

TEST(MixEnvPage, TwoOscillatorDragsKeepTheHiddenY)
{
    MixRig rig;
    ASSERT_TRUE(rig.OpenMix(6, 1));
    const int stored = rig.PatchParam(11);
    rig.Drag(Px(13), 78, Px(13) + 20, 130);
    EXPECT_EQ(rig.PatchParam(6), ValueAt(Px(13) + 20, 372));
    EXPECT_EQ(rig.PatchParam(11), stored) << "Y is not shown with two oscillators";
    rig.SetPatchParam(kStructure, 2);
    rig.Refresh();
    EXPECT_EQ(rig.PatchParam(11), stored);
}

TEST(MixEnvPage, DoubleClicksCentreAndSendToCornersCtrlRestores)
{
    MixRig rig;
    ASSERT_TRUE(rig.OpenMix(6, 2));
    rig.DoubleClick(rig.PagePoint(Px(200), Py(200)));
    EXPECT_EQ(rig.PatchParam(4), 127);
    EXPECT_EQ(rig.PatchParam(9), 127);
    EXPECT_EQ(rig.Selected(), 0);

    rig.Click(rig.PagePoint(Px(127), Py(230)));
    ASSERT_EQ(rig.Selected(), 3);
    rig.DoubleClick(rig.PagePoint(480, 80));  // letter C
    EXPECT_EQ(rig.PatchParam(7), 254);
    EXPECT_EQ(rig.PatchParam(12), 127);

    // Ctrl+press on point 3 puts back the stored patch's X and Y.
    int bank = 0, number = 0;
    rig.PartPatch(&bank, &number);
    const int storedX = rig.Engine()->GetPatchParam(bank, number, 7, true);
    const int storedY = rig.Engine()->GetPatchParam(bank, number, 12, true);
    rig.Click(rig.PagePoint(Px(254), Py(127)), kCtrl);
    EXPECT_EQ(rig.PatchParam(7), storedX);
    EXPECT_EQ(rig.PatchParam(12), storedY);

    // Ctrl+click on a share field or a point button reverts nothing and changes nothing.
    rig.SetPatchParam(5, 60);
    rig.Refresh();
    rig.Click(rig.PagePoint(244 + 24 + 3, 65 + 4), kCtrl);
    const int selected = rig.Selected();
    rig.Click(rig.PagePoint(241 + 24 + 10, 51 + 5), kCtrl);
    EXPECT_EQ(rig.PatchParam(5), 60);
    EXPECT_EQ(rig.Selected(), selected);
}

TEST(MixEnvPage, TimesRepeatsAndLoopFields)
{
    MixRig rig;
    ASSERT_TRUE(rig.OpenMix(6, 2));
    rig.TypeField(0, "150");
    EXPECT_EQ(rig.PatchParam(0), 99);
    EXPECT_EQ(rig.Lcd(7, 45, 2), "99");
    rig.TypeField(0, "-3");
    EXPECT_EQ(rig.PatchParam(0), 0);
    EXPECT_EQ(rig.Lcd(7, 45, 2), " 0");
    for (auto [text, value, shown] : {std::tuple{"0", 0, "OFF"}, std::tuple{"abc", 0, "OFF"},
                                      std::tuple{"127", 127, "INF"}, std::tuple{"500", 127, "INF"},
                                      std::tuple{"64", 64, " 64"}}) {
        rig.TypeField(5, text);
        EXPECT_EQ(rig.PatchParam(14), value) << text;
        EXPECT_EQ(rig.Lcd(8, 56, 3), shown) << text;
    }
    rig.SetPatchParam(15, 0);
    rig.Refresh();
    platform::ScriptPopupMenuAnswers({6});  // "1<->3"
    rig.Click(rig.PagePoint(253, 129));
    EXPECT_EQ(rig.PatchParam(15), 5);
    EXPECT_EQ(rig.Lcd(8, 41, 5), "1<->3");
}

TEST(MixEnvPage, SelectionLivesAmongThePatchPagesAndEditsEndOnLeaving)
{
    MixRig rig;
    ASSERT_TRUE(rig.OpenMix(5, 2));
    rig.Click(rig.PagePoint(Px(13), Py(127)));
    ASSERT_EQ(rig.Selected(), 2);
    rig.Goto(9);
    EXPECT_EQ(rig.Selected(), 2);
    EXPECT_EQ(rig.Panel9().GetPointButton(2)->GetValue(), 1);
    rig.Page()->GotoFxEdit(1);  // the Effects button
    rig.Tick(2);
    EXPECT_EQ(rig.editor->GetPageMode(), 19);
    rig.Goto(6);
    EXPECT_EQ(rig.Selected(), -1);

    // A program change while a time is typed drops the text.
    rig.SetPatchParam(1, 10);
    rig.Refresh();
    rig.DoubleClick(rig.PagePoint(277 + 24, 117));
    rig.Type("42");
    rig.vst->setProgram(rig.Perf());
    rig.Tick(2);
    rig.Key(13);
    rig.Tick(2);
    EXPECT_EQ(rig.PatchParam(1), 10) << "the typed time is dropped";

    // Page 7: the drag ends with the release.
    ASSERT_TRUE(rig.OpenMix(7, 2));
    rig.Drag(Px(13), Py(127), Px(13) + 10, Py(127));
    const int x = rig.PatchParam(6);
    rig.MoveTo(Px(13) + 40, Py(127));
    EXPECT_EQ(rig.PatchParam(6), x);
}

TEST(MixEnvPage, ThePlotIsDrawnOncePerTickWithTheSelectedPointHighlighted)
{
    MixRig rig;
    ASSERT_TRUE(rig.OpenMix(6, 2));
    rig.Click(rig.PagePoint(Px(13), Py(127)));
    rig.Tick(2);
    const CBrnBmp& plot = rig.Picture();
    const int x = Px(13), y = Py(127);
    // Light centre in a black outline; the segment from point 1 is light.
    EXPECT_EQ(lcdreader::CountColour(plot, x + 1, y + 1, 3, 3, 0xFFB8B9E1u), 9);
    EXPECT_EQ(lcdreader::CountColour(plot, x, y, 5, 1, 0xFF000000u), 5);
    EXPECT_GT(rig.Light(x + 6, 40, Px(200) - x - 6, y - 40), 20) << "the segment from point 1";
    EXPECT_EQ(rig.Light(Px(127) - 5, Py(230) - 20, 30, 30), 0) << "no other segment";
    EXPECT_TRUE(lcdreader::IsHorizontalLine(plot, 372, 420, 80, 0xFF6E7CC4u) ||
                lcdreader::CountColour(plot, 372, 80, 104, 1, 0xFF6E7CC4u) > 50);

    // Moves only set a flag; the tick draws the plot once.
    CVPEditPatchMixEnvBase& panel = rig.Panel();
    const int drawings = panel.GetPlotDrawings();
    rig.Press(x, y);
    for (int i = 1; i <= 5; ++i)
        rig.MoveTo(x + i, y);
    EXPECT_EQ(panel.GetPlotDrawings(), drawings);
    rig.Tick();
    EXPECT_EQ(panel.GetPlotDrawings(), drawings + 1);
    rig.Release(x + 5, y);
    rig.Tick();
    EXPECT_EQ(panel.GetPlotDrawings(), drawings + 1);

    editortest::SaveScreenshot(rig.Screen(), patchtest::L::kEditor.w, patchtest::L::kEditor.h, "edit-patch-mixenv");
}

}  // namespace
