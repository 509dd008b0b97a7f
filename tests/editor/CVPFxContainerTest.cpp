// The effect parameter panels through the effect page of a plug-in
// instance's real editor: what each kind of row shows, what typed text and
// drags store (read back from the instrument's edit buffer), popups and
// toggles, reverts to the stored performance or the new effect's default,
// the slot offset, and the engine's care with values outside its tables.
#include "tests/editor/FxPageRig.h"

#include "editor/fx/CVPFxContainerReverbEq.h"
#include "editor/fx/CVPFxContainerStDelay.h"
#include "effects/CVpfx.h"
#include "framework/platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <string>
#include <vector>

namespace {

using fxpage::Msg;
using fxpage::Rig;

// A rig on RAM1's first performance, so the test can store what it sets up.
class StoreRig : public Rig {
public:
    StoreRig()
    {
        core->setBank(0);
        core->setProgram(0);
        Tick(2);
    }
    void Store()
    {
        {
            CBrnLockGuard guard(core->EngineLock());
            Engine()->StorePerformance(0, 0);
        }
        Redraw();
    }
};

// Shift-drags move one control unit per pixel; up is positive.
void ShiftDrag(Rig& rig, fxpage::L::Point p, const std::vector<int>& to, const std::function<void(int)>& each = {})
{
    rig.Mouse(Msg::LButtonDown, p.x, p.y, platform::kModShift);
    int last = 0;
    for (int units : to) {
        rig.Mouse(Msg::Move, p.x, p.y - units, platform::kModShift);
        last = units;
        if (each)
            each(units);
    }
    rig.Mouse(Msg::LButtonUp, p.x, p.y - last, platform::kModShift);
    rig.Tick(2);
}

std::vector<int> Range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

TEST(EffectPanels, NoEffectHasNoControls)
{
    Rig rig;
    rig.Effects(0, 0);
    for (int slot : {0, 1}) {
        CVPFxContainer* panel = rig.FxPanel(slot);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetControlCount(), 0);
        EXPECT_EQ(panel->GetControl(0), nullptr);
        panel->UpdateControls();
        panel->OnTick(10);
        panel->EndEditing();
        EXPECT_FALSE(panel->RevertControl(rig.Page()->GetMainField(CVPLayerEditFx::kMix3), slot));
    }
    EXPECT_EQ(rig.Lcd(4, 38, 42), "         NO EFFECT IS SELECTED            ");
}

TEST(EffectPanels, Slot1SitsOneHundredAndEightPixelsLower)
{
    Rig rig;
    rig.Effects(15, 16);
    ASSERT_EQ(rig.FxPanel(0)->GetTag(), rig.FxPanel(1)->GetTag());
    for (int i = 0; i < CVPFxContainerStDelay::kControlCount; ++i) {
        const BrnRect& a = rig.Control(0, i)->GetRect();
        const BrnRect& b = rig.Control(1, i)->GetRect();
        EXPECT_EQ(b.top - a.top, 108) << i;
        EXPECT_EQ(b.left, a.left) << i;
    }
    EXPECT_EQ(rig.Control(1, 0)->GetRect().top, 161);
    // Each slot edits its own effect.
    rig.TypeAt(rig.ControlPoint(1, 0), "30");
    EXPECT_EQ(rig.Param(1, 0), 30);
    EXPECT_NE(rig.Param(0, 0), 30);
}

TEST(EffectPanels, TypedNumbersReadLikeAUserMeansThem)
{
    Rig rig;
    rig.Effects(15, 0);
    for (const char* typed : {"+5", "  5", "5abc"}) {
        rig.TypeAt(rig.ControlPoint(0, 5), "0");
        rig.TypeAt(rig.ControlPoint(0, 5), typed);
        EXPECT_EQ(rig.Param(0, 6), 5) << typed;
        EXPECT_EQ(rig.ControlText(0, 5), "    5");
        EXPECT_EQ(rig.Control(0, 5)->GetValue(), 5 * 12);
    }
}

TEST(EffectPanels, ReverbPreDelayFollowsTheHall)
{
    Rig rig;
    const struct {
        int effect, high, controlMax;
    } halls[] = {{1, 400, 6415}, {2, 375, 6015}, {3, 190, 3055}, {9, 400, 6415}};
    for (const auto& h : halls) {
        rig.Effects(h.effect, 0);
        ASSERT_EQ(rig.FxPanel(0)->GetTag(), FxTag("teRE"));
        rig.TypeAt(rig.ControlPoint(0, 0), "400");
        EXPECT_EQ(rig.Param(0, 3), h.high) << h.effect;
        EXPECT_EQ(rig.Control(0, 0)->GetMax(), h.controlMax);
        rig.TypeAt(rig.ControlPoint(0, 0), "0");
        rig.Drag(rig.ControlPoint(0, 0), {400, 400});
        EXPECT_EQ(rig.Param(0, 3), h.high) << "dragged to the end on effect " << h.effect;
    }
}

TEST(EffectPanels, ReverbTextsAndTypedEq)
{
    Rig rig;
    const struct {
        int effect, control, field, value;
        const char* shown;
    } shows[] = {
        {1, 8, 0, 0, "  DRY"},   {1, 8, 0, 50, "50/50"},   {1, 8, 0, 100, "  WET"},  {1, 8, 0, 1, "99/ 1"},
        {13, 0, 0, 0, "   DRY"}, {13, 0, 0, 50, " 50/50"}, {13, 0, 0, 100, "   WET"}, {13, 4, 2, 0, "  NONE"},
        {1, 7, 1, 0, "NONE  "},  {10, 1, 1, 0, "NONE  "},  {1, 7, 1, 14, "JOY-Y "}, {10, 3, 3, 200, "  200"},
    };
    for (const auto& s : shows) {
        rig.Effects(s.effect, 0);
        rig.SetParam(0, s.field, s.value);
        EXPECT_EQ(rig.ControlText(0, s.control), s.shown) << s.effect << "/" << s.control;
    }
    rig.Effects(1, 0);
    const struct {
        const char* typed;
        int value;
        const char* shown;
    } eqs[] = {{"-20", -12, "     -12"}, {"7", 7, "      +7"}, {"0", 0, "       0"}, {"x", 0, "       0"}};
    for (const auto& e : eqs)
        for (int control : {5, 6}) {
            rig.TypeAt(rig.ControlPoint(0, control), e.typed);
            EXPECT_EQ(rig.Param(0, control == 5 ? 11 : 12), e.value) << e.typed;
            EXPECT_EQ(rig.ControlText(0, control), e.shown) << e.typed;
        }
    // Text without digits is clamped into the range: the E/R Level becomes 1.
    rig.TypeAt(rig.ControlPoint(0, 2), "none");
    EXPECT_EQ(rig.Param(0, 4), 1);
}

TEST(EffectPanels, SourceFieldsOpenTheirPopupAndTakeNoTyping)
{
    Rig rig;
    rig.Effects(15, 0);
    rig.SetParam(0, 1, 0);
    platform::TakePopupMenuRecords();
    rig.Choose(rig.ControlPoint(0, 1), {14});
    EXPECT_EQ(rig.Param(0, 1), 14);
    EXPECT_EQ(rig.ControlText(0, 1), "JOY-Y ");
    rig.Choose(rig.ControlPoint(0, 1), {14});  // the shown item: nothing written
    std::vector<platform::PopupMenuRecord> records = platform::TakePopupMenuRecords();
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[1].items.size(), 15u);
    EXPECT_NE(records[1].items[14].state & platform::kMenuItemChecked, 0u);
    EXPECT_EQ(records[1].items[0].state & platform::kMenuItemChecked, 0u);
    // The popup opens at the field's corner in the window.
    const BrnRect& r = rig.Control(0, 1)->GetRect();
    int sx = CVPPanelLayout::kLowerLcd.x + r.left, sy = CVPPanelLayout::kLowerLcd.y + r.top;
    platform::WindowClientToScreen(rig.editor->GetHandle(), &sx, &sy);
    EXPECT_EQ(records[1].screenX, sx);
    EXPECT_EQ(records[1].screenY, sy);
    // A double-click opens the popup once (on the press) and edits nothing.
    platform::ScriptPopupMenuAnswers({0});
    rig.DoubleClick(rig.ControlPoint(0, 1));
    EXPECT_EQ(platform::TakePopupMenuRecords().size(), 1u);
    EXPECT_FALSE(rig.Control(0, 1)->IsEditing());
    EXPECT_EQ(rig.Param(0, 1), 14);
}

TEST(EffectPanels, RevertAfterAnEffectChangeWritesTheNewEffectsDefault)
{
    StoreRig rig;
    rig.Effects(1, 0);
    rig.SetParam(0, 5, 12);
    rig.Store();
    // Back to the stored value: nothing to revert.
    rig.Click(rig.ControlPoint(0, 1), platform::kModCtrl);
    EXPECT_EQ(rig.Param(0, 5), 12);
    rig.TypeAt(rig.ControlPoint(0, 1), "40");
    rig.Click(rig.ControlPoint(0, 1), platform::kModCtrl);
    EXPECT_EQ(rig.Param(0, 5), 12);
    EXPECT_EQ(rig.ControlText(0, 1), "   12");
    // Small Hall -> Large Hall: the revert writes Large Hall's default.
    rig.Choose(rig.MainPoint(CVPLayerEditFx::kEffect1), {1, 2});
    ASSERT_EQ(rig.Common(1), 3);
    const int largeHallDefault = rig.Param(0, 5);
    rig.TypeAt(rig.ControlPoint(0, 1), largeHallDefault == 60 ? "61" : "60");
    ASSERT_NE(rig.Param(0, 5), largeHallDefault);
    rig.Click(rig.ControlPoint(0, 1), platform::kModCtrl);
    EXPECT_EQ(rig.Param(0, 5), largeHallDefault);
    EXPECT_EQ(rig.Control(0, 1)->GetValue(), largeHallDefault * 20);
}

TEST(EffectPanels, StereoDelayDragsAndTypedTexts)
{
    StoreRig rig;
    rig.Effects(15, 0);
    rig.SetParam(0, 6, 0);
    rig.SetParam(0, 2, 0);
    rig.Store();
    // Delay Time: a new value every 12 control units, the control stops at 6011.
    ShiftDrag(rig, rig.ControlPoint(0, 5), Range(1, 40), [&](int units) { EXPECT_EQ(rig.Param(0, 6), units / 12); });
    rig.Drag(rig.ControlPoint(0, 5), {700});
    EXPECT_EQ(rig.Param(0, 6), 500);
    EXPECT_EQ(rig.Control(0, 5)->GetMax(), 6011);
    // Amt from 0: 1..69 units write nothing, 70 writes 1.
    rig.Store();
    ASSERT_TRUE(rig.Engine()->IsPerformanceEditUnchanged());
    ShiftDrag(rig, rig.ControlPoint(0, 2), Range(1, 69));
    EXPECT_TRUE(rig.Engine()->IsPerformanceEditUnchanged());
    ShiftDrag(rig, rig.ControlPoint(0, 2), {70});
    EXPECT_EQ(rig.Param(0, 2), 1);
    EXPECT_EQ(rig.ControlText(0, 2), " +1");

    const struct {
        int control, field;
        const char* typed;
        int value;
        const char* shown;
    } typed[] = {{0, 0, "30", 30, "70/30"}, {0, 0, "250", 100, "  WET"}, {0, 0, "no", 0, "  DRY"},
                 {8, 7, "1:2", 1, "1:2"},   {8, 7, "2:1", 2, "1:3"},     {8, 7, "50", 42, "8:7"},
                 {9, 13, "-150", -100, "-100"}};
    for (const auto& t : typed) {
        rig.TypeAt(rig.ControlPoint(0, t.control), t.typed);
        EXPECT_EQ(rig.Param(0, t.field), t.value) << t.typed;
        EXPECT_EQ(rig.ControlText(0, t.control), t.shown) << t.typed;
    }
}

TEST(EffectPanels, MonoDelayMixesAreTextPositionsStoredPlusOne)
{
    Rig rig;
    rig.Effects(17, 0);
    const struct {
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {{"0", 1, " DRY"}, {"10", 11, " WET"}, {"5", 6, " 5/5"}, {"-3", 1, " DRY"}, {"99", 11, " WET"}};
    for (const auto& c : cases)
        for (int control : {0, 1}) {
            rig.TypeAt(rig.ControlPoint(0, control), c.typed);
            EXPECT_EQ(rig.Param(0, control == 0 ? 0 : 3), c.stored) << c.typed;
            EXPECT_EQ(rig.ControlText(0, control), c.shown) << c.typed;
        }
    rig.Drag(rig.ControlPoint(0, 0), {-200});
    EXPECT_EQ(rig.Param(0, 0), 1);
    rig.Drag(rig.ControlPoint(0, 0), {16});
    EXPECT_EQ(rig.Param(0, 0), 3);
}

TEST(EffectPanels, ChorusShapeRateAndFootswitch)
{
    Rig rig;
    rig.Effects(21, 0);
    const struct {
        int before;
        const char* shownBefore;
        const char* typed;
        int after;
        const char* shownAfter;
    } shapes[] = {{-11, "TRIANGLE  0", "2", -13, "TRIANGLE +2"}, {5, "SINE -5    ", "2", 12, "SINE +2    "},
                  {5, "SINE -5    ", "15", 20, "SINE+10    "},   {-1, "TRIANGLE-10", "15", -21, "TRIANGLE+10"},
                  {0, "SINE-10    ", "-10", 0, "SINE-10    "}};
    for (const auto& s : shapes) {
        rig.SetParam(0, 9, s.before);
        EXPECT_EQ(rig.ControlText(0, 7), s.shownBefore);
        rig.TypeAt(rig.ControlPoint(0, 7), s.typed);
        EXPECT_EQ(rig.Param(0, 9), s.after) << s.typed;
        EXPECT_EQ(rig.ControlText(0, 7), s.shownAfter);
    }
    const struct {
        const char* typed;
        int index;
        const char* shown;
    } rates[] = {{"0", 1, " 0.03"}, {"100", 100, "30.00"}, {"1", 31, " 1.00"}, {"10.25", 78, "10.21"}};
    for (const auto& r : rates) {
        rig.TypeAt(rig.ControlPoint(0, 3), r.typed);
        EXPECT_EQ(rig.Param(0, 5), r.index) << r.typed;
        EXPECT_EQ(rig.ControlText(0, 3), r.shown) << r.typed;
    }
    rig.SetParam(0, 1, 0);
    EXPECT_EQ(rig.ControlText(0, 2), "DISABLE");
    rig.Click(rig.ControlPoint(0, 2));
    EXPECT_EQ(rig.Param(0, 1), 1);
    EXPECT_EQ(rig.ControlText(0, 2), " ENABLE");
    rig.Click(rig.ControlPoint(0, 2));
    rig.DoubleClick(rig.ControlPoint(0, 2));
    EXPECT_EQ(rig.Param(0, 1), 0) << "a double-click flips twice";
    EXPECT_EQ(rig.ControlText(0, 2), "DISABLE");
    EXPECT_FALSE(rig.Control(0, 2)->IsEditing());
}

TEST(EffectPanels, HarmonicChorusSplitPointReadsTheShownUnit)
{
    Rig rig;
    rig.Effects(24, 0);
    const struct {
        int before;
        const char* shownBefore;
        const char* typed;
        int after;
        const char* shownAfter;
    } cases[] = {{9, " 1.25k", "1.6", 10, " 1.60k"}, {5, " 500.0", "1600", 10, " 1.60k"},
                 {5, " 500.0", "50", 0, " 160.0"},   {18, "10.00k", "20", 18, "10.00k"}};
    for (const auto& c : cases) {
        rig.SetParam(0, 10, c.before);
        EXPECT_EQ(rig.ControlText(0, 9), c.shownBefore);
        rig.TypeAt(rig.ControlPoint(0, 9), c.typed);
        EXPECT_EQ(rig.Param(0, 10), c.after) << c.typed;
        EXPECT_EQ(rig.ControlText(0, 9), c.shownAfter);
    }
}

TEST(EffectPanels, FlangerWritesEveryDragReport)
{
    Rig rig;
    rig.Effects(25, 0);
    rig.SetParam(0, 0, 0);
    std::vector<int> mixes;
    ShiftDrag(rig, rig.ControlPoint(0, 6), {-83, 83, 84, -84}, [&](int) { mixes.push_back(rig.Param(0, 0)); });
    EXPECT_EQ(mixes, (std::vector<int>{0, 0, 1, -1}));
    rig.Drag(rig.ControlPoint(0, 6), {300});
    EXPECT_EQ(rig.Control(0, 6)->GetValue(), 840);
    EXPECT_EQ(rig.Control(0, 6)->GetMax(), 923);
    EXPECT_EQ(rig.Param(0, 6 - 6), 10);
    rig.Drag(rig.ControlPoint(0, 6), {-300});
    EXPECT_EQ(rig.Param(0, 0), -10);
    EXPECT_EQ(rig.Control(0, 6)->GetMin(), -923);

    // A report that divides to the stored value still reaches the running
    // effect: put another value there behind the edit buffer's back.
    CVpfx& fx = rig.Engine()->Effects();
    const int id = CVpHost::MapEffectParamId(25, 0);
    ASSERT_GE(id, 0);
    rig.SetParam(0, 0, 0);
    fx.setParameterValue(0, id, 5, 0);
    ShiftDrag(rig, rig.ControlPoint(0, 6), {1});
    EXPECT_EQ(fx.getParameterValue(0, id), 0);
    // The chorus compares first and leaves it.
    rig.Effects(21, 0);
    const int depth = CVpHost::MapEffectParamId(21, 8);
    ASSERT_GE(depth, 0);
    rig.SetParam(0, 8, 0);
    fx.setParameterValue(0, depth, 5, 0);
    ShiftDrag(rig, rig.ControlPoint(0, 6), {1});
    EXPECT_EQ(fx.getParameterValue(0, depth), 5);

    rig.Effects(25, 0);
    rig.SetParam(0, 5, 0);
    EXPECT_EQ(rig.ControlText(0, 3), "MANUAL");
    rig.TypeAt(rig.ControlPoint(0, 3), "1");
    EXPECT_EQ(rig.ControlText(0, 3), "     1");
}

TEST(EffectPanels, StoredValuesOutsideTheTablesShowErr)
{
    Rig rig;
    // Values a packed record can hold but no table covers, put straight into
    // the edit buffer's slots as a loaded chunk would.
    const struct {
        int effect, field, value, control;
    } cases[] = {{15, 0, 101, 0}, {15, 0, 127, 0}, {15, 7, 43, 8},  {15, 1, 15, 1},  {21, 5, 101, 3},
                 {21, 9, 21, 7},  {21, 9, -22, 7}, {24, 10, 19, 9}, {24, 10, -1, 9}, {21, 1, 2, 2},
                 {17, 0, 0, 0},   {17, 0, 12, 0}};
    int reached = 0;
    for (const auto& c : cases) {
        rig.Effects(c.effect, 0);
        {
            CBrnLockGuard guard(rig.core->EngineLock());
            rig.Engine()->SetEffectParam(rig.core->getBank(), rig.core->getProgram(), 0, c.field, c.value);
        }
        rig.Redraw();
        const int held = rig.Param(0, c.field);
        if (held != c.value)
            continue;  // the instrument limited it: nothing outside a table to show
        ++reached;
        const std::string shown = rig.ControlText(0, c.control);
        EXPECT_NE(shown.find("err"), std::string::npos) << c.effect << "/" << c.field << "=" << c.value << ": " << shown;
    }
    EXPECT_GE(reached, 6) << "the instrument kept too few of the values to test anything";
}

}  // namespace

namespace {

TEST(EffectPanels, APanelThatCannotBeMadeLeavesTheSlotsPanel)
{
    // A page without the editor's bitmaps can make no field.
    CVPLayerEditFx page;
    ASSERT_TRUE(page.CreateFxPanel(0, 0));
    CVPFxContainer* empty = page.GetPanel(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(page.CreateFxPanel(1, 0));
    EXPECT_EQ(page.GetPanel(0), empty) << "the slot keeps its working panel";
    EXPECT_FALSE(page.CreateFxPanel(1, 1));
    EXPECT_EQ(page.GetPanel(1), nullptr);
    // A failed Init leaves nothing half-built behind.
    CVPFxContainerReverbEq panel;
    EXPECT_FALSE(panel.Init(&page, 0));
    EXPECT_EQ(panel.GetControl(0), nullptr);
    EXPECT_EQ(panel.GetModSourceMenu(), nullptr);
    panel.UpdateControls();
    panel.OnTick(10);
    EXPECT_FALSE(panel.Init(nullptr, 1));
}

// Host program changes from another thread, each re-creating both panels at
// the next tick, while this thread drags and types into a panel field (a drag
// held across the tick that deletes its field included).
TEST(EffectPanels, DragAndTypeWhileAnotherThreadChangesPrograms)
{
    Rig rig;
    std::atomic<bool> stop{false};
    std::thread host([&] {
        vst::AEffect* e = rig.vst->getAeffect();
        for (int i = 0; !stop.load(); ++i) {
            e->dispatcher(e, vst::effSetProgram, 0, i % 40, nullptr, 0.0f);
            std::this_thread::yield();
        }
    });
    int touched = 0;
    for (int round = 0; round < 120; ++round) {
        CVPFxContainer* panel = rig.FxPanel(round % 2);
        CBrnCtrlCharEditText* field = panel != nullptr ? panel->GetControl(0) : nullptr;
        if (field == nullptr || panel->GetRow(0)->kind != FxKind::Value) {
            rig.Tick();
            continue;
        }
        ++touched;
        const fxpage::L::Point p = Rig::At(field);
        rig.Mouse(Msg::LButtonDown, p.x, p.y);
        rig.Mouse(Msg::Move, p.x, p.y - 3);
        rig.Tick();  // may re-create the panel under the held press
        rig.Mouse(Msg::Move, p.x, p.y - 6);
        rig.Mouse(Msg::LButtonUp, p.x, p.y - 6);
        rig.DoubleClick(p);
        rig.Type("12");
        rig.Tick();
        rig.Key(13);
        rig.Tick();
    }
    stop = true;
    host.join();
    rig.Tick(2);
    EXPECT_GT(touched, 0);
    EXPECT_NE(rig.Page(), nullptr);
}

}  // namespace

namespace {

// The engine's rows for panels still to come: label controls whose text
// follows the slot's effect, and a popup and texts of the panel's own.
constexpr const char* kOwnTexts[] = {"ZERO", "ONE", "TWO"};
constexpr FxRow kProbeRows[] = {
    fxrow::OwnMenu(298, 53, 7, 0, 0, 2),
    fxrow::Label(370, 53, 7),
};

const char* ProbeLabel(int effect, int) { return effect == 15 ? "Fifteen" : nullptr; }

class ProbePanel : public CVPFxContainer {
public:
    ProbePanel()
        : CVPFxContainer(FxPanelDesc{FxTag("tePR"), kProbeRows, 2, {nullptr, &ProbeLabel}, {kOwnTexts, 3},
                                     {kOwnTexts, 3}})
    {
    }
};

TEST(EffectPanels, LabelAndOwnMenuRowsForLaterPanels)
{
    Rig rig;
    rig.Effects(15, 0);
    rig.SetParam(0, 0, 1);
    ProbePanel panel;
    ASSERT_TRUE(panel.Init(rig.Page(), 0));
    panel.UpdateControls();
    EXPECT_STREQ(panel.GetControl(0)->GetText(), "ONE");
    EXPECT_STREQ(panel.GetControl(1)->GetText(), "Fifteen");
    ASSERT_NE(panel.GetOwnMenu(), nullptr);
    EXPECT_EQ(panel.GetOwnMenu()->GetItemCount(), 3);
    platform::ScriptPopupMenuPath({2});
    EXPECT_TRUE(panel.OnLButtonDown(panel.GetControl(0), 0, 0, 0));
    EXPECT_EQ(rig.Param(0, 0), 2);
    EXPECT_STREQ(panel.GetControl(0)->GetText(), "TWO");
    // Labels edit nothing and revert nothing.
    EXPECT_TRUE(panel.OnLButtonDown(panel.GetControl(1), 0, 0, 0));
    EXPECT_FALSE(panel.OnLButtonDblClk(panel.GetControl(1), 0, 0, 0));
    EXPECT_FALSE(panel.RevertControl(panel.GetControl(1), 0));
    rig.Effects(16, 0);
    rig.SetParam(0, 0, 0);
    panel.UpdateControls();
    EXPECT_STREQ(panel.GetControl(1)->GetText(), "err");
    EXPECT_STREQ(panel.GetControl(0)->GetText(), "ZERO");
    panel.Term();
    EXPECT_EQ(panel.GetControl(0), nullptr);
}

}  // namespace
