// The Filter, LFO and Pan group pages and the moves between the patch pages,
// through a plug-in instance with its editor open on the headless platform:
// menu choices, clicks, typing and Ctrl+click reverts in the editor window,
// the parameters read back from the instrument and the text read back from
// the page as drawn.
#include "editor/patch/CVPLayerEditPatchFilter.h"
#include "editor/patch/CVPLayerEditPatchLfo.h"
#include "editor/patch/CVPLayerEditPatchPan.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/editor/PatchPageRig.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using patchtest::PatchRig;
using F = CVPLayerEditPatchFilter;
using Lfo = CVPLayerEditPatchLfo;
using Pan = CVPLayerEditPatchPan;

constexpr int kCtrl = platform::kModCtrl;
// The eight parameters the filter macro writes, and the macro itself.
constexpr std::array<int, 8> kFilterMacroParams = {66, 67, 52, 54, 56, 43, 53, 55};
constexpr int kFilterMacro = 42;

TEST(CVPLayerEditPatchFilter, MacroWritesItsEightParametersAndHandChangesTurnItToUser)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    F* page = rig.PageOf<F>();
    ASSERT_NE(page, nullptr);
    rig.Refresh();
    const int osc = rig.editor->GetCurrentOsc();

    // "RESONANCE KEY TRACK" (item 5).
    platform::ScriptPopupMenuAnswers({5});
    rig.Click(rig.At(page->GetField(F::kMacro)));
    const std::array<int, 8> expected = {40, 99, 64, 0, 0, 1, 0, 0};
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(rig.Wave(osc, kFilterMacroParams[i]), expected[i]) << kFilterMacroParams[i];
    EXPECT_EQ(rig.Wave(osc, kFilterMacro), 4);
    rig.Tick(2);
    EXPECT_EQ(rig.Lcd(11, 8, 17), "RESO KEY TRACK   ");
    EXPECT_EQ(rig.Lcd(13, 16, 9), "RESONANCE");
    EXPECT_EQ(rig.Lcd(13, 28, 15), "LINEAR KEYBOARD");
    EXPECT_EQ(rig.Lcd(14, 2, 10), "Resonance:");

    // Typed KBD tracking: clamped, shown with its sign; the macro turns to USER.
    rig.TypeIntoControl(page->GetField(F::kKbdTracking), "150");
    EXPECT_EQ(rig.Wave(osc, 52), 127);
    EXPECT_EQ(rig.Lcd(15, 16, 9), "     +127");
    EXPECT_EQ(rig.Wave(osc, kFilterMacro), -1);
    EXPECT_EQ(rig.Lcd(11, 8, 4), "USER");

    // A macro choice never turns it to USER; a mode choice does, and the label follows.
    platform::ScriptPopupMenuAnswers({2});
    rig.Click(rig.At(page->GetField(F::kMacro)));
    EXPECT_EQ(rig.Wave(osc, kFilterMacro), 1);
    platform::ScriptPopupMenuAnswers({2});
    rig.Click(rig.At(page->GetField(F::kMode)));
    EXPECT_EQ(rig.Wave(osc, 43), 1);
    EXPECT_EQ(rig.Wave(osc, kFilterMacro), -1);
    rig.Tick(2);
    EXPECT_EQ(rig.Lcd(14, 2, 10), "Resonance:");

    // Drag proposals truncate toward zero: 10 is no step, 20 is one.
    rig.TypeIntoControl(page->GetField(F::kKbdTracking), "0");
    platform::ScriptPopupMenuAnswers({1});
    rig.Click(rig.At(page->GetField(F::kMacro)));
    rig.SetWave(osc, 52, 0);
    for (auto [proposal, value, macro] : {std::tuple{10, 0, 0}, std::tuple{-10, 0, 0}, std::tuple{20, 1, -1}}) {
        page->OnValueChanged(page->GetField(F::kKbdTracking), proposal);
        EXPECT_EQ(rig.Wave(osc, 52), value) << proposal;
        EXPECT_EQ(rig.Wave(osc, kFilterMacro), macro) << proposal;
    }
}

TEST(CVPLayerEditPatchFilter, MacroRevertRestoresEveryParameterFromTheStoredPatch)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(13));
    F* page = rig.PageOf<F>();
    ASSERT_NE(page, nullptr);
    const int osc = rig.editor->GetCurrentOsc();
    // The patch stored with macro 2 ("LOWPASS/LFO"), then edited by hand.
    platform::ScriptPopupMenuAnswers({3});
    rig.Click(rig.At(page->GetField(F::kMacro)));
    int bank = 0, number = 0;
    rig.PartPatch(&bank, &number);
    ASSERT_LE(bank, 2) << "the test stores into the patch's own RAM slot";
    ASSERT_TRUE(rig.Engine()->StorePartPatch(bank, number));
    ASSERT_EQ(rig.Wave(osc, kFilterMacro, true), 2);
    platform::ScriptPopupMenuAnswers({7});
    rig.Click(rig.At(page->GetField(F::kMacro)));
    rig.TypeIntoControl(page->GetField(F::kCutoff), "3");
    ASSERT_EQ(rig.Wave(osc, kFilterMacro), -1);
    rig.Click(rig.At(page->GetField(F::kMacro)), kCtrl);
    EXPECT_EQ(rig.Wave(osc, kFilterMacro), 2);
    const std::array<int, 8> lowpassLfo = {50, 0, 20, 60, 0, 0, 5, 6};
    for (std::size_t i = 0; i < lowpassLfo.size(); ++i)
        EXPECT_EQ(rig.Wave(osc, kFilterMacroParams[i]), lowpassLfo[i]) << kFilterMacroParams[i];
    // A number field equal to the stored patch does not revert.
    const int macro = rig.Wave(osc, kFilterMacro);
    rig.Click(rig.At(page->GetField(F::kCutoff)), kCtrl);
    EXPECT_EQ(rig.Wave(osc, kFilterMacro), macro);
}

TEST(CVPLayerEditPatchLfo, SyncAndShapeShareOneParameter)
{
    for (int lfo : {0, 1}) {
        PatchRig rig;
        ASSERT_TRUE(rig.Open(10 + lfo));
        Lfo* page = rig.PageOf<Lfo>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->GetLfo(), lfo);
        const int osc = rig.editor->GetCurrentOsc();
        const int base = lfo == 0 ? 5 : 14;
        const int shapeSync = base + 4;
        rig.SetWave(osc, shapeSync, 1);
        rig.Refresh();
        EXPECT_EQ(page->GetGroupButton(5 + lfo)->GetValue(), 1);
        EXPECT_EQ(rig.Lcd(15, 11, 8), "     OFF");
        rig.Click(rig.At(page->GetField(Lfo::kSync)));
        EXPECT_EQ(rig.Wave(osc, shapeSync), 0x81);
        EXPECT_EQ(rig.Lcd(15, 11, 8), "      ON");
        // "RANDOM" keeps the sync bit.
        platform::ScriptPopupMenuAnswers({5});
        rig.Click(rig.At(page->GetField(Lfo::kShape)));
        EXPECT_EQ(rig.Wave(osc, shapeSync), 0x84);
        EXPECT_EQ(rig.Lcd(12, 11, 8), "  RANDOM");
        EXPECT_EQ(rig.Lcd(15, 11, 8), "      ON");
        // Typed rate is clamped to 99, in eight columns, at this LFO's parameter.
        rig.TypeIntoControl(page->GetField(Lfo::kRate), "200");
        EXPECT_EQ(rig.Wave(osc, base), 99);
        EXPECT_EQ(rig.Lcd(11, 11, 8), "      99");
        rig.TypeIntoControl(page->GetField(Lfo::kInitAmount), "200");
        EXPECT_EQ(rig.Wave(osc, base + 1), 127);
        rig.TypeIntoControl(page->GetField(Lfo::kDepthAmount), "-300");
        EXPECT_EQ(rig.Wave(osc, base + 8), -127);

        // Only the sync differs from the stored patch: the shape does not revert, the sync does.
        const int stored = rig.Wave(osc, shapeSync, true);
        rig.SetWave(osc, shapeSync, stored ^ 0x80);
        rig.Refresh();
        rig.Click(rig.At(page->GetField(Lfo::kShape)), kCtrl);
        EXPECT_EQ(rig.Wave(osc, shapeSync), stored ^ 0x80);
        rig.Click(rig.At(page->GetField(Lfo::kSync)), kCtrl);
        EXPECT_EQ(rig.Wave(osc, shapeSync), stored);
    }
}

TEST(CVPLayerEditPatchPan, MacroBusesAndTheWayToTheEffectPage)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(8));
    Pan* page = rig.PageOf<Pan>();
    ASSERT_NE(page, nullptr);
    const int osc = rig.editor->GetCurrentOsc();
    rig.Refresh();
    EXPECT_EQ(page->GetGroupButton(3)->GetValue(), 1);

    platform::ScriptPopupMenuAnswers({4});
    rig.Click(rig.At(page->GetField(Pan::kMacro)));
    EXPECT_EQ(rig.Wave(osc, 65), 127);
    EXPECT_EQ(rig.Wave(osc, 64), 127);
    EXPECT_EQ(rig.Wave(osc, 45), 3);
    EXPECT_EQ(rig.Lcd(12, 22, 14), "KBD + VELOCITY");
    EXPECT_EQ(rig.Lcd(13, 33, 4), "+127");

    // BUS-C from 3 (and from 0x13: bits 4..7 are dropped) gives 7; the macro stays.
    for (int before : {3, 0x13}) {
        rig.SetWave(osc, 74, before);
        rig.Refresh();
        rig.Click(rig.At(page->GetField(Pan::kBusC)));
        EXPECT_EQ(rig.Wave(osc, 74), 7) << before;
        EXPECT_EQ(rig.Lcd(14, 8, 3), "ON ");
        EXPECT_EQ(rig.Wave(osc, 45), 3);
    }
    // A typed amount turns the macro to USER.
    rig.TypeIntoControl(page->GetField(Pan::kKeyboardAmount), "-200");
    EXPECT_EQ(rig.Wave(osc, 64), -127);
    EXPECT_EQ(rig.Wave(osc, 45), -1);

    // A double-click beside "FX-BUS" does nothing; on it, the effect page follows.
    rig.DoubleClick(PatchRig::PagePoint(50, 165));
    EXPECT_EQ(rig.editor->GetPageMode(), 8);
    rig.DoubleClick(PatchRig::PagePoint(10, 165));
    EXPECT_EQ(rig.editor->GetPageMode(), 19);
}

TEST(CVPLayerEditPatchPage, GroupAndViewButtonsMoveBetweenTheFourteenPages)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    struct Move {
        bool view;
        int index;
        int expected;
    };
    // Group k: 5 + k or 12 + k in the page's view; a view button: the same group in the other view.
    const Move moves[] = {{false, 3, 8}, {true, 1, 15}, {false, 5, 17}, {true, 0, 10},
                          {false, 5, 10}, {true, 0, 10}, {false, 0, 5}, {true, 1, 12}};
    for (const Move& m : moves) {
        CVPLayerEditPatch* page = rig.Page();
        ASSERT_NE(page, nullptr);
        const int from = rig.editor->GetPageMode();
        CBrnCtrlButton* button = m.view ? page->GetViewButton(m.index) : page->GetGroupButton(m.index);
        rig.Click(rig.At(button, 10, 10));
        rig.Tick(2);
        EXPECT_EQ(rig.editor->GetPageMode(), m.expected) << (m.view ? "view " : "group ") << m.index << " on " << from;
        CVPLayerEditPatch* now = rig.Page();
        ASSERT_NE(now, nullptr);
        const int mode = rig.editor->GetPageMode();
        EXPECT_EQ(now->GetGroupButton(mode <= 11 ? mode - 5 : mode - 12)->GetValue(), 1);
        EXPECT_EQ(now->GetViewButton(mode <= 11 ? 0 : 1)->GetValue(), 1);
    }
}

TEST(CVPLayerEditPatchPage, ScreenshotsOfTheFilterAndLfoPages)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    rig.SetPatchParam(24, 2);
    rig.Refresh();
    rig.Click(rig.At(rig.Page()->GetRowField(CVPLayerEditPatch::kLevel, 1)));
    rig.Tick(3);
    for (auto [mode, name] : {std::pair{6, "edit-patch-filter"}, std::pair{10, "edit-patch-lfo"}}) {
        rig.Goto(mode);
        rig.Tick(3);
        ASSERT_NE(rig.Page(), nullptr);
        EXPECT_EQ(rig.Lcd(0, 0, 23), "Part Bank  No PatchName");
        EXPECT_EQ(rig.Lcd(6, 2, 1), "B") << "row B current";
        const std::vector<std::uint32_t> screen = rig.Screen();
        editortest::SaveScreenshot(screen, patchtest::L::kEditor.w, patchtest::L::kEditor.h, name);
    }
}

}  // namespace
