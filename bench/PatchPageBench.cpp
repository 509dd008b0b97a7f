// The patch pages on the headless platform: a full redisplay of the Filter
// page, a page tick with nothing to do, refilling the wave list with a
// 516-entry bank, the mix-envelope plot and switching between two
// mix-envelope pages.
#include <benchmark/benchmark.h>

#include "editor/CVPVstEditor.h"
#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerList.h"
#include "editor/patch/CVPLayerEditPatch.h"
#include "editor/patch/CVPPatchPages.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/support/OpenEditorRig.h"

namespace {

// An instance with its editor open on the Filter page, ticked by the benchmark.
struct PatchPanel : OpenEditorRig {
    // The editor ticks only while the instrument runs.
    explicit PatchPanel(bool withList) : OpenEditorRig(31250.0f, 32)
    {
        editor->SetRequestedPage(6);
        Tick(3);
        page = dynamic_cast<CVPLayerEditPatch*>(editor->GetPage());
        if (withList && page != nullptr) {
            page->OpenWaveList(0);
            Tick(3);
        }
    }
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

void BM_MixEnvPlotDraw(benchmark::State& state)
{
    PatchPanel panel(false);
    auto* page = dynamic_cast<CVPLayerEditPatchMixEnvFilter*>(panel.page);
    if (page == nullptr) {
        state.SkipWithError("no mix-envelope page");
        return;
    }
    CVPEditPatchMixEnvBase& mix = page->GetMixEnvPanel();
    int point = 0;
    for (auto _ : state) {
        point = (point + 1) % 5;
        mix.SelectMixEnvPoint(point, false);  // sets the redraw flag
        mix.OnTimer(0);
    }
    state.SetLabel("select a point, then the tick draws the 104 x 104 plot once");
}
BENCHMARK(BM_MixEnvPlotDraw)->Unit(benchmark::kMicrosecond);

void BM_MixEnvPageSwitch(benchmark::State& state)
{
    PatchPanel panel(false);
    if (panel.page == nullptr) {
        state.SkipWithError("no patch page");
        return;
    }
    int mode = 6;
    for (auto _ : state) {
        mode = mode == 6 ? 5 : 6;
        panel.editor->SetRequestedPage(mode);
        panel.editor->idle();
        if (panel.editor->GetPageMode() != mode) {
            state.SkipWithError("the page did not switch in one tick");
            return;
        }
    }
    state.SetLabel("pages 5 and 6 in turn: destroy, create, first drawing");
}
BENCHMARK(BM_MixEnvPageSwitch)->Unit(benchmark::kMicrosecond);

}  // namespace
