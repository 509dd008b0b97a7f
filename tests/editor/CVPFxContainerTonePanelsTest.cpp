// The tone and modulation panels (enhancer, distortion, parametric EQ,
// phaser, rotary speaker, mod-pan) through a real plug-in editor: each class
// from its table, then what each one does beyond the shared rows.
#include "tests/editor/FxPanelCheck.h"

#include "effects/CVpfx.h"
#include "framework/CBrnBmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using fxcheck::CheckPanel;
using fxcheck::Range;
using fxcheck::ShiftDrag;
using fxcheck::StoreRig;
using fxpage::Rig;
using L = CVPPanelLayout;

TEST(TonePanels, ExciterEq)
{
    CheckPanel({28,
                {{0, 0, 1, "DRY"}, {0, 0, 6, "5/5"}, {0, 0, 11, "WET"}, {1, 1, 50, " 50"}, {2, 2, 20, " 20"},
                 {3, 3, 7, "  7"}, {4, 4, 100, "100"}, {5, 5, -12, "     -12"}, {6, 6, 7, "      +7"}},
                {{0, 0, "0", 1, "DRY"}, {0, 0, "12", 11, "WET"}, {0, 0, "3", 4, "7/3"}, {2, 2, "0", 1, "  1"},
                 {4, 4, "150", 100, "100"}, {5, 5, "-20", -12, "     -12"}},
                1, 1, 28});
    // The Delay's scale is 21: a new value every 21 units, the control stops at 2120.
    Rig rig;
    rig.Effects(28, 0);
    rig.SetParam(0, 4, 0);
    ShiftDrag(rig, rig.ControlPoint(0, 4), Range(1, 45), [&](int units) { EXPECT_EQ(rig.Param(0, 4), units / 21); });
    rig.Drag(rig.ControlPoint(0, 4), {300});
    EXPECT_EQ(rig.Param(0, 4), 100);
    EXPECT_EQ(rig.Control(0, 4)->GetMax(), 2120);
}

TEST(TonePanels, DistortionFilterEq)
{
    CheckPanel({29,
                {{0, 0, 0, " DRY"}, {0, 0, 10, " WET"}, {1, 1, 1, " ENABLE"}, {2, 2, 111, " 111"}, {3, 3, 40, "  40"},
                 {4, 4, 14, "JOY-Y "}, {5, 5, -15, "-15"}, {6, 6, 9, "   9"}, {7, 9, 100, " 100"},
                 {8, 10, 1, "WHEEL "}, {9, 11, 4, " +4"}, {10, 7, 3, "      +3"}, {11, 8, -3, "      -3"}},
                {{0, 0, "0", 0, " DRY"}, {0, 0, "5", 5, " 5/5"}, {0, 0, "15", 10, " WET"}, {2, 2, "0", 1, "   1"},
                 {2, 2, "200", 111, " 111"}, {6, 6, "42", 42, "  42"}, {9, 11, "-99", -15, "-15"}},
                3, 3, 30});
    Rig rig;
    rig.Effects(30, 0);
    rig.SetParam(0, 1, 1);
    rig.Click(rig.ControlPoint(0, 1));
    EXPECT_EQ(rig.Param(0, 1), 0);
    EXPECT_EQ(rig.ControlText(0, 1), "DISABLE");
    rig.SetParam(0, 1, 1);
    rig.DoubleClick(rig.ControlPoint(0, 1));
    EXPECT_EQ(rig.Param(0, 1), 1) << "a double-click writes 0, then 1";
    EXPECT_EQ(rig.ControlText(0, 1), " ENABLE");
}

TEST(TonePanels, StereoParametricEqFrequenciesReadTheShownUnit)
{
    CheckPanel({36,
                {{0, 7, 29, "15.00k"}, {0, 7, 17, " 1.00k"}, {7, 0, 0, "  20.0"}, {8, 1, -12, "      -12"},
                 {1, 8, 12, "      +12"}, {2, 2, 100, "   100"}, {3, 3, 0, "NONE  "}, {4, 4, 15, "+15"},
                 {5, 5, 1, "       +1"}, {6, 6, 33, "    33"}, {0, 7, 16, " 800.0"}},
                {{0, 7, "2", 0, "  20.0"},     {0, 7, "1000", 17, " 1.00k"}, {0, 7, "2", 20, " 2.00k"},
                 {0, 7, "0.9", 16, " 800.0"}, {0, 7, "2000", 20, " 2.00k"}, {0, 7, "99", 29, "15.00k"},
                 {7, 0, "x", 0, "  20.0"},     {7, 0, "15000", 29, "15.00k"}, {7, 0, "12.4", 27, "10.00k"}},
                2, 2, 36});
}

TEST(ModulationPanels, StereoPhaser)
{
    CheckPanel({31,
                {{0, 0, -10, " -WET"}, {0, 0, -1, " -9/1"}, {0, 0, 0, "  DRY"}, {0, 0, 3, "  7/3"},
                 {0, 0, 7, "  3/7"}, {0, 0, 9, "  1/9"}, {0, 0, 10, "  WET"}, {3, 3, 0, "FIXED"},
                 {3, 3, 100, "30.00"}, {9, 9, -100, " -100"}, {2, 2, 5, "    5"}},
                {{3, 3, "0", 0, "FIXED"}, {3, 3, "45", 100, "30.00"}, {3, 3, "-1", 0, "FIXED"},
                 {0, 0, "-15", -10, " -WET"}, {0, 0, "4", 4, "  6/4"}, {9, 9, "101", 100, " +100"}},
                2, 2, 32});
    // Scale-80 drags truncate toward zero and write only on change.
    Rig rig;
    rig.Effects(31, 0);
    rig.SetParam(0, 0, 0);
    std::vector<int> mixes;
    ShiftDrag(rig, rig.ControlPoint(0, 0), {79, -80, -79}, [&](int) { mixes.push_back(rig.Param(0, 0)); });
    EXPECT_EQ(mixes, (std::vector<int>{0, -1, 0}));
    CVpfx& fx = rig.Engine()->Effects();
    const int id = CVpHost::MapEffectParamId(31, 0);
    ASSERT_GE(id, 0);
    fx.setParameterValue(0, id, 5, 0);
    ShiftDrag(rig, rig.ControlPoint(0, 0), {1});
    EXPECT_EQ(fx.getParameterValue(0, id), 5) << "an unchanged value is not written";
    platform::TakePopupMenuRecords();
    rig.Choose(rig.ControlPoint(0, 4), {14});
    EXPECT_EQ(rig.Param(0, 4), 14);
    EXPECT_EQ(rig.ControlText(0, 4), "JOY-Y ");
}

// "FIXED" fills the Lfo Rate field: the "Hz" after it goes while it says so,
// in either slot, whether the rate is typed, dragged or comes with a redraw,
// on the page and on the screen.
TEST(ModulationPanels, AFixedLfoRateShowsNoUnit)
{
    Rig rig;
    for (int slot = 0; slot < 2; ++slot) {
        rig.Effects(slot == 0 ? 31 : 0, slot == 1 ? 32 : 0);
        const int row = 9 * slot + 4;
        auto shows = [&](const std::string& text) {
            EXPECT_EQ(rig.Lcd(row, 38, 20), text) << "slot " << slot;
            const std::vector<std::uint32_t> pixels = rig.Screen();
            CBrnBmp screen;
            ASSERT_TRUE(screen.Create(L::kEditor.w, L::kEditor.h));
            for (int y = 0; y < L::kEditor.h; ++y)
                for (int x = 0; x < L::kEditor.w; ++x)
                    screen.SetPixel(x, y, pixels[static_cast<std::size_t>(y) * L::kEditor.w + x] | 0xFF000000u);
            EXPECT_EQ(lcdreader::ReadCells(screen, L::kLowerLcd.x + 38 * 6 + 4, L::kLowerLcd.y + row * 12 + 29, 20,
                                           lcdreader::Cell::Small, rig.Page()->GetBitmaps()),
                      text)
                << "slot " << slot << ", on the screen";
        };
        rig.SetParam(slot, 3, 0);
        shows("Lfo Rate:    FIXED  ");
        rig.SetParam(slot, 3, 1);
        shows("Lfo Rate:     0.03Hz");
        rig.TypeAt(rig.ControlPoint(slot, 3), "0");
        EXPECT_EQ(rig.Param(slot, 3), 0);
        shows("Lfo Rate:    FIXED  ");
        rig.Drag(rig.ControlPoint(slot, 3), {2});
        EXPECT_EQ(rig.Param(slot, 3), 1);
        shows("Lfo Rate:     0.03Hz");
        rig.Drag(rig.ControlPoint(slot, 3), {-2});
        EXPECT_EQ(rig.Param(slot, 3), 0);
        shows("Lfo Rate:    FIXED  ");
    }
    // Kept for a person to look at: FIXED above, a rate with its unit below.
    rig.Effects(31, 32);
    rig.SetParam(0, 3, 0);
    rig.SetParam(1, 3, 31);
    editortest::SaveScreenshot(rig.Screen(), L::kEditor.w, L::kEditor.h, "edit-fx-phaser-rates");
}

TEST(ModulationPanels, RotarySpeakerWritesEveryDragReport)
{
    CheckPanel({33,
                {{0, 0, 0, " DRY"}, {0, 0, 10, " WET"}, {1, 1, 0, "DISABLE"}, {2, 2, 15, "  15"}, {3, 4, 1, "   1"},
                 {4, 5, 0, "  NONE"}, {5, 6, 1, "  0.03"}, {6, 7, 100, " 30.00"}},
                {{3, 4, "20", 15, "  15"}, {3, 4, "x", 1, "   1"}, {0, 0, "5", 5, " 5/5"}, {5, 6, "0", 1, "  0.03"},
                 {6, 7, "1", 31, "  1.00"}},
                2, 2, 33});
    Rig rig;
    rig.Effects(33, 0);
    rig.SetParam(0, 0, 0);
    std::vector<int> mixes;
    ShiftDrag(rig, rig.ControlPoint(0, 0), {79, -80, -79}, [&](int) { mixes.push_back(rig.Param(0, 0)); });
    EXPECT_EQ(mixes, (std::vector<int>{0, 0, 0})) << "the mix stays within 0..10";
    CVpfx& fx = rig.Engine()->Effects();
    const int id = CVpHost::MapEffectParamId(33, 0);
    ASSERT_GE(id, 0);
    fx.setParameterValue(0, id, 5, 0);
    ShiftDrag(rig, rig.ControlPoint(0, 0), {1});
    EXPECT_EQ(fx.getParameterValue(0, id), 0) << "every report is written, changed or not";
    platform::TakePopupMenuRecords();
    rig.Choose(rig.ControlPoint(0, 4), {14});
    EXPECT_EQ(rig.Param(0, 5), 14);
    EXPECT_EQ(rig.ControlText(0, 4), " JOY-Y");
}

TEST(ModulationPanels, StereoModPanEq)
{
    CheckPanel({34,
                {{0, 0, 1, "  DRY"}, {0, 0, 11, "  WET"}, {1, 1, 2, "AT    "}, {2, 2, -4, " -4"}, {3, 3, 1, " 0.03"},
                 {4, 4, 10, "   10"}, {5, 5, 13, "JOY-X "}, {7, 7, 12, "     +12"}, {8, 8, 0, "       0"}},
                {{0, 0, "12", 11, "  WET"}, {0, 0, "-3", 1, "  DRY"}, {0, 0, "5", 6, "  5/5"}, {3, 3, "0", 1, " 0.03"},
                 {3, 3, "45", 100, "30.00"}, {4, 4, "11", 10, "   10"}},
                4, 4, 35});
}

}  // namespace
