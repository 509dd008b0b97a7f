// The editor's GUI tick with nothing to do, one full composition of the
// panel with its copy to the window, the performance edit page's redraws and
// patch list, and the global page's refresh and menus, on the headless
// platform.
#include <benchmark/benchmark.h>

#include "editor/CVPVstEditor.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/global/CVPLayerGlobal.h"
#include "editor/perf/CVPLayerEditPerf.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/support/OpenEditorRig.h"

namespace {

// Suspended: the benchmarks that need the pages resume it themselves.
struct OpenPanel : OpenEditorRig {
    OpenPanel() : OpenEditorRig(0.0f) {}
};

void BM_EditorIdleTickNothingDirty(benchmark::State& state)
{
    OpenPanel panel;
    for (auto _ : state)
        panel.editor->OnTimerTick();
    state.SetLabel("one GUI tick, nothing to repaint");
}
BENCHMARK(BM_EditorIdleTickNothingDirty)->Unit(benchmark::kMicrosecond);

// The tick as it runs in a host: the instrument is running, so every tick
// takes the editor's full idle pass (recorded broadcasts, notifications, each
// layer's tick, the dirty rectangles) even when nothing has changed.
void BM_EditorIdleTickRunning(benchmark::State& state)
{
    OpenPanel panel;
    panel.vst->setSampleRate(44100.0f);
    panel.vst->setBlockSize(512);
    panel.vst->resume();
    for (int i = 0; i < 50; ++i)
        panel.editor->OnTimerTick();
    for (auto _ : state)
        panel.editor->OnTimerTick();
    state.SetLabel("one GUI tick of a running instance, nothing changed");
}
BENCHMARK(BM_EditorIdleTickRunning)->Unit(benchmark::kMicrosecond);

void BM_EditorComposeAndBlitPanel(benchmark::State& state)
{
    OpenPanel panel;
    const BrnRect all{0, 0, 792, 452};
    for (auto _ : state)
        panel.editor->ComposeRect(all, true);
    state.SetItemsProcessed(state.iterations() * 792 * 452);
    state.SetLabel("792x452: clear, blend the panel layer, copy to the window");
}
BENCHMARK(BM_EditorComposeAndBlitPanel)->Unit(benchmark::kMicrosecond);

// The performance edit page, and its patch list when asked for.
struct PerfEditPanel : OpenPanel {
    explicit PerfEditPanel(bool withList = false)
    {
        // The editor's tick runs only while the plug-in runs.
        vst->setSampleRate(44100.0f);
        vst->resume();
        editor->RequestPage(nullptr, CVPEditorBase::kPageEditPerf);
        editor->idle();
        page = dynamic_cast<CVPLayerEditPerf*>(editor->GetPage());
        if (withList && page != nullptr) {
            page->OnValueChanged(page->GetListButton(), 0);
            editor->idle();
            list = dynamic_cast<CVPLayerList*>(editor->GetList());
        }
    }
    CVPLayerEditPerf* page = nullptr;
    CVPLayerList* list = nullptr;
};

void BM_PerfEditRedrawAfterPartChange(benchmark::State& state)
{
    PerfEditPanel panel;
    if (panel.page == nullptr) {
        state.SkipWithError("no performance edit page");
        return;
    }
    int part = 0;
    for (auto _ : state) {
        part = (part + 1) % 8;
        panel.page->SelectPart(part);
        panel.page->Redraw(true);
    }
    state.SetLabel("select a part, redraw grid, details, zones (about 60 controls)");
}
BENCHMARK(BM_PerfEditRedrawAfterPartChange)->Unit(benchmark::kMicrosecond);

void BM_PerfEditZoneBarRedraw(benchmark::State& state)
{
    PerfEditPanel panel;
    if (panel.page == nullptr) {
        state.SkipWithError("no performance edit page");
        return;
    }
    int bar = 0;
    for (auto _ : state) {
        bar = (bar + 1) % 16;
        panel.page->DrawZones(bar);
    }
    state.SetLabel("erase and draw one key or velocity bar");
}
BENCHMARK(BM_PerfEditZoneBarRedraw)->Unit(benchmark::kMicrosecond);

void BM_PerfEditFillPatchList(benchmark::State& state)
{
    PerfEditPanel panel(true);
    if (panel.list == nullptr) {
        state.SkipWithError("no patch list");
        return;
    }
    int bank = 0;
    for (auto _ : state) {
        bank = (bank + 1) % 18;
        panel.page->FillItems(panel.list, bank);
    }
    state.SetItemsProcessed(state.iterations() * 36);
    state.SetLabel("36 entries of a bank's patch names");
}
BENCHMARK(BM_PerfEditFillPatchList)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- The global page ---------------------------------------------------------------------------

namespace {

CVPLayerGlobal* OpenGlobalPage(OpenPanel& panel)
{
    // The editor's tick does its work only once the host has resumed the plug-in.
    panel.vst->setSampleRate(44100.0f);
    panel.vst->setBlockSize(512);
    panel.vst->resume();
    panel.editor->RequestPage(nullptr, CVPEditorBase::kPageGlobal);
    panel.editor->idle();
    panel.editor->idle();
    return dynamic_cast<CVPLayerGlobal*>(panel.editor->GetPage());
}

void BM_GlobalPageFullRefresh(benchmark::State& state)
{
    OpenPanel panel;
    CVPLayerGlobal* page = OpenGlobalPage(panel);
    if (page == nullptr) {
        state.SkipWithError("no global page");
        return;
    }
    for (auto _ : state)
        page->UpdateValues();
    state.SetLabel("labels, keyboard picture and 32 fields read and drawn (target < 1 ms)");
}
BENCHMARK(BM_GlobalPageFullRefresh)->Unit(benchmark::kMicrosecond);

void BM_GlobalPageBuildMenus(benchmark::State& state)
{
    OpenPanel panel;
    CVPLayerGlobal* page = OpenGlobalPage(panel);
    if (page == nullptr) {
        state.SkipWithError("no global page");
        return;
    }
    for (auto _ : state)
        if (!page->CreateMenus())
            state.SkipWithError("menus not built");
    state.SetItemsProcessed(state.iterations() * (96 + 6 + 13 + 12));
    state.SetLabel("controller, voices, bend-range and scale menus dropped and built again (target < 1 ms)");
}
BENCHMARK(BM_GlobalPageBuildMenus)->Unit(benchmark::kMicrosecond);

}  // namespace
