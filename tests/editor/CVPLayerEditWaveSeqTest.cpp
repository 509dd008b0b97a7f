// The wave-sequence page through the real editor of a plug-in instance on the
// headless platform: what the rows and header show, the step selection by
// clicks, typed and reverted values, inserting and deleting steps, the wave
// list as the page's client, and the auditions.
#include "editor/waveseq/CVPLayerEditWaveSeq.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/CVPVstEditor.h"
#include "editor/lists/WaveBankCounts.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlScrollBar.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/editor/LcdReader.h"
#include "tests/editor/WaveSeqRig.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace waveseqtest;

TEST(WaveSeqPage, RowsHeaderAndMessagesShowWhatTheOscillatorPlays)
{
    WaveSeqRig rig;
    ASSERT_NE(rig.Page(), nullptr);
    rig.Play(3);
    CVPLayerEditWaveSeq* page = rig.Page();
    EXPECT_TRUE(page->HasWaveSeq());
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(lcdreader::ReadLcdAt(page, 28, 64 + 12 * r, 3), "  " + std::to_string(r + 1)) << r;
    EXPECT_EQ(lcdreader::ReadLcdAt(page, 28, 100, 3), "END");
    EXPECT_EQ(rig.Text("tewn", 1), " 41");
    EXPECT_EQ(page->GetScrollBar(0)->GetMax(), 0);
    EXPECT_EQ(lcdreader::ReadLcdAt(page, 22, 52, 17), "Step Bank  No  Wa");

    // A waveform: the message, blank rows, and the wave in the header.
    rig.Play(10, 100);
    page = rig.Page();
    EXPECT_FALSE(page->HasWaveSeq());
    EXPECT_EQ(lcdreader::ReadLcd(page, 11, 17, 36), "    this wave is not a wave sequence");
    EXPECT_EQ(rig.Text("tews", 0), "   ");
    char name[32];
    rig.Engine()->GetWaveName(10, 100, name, 0);
    EXPECT_EQ(rig.Text("teww", 0), "ROM11");
    EXPECT_EQ(rig.Text("teww", 1), "100");
    std::string expected(name, 7);
    while (!expected.empty() && expected.back() == ' ')
        expected.pop_back();
    EXPECT_EQ(rig.Text("teww", 2), expected);

    // A part without a patch (part 8 of factory performance 1): the message and a blank header.
    rig.Page()->GetCore()->setProgram(1);
    rig.Tick();
    rig.Page()->SetCurrentPart(7, false);
    rig.Refresh();
    page = rig.Page();
    EXPECT_FALSE(page->HasWaveSeq());
    EXPECT_EQ(lcdreader::ReadLcd(page, 11, 17, 41), "no patch is assigned to the selected part");
    EXPECT_EQ(rig.Text("teww", 0), "     ");
    EXPECT_EQ(rig.Text("teww", 1), "   ");
    EXPECT_EQ(rig.Text("teww", 2), "");
}

TEST(WaveSeqPage, AFullSequenceSwitchesTheListToReplaceAndAProgramChangeResetsTheView)
{
    WaveSeqRig rig;
    std::vector<Step> steps(254, Step{10, 40, 1, 0, 50, 0, 0});
    rig.Play(0, 5, steps);
    rig.ClickRow(0);
    rig.OpenList(0);
    ASSERT_NE(rig.List(), nullptr);
    ASSERT_EQ(rig.Page()->GetEditor()->GetWaveReplaceMode(), 0);
    ASSERT_TRUE(rig.Page()->InsertStep(0, 50, true, true, -1));
    EXPECT_EQ(rig.Page()->GetStepCount(), 255);
    EXPECT_EQ(rig.Page()->GetEditor()->GetWaveReplaceMode(), 1);

    rig.Page()->OnScrollBar(0, 40);
    rig.Page()->OnScrollBar(1, 100);
    rig.Page()->OnButton(1, 0);
    ASSERT_NE(rig.Page()->GetZoom(), 0);
    rig.Page()->GetCore()->setProgram(3);
    rig.Tick();
    rig.Tick();
    EXPECT_EQ(rig.Page()->GetScrollBar(0)->GetValue(), 0);
    EXPECT_EQ(rig.Page()->GetScrollBar(1)->GetValue(), 0);
    EXPECT_EQ(rig.Page()->GetZoom(), 0);
    EXPECT_EQ(rig.Page()->GetFirstStep(), 0);
}

TEST(WaveSeqPage, InsertDefaultsFollowTheNeighboursAndStayInTheirBank)
{
    WaveSeqRig rig;
    rig.Play(0, 5, {});
    CVPLayerEditWaveSeq* page = rig.Page();
    using D = std::array<int, 7>;
    EXPECT_EQ(page->GetInsertDefaults(0), (D{10, 32, 24, 24, 99, 0, 0}));
    page->GetEditor()->SetSnap(3);  // "1/4"
    EXPECT_EQ(page->GetInsertDefaults(0), (D{10, 32, 24, 1, 99, 0, 0}));
    page->GetEditor()->SetSnap(0);

    rig.Play(0, 5, {{10, 32, 30, 5, 80, 1, 2}, {10, 515, 40, 6, 70, 0, 0}, {12, 60, 50, 7, 60, 0, 0}});
    EXPECT_EQ(page->GetInsertDefaults(0)[1], 32) << "32 stays 32 before step 0";
    EXPECT_EQ(page->GetInsertDefaults(2)[0], 12);
    EXPECT_EQ(page->GetInsertDefaults(2)[1], 79) << "CARD2 ends at 79: 515 + 1 is held to the card";
    const D past = page->GetInsertDefaults(3);
    EXPECT_EQ(past[0], 10) << "after the last step: ROM";
    EXPECT_EQ(past[1], 61);
    EXPECT_EQ(past[2], 50);

    rig.Play(0, 5, {{10, 515, 24, 24, 99, 0, 0}, {10, 40, 24, 24, 99, 0, 0}});
    EXPECT_EQ(page->GetInsertDefaults(1)[1], 515) << "515 stays 515";

    // Between a ROM 100 step and a CARD1 step: CARD1 holds wave 32 alone.
    rig.Play(0, 5, {{10, 100, 24, 24, 99, 0, 0}, {11, 32, 24, 24, 99, 0, 0}});
    ASSERT_TRUE(page->InsertStep(1, 0, false, false, -1));
    EXPECT_EQ(rig.StepParam(1, 0), 11);
    EXPECT_EQ(rig.StepParam(1, 1), 32);
}

TEST(WaveSeqPage, TypedDurationsSnapAndClampAndCardWavesStayInTheCard)
{
    WaveSeqRig rig;
    rig.Play(2);
    rig.ClickRow(0);
    const struct {
        int snap;
        const char* typed;
        int stored;
        const char* shown;
    } cases[] = {{0, "600", 500, "Gate"}, {3, "13", 24, "  24"}, {5, "13", 12, "  12"}, {6, "13", 15, "  15"},
                 {0, "0", 1, "   1"}};
    for (const auto& c : cases) {
        rig.Page()->GetEditor()->SetSnap(c.snap);
        rig.Type("tewd", 0, c.typed);
        EXPECT_EQ(rig.StepParam(0, 4), c.stored) << c.typed << " snap " << c.snap;
        EXPECT_EQ(rig.Text("tewd", 0), c.shown) << c.typed << " snap " << c.snap;
    }
    rig.Page()->GetEditor()->SetSnap(0);

    rig.Play(0, 5, {{11, 32, 24, 24, 99, 0, 0}, {10, 40, 24, 24, 99, 0, 0}});
    rig.ClickRow(0);
    rig.Type("tewn", 0, "200");
    EXPECT_EQ(rig.StepParam(0, 1), 32);
    EXPECT_EQ(rig.Text("tewn", 0), " 32");

    // A typed crossfade reloads every shown crossfade from the instrument.
    rig.Type("tewx", 0, "7");
    EXPECT_EQ(rig.Text("tewx", 0), "  " + std::to_string(rig.StepParam(0, 5)).substr(0, 1));
    EXPECT_EQ(rig.Text("tewx", 1), std::string(3 - std::to_string(rig.StepParam(1, 5)).size(), ' ') +
                                       std::to_string(rig.StepParam(1, 5)));
}

TEST(WaveSeqPage, ShiftAndCtrlClicksSelectAndTypedValuesGoToEverySelectedStep)
{
    WaveSeqRig rig;
    rig.Play(4);
    CVPLayerEditWaveSeq* page = rig.Page();
    rig.ClickRow(0);
    rig.ClickRow(2, kShift);
    EXPECT_EQ(Selected(page, 4), (std::vector<int>{0, 1, 2}));
    rig.ClickRow(1, kCtrl);
    EXPECT_EQ(Selected(page, 4), (std::vector<int>{0, 2}));
    rig.Type("tewl", 0, "42");
    EXPECT_EQ(rig.StepParam(0, 6), 42);
    EXPECT_EQ(rig.StepParam(1, 6), 89) << "not selected";
    EXPECT_EQ(rig.StepParam(2, 6), 42);

    // The selection and marks outlast a visit to the performance page.
    rig.Goto(CVPEditorBase::kPageEditPerf);
    rig.Goto(CVPEditorBase::kPageEditWaveSeq);
    page = rig.Page();
    rig.Refresh();
    EXPECT_EQ(Selected(page, 4), (std::vector<int>{0, 2}));
    EXPECT_TRUE(page->GetMark(0));
    EXPECT_FALSE(page->GetMark(1));

    // In insert mode Shift and Ctrl act as plain presses and typing goes to the row only.
    rig.OpenList(0);
    ASSERT_NE(rig.List(), nullptr);
    rig.Page()->SelectRow(1, kShift, false);
    EXPECT_EQ(Selected(page, 4), (std::vector<int>{1}));
    rig.Type("tewl", 1, "11");
    EXPECT_EQ(rig.StepParam(1, 6), 11);
    EXPECT_EQ(rig.StepParam(0, 6), 42);
    rig.Refresh();
    const CBrnBmp& shot = *page->GetOffscreen()->GetBitmap();
    EXPECT_TRUE(lcdreader::IsHorizontalLine(shot, 16, 47, 73, 0xFFFFFFFFu)) << "white mark above row 1";
}

TEST(WaveSeqPage, SequenceFieldsKeepLoopOrderAndRepeatsLimits)
{
    WaveSeqRig rig;
    rig.Play(3);
    rig.Type("tewi", 7, "0");
    EXPECT_EQ(rig.SeqParam(3), 0);
    EXPECT_EQ(rig.Text("tewi", 7), "  OFF");
    rig.Type("tewi", 7, "200");
    EXPECT_EQ(rig.SeqParam(3), 127);
    EXPECT_EQ(rig.Text("tewi", 7), "  INF");
    rig.Type("tewi", 4, "9");
    EXPECT_EQ(rig.SeqParam(4), 2) << "Start Step above the count stores the count (minus one)";
    rig.Type("tewi", 6, "2");
    rig.Type("tewi", 5, "3");
    EXPECT_EQ(rig.SeqParam(0), 1) << "Start stops at End";
    rig.Type("tewi", 6, "1");
    EXPECT_EQ(rig.SeqParam(1), 1) << "End stops at Start";
}

TEST(WaveSeqPage, CtrlPressRevertsTheSelectedStepsAndDeleteEmptiesTheSequence)
{
    WaveSeqRig rig;
    rig.Play(3);
    // Store the sequence so edits can be reverted to it.
    {
        CBrnLockGuard guard(rig.Page()->GetCore()->EngineLock());
        rig.Engine()->StoreWaveSeqEdit(0, 5);
    }
    rig.Refresh();
    rig.ClickRow(0);
    rig.ClickRow(2, kShift);
    rig.Type("tewl", 0, "5");
    ASSERT_EQ(rig.StepParam(1, 6), 5);
    rig.Send(BrnMouseEvent::LButtonDown, 276, 67, kCtrl);
    rig.Send(BrnMouseEvent::LButtonUp, 276, 67, kCtrl);
    rig.Tick();
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(rig.StepParam(s, 6), 90 - s) << s;

    rig.OpenList(1);
    rig.Page()->SelectAllSteps();
    rig.Page()->DeleteSelectedSteps();
    rig.Refresh();
    EXPECT_EQ(rig.Page()->GetStepCount(), 0);
    EXPECT_EQ(rig.Page()->GetZoom(), 0);
    EXPECT_TRUE(rig.Page()->IsSelected(0));
    EXPECT_TRUE(rig.Page()->GetMark(0));
}

TEST(WaveSeqPage, StepMenuOpensOnlyOnRowsThatHoldAStepOrTheInsertionRow)
{
    WaveSeqRig rig;
    rig.Play(2);
    platform::TakePopupMenuRecords();
    platform::ScriptPopupMenuAnswers({0, 0, 0, 0});
    const int ys[] = {67, 79, 91, 103, 115};
    for (int y : ys) {
        rig.Send(BrnMouseEvent::RButtonDown, 100, y);
        rig.Send(BrnMouseEvent::RButtonUp, 100, y);
        rig.Tick();
    }
    EXPECT_EQ(platform::TakePopupMenuRecords().size(), 3u) << "rows 0, 1 and the insertion row 2";
    platform::ScriptPopupMenuAnswers({});

    // DELETE through the menu takes the selected step out.
    rig.ClickRow(0);
    platform::ScriptPopupMenuAnswers({2});
    rig.Send(BrnMouseEvent::RButtonDown, 100, 67);
    rig.Send(BrnMouseEvent::RButtonUp, 100, 67);
    rig.Tick();
    EXPECT_EQ(rig.Page()->GetStepCount(), 1);
    EXPECT_EQ(rig.StepParam(0, 1), 41);
}

TEST(WaveSeqPage, ListFollowsTheStepAndAuditionsRunUnderTheLockUntilRelease)
{
    WaveSeqRig rig;
    rig.Play(0, 5, {{14, 40, 24, 24, 99, 0, 0}, {10, 50, 24, 24, 99, 0, 0}});
    rig.ClickRow(0);
    rig.OpenList(1);
    CVPLayerList* list = rig.List();
    ASSERT_NE(list, nullptr);
    rig.Click(100, 67);
    EXPECT_EQ(list->GetCurrentBank(), 14);
    EXPECT_EQ(list->GetItemCount(), 16);
    EXPECT_EQ(list->GetSelectedItem(), 8);
    // Choosing another bank leaves Apply usable while a step is selected.
    rig.Page()->OnBankSelected(list, 13);
    EXPECT_EQ(list->GetItemCount(), 66);
    EXPECT_EQ(list->GetListButton(0)->GetValue(), 0);
    EXPECT_EQ(list->GetListButton(1)->GetValue(), 0);

    // Entry e of bank 12 plays wave e + 32 until the release.
    rig.Page()->OnItemPressed(list, 12, 3);
    EXPECT_TRUE(rig.Engine()->IsAuditioning());
    rig.Page()->OnItemReleased(list, 12, 3);
    EXPECT_FALSE(rig.Engine()->IsAuditioning());

    // Solo on: a pressed step plays until the mouse comes up; solo off: nothing.
    for (bool solo : {true, false}) {
        rig.Page()->GetEditor()->SetSoloAudition(solo);
        rig.Send(BrnMouseEvent::LButtonDown, 200, 79);
        EXPECT_EQ(rig.Engine()->IsAuditioning(), solo);
        EXPECT_EQ(rig.Page()->IsAuditioning(), solo);
        rig.Send(BrnMouseEvent::LButtonUp, 200, 79);
        EXPECT_FALSE(rig.Engine()->IsAuditioning());
        rig.Tick();
    }

    // A page switch ends a step audition still held.
    rig.Page()->GetEditor()->SetSoloAudition(true);
    rig.Send(BrnMouseEvent::LButtonDown, 200, 79);
    ASSERT_TRUE(rig.Engine()->IsAuditioning());
    rig.Goto(CVPEditorBase::kPageEditPerf);
    EXPECT_FALSE(rig.Engine()->IsAuditioning());
    rig.Send(BrnMouseEvent::LButtonUp, 200, 79);
    rig.Goto(CVPEditorBase::kPageEditWaveSeq);
    rig.Page()->GetEditor()->SetSoloAudition(false);
    rig.OpenList(1);
    list = rig.List();
    ASSERT_NE(list, nullptr);

    // Steps present, none selected: Apply and Apply-and-close are disabled.
    rig.Page()->ResetView(0, 5, 256);
    for (int s = 0; s < 2; ++s)
        rig.Page()->GetEditor()->SetStepSelected(s, false);
    rig.Click(5, 200);
    rig.Page()->UpdateListApplyButtons();
    EXPECT_EQ(list->GetListButton(0)->GetValue(), 2);
    EXPECT_EQ(list->GetListButton(1)->GetValue(), 2);
}

TEST(WaveSeqPage, RenameWritesSevenCharactersAndKeepsTheEighth)
{
    WaveSeqRig rig;
    rig.Play(2);
    char before[32];
    rig.Engine()->GetWaveName(0, 5, before, 0);
    rig.Type("teww", 2, "XY");
    char after[32];
    rig.Engine()->GetWaveName(0, 5, after, 0);
    EXPECT_EQ(std::string(after + 1, 7), "XY     ");
    EXPECT_EQ(after[8], before[8]);
    EXPECT_EQ(rig.Text("teww", 2), "XY");
}

// For a person to look at (edit-waveseq.png among the screenshots): six steps, two selected,
// then the wave list opened beside the page in Insert mode.
TEST(WaveSeqPage, ScreenshotWithTheListOpenInInsertMode)
{
    WaveSeqRig rig;
    rig.Play(0, 5, {{10, 40, 96, 24, 99, 0, 0}, {10, 41, 48, 12, 80, 2, 0}, {12, 50, 24, 24, 70, 0, -10},
                    {10, 300, 120, 60, 99, -12, 5}, {14, 44, 500, 0, 60, 0, 0}, {10, 515, 30, 10, 90, 24, 99}});
    rig.ClickRow(0);
    rig.ClickRow(1, kShift);
    rig.Refresh();
    rig.Page()->GetEditor()->SetWaveReplaceMode(0);
    rig.Page()->OpenWaveListForSteps();
    for (int i = 0; i < 4; ++i)
        rig.Tick();
    rig.Refresh();
    std::vector<std::uint32_t> screen;
    int w = 0, h = 0;
    ASSERT_TRUE(platform::WindowScreenshot(rig.Editor()->GetHandle(), &screen, &w, &h));
    editortest::SaveScreenshot(screen, w, h, "edit-waveseq");
    EXPECT_EQ(lcdreader::ReadLcdAt(rig.Page(), 28, 64, 3), "  1");
    // Insert mode takes the current step alone: the insertion point before it.
    EXPECT_EQ(Selected(rig.Page(), 6), (std::vector<int>{1}));
    const CBrnBmp& page = *rig.Page()->GetOffscreen()->GetBitmap();
    EXPECT_TRUE(lcdreader::IsHorizontalLine(page, 16, 47, 73, 0xFFFFFFFFu)) << "the point between steps 1 and 2";
    EXPECT_EQ(lcdreader::CountColour(page, 16, 62, 33, 1, 0xFFFFFFFFu), 0);
}

namespace {

using Bytes = std::vector<unsigned char>;

Bytes HostChunk(vst::AEffect* effect)
{
    void* data = nullptr;
    const auto size = effect->dispatcher(effect, vst::effGetChunk, 0, 0, &data, 0.0f);
    if (data == nullptr || size <= 0)
        return {};
    return Bytes(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

}  // namespace

// Program changes arrive by MIDI on the audio thread and the host loads state
// chunks on a thread of its own, both writing the instrument under the engine
// lock, while this thread redraws the page, presses its rows, speakers and
// graph and ticks it: every read the page makes takes that lock too (the
// ThreadSanitizer tree runs this).
TEST(WaveSeqPage, RedrawsWhileAnotherThreadChangesProgramsByMidiAndTheHostLoadsChunks)
{
    WaveSeqRig rig;
    vst::AEffect* effect = rig.vst->getAeffect();
    const Bytes factory = HostChunk(effect);
    rig.Play(12);
    {
        CBrnLockGuard guard(rig.core->EngineLock());
        ASSERT_TRUE(rig.Engine()->StoreWaveSeqEdit(0, 5));
    }
    const Bytes stored = HostChunk(effect);
    ASSERT_FALSE(factory.empty());
    ASSERT_NE(factory, stored);
    rig.Play(6);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0}, loads{0};
    std::thread audio([&] {
        std::vector<float> buffers(4 * 64);
        float* outs[4] = {&buffers[0], &buffers[64], &buffers[128], &buffers[192]};
        vst::VstMidiEvent ev{};
        ev.type = vst::kVstMidiType;
        ev.byteSize = sizeof ev;
        vst::VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
        for (int n = 0; !stop.load(); ++n) {
            ev.midiData[0] = static_cast<char>(0xC0);
            ev.midiData[1] = static_cast<char>(n % 4);
            rig.vst->processEvents(&list);
            rig.vst->processReplacing(nullptr, outs, 64);
            blocks.fetch_add(1);
        }
    });
    // One chunk load in each round, while that round redraws and presses.
    std::atomic<int> go{0};
    std::thread host([&] {
        for (int seen = 0; !stop.load();) {
            const int round = go.load();
            if (round == seen) {
                std::this_thread::yield();
                continue;
            }
            seen = round;
            const Bytes& chunk = round % 2 == 0 ? stored : factory;
            effect->dispatcher(effect, vst::effSetChunk, 0, static_cast<vst::intptr>(chunk.size()),
                               const_cast<unsigned char*>(chunk.data()), 0.0f);
            loads.fetch_add(1);
        }
    });
    int rounds = 0;
    for (; rounds < 40; ++rounds) {
        const int row = rounds % 4;
        // A loaded bank chunk sends the editor to the performance select page: back again.
        for (int tries = 0; rig.Page() == nullptr && tries < 3; ++tries)
            rig.Goto(CVPEditorBase::kPageEditWaveSeq);
        if (rig.Page() == nullptr)
            break;
        go.store(rounds + 1);
        rig.Refresh();
        rig.ClickRow(row);
        rig.Click(17, 67 + 12 * row);  // the row's speaker: the highlighted step
        rig.Click(40, 200);            // the graph
        if (CVPLayerEditWaveSeq* page = rig.Page())
            page->DrawGraph();
        rig.Tick();
    }
    stop.store(true);
    audio.join();
    host.join();
    EXPECT_EQ(rounds, 40) << "the page could be opened again in every round";
    EXPECT_GT(blocks.load(), 0);
    EXPECT_GT(loads.load(), 0);

    // Quiet again: the page shows what the instrument holds.
    rig.Tick(2);
    for (int tries = 0; rig.Page() == nullptr && tries < 3; ++tries)
        rig.Goto(CVPEditorBase::kPageEditWaveSeq);
    ASSERT_NE(rig.Page(), nullptr);
    rig.Refresh();
    int bank = 0, number = 0;
    rig.Page()->GetCurrentSeq(&bank, &number);
    int steps = -1;
    if (bank >= 0 && bank <= 17 && number >= 0 && number <= 31)
        for (steps = 0; rig.Engine()->GetWaveSeqStepParam(bank, number, steps, 0) != 0xFFFF;)
            ++steps;
    EXPECT_EQ(rig.Page()->GetStepCount(), steps);
    EXPECT_EQ(rig.Page()->HasWaveSeq(), steps >= 0);
}
