// The effect page: one full redraw (every field, both label blocks and both
// panels made anew with their popups and controls) and the making of the
// effect popup with its 26 sub-menus, on the headless platform.
#include <benchmark/benchmark.h>

#include "editor/CVPVstEditor.h"
#include "editor/fx/CVPLayerEditFx.h"
#include "engine/CVpHost.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/support/OpenEditorRig.h"

namespace {

struct EffectPage : OpenEditorRig {
    explicit EffectPage(int effect1 = 3, int effect2 = 15)
    {
        Goto(19);
        // Two full panels, by default Large Hall (9 fields) and Stereo Delay (10).
        CBrnLockGuard guard(core->EngineLock());
        core->GetInstrument()->SetEffectCommon(core->getBank(), core->getProgram(), 1, effect1);
        core->GetInstrument()->SetEffectCommon(core->getBank(), core->getProgram(), 2, effect2);
    }
    CVPLayerEditFx* Page() const { return dynamic_cast<CVPLayerEditFx*>(editor->GetPage()); }
};

void BM_EffectPageFullRedraw(benchmark::State& state)
{
    EffectPage page;
    CVPLayerEditFx* fx = page.Page();
    if (fx == nullptr) {
        state.SkipWithError("no effect page");
        return;
    }
    for (auto _ : state)
        fx->Redraw(true);
    state.SetLabel("all fields and labels, both panels re-created (Large Hall, Stereo Delay)");
}
BENCHMARK(BM_EffectPageFullRedraw)->Unit(benchmark::kMicrosecond);

// The largest panels: Chorus --> Delay (11 fields and a label) with the Mod
// Pitch Shift (10), and the Stereo Vocoder - DLY (11), which holds EFFECT2 at 0.
void BM_EffectPageFullRedrawLargestPanels(benchmark::State& state)
{
    EffectPage page(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    CVPLayerEditFx* fx = page.Page();
    if (fx == nullptr) {
        state.SkipWithError("no effect page");
        return;
    }
    for (auto _ : state)
        fx->Redraw(true);
}
BENCHMARK(BM_EffectPageFullRedrawLargestPanels)->Args({37, 48})->Args({54, 0})->Unit(benchmark::kMicrosecond);

void BM_EffectPopupBuild(benchmark::State& state)
{
    EffectPage page;
    CVPLayerEditFx* fx = page.Page();
    if (fx == nullptr) {
        state.SkipWithError("no effect page");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(fx->BuildEffectMenu());
    state.SetLabel("27 items, 26 sub-menus with 45 items, 16 attached");
}
BENCHMARK(BM_EffectPopupBuild)->Unit(benchmark::kMicrosecond);

}  // namespace
