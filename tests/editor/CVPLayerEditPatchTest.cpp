// The patch page base through a plug-in instance with its editor open on the
// headless platform: clicks, double-clicks, typing and popup answers in the
// editor window; values read back from the instrument and the LCD text read
// back from the page as drawn.
#include "editor/patch/CVPLayerEditPatch.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPPanelLayout.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformDialogs.h"
#include "tests/editor/FrontPanelRig.h"
#include "tests/editor/LcdReader.h"
#include "tests/editor/PatchPageRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <string>
#include <tuple>
#include <utility>

namespace {

using patchtest::PatchRig;
using P = CVPLayerEditPatch;
using L = CVPPanelLayout;

constexpr int kStructure = 24, kHardSync = 25, kWaveBank = 2, kWaveNumber = 3, kLevel = 73;

TEST(CVPLayerEditPatch, StructureCyclesAndHidesTheRowsItLeavesUnused)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    CBrnCtrlCharEditText* structure = page->GetHeaderField(P::kStructureField);
    rig.SetPatchParam(kStructure, 2);
    rig.Refresh();
    // Row D current, then one click: 2 -> 0.
    rig.Click(rig.At(page->GetRowField(P::kLevel, 3)));
    ASSERT_EQ(page->GetCurrentRow(), 3);
    // Each click steps 2 -> 0 -> 1 -> 2 -> 0.
    const char* texts[] = {"1osc", "2osc", "4osc"};
    for (int expected : {0, 1, 2, 0}) {
        rig.Click(rig.At(structure));
        EXPECT_EQ(rig.PatchParam(kStructure), expected);
        EXPECT_EQ(rig.Lcd(2, 29, 4), texts[expected]);
        if (expected != 0)
            continue;
        // One oscillator: rows B to D blank, hard sync dashed and deaf, row A current.
        EXPECT_EQ(rig.Lcd(3, 29, 4), "--- ");
        for (int row = 1; row < 4; ++row) {
            EXPECT_EQ(rig.Lcd(5 + row, 2, 30), std::string(30, ' ')) << row;
            EXPECT_EQ(page->GetSpeaker(row)->GetValue(), P::kUnused) << row;
        }
        EXPECT_EQ(page->GetCurrentRow(), 0);
        const int sync = rig.PatchParam(kHardSync);
        rig.Click(rig.At(page->GetHeaderField(P::kHardSyncField)));
        EXPECT_EQ(rig.PatchParam(kHardSync), sync);
    }
    // Two oscillators: B moves to A and D to C at the next redisplay.
    rig.SetPatchParam(kStructure, 2);
    rig.Refresh();
    for (auto [from, to] : {std::pair{1, 0}, std::pair{3, 2}}) {
        rig.SetPatchParam(kStructure, 2);
        rig.Refresh();
        rig.Click(rig.At(page->GetRowField(P::kLevel, from)));
        ASSERT_EQ(page->GetCurrentRow(), from);
        rig.SetPatchParam(kStructure, 1);
        rig.Refresh();
        EXPECT_EQ(page->GetCurrentRow(), to);
        EXPECT_EQ(rig.editor->GetCurrentOsc(), to);
    }
    // A double-click steps twice: 1 -> 2 -> 0.
    rig.DoubleClick(rig.At(structure));
    EXPECT_EQ(rig.PatchParam(kStructure), 0);
}

TEST(CVPLayerEditPatch, WaveBankAndNumberStayInsideTheChosenBank)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    rig.SetPatchParam(kStructure, 2);
    struct Case {
        int bank, number, chosen, expectedNumber;
    };
    // ROM waveform 200 to RAM1: 31; 100 to CARD1 (33 entries): 32; ROM to ROM keeps it.
    const Case cases[] = {{3, 200, 0, 31}, {3, 100, 11, 32}, {3, 200, 5, 200}};
    for (const Case& c : cases) {
        rig.SetWave(0, kWaveBank, c.bank);
        rig.SetWave(0, kWaveNumber, c.number);
        rig.Refresh();
        platform::ScriptPopupMenuAnswers({c.chosen + 1});
        rig.Click(rig.At(page->GetRowField(P::kWaveBank, 0)));
        EXPECT_EQ(rig.Wave(0, kWaveBank), c.chosen);
        EXPECT_EQ(rig.Wave(0, kWaveNumber), c.expectedNumber) << c.number << " to bank " << c.chosen;
        char number[8];
        std::snprintf(number, sizeof number, "%3d", c.expectedNumber);
        EXPECT_EQ(rig.Lcd(5, 10, 3), number);
    }
    // Typed numbers are clamped to the bank's entries.
    for (auto [bank, typed, stored] : {std::tuple{3, "600", 515}, std::tuple{0, "40", 31}}) {
        rig.SetWave(0, kWaveBank, bank);
        rig.SetWave(0, kWaveNumber, bank == 0 ? 5 : 40);
        rig.Refresh();
        rig.TypeIntoControl(page->GetRowField(P::kWaveNumber, 0), typed);
        EXPECT_EQ(rig.Wave(0, kWaveNumber), stored) << typed;
    }
}

TEST(CVPLayerEditPatch, SpeakersMuteAndSoloThroughTheWaveMuteMask)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    rig.SetPatchParam(kStructure, 2);
    rig.editor->GetEngine()->SetWaveMuteMask(0);
    rig.Refresh();
    auto speaker = [&](int row) { return rig.At(page->GetSpeaker(row), 4, 4); };
    auto mask = [&] { return rig.editor->GetEngine()->GetWaveMuteMask(); };
    rig.Click(speaker(1));
    EXPECT_EQ(mask(), 13) << "B solo";
    rig.Click(speaker(1));
    EXPECT_EQ(mask(), 0) << "all sounding again";
    rig.Click(speaker(2), platform::kModCtrl);
    EXPECT_EQ(mask(), 4) << "C muted alone";
    rig.editor->GetEngine()->SetWaveMuteMask(13);
    rig.Refresh();
    rig.Click(speaker(0));
    EXPECT_EQ(mask(), 14) << "muted A solo";
    EXPECT_EQ(page->GetSpeaker(0)->GetValue() & 1, 1);
}

TEST(CVPLayerEditPatch, PatchNameIsFifteenCharactersAndNoPatchShowsDashes)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    CBrnCtrlCharEditText* name = page->GetHeaderField(P::kNameField);
    auto stored = [&] {
        int bank = 0, number = 0;
        rig.PartPatch(&bank, &number);
        char text[16] = {};
        rig.editor->GetEngine()->GetPatchName(bank, number, text, 0);
        return std::string(text, 15);
    };
    rig.TypeIntoControl(name, "ABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(stored(), "ABCDEFGHIJKLMNO");
    rig.TypeIntoControl(name, "Pad");
    EXPECT_EQ(stored(), "Pad            ");
    EXPECT_EQ(rig.Lcd(1, 14, 15), "Pad            ");
    EXPECT_STREQ(name->GetText(), "Pad");

    // No patch: dashes, blank rows, speakers out of use.
    ASSERT_TRUE(rig.editor->GetEngine()->SetPartParam(rig.PerfBank(), rig.Perf(), 0, 1, -1));
    rig.Refresh();
    EXPECT_EQ(rig.Lcd(1, 11, 2), "--");
    EXPECT_EQ(rig.Lcd(1, 5, 4), "----");
    EXPECT_EQ(rig.Lcd(1, 14, 15), "---------------");
    EXPECT_EQ(rig.Lcd(2, 29, 4), "--- ");
    EXPECT_EQ(rig.Lcd(3, 29, 4), "--- ");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->GetSpeaker(i)->GetValue(), P::kUnused);
}

TEST(CVPLayerEditPatch, APartByteOutsideThePatchesReadsAsNoPatch)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    // A stray part byte (40) plays no patch: no name can be typed, nothing drags.
    rig.editor->GetEngine()->SetPartParam(rig.PerfBank(), rig.Perf(), 0, 1, 40);
    if (rig.PartParam(0, 1) != 40)
        GTEST_FAIL() << "the instrument refused the part byte 40; the case needs another way in";
    rig.Refresh();
    EXPECT_EQ(rig.Lcd(1, 14, 15), "---------------");
    rig.DoubleClick(rig.At(page->GetHeaderField(P::kNameField)));
    EXPECT_FALSE(page->GetHeaderField(P::kNameField)->IsEditing());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->GetSpeaker(i)->GetValue(), P::kUnused);
}

TEST(CVPLayerEditPatch, EditedMarkerFollowsTheInstrumentAndCtrlClickDropsTheEdits)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    rig.Refresh();
    const int level = rig.Wave(0, kLevel);
    EXPECT_EQ(rig.Lcd(1, 29, 1), " ");
    rig.TypeIntoControl(page->GetRowField(P::kLevel, 0), level == 50 ? "51" : "50");
    rig.Tick(2);
    EXPECT_EQ(rig.Lcd(1, 29, 1), "*");
    rig.Click(rig.At(page->GetHeaderField(P::kEditedMark), 2, 4), platform::kModCtrl);
    rig.Tick(2);
    EXPECT_EQ(rig.Wave(0, kLevel), level);
    EXPECT_EQ(rig.Lcd(1, 29, 1), " ");
}

TEST(CVPLayerEditPatch, WaveListFollowsTheRowAndAuditionsTheWavePressed)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    rig.SetPatchParam(kStructure, 2);
    rig.SetWave(0, kWaveBank, 3);
    rig.SetWave(0, kWaveNumber, 40);
    rig.SetWave(2, kWaveBank, 17);
    rig.SetWave(2, kWaveNumber, 5);
    rig.Refresh();
    rig.Click(rig.At(page->GetGroupButton(P::kListButton), 10, 10));
    rig.Tick(2);
    auto* list = dynamic_cast<CVPLayerList*>(rig.editor->GetList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetKind(), CVPLayerList::kWaveSeq);
    EXPECT_EQ(list->GetCurrentBank(), 3);
    EXPECT_EQ(list->GetSelectedItem(), 40);
    EXPECT_EQ(list->GetItemCount(), 516);
    EXPECT_EQ(page->GetGroupButton(P::kListButton)->GetValue(), 1);

    // Row C on bank 17: the list shows bank 17's own 32 entries, and Apply keeps it there.
    rig.Click(rig.At(page->GetRowField(P::kLevel, 2)));
    EXPECT_EQ(list->GetCurrentBank(), 17);
    EXPECT_EQ(list->GetItemCount(), 32);
    EXPECT_EQ(list->GetSelectedItem(), 5);
    page->OnListButton(list, 0, list->GetCurrentBank(), 7);
    EXPECT_EQ(rig.Wave(2, kWaveBank), 17);
    EXPECT_EQ(rig.Wave(2, kWaveNumber), 7);

    // APPLY through the window: the applied entry is then the oscillator's own
    // wave, so APPLY and OK are disabled until another entry is chosen.
    page->OnItemPressed(list, 17, 9);
    page->OnItemReleased(list, 17, 9);
    ASSERT_EQ(list->GetListButton(0)->GetValue(), CVPLayerList::kUsable);
    const BrnRect apply = list->GetListButton(0)->GetRect();  // the list lies at the window's origin
    rig.Click({(apply.left + apply.right) / 2, (apply.top + apply.bottom) / 2});
    rig.Tick(2);
    EXPECT_EQ(rig.Wave(2, kWaveNumber), 9);
    ASSERT_EQ(rig.editor->GetList(), list) << "APPLY keeps the list open";
    EXPECT_EQ(list->GetSelectedItem(), 9);
    EXPECT_EQ(list->GetListButton(0)->GetValue(), CVPLayerList::kDisabled);
    EXPECT_EQ(list->GetListButton(1)->GetValue(), CVPLayerList::kDisabled);
    rig.Click({(apply.left + apply.right) / 2, (apply.top + apply.bottom) / 2});
    EXPECT_EQ(rig.Wave(2, kWaveNumber), 9);
    page->OnItemPressed(list, 17, 8);
    page->OnItemReleased(list, 17, 8);
    EXPECT_EQ(list->GetListButton(0)->GetValue(), CVPLayerList::kUsable);
    EXPECT_EQ(list->GetListButton(1)->GetValue(), CVPLayerList::kUsable);
    page->OnListButton(list, 0, list->GetCurrentBank(), 7);

    // A press auditions the entry; the current wave keeps Apply disabled.
    page->OnItemPressed(list, 17, 7);
    EXPECT_TRUE(page->IsAuditioning());
    EXPECT_TRUE(rig.editor->GetEngine()->IsAuditioning());
    EXPECT_FALSE(rig.editor->IsLiveUpdate());
    EXPECT_EQ(list->GetListButton(0)->GetValue(), CVPLayerList::kDisabled);
    // A second press without a release ends the first audition before it starts.
    page->OnItemPressed(list, 17, 3);
    EXPECT_EQ(list->GetListButton(0)->GetValue(), CVPLayerList::kUsable);
    page->OnItemReleased(list, 17, 3);
    EXPECT_FALSE(rig.editor->GetEngine()->IsAuditioning());
    EXPECT_TRUE(rig.editor->IsLiveUpdate());

    // Leaving the page while a wave sounds stops it and gives the live updates back.
    page->OnItemPressed(list, 17, 3);
    rig.Goto(13);
    EXPECT_FALSE(rig.editor->GetEngine()->IsAuditioning());
    EXPECT_TRUE(rig.editor->IsLiveUpdate());
}

TEST(CVPLayerEditPatch, PartParametersFromOutsideShowAtTheNextTickEachWithItsOwnValue)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    P* page = rig.Page();
    rig.Refresh();
    const std::string number = rig.Lcd(1, 11, 2);
    page->OnPartParamChanged(1, 0, 12);
    page->OnPartParamChanged(0, 0, 4);
    EXPECT_EQ(rig.Lcd(1, 11, 2), number) << "not at once";
    page->OnTimer(1);
    EXPECT_STREQ(page->GetHeaderField(P::kNumberField)->GetText(), "12");
    EXPECT_EQ(page->GetHeaderField(P::kBankField)->GetValue(), 4) << "the bank keeps its own value";
    page->OnPartParamChanged(1, 3, 20);
    page->OnTimer(1);
    EXPECT_STREQ(page->GetHeaderField(P::kNumberField)->GetText(), "12") << "another part's number is not shown";
}

TEST(CVPLayerEditPatch, RevertingThePatchNumberToAStoredNoPatchRedrawsTheWholeEditor)
{
    PatchRig rig;
    ASSERT_TRUE(rig.opened);
    // A factory performance with a part that plays no patch.
    int perf = -1, part = -1;
    for (int p = 0; p < 50 && perf < 0; ++p)
        for (int q = 1; q < 8 && perf < 0; ++q)
            if (rig.Engine()->GetPartParam(rig.PerfBank(), p, q, 1, true) == -1) {
                perf = p;
                part = q;
            }
    ASSERT_GE(perf, 0) << "no part without a patch in the first bank";
    rig.vst->setProgram(perf);
    rig.Tick(2);
    ASSERT_EQ(rig.Perf(), perf);
    rig.editor->SetCurrentPart(part, false);
    rig.Engine()->SetPartParam(rig.PerfBank(), perf, part, 0, 0);
    ASSERT_TRUE(rig.Engine()->SetPartParam(rig.PerfBank(), perf, part, 1, 5));
    ASSERT_TRUE(rig.Open(6));
    rig.Refresh();
    ASSERT_EQ(rig.Lcd(1, 11, 2), " 5");
    ASSERT_FALSE(rig.Upper()->IsDirty());
    const L::Point at = rig.At(rig.Page()->GetHeaderField(P::kNumberField));
    rig.Mouse(platform::MouseMessage::LButtonDown, at.x, at.y, platform::kModCtrl);
    rig.Mouse(platform::MouseMessage::LButtonUp, at.x, at.y, platform::kModCtrl);
    EXPECT_EQ(rig.PartParam(part, 1), -1);
    EXPECT_TRUE(rig.Upper()->IsDirty()) << "every layer redraws";
    rig.Tick(2);
    EXPECT_EQ(rig.Lcd(1, 11, 2), "--");
}

TEST(CVPLayerEditPatch, AuditionWaitsForTheEngineLockWhileAnotherThreadHoldsIt)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    CVPLayerEditPatch* page = rig.Page();
    std::atomic<bool> held{false}, released{false};
    std::thread audio([&] {
        CBrnLockGuard guard(rig.core->EngineLock());
        held = true;
        platform::SleepMs(50);
        released = true;
    });
    while (!held)
        platform::SleepMs(1);
    page->AuditionWave(3, 40);
    EXPECT_TRUE(released) << "the audition started while the engine lock was held elsewhere";
    audio.join();
    EXPECT_TRUE(rig.Engine()->IsAuditioning());
    page->StopAudition();
    EXPECT_FALSE(rig.Engine()->IsAuditioning());
}

TEST(CVPLayerEditPatch, APatchNumberReceivedForTheCurrentPartShowsAtTheNextTick)
{
    PatchRig rig;
    ASSERT_TRUE(rig.Open(6));
    rig.Refresh();
    const std::string shown = rig.Lcd(1, 11, 2);
    rig.editor->NotifyPartParamChanged(1, 0, shown == "12" ? 13 : 12);
    EXPECT_EQ(rig.Lcd(1, 11, 2), shown) << "not at once";
    rig.Tick();
    EXPECT_STREQ(rig.Page()->GetHeaderField(P::kNumberField)->GetText(), shown == "12" ? "13" : "12");
}

}  // namespace
