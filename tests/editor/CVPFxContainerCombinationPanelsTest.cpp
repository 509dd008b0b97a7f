// The combination panels (a delay or chorus joined with a second effect)
// through a real plug-in editor: each class from its table, the labels that
// name the slot's effect, the room's longer Pre Delay and the 8-bit delay.
#include "tests/editor/FxPanelCheck.h"

#include "editor/fx/CVPFxContainerChorusDelayEq.h"
#include "editor/fx/CVPFxContainerDelayChorus.h"
#include "editor/fx/CVPFxContainerDelayDistortion.h"
#include "editor/fx/FxPageTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

using fxcheck::CheckPanel;
using fxcheck::ShiftDrag;
using fxcheck::StoreRig;
using fxpage::Rig;

// The label of a panel of class Panel put into slot 1 while that slot plays effect.
template <typename Panel>
std::string LabelFor(Rig& rig, int effect, int control)
{
    rig.Effects(0, effect);
    Panel panel;
    if (!panel.Init(rig.Page(), 1))
        return "no panel";
    panel.UpdateControls();
    std::string text = panel.GetControl(control)->GetText();
    panel.Term();
    return text;
}

TEST(CombinationPanels, LabelsNameTheSlotsEffect)
{
    Rig rig;
    const struct {
        int effect;
        const char* text;
    } chorusDelay[] = {{37, "Chorus "}, {38, "Flanger"}, {0, "error  "}, {36, "error  "}};
    for (const auto& c : chorusDelay)
        EXPECT_EQ(LabelFor<CVPFxContainerChorusDelayEq>(rig, c.effect, 10), c.text) << c.effect;
    EXPECT_EQ(LabelFor<CVPFxContainerDelayChorus>(rig, 41, 7), " Chorus (CH B) ");
    EXPECT_EQ(LabelFor<CVPFxContainerDelayChorus>(rig, 42, 7), " Flanger (CH B)");
    EXPECT_EQ(LabelFor<CVPFxContainerDelayChorus>(rig, 5, 7), "error          ");
    EXPECT_EQ(LabelFor<CVPFxContainerDelayDistortion>(rig, 43, 7), " Distortion (CH B)");
    EXPECT_EQ(LabelFor<CVPFxContainerDelayDistortion>(rig, 44, 7), " Overdrive (CH B) ");
    EXPECT_EQ(LabelFor<CVPFxContainerDelayDistortion>(rig, 0, 7), " error            ");
    // Through the page: the label follows an effect change within the panel type.
    rig.Effects(38, 0);
    EXPECT_EQ(rig.ControlText(0, 10), "Flanger");
    rig.Effects(37, 0);
    EXPECT_EQ(rig.ControlText(0, 10), "Chorus ");
    rig.TypeAt(rig.ControlPoint(0, 10), "5");
    EXPECT_EQ(rig.ControlText(0, 10), "Chorus ") << "a label takes no typing";
}

TEST(CombinationPanels, ChorusDelayEq)
{
    CheckPanel({37,
                {{0, 0, 50, "   50"}, {1, 1, 1, " 0.03"}, {2, 2, 9, "    9"}, {3, 3, -100, " -100"}, {4, 4, 0, "  DRY"},
                 {4, 4, 25, "75/25"}, {4, 4, 100, "  WET"}, {5, 5, 450, "  450"}, {6, 7, 1, " ENABLE"},
                 {7, 8, 4, "   +4"}, {8, 9, -12, "     -12"}, {9, 10, 12, "     +12"}},
                {{0, 0, "99", 50, "   50"}, {1, 1, "0", 1, " 0.03"}, {1, 1, "45", 100, "30.00"},
                 {5, 5, "500", 450, "  450"}, {4, 4, "30", 30, "70/30"}},
                2, 2, 38});
    Rig rig;
    rig.Effects(38, 0);
    rig.TypeAt(rig.ControlPoint(0, 1), "0.5");
    const auto& rates = fxtexts::kLfoRateTexts;
    const int at = static_cast<int>(std::find(rates.begin(), rates.end(), std::string(" 0.48")) - rates.begin());
    EXPECT_EQ(rig.Param(0, 1), at);
    EXPECT_EQ(rig.ControlText(0, 1), " 0.48");
    rig.SetParam(0, 7, 0);
    rig.Click(rig.ControlPoint(0, 6));
    EXPECT_EQ(rig.Param(0, 7), 1);
    rig.DoubleClick(rig.ControlPoint(0, 6));
    EXPECT_EQ(rig.Param(0, 7), 1) << "a double-click flips twice";
}

TEST(CombinationPanels, DelayReverbPreDelayFollowsTheRoom)
{
    CheckPanel({39,
                {{0, 0, 1, " DRY"}, {0, 0, 11, " WET"}, {1, 1, 500, " 500"}, {2, 2, -100, "-100"}, {2, 2, 5, "  +5"},
                 {3, 3, 50, "50/50"}, {4, 4, 150, "  150"}, {5, 5, 99, "   99"}, {6, 6, 0, "    0"}},
                {{0, 0, "7", 8, " 3/7"}, {0, 0, "15", 11, " WET"}, {4, 4, "200", 150, "  150"}, {1, 1, "-4", 0, "   0"}},
                5, 5, 40});
    Rig rig;
    const struct {
        int effect, typed, controlMax;
    } rooms[] = {{39, 150, 3623}, {40, 200, 6023}, {39, 150, 3623}};
    for (const auto& r : rooms) {
        rig.Effects(r.effect, 0);
        rig.TypeAt(rig.ControlPoint(0, 4), "200");
        EXPECT_EQ(rig.Param(0, 4), r.typed) << r.effect;
        EXPECT_EQ(rig.Control(0, 4)->GetMax(), r.controlMax) << r.effect;
        rig.Drag(rig.ControlPoint(0, 4), {700});
        EXPECT_EQ(rig.Param(0, 4), r.controlMax / 24) << r.effect;
    }
}

TEST(CombinationPanels, DelayChorusOffersTheDelayItHolds)
{
    CheckPanel({41,
                {{0, 0, 6, " 5/5"}, {1, 1, 250, " 250"}, {3, 3, 255, "  255"}, {4, 4, 100, "30.00"},
                 {5, 5, 100, "  100"}, {6, 6, -7, "   -7"}},
                {{4, 4, "0", 1, " 0.03"}, {3, 3, "400", 255, "  255"}, {3, 3, "100", 100, "  100"}},
                5, 5, 42});
    Rig rig;
    rig.Effects(42, 0);
    rig.Drag(rig.ControlPoint(0, 3), {700});
    EXPECT_EQ(rig.Param(0, 3), 255);
    EXPECT_EQ(rig.Control(0, 3)->GetMax(), 255 * 12 + 11);
    EXPECT_EQ(rig.ControlText(0, 3), "  255");
}

TEST(CombinationPanels, DelayDistortion)
{
    CheckPanel({43,
                {{0, 0, 1, " DRY"}, {3, 3, 111, "  111"}, {4, 4, 1, "    1"}, {5, 5, 100, "  100"}, {6, 6, 42, "   42"}},
                {{3, 3, "0", 1, "    1"}, {3, 3, "200", 111, "  111"}, {0, 0, "2", 3, " 8/2"}},
                4, 4, 44});
    // Edge at 1 (control 20) dragged to 39 still divides to 1: nothing written.
    StoreRig rig;
    rig.Effects(44, 0);
    rig.SetParam(0, 3, 1);
    rig.Store();
    ShiftDrag(rig, rig.ControlPoint(0, 3), {19});
    EXPECT_EQ(rig.Param(0, 3), 1);
    EXPECT_TRUE(rig.Engine()->IsPerformanceEditUnchanged());
}

TEST(CombinationPanels, DelayPhaser)
{
    CheckPanel({45,
                {{0, 0, 11, " WET"}, {3, 3, 100, "  100"}, {4, 4, 31, " 1.00"}, {5, 5, 0, "    0"}, {6, 6, 100, " +100"}},
                {{4, 4, "0", 1, " 0.03"}, {6, 6, "-500", -100, " -100"}, {3, 3, "x", 0, "    0"}},
                3, 3, 45});
}

TEST(CombinationPanels, DelayRotarySpeaker)
{
    CheckPanel({46,
                {{0, 0, 1, " DRY"}, {3, 4, 15, " 15"}, {4, 5, 0, "  NONE"}, {5, 6, 1, "  0.03"}, {6, 7, 100, " 30.00"}},
                {{3, 4, "20", 15, " 15"}, {3, 4, "0", 1, "  1"}, {5, 6, "1", 31, "  1.00"}},
                3, 4, 46});
    Rig rig;
    rig.Effects(46, 0);
    rig.SetParam(0, 5, 0);
    rig.Choose(rig.ControlPoint(0, 4), {1});
    EXPECT_EQ(rig.Param(0, 5), 1);
    EXPECT_EQ(rig.ControlText(0, 4), " WHEEL");
}

}  // namespace
