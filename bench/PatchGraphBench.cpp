// The patch pages' graphs: one drawing of the envelope graph and of the ramp
// graph into a page-sized offscreen, and an Amp page taking 100 point-drag
// moves between two ticks (100 writes, then the tick's one graph drawing).
#include <benchmark/benchmark.h>

#include "editor/CVPVstEditor.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/patch/CVPLayerEditPatchEnv.h"
#include "editor/patch/PatchEnvGraph.h"
#include "editor/patch/PatchRampGraph.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/support/OpenEditorRig.h"

namespace {

void BM_EnvGraphDraw(benchmark::State& state)
{
    CBrnOffscreenContext context(488, 246);
    PatchEnvGraph::Values v;
    v.levels = {99, 65, 55, 20, 40};
    v.times = {33, 38, 86, 19};
    v.runsOn = true;
    for (auto _ : state)
        PatchEnvGraph::Draw(context, &v);
    state.SetLabel("erase 333x47, frame, line through five points, five handles");
}
BENCHMARK(BM_EnvGraphDraw)->Unit(benchmark::kMicrosecond);

void BM_RampGraphDraw(benchmark::State& state)
{
    CBrnOffscreenContext context(488, 246);
    CBrnBmp picture;
    picture.Create(121, 72);
    for (auto _ : state)
        PatchRampGraph::Draw(context, true, 98, 80, &picture, 218, 168);
    state.SetLabel("erase, picture back, frame, zero line, ramp, two handles");
}
BENCHMARK(BM_RampGraphDraw)->Unit(benchmark::kMicrosecond);

void BM_AmpPageHundredDragMovesAndOneTick(benchmark::State& state)
{
    OpenEditorRig rig(44100.0f, 32);
    rig.Goto(7);
    CVPVstEditor* editor = rig.editor;
    auto* page = dynamic_cast<CVPLayerEditPatchEnv*>(editor->GetPage());
    if (page == nullptr || page->GetPartPatch(nullptr, nullptr) < 0) {
        state.SkipWithError("the Amp page has no patch to edit");
    } else {
        const PatchEnvGraph::Values v = page->GraphValues();
        const int x = PatchEnvGraph::HitX(v, 2), y = PatchEnvGraph::HitY(v, 2);
        const int left = CVPPanelLayout::kLowerLcd.x, top = CVPPanelLayout::kLowerLcd.y;
        int draws = 0;
        for (auto _ : state) {
            platform::SendMouseMessage(editor->GetHandle(), platform::MouseMessage::LButtonDown, left + x, top + y, 0);
            for (int n = 0; n < 100; ++n)
                platform::SendMouseMessage(editor->GetHandle(), platform::MouseMessage::Move, left + x + n % 9,
                                           top + y - n % 7, 0);
            platform::SendMouseMessage(editor->GetHandle(), platform::MouseMessage::LButtonUp, left + x, top + y, 0);
            const int before = page->GetGraphDrawCount();
            editor->idle();
            draws += page->GetGraphDrawCount() - before;
        }
        state.counters["graph draws per tick"] =
            benchmark::Counter(static_cast<double>(draws) / static_cast<double>(state.iterations()));
        state.SetLabel("press, 100 moves (100 writes), release, one tick");
    }
}
BENCHMARK(BM_AmpPageHundredDragMovesAndOneTick)->Unit(benchmark::kMicrosecond);

}  // namespace
