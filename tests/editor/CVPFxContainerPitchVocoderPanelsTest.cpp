// The pitch, dynamics and vocoder panels through a real plug-in editor: each
// class from its table, then its popups, drags and reverts.
#include "tests/editor/FxPanelCheck.h"

#include "editor/fx/CVPFxContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxcheck::CheckPanel;
using fxcheck::StoreRig;
using fxpage::Rig;

TEST(PitchPanels, StereoPitchShifter)
{
    CheckPanel({47,
                {{0, 0, 1, " DRY"}, {0, 0, 6, " 5/5"}, {0, 0, 11, " WET"}, {1, 1, 14, "JOY-Y "}, {2, 2, 7, " +7"},
                 {3, 4, 500, " 500"}, {4, 5, 0, "   0"}, {5, 3, 100, " 100"}},
                {{0, 0, "5", 6, " 5/5"}, {0, 0, "12", 11, " WET"}, {3, 4, "600", 500, " 500"}, {5, 3, "0", 1, "   1"}},
                3, 4, 47});
    Rig rig;
    rig.Effects(47, 0);
    rig.Drag(rig.ControlPoint(0, 3), {700});
    EXPECT_EQ(rig.Control(0, 3)->GetMax(), 6011);
    EXPECT_EQ(rig.Param(0, 4), 500);
}

TEST(PitchPanels, ModPitchShiftDelay)
{
    CheckPanel({48,
                {{0, 0, 0, " DRY"}, {0, 0, 10, " WET"}, {3, 8, 490, " 490"}, {4, 7, 12, "  12"}, {5, 9, 50, " +50"},
                 {5, 9, 0, "   0"}, {6, 3, -12, " -12"}, {7, 4, 1, "   1"}, {8, 5, 9, "PEDAL "}, {9, 6, -2, " -2"}},
                {{0, 0, "5", 5, " 5/5"}, {3, 8, "600", 490, " 490"}, {5, 9, "-5", 0, "   0"}, {6, 3, "13", 12, " +12"}},
                7, 4, 48});
}

TEST(PitchPanels, StereoCompSourceMenu)
{
    CheckPanel({49,
                {{0, 0, 3, "  BUS A"}, {0, 0, 0, " NORMAL"}, {0, 0, 6, "  BUS D"}, {1, 1, 100, " 100"}, {5, 5, 3, "   3"}},
                {{1, 1, "-7", 0, "   0"}, {2, 2, "55", 55, "  55"}, {4, 4, "101", 100, " 100"}},
                1, 1, 49});
    StoreRig rig;
    rig.Effects(49, 0);
    rig.SetParam(0, 0, 0);
    platform::TakePopupMenuRecords();
    rig.Choose(rig.ControlPoint(0, 0), {2});
    EXPECT_EQ(rig.Param(0, 0), 2);
    EXPECT_EQ(rig.ControlText(0, 0), "BUS C+D");
    rig.Store();
    rig.Choose(rig.ControlPoint(0, 0), {2});
    EXPECT_TRUE(rig.Engine()->IsPerformanceEditUnchanged()) << "the checked item writes nothing";
    const std::vector<platform::PopupMenuRecord> records = platform::TakePopupMenuRecords();
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[1].items.size(), 7u);
    EXPECT_NE(records[1].items[2].state & platform::kMenuItemChecked, 0u);
    // Typing leaves a menu field alone: the double-click's press opens the
    // menu, which is left without a choice.
    platform::ScriptPopupMenuAnswers({0});
    rig.TypeAt(rig.ControlPoint(0, 0), "5");
    EXPECT_EQ(platform::TakePopupMenuRecords().size(), 1u);
    EXPECT_EQ(rig.Param(0, 0), 2);
}

// A row opening a popup of the panel's own that the panel does not have.
constexpr FxRow kOrphanMenuRow[] = {fxrow::OwnMenu(298, 53, 7, 0, 0, 6)};

class OrphanMenuPanel : public CVPFxContainer {
public:
    OrphanMenuPanel() : CVPFxContainer(FxPanelDesc{FxTag("teXX"), kOrphanMenuRow, 1, {}, {}, {}}) {}
};

TEST(PitchPanels, APanelWithoutItsOwnPopupFailsInit)
{
    Rig rig;
    OrphanMenuPanel panel;
    EXPECT_FALSE(panel.Init(rig.Page(), 0));
    EXPECT_EQ(panel.GetControl(0), nullptr);
}

TEST(VocoderPanels, SmallVocoder)
{
    CheckPanel({50,
                {{0, 0, 0, "  A"}, {2, 2, 3, "  D"}, {1, 1, 100, " 100"}, {4, 4, 10, " 10"}, {5, 5, 1, "WHEEL "},
                 {6, 6, -15, "-15"}, {6, 6, 0, "  0"}, {6, 6, 7, " +7"}},
                {{4, 4, "12", 10, " 10"}, {1, 1, "150", 100, " 100"}, {6, 6, "-20", -15, "-15"}},
                1, 1, 53});
    StoreRig rig;
    rig.Effects(51, 0);
    rig.SetParam(0, 0, 0);
    rig.Choose(rig.ControlPoint(0, 0), {2});
    EXPECT_EQ(rig.Param(0, 0), 2);
    EXPECT_EQ(rig.ControlText(0, 0), "  C");
    // Ctrl-click on the Carrier Bus writes the stored bus.
    rig.SetParam(0, 2, 1);
    rig.Store();
    rig.Choose(rig.ControlPoint(0, 2), {3});
    ASSERT_EQ(rig.Param(0, 2), 3);
    rig.Click(rig.ControlPoint(0, 2), platform::kModCtrl);
    EXPECT_EQ(rig.Param(0, 2), 1);
    EXPECT_EQ(rig.ControlText(0, 2), "  B");
}

TEST(VocoderPanels, SteVocDly)
{
    CheckPanel({54,
                {{0, 0, 0, "   A"}, {2, 2, 1, "   B"}, {4, 4, 10, "  10"}, {6, 6, 7, " +7"}, {7, 7, 5, "   5"},
                 {8, 8, 1000, "1000"}, {9, 9, 0, "   0"}, {10, 10, 100, " 100"}},
                {{8, 8, "1500", 1000, "1000"}, {4, 4, "12", 10, "  10"}, {7, 7, "x", 0, "   0"}},
                9, 9, 55});
    Rig rig;
    rig.Effects(54, 0);
    rig.Choose(rig.ControlPoint(0, 0), {2});
    EXPECT_EQ(rig.Param(0, 0), 2);
    EXPECT_EQ(rig.ControlText(0, 0), "   C");
    rig.SetParam(0, 8, 0);
    rig.Drag(rig.ControlPoint(0, 8), {1100});
    EXPECT_EQ(rig.Control(0, 8)->GetMax(), 10009);
    EXPECT_EQ(rig.Param(0, 8), 1000);
}

}  // namespace

namespace {

// Stored values a packed effect block holds (each field's widest) but no
// table of the panel covers, set as a loaded chunk would: every one shows
// "err", cut to the field. Vocoder buses and toggles hold nothing outside.
TEST(EffectPanelsII, StoredValuesOutsideTheTablesShowErr)
{
    Rig rig;
    const struct {
        int effect, field, value, control;
        const char* shown;
    } cases[] = {{28, 0, 15, 0, "err"},   {28, 0, 0, 0, "err"},    {29, 0, 15, 0, " err"},  {29, 4, 15, 4, "err"},
                 {31, 0, 15, 0, " err"},  {31, 0, -16, 0, " err"}, {33, 6, 255, 5, " err"}, {34, 0, 0, 0, "  err"},
                 {34, 0, 15, 0, "  err"}, {34, 3, 255, 3, "err"},  {36, 7, 63, 0, "err"},   {36, 0, 63, 7, "err"},
                 {37, 1, 255, 1, "err"},  {37, 4, 127, 4, "err"},  {39, 0, 0, 0, " err"},   {39, 3, 127, 3, "err"},
                 {41, 4, 255, 4, "err"},  {46, 5, 15, 4, "err"},   {46, 6, 255, 5, " err"}, {47, 0, 255, 0, " err"},
                 {48, 0, 15, 0, " err"},  {49, 0, 31, 0, "err"}};
    for (const auto& c : cases) {
        rig.Effects(c.effect, 0);
        {
            CBrnLockGuard guard(rig.core->EngineLock());
            rig.Engine()->SetEffectParam(rig.core->getBank(), rig.core->getProgram(), 0, c.field, c.value);
        }
        rig.Redraw();
        ASSERT_EQ(rig.Param(0, c.field), c.value) << c.effect << "/" << c.field;
        EXPECT_EQ(rig.ControlText(0, c.control), c.shown) << c.effect << "/" << c.field << " = " << c.value;
    }
}

}  // namespace
