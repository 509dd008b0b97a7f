// The effect edit page through a plug-in instance's real editor: the EFFECT2
// lock of the vocoder delays, the routing toggle with the section's mix
// reset, typed and dragged mix levels and amounts, the effect popup (what it
// checks and greys, what it writes and what it leaves alone) and reverts.
#include "tests/editor/FxPageRig.h"

#include "editor/fx/FxPageTexts.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPopupMenu.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using fxpage::Rig;
using F = CVPLayerEditFx;

constexpr int kVocoderDelayGroup = 26;

std::string Trim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Item states of the last popup shown: true where greyed.
std::vector<bool> GreyedItems()
{
    std::vector<platform::PopupMenuRecord> records = platform::TakePopupMenuRecords();
    std::vector<bool> greyed;
    if (records.empty())
        return greyed;
    for (const platform::MenuItemRecord& item : records.back().items)
        greyed.push_back((item.state & platform::kMenuItemDisabled) != 0);
    return greyed;
}

bool AllEnabled(CBrnPopupMenu* menu)
{
    for (int i = 0; i < menu->GetItemCount(); ++i) {
        unsigned state = 0;
        if (!platform::MenuGetItemState(menu->GetHandle(), i, &state) || (state & platform::kMenuItemDisabled) != 0)
            return false;
    }
    return true;
}

std::vector<std::uint32_t> DiagramPixels(const Rig& rig)
{
    const CBrnBmp* page = rig.Page()->GetOffscreen()->GetBitmap();
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < 127; ++y)
        for (int x = 0; x < 215; ++x)
            pixels.push_back(page->GetPixel(CVPPanelLayout::kEditFxDiagramAt.x + x, CVPPanelLayout::kEditFxDiagramAt.y + y));
    return pixels;
}

TEST(EffectPage, IsTheEditorsPage19WithItsLabels)
{
    Rig rig;
    ASSERT_TRUE(rig.opened);
    ASSERT_NE(rig.Page(), nullptr);
    EXPECT_EQ(rig.Lcd(0, 2, 8), "Routing:");
    EXPECT_EQ(rig.Lcd(0, 37, 7), "EFFECT1");
    EXPECT_EQ(rig.Lcd(5, 21, 5), "Amt4:");
    EXPECT_EQ(rig.Lcd(9, 37, 7), "EFFECT2");
    EXPECT_EQ(rig.Page()->GetModeButtonState(CVPLayerEditBase::kEffectsButton), CVPLayerEditBase::kLit);
    rig.Effects(3, 15);
    EXPECT_EQ(Trim(rig.Main(F::kEffect1)), "03 LARGE HALL - EQ");
    EXPECT_EQ(Trim(rig.Main(F::kEffect2)), "15 STEREO DELAY");
    // The label rows with the panels' fields in their gaps.
    EXPECT_EQ(rig.Lcd(2, 38, 12), "Dry/Wet Mix:");
    const std::string eq = fxtexts::kPanelLabels[1][5];
    EXPECT_EQ(rig.Lcd(7, 38, 42),
              eq.substr(0, 10) + rig.ControlText(0, 5) + eq.substr(18, 13) + rig.ControlText(0, 6) + eq.substr(39));
    EXPECT_EQ(rig.Lcd(14, 38, 17), "L/R Delay Factor:");
    EXPECT_EQ(rig.FxPanel(0)->GetTag(), FxTag("teRE"));
    EXPECT_EQ(rig.FxPanel(1)->GetTag(), FxTag("teSD"));
}

TEST(EffectPage, VocoderDelayInEffect1LocksEffect2)
{
    Rig rig;
    rig.Effects(3, 15);
    // From another group: EFFECT2 is written off and its whole popup greyed.
    rig.Choose(rig.MainPoint(F::kEffect1), {kVocoderDelayGroup, 0});
    EXPECT_EQ(rig.Common(1), 54);
    EXPECT_EQ(rig.Common(2), 0);
    EXPECT_EQ(Trim(rig.Main(F::kEffect2)), "00 NO EFFECT");
    EXPECT_TRUE(rig.Page()->IsEffect2Locked());
    EXPECT_EQ(rig.FxPanel(1)->GetControlCount(), 0);
    EXPECT_EQ(rig.Lcd(13, 38, 42), "         NO EFFECT IS SELECTED            ");
    platform::TakePopupMenuRecords();
    rig.ChooseId(rig.MainPoint(F::kEffect2), 0);
    const std::vector<bool> locked = GreyedItems();
    ASSERT_EQ(locked.size(), 27u);
    for (bool g : locked)
        EXPECT_TRUE(g);
    EXPECT_TRUE(AllEnabled(rig.Page()->GetEffectMenu()));

    // 54 <-> 55 keeps the lock and does not write EFFECT2 again: a value put
    // there behind the page's back survives.
    rig.SetCommon(2, 5);
    rig.Choose(rig.MainPoint(F::kEffect1), {kVocoderDelayGroup, 1});
    EXPECT_EQ(rig.Common(1), 55);
    EXPECT_EQ(rig.Common(2), 5);
    EXPECT_TRUE(rig.Page()->IsEffect2Locked());

    // Leaving the group writes EFFECT2 = 0 once more and unlocks it.
    rig.Choose(rig.MainPoint(F::kEffect1), {1, 2});
    EXPECT_EQ(rig.Common(1), 3);
    EXPECT_EQ(rig.Common(2), 0);
    EXPECT_FALSE(rig.Page()->IsEffect2Locked());
    platform::TakePopupMenuRecords();
    rig.ChooseId(rig.MainPoint(F::kEffect2), 0);
    const std::vector<bool> open = GreyedItems();
    ASSERT_EQ(open.size(), 27u);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(open[static_cast<std::size_t>(i)], i == kVocoderDelayGroup) << i;
    EXPECT_TRUE(AllEnabled(rig.Page()->GetEffectMenu()));
}

TEST(EffectPage, APerformanceLoadedWithAVocoderDelayShowsEffect2Locked)
{
    Rig rig;
    rig.Effects(55, 0);
    EXPECT_TRUE(rig.Page()->IsEffect2Locked());
    rig.Effects(7, 0);
    EXPECT_FALSE(rig.Page()->IsEffect2Locked());
}

TEST(EffectPage, RoutingPressTogglesAndTheSectionResetsTheMixes)
{
    Rig rig;
    rig.SetCommon(0, 0);
    rig.SetCommon(5, 3);
    rig.SetCommon(8, -4);
    const std::vector<std::uint32_t> parallel = DiagramPixels(rig);
    EXPECT_EQ(Trim(rig.Main(F::kRouting)), "PARALLEL");

    rig.Click(rig.MainPoint(F::kRouting));
    rig.Tick(2);
    EXPECT_EQ(rig.Common(0), 1);
    EXPECT_EQ(Trim(rig.Main(F::kRouting)), "SERIES");
    EXPECT_EQ(Trim(rig.Main(F::kMix3)), "WET");
    EXPECT_EQ(Trim(rig.Main(F::kMix4)), "WET");
    EXPECT_EQ(Trim(rig.Main(F::kMixMod3)), "NONE");
    EXPECT_EQ(Trim(rig.Main(F::kMixMod4)), "NONE");
    EXPECT_EQ(rig.Amount(0), "     0");
    EXPECT_EQ(rig.Amount(1), "     0");
    const std::vector<std::uint32_t> series = DiagramPixels(rig);
    EXPECT_NE(series, parallel);

    rig.Click(rig.MainPoint(F::kRouting));
    rig.Tick(2);
    EXPECT_EQ(rig.Common(0), 0);
    EXPECT_EQ(Trim(rig.Main(F::kMix3)), "LEFT");
    EXPECT_EQ(Trim(rig.Main(F::kMix4)), "RIGHT");
    EXPECT_EQ(DiagramPixels(rig), parallel);

    // A double-click is two presses.
    rig.DoubleClick(rig.MainPoint(F::kRouting));
    rig.Tick(2);
    EXPECT_EQ(rig.Common(0), 0);
    EXPECT_EQ(Trim(rig.Main(F::kRouting)), "PARALLEL");
}

TEST(EffectPage, TypedMixLevelsAndAmounts)
{
    Rig rig;
    rig.SetCommon(0, 1);
    const struct {
        int routing;
        const char* typed;
        int level;
        const char* shown;
    } mixes[] = {{1, "10", 11, "WET"}, {1, "0", 1, "DRY"},  {1, "-1", 0, "OFF"},  {1, "99", 11, "WET"},
                 {1, "abc", 1, "DRY"}, {1, "4", 5, "6/4"},  {0, "10", 11, "RIGHT"}, {0, "0", 1, "LEFT"}};
    for (const auto& m : mixes) {
        if (rig.Common(0) != m.routing)
            rig.SetCommon(0, m.routing);
        for (int f : {F::kMix3, F::kMix4}) {
            rig.TypeAt(rig.MainPoint(f), m.typed);
            EXPECT_EQ(rig.Common(f == F::kMix3 ? 3 : 4), m.level) << m.typed;
            EXPECT_EQ(Trim(rig.Main(f)), m.shown) << m.typed;
            EXPECT_EQ(rig.Page()->GetMainField(f)->GetValue(), m.level * 50);
        }
    }
    const struct {
        const char* typed;
        int amount;
        const char* shown;
    } amounts[] = {{"20", 15, "   +15"}, {"-20", -15, "   -15"}, {"abc", 0, "     0"}, {"7", 7, "    +7"}};
    for (const auto& a : amounts)
        for (int i : {0, 1}) {
            rig.TypeAt(rig.AmountPoint(i), a.typed);
            EXPECT_EQ(rig.Common(7 + i), a.amount) << a.typed;
            EXPECT_EQ(rig.Amount(i), a.shown) << a.typed;
            EXPECT_EQ(rig.Page()->GetAmountField(i)->GetValue(), a.amount * 40);
        }
}

TEST(EffectPage, DragsStepMixEvery50AndAmountEvery40Units)
{
    Rig rig;
    rig.SetCommon(0, 1);
    rig.SetCommon(3, 0);
    rig.SetCommon(7, 0);
    // One pixel is 10 control units; the level follows the truncated quotient.
    std::vector<int> levels;
    rig.Mouse(fxpage::Msg::LButtonDown, rig.MainPoint(F::kMix3).x, rig.MainPoint(F::kMix3).y);
    for (int k = 1; k <= 12; ++k) {
        rig.Mouse(fxpage::Msg::Move, rig.MainPoint(F::kMix3).x, rig.MainPoint(F::kMix3).y - k);
        EXPECT_EQ(rig.Common(3), (10 * k) / 50) << k;
        if ((10 * k) % 50 == 0) {
            EXPECT_EQ(rig.Page()->GetMainField(F::kMix3)->GetValue(), 10 * k) << "the control keeps the dragged value";
        }
    }
    rig.Mouse(fxpage::Msg::LButtonUp, rig.MainPoint(F::kMix3).x, rig.MainPoint(F::kMix3).y - 12);
    const fxpage::L::Point amt = rig.AmountPoint(0);
    rig.Mouse(fxpage::Msg::LButtonDown, amt.x, amt.y);
    for (int k = 1; k <= 9; ++k) {
        rig.Mouse(fxpage::Msg::Move, amt.x, amt.y + k);
        EXPECT_EQ(rig.Common(7), -((10 * k) / 40)) << k;
    }
    rig.Mouse(fxpage::Msg::LButtonUp, amt.x, amt.y + 9);
    rig.Tick(2);
    EXPECT_EQ(rig.Amount(0), "    -2");
}

TEST(EffectPage, ChoosingTheShownEffectOrNothingWritesNothing)
{
    Rig rig;
    ASSERT_TRUE(rig.Engine()->IsPerformanceEditUnchanged());
    const int effect1 = rig.Common(1);
    const int type = CVPLayerEditFx::GetFxPanelType(effect1);
    ASSERT_GE(type, 0);
    const CVPFxContainer* panel0 = rig.FxPanel(0);
    const CVPFxContainer* panel1 = rig.FxPanel(1);
    const int count = fxtexts::kSubMenuCount[static_cast<std::size_t>(type)];
    const int shownId = count == 0 ? type + 1 : type * 256 + (effect1 - CVPLayerEditFx::MenuIdToEffect(type * 256 + 1)) + 1;
    ASSERT_EQ(CVPLayerEditFx::MenuIdToEffect(shownId), effect1);
    for (int id : {shownId, 0}) {
        platform::TakePopupMenuRecords();
        rig.ChooseId(rig.MainPoint(F::kEffect1), id);
        EXPECT_EQ(platform::TakePopupMenuRecords().size(), 1u);
        EXPECT_EQ(rig.Common(1), effect1);
        EXPECT_TRUE(rig.Engine()->IsPerformanceEditUnchanged()) << id;
        EXPECT_EQ(rig.FxPanel(0), panel0) << "no redraw re-created the panels";
        EXPECT_EQ(rig.FxPanel(1), panel1);
    }
}

TEST(EffectPage, TheEffectPopupChecksTheShownEffect)
{
    Rig rig;
    rig.Effects(12, 33);
    rig.ChooseId(rig.MainPoint(F::kEffect1), 0);
    std::vector<platform::PopupMenuRecord> records = platform::TakePopupMenuRecords();
    ASSERT_EQ(records.size(), 1u);
    for (const platform::MenuItemRecord& item : records[0].items)
        EXPECT_EQ(item.state & platform::kMenuItemChecked, 0u) << item.text;
    unsigned state = 0;
    CBrnPopupMenu* top = rig.Page()->GetEffectMenu();
    void* sub = platform::MenuGetSubMenu(top->GetHandle(), 2);
    ASSERT_NE(sub, nullptr);
    ASSERT_TRUE(platform::MenuGetItemState(sub, 2, &state));
    EXPECT_NE(state & platform::kMenuItemChecked, 0u) << "Early Reflections 3 (12)";
    rig.ChooseId(rig.MainPoint(F::kEffect2), 0);
    records = platform::TakePopupMenuRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].items[13].state & platform::kMenuItemChecked, 0u) << "Stereo Rotary Speaker (33)";
    // Where the popup opens: the field's corner in the window.
    EXPECT_EQ(records[0].items.size(), 27u);
}

TEST(EffectPage, CtrlClickOnEffect1RestoresTheStoredEffect)
{
    Rig rig;
    rig.core->setBank(0);
    rig.core->setProgram(0);
    rig.Tick(2);
    rig.SetCommon(1, 54);
    {
        CBrnLockGuard guard(rig.core->EngineLock());
        ASSERT_TRUE(rig.Engine()->StorePerformance(0, 0));
    }
    rig.Redraw();
    rig.Choose(rig.MainPoint(F::kEffect1), {4, 0});
    rig.Choose(rig.MainPoint(F::kEffect2), {7, 1});
    ASSERT_EQ(rig.Common(1), 15);
    ASSERT_EQ(rig.Common(2), 22);
    EXPECT_FALSE(rig.Page()->IsEffect2Locked());
    rig.Click(rig.MainPoint(F::kEffect1), platform::kModCtrl);
    EXPECT_EQ(rig.Common(1), 54);
    EXPECT_EQ(rig.Common(2), 0);
    EXPECT_TRUE(rig.Page()->IsEffect2Locked());
    EXPECT_EQ(Trim(rig.Main(F::kEffect1)), "54 STEREO VOCODER - DLY 1");
    // A locked EFFECT2 is not reverted, and nothing is when the values agree.
    rig.Click(rig.MainPoint(F::kEffect2), platform::kModCtrl);
    EXPECT_EQ(rig.Common(2), 0);
    EXPECT_FALSE(rig.Page()->RevertControl(rig.Page()->GetMainField(F::kEffect1), -1));
}

TEST(EffectPage, StoredValuesOutsideTheTablesShowErr)
{
    Rig rig;
    rig.SetCommon(3, 12);
    rig.SetCommon(5, 15);
    EXPECT_EQ(Trim(rig.Main(F::kMix3)), "err");
    EXPECT_EQ(Trim(rig.Main(F::kMixMod3)), "err");
    // Effect codes above 55 (or below 0) read back from the packed record.
    for (int code : {57, -1, -2}) {
        rig.SetCommon(1, code);
        ASSERT_EQ(rig.Common(1), code);
        EXPECT_EQ(Trim(rig.Main(F::kEffect1)), "err") << code;
        EXPECT_EQ(rig.FxPanel(0)->GetControlCount(), 0) << code;
        EXPECT_EQ(rig.Lcd(4, 38, 42), std::string(42, ' ')) << "no label rows for " << code;
        rig.ChooseId(rig.MainPoint(F::kEffect1), 0);
        const std::vector<platform::PopupMenuRecord> records = platform::TakePopupMenuRecords();
        ASSERT_EQ(records.size(), 1u);
        for (const platform::MenuItemRecord& item : records[0].items)
            EXPECT_EQ(item.state & platform::kMenuItemChecked, 0u) << code;
    }
}

}  // namespace

namespace {

// The page as the README shows it: Large Hall in EFFECT1, Stereo Delay in
// EFFECT2, SERIES; written to <build>/screenshots/edit-fx.png.
TEST(EffectPage, Screenshot)
{
    Rig rig;
    rig.SetCommon(0, 1);
    rig.Effects(3, 15);
    rig.Tick(2);
    EXPECT_EQ(Trim(rig.Main(F::kRouting)), "SERIES");
    const std::vector<std::uint32_t> screen = rig.Screen();
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(CVPPanelLayout::kEditor.w) * CVPPanelLayout::kEditor.h);
    editortest::SaveScreenshot(screen, CVPPanelLayout::kEditor.w, CVPPanelLayout::kEditor.h, "edit-fx");
}

// Chorus --> Delay in EFFECT1 and Stereo Comp in EFFECT2, SERIES, with the
// label naming the chorus; written to <build>/screenshots/edit-fx-combi.png.
TEST(EffectPage, ScreenshotCombination)
{
    Rig rig;
    rig.SetCommon(0, 1);
    rig.Effects(37, 49);
    rig.SetParam(1, 0, 2);
    rig.Tick(2);
    EXPECT_EQ(rig.ControlText(0, 10), "Chorus ");
    EXPECT_EQ(rig.ControlText(1, 0), "BUS C+D");
    const std::vector<std::uint32_t> screen = rig.Screen();
    ASSERT_EQ(screen.size(), static_cast<std::size_t>(CVPPanelLayout::kEditor.w) * CVPPanelLayout::kEditor.h);
    editortest::SaveScreenshot(screen, CVPPanelLayout::kEditor.w, CVPPanelLayout::kEditor.h, "edit-fx-combi");
}

}  // namespace

namespace {

// Leaving for another page drops open inline edits uncommitted.
TEST(EffectPage, LeavingEndsEditsWithoutCommitting)
{
    Rig rig;
    rig.Effects(15, 0);
    rig.SetParam(0, 6, 100);
    rig.DoubleClick(rig.ControlPoint(0, 5));
    ASSERT_TRUE(rig.Control(0, 5)->IsEditing());
    rig.Type("7");
    const CVPPanelLayout::Placed& perform = CVPPanelLayout::kEditModeButtons[CVPLayerEditBase::kPerformButton];
    const CVPPanelLayout::BitmapEntry& art = CVPPanelLayout::Bitmaps()[perform.bitmap];
    rig.Click({CVPPanelLayout::kLowerLcd.x + perform.at.x + art.width / 2,
               CVPPanelLayout::kLowerLcd.y + perform.at.y + CVPPanelLayout::FrameHeight(art) / 2});
    rig.Tick(2);
    EXPECT_EQ(rig.editor->GetPageMode(), 3);
    EXPECT_EQ(rig.Page(), nullptr);
    rig.Key(13);
    EXPECT_EQ(rig.Param(0, 6), 100);
}

}  // namespace
