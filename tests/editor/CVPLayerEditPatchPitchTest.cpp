// The Pitch page through the plug-in's open editor: the pitch macros and their
// USER rule, the slope's decimal text, ramp time's "ON", the bend range, and
// the ramp graph read back by pixels with its two handles dragged.
#include "editor/patch/CVPLayerEditPatchPitch.h"
#include "tests/editor/PatchGraphPageRig.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using patchpage::kCtrl;
using patchpage::L;
using patchpage::kShift;
using patchpage::Rig;
using P = CVPLayerEditPatchPitch;

constexpr std::uint32_t kBlack = 0xFF000000u;
// The macro's parameters in the order of its table.
constexpr int kMacroParams[8] = {49, 51, 70, 71, 72, 48, 50, 47};

int RampY(int amount) { return (127 - amount) * 64 / 254 + 167; }

class PitchPage : public ::testing::Test {
protected:
    Rig rig{5};
    P* Page() { return rig.PageAs<P>(); }
    bool HandleAt(int x, int y) { return patchpage::CountExact(rig.Pixels(), x - 2, y - 2, 5, 5, kBlack) == 25; }
    void Clear(int macro)
    {
        std::vector<std::pair<int, int>> values = {{41, macro}, {0, 3}, {1, 0}, {4, 0}};
        for (int p : kMacroParams)
            values.push_back({p, 0});
        rig.Set(values);
    }
};

TEST_F(PitchPage, DescendingSweepWritesItsRowAndTheRampFollows)
{
    ASSERT_TRUE(rig.opened);
    ASSERT_NE(Page(), nullptr);
    Clear(-1);
    rig.Choose(P::kMacro, 2);
    const int expected[8] = {10, 0, 98, 80, 0, 4, 6, -1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rig.Param(kMacroParams[i]), expected[i]) << "parameter " << kMacroParams[i];
    EXPECT_EQ(rig.Param(41), 2);
    EXPECT_EQ(rig.Shown(P::kMacro), "DESCENDING SWEEP");
    EXPECT_EQ(rig.Read(P::kMacro, 14), "DESCENDING SWE");
    EXPECT_EQ(rig.Read(P::kRampAmount, 4), " +98");
    EXPECT_EQ(rig.Read(P::kRampTime, 4), "  80");
    EXPECT_EQ(rig.Read(P::kBendRange, 6), "GLOBAL");
    rig.Tick();
    // The amount handle near the top, the ramp reaching the zero line at x 315.
    EXPECT_TRUE(HandleAt(235, RampY(98) + 1));
    EXPECT_TRUE(HandleAt(315, 200));
    EXPECT_EQ(patchpage::CountExact(rig.Pixels(), 318, 200, 17, 1, kBlack), 17);
    EXPECT_EQ(patchpage::CountExact(rig.Pixels(), 236, 203, 99, 28, kBlack), 0) << "nothing below the zero line";
}

TEST_F(PitchPage, TuningStandsApartFromTheMacroAndEverythingItSetsTurnsItToUser)
{
    Clear(1);
    // Semi, Fine and Slope: the macro stays.
    rig.TypeInto(P::kSemi, "-7");
    rig.TypeInto(P::kFine, "12");
    rig.TypeInto(P::kSlope, "1.5");
    EXPECT_EQ(rig.Param(0), -7);
    EXPECT_EQ(rig.Param(1), 12);
    EXPECT_EQ(rig.Param(4), 75);
    EXPECT_EQ(rig.Param(41), 1);
    // A Semi drag: a proposal of -999 writes -24, one of 39 writes 0.
    CBrnCtrlCharEditText* semi = rig.Group()->GetField(P::kSemi);
    Page()->OnValueChanged(semi, -999);
    EXPECT_EQ(rig.Param(0), -24);
    EXPECT_EQ(rig.Shown(P::kSemi), "  -24");
    Page()->OnValueChanged(semi, 39);
    EXPECT_EQ(rig.Param(0), 0);
    EXPECT_EQ(rig.Param(41), 1);

    // Every parameter the macro sets turns it to USER: a drag, typed text, a menu choice.
    Page()->OnValueChanged(rig.Group()->GetField(P::kAmount2), 400);
    EXPECT_EQ(rig.Param(51), 20);
    EXPECT_EQ(rig.Param(41), -1);
    EXPECT_EQ(rig.Read(P::kMacro, 4), "USER");
    rig.Set({{41, 1}});
    rig.TypeInto(P::kVelocityAmount, "5");
    EXPECT_EQ(rig.Param(72), 5);
    EXPECT_EQ(rig.Param(41), -1);
    rig.Set({{41, 1}});
    rig.Choose(P::kBendRange, 13);
    EXPECT_EQ(rig.Param(47), 12);
    EXPECT_EQ(rig.Param(41), -1);
    rig.Set({{41, 1}});
    rig.Choose(P::kSource1, 9);
    EXPECT_EQ(rig.Param(48), 9);
    EXPECT_EQ(rig.Param(41), -1);
    // The macro shown again, or a dismissed popup: nothing written.
    rig.Set({{41, 1}, {49, 5}});
    rig.Choose(P::kMacro, 1);
    rig.Choose(P::kMacro, -1);
    EXPECT_EQ(rig.Param(49), 5);
    EXPECT_EQ(rig.Param(41), 1);
}

TEST_F(PitchPage, TypedSlopeRampTimeAndTheBendRangeTexts)
{
    Clear(2);
    const struct {
        const char* text;
        int value;
        const char* shown;
    } slopes[] = {{"1.5", 75, "+1.50"}, {"3", 100, "+2.00"}, {"-0.02", -1, "-0.02"}, {"x", 0, "+0.00"}};
    auto typeSlopes = [&](const std::string& where) {
        for (const auto& s : slopes) {
            rig.TypeInto(P::kSlope, s.text);
            EXPECT_EQ(rig.Param(4), s.value) << s.text << where;
            EXPECT_EQ(rig.Read(P::kSlope, 5), s.shown) << s.text << where;
        }
    };
    typeSlopes("");
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
            typeSlopes(std::string(" under ") + name);
            break;
        }
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(rig.Param(41), 2);

    rig.TypeInto(P::kRampTime, "150");
    EXPECT_EQ(rig.Param(71), 100);
    EXPECT_EQ(rig.Read(P::kRampTime, 4), "  ON");
    EXPECT_EQ(rig.Param(41), -1);
    rig.TypeInto(P::kRampTime, "-5");
    EXPECT_EQ(rig.Param(71), 0);
    EXPECT_EQ(rig.Read(P::kRampTime, 4), "   0");

    const struct {
        int range;
        const char* shown;
    } ranges[] = {{-1, "GLOBAL"}, {0, "   OFF"}, {1, "     1"}, {12, "    12"}};
    for (const auto& r : ranges) {
        rig.Set({{47, r.range}});
        EXPECT_EQ(rig.Read(P::kBendRange, 6), r.shown);
    }
    // The menu: item = range + 1, the shown range checked.
    platform::TakePopupMenuRecords();
    rig.Choose(P::kBendRange, 1);
    EXPECT_EQ(rig.Param(47), 0);
    const auto records = platform::TakePopupMenuRecords();
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0].items.size(), 14u);
    EXPECT_EQ(records[0].items[0].text, "GLOBAL");
    EXPECT_EQ(records[0].items[13].text, "12");
    EXPECT_NE(records[0].items[13].state & platform::kMenuItemChecked, 0u);
}

TEST_F(PitchPage, RampHandlesFollowTheMouseWithinTheirRanges)
{
    Clear(2);
    rig.Set({{70, 0}, {71, 40}});
    // The time handle: about two further at the first move, as drawn; far right stops at 100.
    rig.Press(235 + 40, 200);
    EXPECT_EQ(Page()->GetDragMode(), P::kDragTime);
    rig.Move(235 + 40, 200);
    EXPECT_EQ(rig.Param(71), 42);
    EXPECT_EQ(rig.Param(41), -1);
    rig.Move(700, 200);
    EXPECT_EQ(rig.Param(71), 100);
    EXPECT_EQ(rig.Read(P::kRampTime, 4), "  ON");
    rig.Release(700, 200);
    EXPECT_EQ(Page()->GetDragMode(), P::kNoDrag);

    // The amount handle: above y 167 it stays at +127; with Shift a twentieth.
    rig.Set({{70, 0}, {71, 40}});
    rig.Press(235, RampY(0));
    rig.Move(235, 100);
    EXPECT_EQ(rig.Param(70), 127);
    rig.Move(235, 20);
    EXPECT_EQ(rig.Param(70), 127);
    rig.Release(235, 20);
    rig.Set({{70, 0}});
    rig.Press(235, RampY(0), kShift);
    rig.Move(235, RampY(0) - 64, kShift);
    const float y = static_cast<float>(RampY(0)) - 64.0f / 20.0f;
    EXPECT_EQ(rig.Param(70), static_cast<int>((167.0f - y) * 127.0f * 0.03125f + 127.0f));
    rig.Release(235, RampY(0) - 64, kShift);

    // 100 moves between two ticks: one drawing.
    rig.Tick();
    const int drawn = Page()->GetGraphDrawCount();
    rig.Press(235, RampY(rig.Param(70)));
    for (int n = 0; n < 100; ++n)
        rig.Move(235, 180 + n % 30);
    EXPECT_EQ(Page()->GetGraphDrawCount(), drawn);
    rig.Tick();
    EXPECT_EQ(Page()->GetGraphDrawCount(), drawn + 1);
    rig.Release(235, 180);

    // Ctrl on a handle reverts its field from the stored patch.
    rig.Set({{70, 0}, {71, 40}});
    ASSERT_TRUE(rig.Store());
    rig.Set({{70, 50}, {71, 60}});
    rig.Click(235 + 60, 200, kCtrl);
    EXPECT_EQ(rig.Param(71), 40);
    EXPECT_EQ(rig.Param(70), 50);
    EXPECT_EQ(Page()->GetDragMode(), P::kNoDrag);
}

TEST_F(PitchPage, AMacroRevertWhileUserRestoresTheStoredEight)
{
    Clear(-1);
    rig.Choose(P::kMacro, 4);
    ASSERT_TRUE(rig.Store());
    const int stored[8] = {56, 0, 0, 0, 0, 7, 4, -1};
    rig.TypeInto(P::kAmount1, "-90");
    rig.Choose(P::kBendRange, 5);
    ASSERT_EQ(rig.Param(41), -1);
    rig.ClickField(P::kMacro, kCtrl);
    EXPECT_EQ(rig.Param(41), 4);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rig.Param(kMacroParams[i]), stored[i]) << kMacroParams[i];
    EXPECT_EQ(rig.Shown(P::kMacro), "AFTERTOUCH BEND");
    EXPECT_EQ(rig.Read(P::kMacro, 14), "AFTERTOUCH BEN");
}

// For a person to look at: the DESCENDING SWEEP ramp.
TEST_F(PitchPage, Screenshot)
{
    Clear(-1);
    rig.Choose(P::kMacro, 2);
    rig.Tick(2);
    rig.Screenshot("edit-patch-pitch");
}

}  // namespace
