// The wave-sequence page on the headless platform: its full refresh, filling
// the wave list with the ROM's names, and one value typed into 255 selected
// steps.
#include <benchmark/benchmark.h>

#include "editor/CVPEditorBase.h"
#include "editor/CVPLayerEditWaveSeq.h"
#include "editor/CVPLayerList.h"
#include "editor/CVPVstEditor.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

namespace {

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

constexpr std::int32_t kLevelId = 't' << 24 | 'e' << 16 | 'w' << 8 | 'l';

// The page open on sequence 5 of RAM bank 0 with the given number of steps.
struct WaveSeqPage {
    explicit WaveSeqPage(int steps)
    {
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        editor = new CVPVstEditor(vst);
        core->SetEditor(editor);
        vst->setSampleRate(44100.0f);
        vst->setBlockSize(64);
        vst->resume();
        host = platform::HostWindowCreate(792, 452);
        editor->SetOwnThread(false);
        editor->open(host);
        editor->idle();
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
    ~WaveSeqPage()
    {
        editor->close();
        core->SetEditor(nullptr);
        delete editor;
        delete vst;
        platform::HostWindowDestroy(host);
    }
    CVPCore* core;
    CVPVst* vst;
    CVPVstEditor* editor;
    CVPLayerEditWaveSeq* page = nullptr;
    void* host;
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

}  // namespace
