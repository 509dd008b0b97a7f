// The mix-modulation panel of patch pages 12 to 18, through a plug-in
// instance with its editor open on the headless platform: bar presses and
// drags, typed and dragged amounts, the parameters read back from the
// instrument, the fields read back as drawn and the bars checked by pixels.
#include "editor/patch/CVPPatchPages.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/platform/PlatformWindow.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/editor/PatchPageRig.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using M = platform::MouseMessage;
constexpr int kStructure = 24;
// Amount parameters of X1, X2, Y1, Y2.
constexpr int kAmount[4] = {17, 19, 21, 23};

struct ModRig : patchtest::PatchRig {
    bool OpenMod(int structure)
    {
        if (!Open(13))
            return false;
        SetPatchParam(kStructure, structure);
        for (int p : kAmount)
            SetPatchParam(p, 0);
        Refresh();
        return true;
    }
    CVPEditPatchMixEnvModBase& Panel() const { return PageOf<CVPLayerEditPatchMixEnvModFilter>()->GetMixModPanel(); }
    void Press(int x, int y) { Mouse(M::LButtonDown, PagePoint(x, y).x, PagePoint(x, y).y); }
    void MoveTo(int x, int y) { Mouse(M::Move, PagePoint(x, y).x, PagePoint(x, y).y); }
    void Release(int x, int y) { Mouse(M::LButtonUp, PagePoint(x, y).x, PagePoint(x, y).y); }
    std::uint32_t Pixel(int x, int y) const { return Page()->GetOffscreen()->GetBitmap()->Row(y)[x]; }
    int Amount(int row) const { return PatchParam(kAmount[row]); }
};

TEST(MixModPage, RowsFollowTheStructure)
{
    ModRig rig;
    ASSERT_TRUE(rig.OpenMod(1));
    rig.SetPatchParam(kAmount[0], 64);
    rig.SetPatchParam(kAmount[2], 127);
    rig.Refresh();
    EXPECT_EQ(rig.Lcd(2, 54, 6), "   +64");
    for (int row : {2, 3}) {
        EXPECT_EQ(rig.Lcd(2 + 2 * row, 37, 15), std::string(15, ' ')) << row;
        EXPECT_EQ(rig.Lcd(2 + 2 * row, 54, 6), std::string(6, ' ')) << row;
    }
    // No Y bars, and a press in the Y1 band outside the X bands does nothing.
    EXPECT_EQ(rig.Pixel(426, 40) >> 24, 0u);
    rig.Click(rig.PagePoint(430, 40));
    EXPECT_EQ(rig.Amount(2), 127);

    ASSERT_TRUE(rig.OpenMod(0));
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(rig.Lcd(2 + 2 * row, 37, 15), std::string(15, ' ')) << row;
        EXPECT_EQ(rig.Lcd(2 + 2 * row, 54, 6), std::string(6, ' ')) << row;
    }
    rig.Click(rig.PagePoint(430, 77));
    EXPECT_EQ(rig.Amount(0), 0);
}

TEST(MixModPage, BarsAreDrawnWithTheirLengthsAndColours)
{
    ModRig rig;
    ASSERT_TRUE(rig.OpenMod(2));
    for (int row = 0; row < 4; ++row)
        rig.SetPatchParam(kAmount[row], row % 2 == 0 ? 127 : -127);
    rig.Refresh();
    rig.Tick(2);
    // X1 (+127): strong right of the axis up to x 474, weak left down to 373; X2 (-127) the reverse.
    EXPECT_EQ(rig.Pixel(474, 77), 0xC0050BF3u);
    EXPECT_EQ(rig.Pixel(373, 77), 0x80050BF3u);
    EXPECT_EQ(rig.Pixel(474, 83), 0x801F41B1u);
    EXPECT_EQ(rig.Pixel(373, 83), 0xC01F41B1u);
    // Y1 (+127) at x 424: strong above up to y 30; Y2 (-127) at x 418: strong below.
    EXPECT_EQ(rig.Pixel(426, 31), 0xE00171FCu);
    EXPECT_EQ(rig.Pixel(426, 130), 0xA00171FCu);
    EXPECT_EQ(rig.Pixel(420, 31), 0xA02C6BB9u);
    EXPECT_EQ(rig.Pixel(420, 130), 0xE02C6BB9u);
    editortest::SaveScreenshot(rig.Screen(), patchtest::L::kEditor.w, patchtest::L::kEditor.h, "edit-patch-mixmod");
}

TEST(MixModPage, PressesAndDragsSetTheAmount)
{
    ModRig rig;
    ASSERT_TRUE(rig.OpenMod(2));
    for (auto [x, amount] : {std::pair{423, 0}, std::pair{424, 2}, std::pair{422, -2}, std::pair{473, 127},
                             std::pair{372, -127}}) {
        rig.Click(rig.PagePoint(x, 77));
        EXPECT_EQ(rig.Amount(0), amount) << x;
    }
    EXPECT_EQ(rig.Lcd(2, 54, 6), "  -127");
    // Y1 dragged to a height: the press lands on Y1 above the X bands.
    for (auto [y, amount] : {std::pair{80, 0}, std::pair{79, 2}, std::pair{81, -2}}) {
        rig.Press(430, 50);
        rig.MoveTo(430, y);
        rig.Release(430, y);
        EXPECT_EQ(rig.Amount(2), amount) << y;
    }
    // Which bar a press takes.
    struct Hit {
        int x, y, row;
    };
    for (const Hit& h : {Hit{423, 50, 2}, Hit{410, 50, 3}, Hit{430, 70, 0}, Hit{400, 80, 0}, Hit{400, 81, 1},
                         Hit{400, 100, -1}}) {
        for (int p : kAmount)
            rig.SetPatchParam(p, 99);
        rig.Click(rig.PagePoint(h.x, h.y));
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(rig.Amount(row) != 99, row == h.row) << h.x << "," << h.y << " row " << row;
    }
    // 30 past the right end and 10 back: still +127.
    rig.Press(423, 77);
    rig.MoveTo(476 + 30, 77);
    rig.MoveTo(476 + 20, 77);
    rig.Release(496, 77);
    EXPECT_EQ(rig.Amount(0), 127);
}

TEST(MixModPage, TypedAndDraggedAmounts)
{
    ModRig rig;
    ASSERT_TRUE(rig.OpenMod(2));
    CBrnCtrlCharEditText* field = rig.Panel().GetAmountField(0);
    ASSERT_NE(field, nullptr);
    rig.TypeIntoControl(field, "300");
    EXPECT_EQ(rig.Amount(0), 127);
    EXPECT_EQ(rig.Lcd(2, 54, 6), "  +127");
    rig.TypeIntoControl(field, "abc");
    EXPECT_EQ(rig.Amount(0), 0);
    CVPLayerEditPatch* page = rig.Page();
    page->OnValueChanged(field, 19);
    EXPECT_EQ(rig.Amount(0), 0);
    page->OnValueChanged(field, 2540);
    EXPECT_EQ(rig.Amount(0), 127);
    page->OnValueChanged(field, -30);
    EXPECT_EQ(rig.Amount(0), -1);
    rig.Tick(2);
    EXPECT_EQ(rig.Lcd(2, 54, 6), "    -1");
}

}  // namespace
