// The patch pages on the headless platform: a full redisplay of the Filter
// page, a page tick with nothing to do, and refilling the wave list with a
// 516-entry bank.
#include <benchmark/benchmark.h>

#include "editor/CVPEditorBase.h"
#include "editor/CVPLayerEditPatch.h"
#include "editor/CVPLayerList.h"
#include "editor/CVPVstEditor.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

namespace {

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

// An instance with its editor open on the Filter page, ticked by the benchmark.
struct PatchPanel {
    explicit PatchPanel(bool withList)
    {
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        editor = new CVPVstEditor(vst);
        core->SetEditor(editor);
        // The editor ticks only while the instrument runs.
        vst->setSampleRate(31250.0f);
        vst->setBlockSize(32);
        vst->resume();
        host = platform::HostWindowCreate(792, 452);
        editor->SetOwnThread(false);
        editor->open(host);
        editor->SetRequestedPage(6);
        for (int i = 0; i < 3; ++i)
            editor->idle();
        page = dynamic_cast<CVPLayerEditPatch*>(editor->GetPage());
        if (withList && page != nullptr) {
            page->OpenWaveList(0);
            for (int i = 0; i < 3; ++i)
                editor->idle();
        }
    }
    ~PatchPanel()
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
    void* host;
    CVPLayerEditPatch* page = nullptr;
};

void BM_PatchPageFullRedraw(benchmark::State& state)
{
    PatchPanel panel(false);
    if (panel.page == nullptr) {
        state.SkipWithError("no patch page");
        return;
    }
    for (auto _ : state)
        panel.page->Redraw(true);
    state.SetLabel("Filter page: every value read from the instrument and drawn");
}
BENCHMARK(BM_PatchPageFullRedraw)->Unit(benchmark::kMicrosecond);

void BM_PatchPageTickNothingDirty(benchmark::State& state)
{
    PatchPanel panel(false);
    if (panel.page == nullptr) {
        state.SkipWithError("no patch page");
        return;
    }
    for (auto _ : state)
        panel.page->Tick();
    state.SetLabel("one page tick, nothing to redraw");
}
BENCHMARK(BM_PatchPageTickNothingDirty)->Unit(benchmark::kMicrosecond);

void BM_PatchPageRefillWaveList(benchmark::State& state)
{
    PatchPanel panel(true);
    auto* list = dynamic_cast<CVPLayerList*>(panel.editor->GetList());
    if (panel.page == nullptr || list == nullptr) {
        state.SkipWithError("no wave list");
        return;
    }
    for (auto _ : state)
        panel.page->FillItems(list, 5);
    state.SetItemsProcessed(state.iterations() * 516);
    state.SetLabel("516 wave names of a ROM bank into the list");
}
BENCHMARK(BM_PatchPageRefillWaveList)->Unit(benchmark::kMicrosecond);

}  // namespace
