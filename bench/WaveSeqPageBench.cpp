// The wave-sequence page on the headless platform: its full refresh, filling
// the wave list with the ROM's names, and one value typed into 255 selected
// steps.
#include <benchmark/benchmark.h>

#include "editor/core/CVPEditorBase.h"
#include "editor/waveseq/CVPLayerEditWaveSeq.h"
#include "editor/core/CVPLayerList.h"
#include "editor/CVPVstEditor.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/support/OpenEditorRig.h"

namespace {

constexpr std::int32_t kLevelId = 't' << 24 | 'e' << 16 | 'w' << 8 | 'l';

// The page open on sequence 5 of RAM bank 0 with the given number of steps.
struct WaveSeqPage : OpenEditorRig {
    explicit WaveSeqPage(int steps)
    {
        editor->RequestPage(nullptr, CVPEditorBase::kPageEditWaveSeq);
        editor->idle();
        page = dynamic_cast<CVPLayerEditWaveSeq*>(editor->GetPage());
        if (page == nullptr)
            return;
        int bank = 0, patch = 0;
        page->GetPartPatch(&bank, &patch);
        CBrnLockGuard guard(core->EngineLock());
        CVpHost& e = *core->GetInstrument();
        e.SetWaveParam(bank, patch, 0, 2, 0);
        e.SetWaveParam(bank, patch, 0, 3, 5);
        while (e.GetWaveSeqStepParam(0, 5, 0, 0) != 0xFFFF)
            e.DeleteWaveSeqStep(0, 5, 0);
        for (int i = 0; i < steps; ++i)
            e.InsertWaveSeqStep(0, 5, i, 10, 32 + i, 1, 0, 50, 0, 0);
    }
    CVPLayerEditWaveSeq* page = nullptr;
};

bool Ready(const WaveSeqPage& rig, benchmark::State& state)
{
    if (rig.page == nullptr)
        state.SkipWithError("the wave-sequence page did not open");
    return rig.page != nullptr;
}

void BM_WaveSeqPageFullRefresh(benchmark::State& state)
{
    WaveSeqPage rig(6);
    if (!Ready(rig, state))
        return;
    for (auto _ : state)
        rig.page->UpdateValues();
    state.SetLabel("45 fields, labels, frames (target under 2 ms)");
}
BENCHMARK(BM_WaveSeqPageFullRefresh)->Unit(benchmark::kMicrosecond);

void BM_WaveSeqPageFillRomWaveList(benchmark::State& state)
{
    WaveSeqPage rig(6);
    if (!Ready(rig, state))
        return;
    rig.page->OpenWaveListForSteps();
    rig.editor->idle();
    auto* list = dynamic_cast<CVPLayerList*>(rig.editor->GetList());
    if (list == nullptr) {
        state.SkipWithError("the wave list did not open");
        return;
    }
    for (auto _ : state)
        rig.page->FillItems(list, 10);
    state.SetItemsProcessed(state.iterations() * 484);
    state.SetLabel("484 ROM names (target under 2 ms)");
}
BENCHMARK(BM_WaveSeqPageFillRomWaveList)->Unit(benchmark::kMicrosecond);

void BM_WaveSeqPageTypeInto255Steps(benchmark::State& state)
{
    WaveSeqPage rig(255);
    if (!Ready(rig, state))
        return;
    rig.page->UpdateValues();
    rig.page->SelectAllSteps();
    CBrnCtrlCharEditText* field = rig.page->GetField(kLevelId, 0);
    int i = 0;
    for (auto _ : state)
        rig.page->OnTextEntered(field, (i++ & 1) != 0 ? "40" : "60");
    state.SetLabel("one level into 255 selected steps (target under 5 ms)");
}
BENCHMARK(BM_WaveSeqPageTypeInto255Steps)->Unit(benchmark::kMicrosecond);

void BM_WaveSeqPageDrawGraph255Steps(benchmark::State& state)
{
    WaveSeqPage rig(255);
    if (!Ready(rig, state))
        return;
    rig.page->UpdateValues();
    rig.page->SelectAllSteps();
    for (auto _ : state)
        rig.page->DrawGraph();
    state.SetLabel("255 outlines, numbers and 765 handles (target under 5 ms)");
}
BENCHMARK(BM_WaveSeqPageDrawGraph255Steps)->Unit(benchmark::kMicrosecond);

// A press on step 1's level or duration handle, 100 moves of one pixel and the
// release, every selected step written on each move.
void HandleDrag(benchmark::State& state, bool duration)
{
    WaveSeqPage rig(255);
    if (!Ready(rig, state))
        return;
    rig.page->UpdateValues();
    rig.page->SelectAllSteps();
    rig.page->UpdateValues();
    // Step 1: duration 1 (1.86 pixels), level 50; the handles' centres in window pixels.
    const int x = CVPPanelLayout::kLowerLcd.x + (duration ? 12 : 11);
    const int y = CVPPanelLayout::kLowerLcd.y + (duration ? 196 : 171);
    void* window = rig.editor->GetHandle();
    for (auto _ : state) {
        platform::SendMouseMessage(window, platform::MouseMessage::LButtonDown, x, y, 0);
        for (int i = 1; i <= 100; ++i)
            platform::SendMouseMessage(window, platform::MouseMessage::Move, duration ? x + i : x, duration ? y : y + i % 20, 0);
        platform::SendMouseMessage(window, platform::MouseMessage::LButtonUp, x, y, 0);
        state.PauseTiming();
        {
            CBrnLockGuard guard(rig.core->EngineLock());
            for (int s = 0; s < 255; ++s)
                rig.core->GetInstrument()->SetWaveSeqStepParam(0, 5, s, duration ? 4 : 6, duration ? 1 : 50);
        }
        rig.page->UpdateValues();
        state.ResumeTiming();
    }
    state.SetLabel("100 moves over 255 selected steps (target under 20 ms)");
}
void BM_WaveSeqPageLevelDrag255Steps(benchmark::State& state) { HandleDrag(state, false); }
void BM_WaveSeqPageDurationDrag255Steps(benchmark::State& state) { HandleDrag(state, true); }
BENCHMARK(BM_WaveSeqPageLevelDrag255Steps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveSeqPageDurationDrag255Steps)->Unit(benchmark::kMillisecond);

}  // namespace
