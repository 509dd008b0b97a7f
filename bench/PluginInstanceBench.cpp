// Making and freeing a whole plug-in instance (core, VST object with its rate
// converter) as a host does, and the heap one instance holds. The wave data
// is loaded by the first instance of the process and shared after that; the
// first creation is timed once, before the repeated ones.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <chrono>
#include <memory>

namespace {

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

CVPVst* MakeInstance()
{
    auto* core = new CVPCore();
    auto* vst = new CVPVst(&Callback, core);
    vst->Setup();
    core->SetVst(vst);
    vst->setSampleRate(44100.0f);
    vst->setBlockSize(512);
    vst->resume();
    return vst;
}

double g_firstCreationMs = -1.0;

void PluginInstanceCreation(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    // Keeps the wave data loaded between the timed instances.
    static CVPVst* keeper = nullptr;
    if (keeper == nullptr) {
        const auto start = std::chrono::steady_clock::now();
        keeper = MakeInstance();
        g_firstCreationMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    for (auto _ : state) {
        CVPVst* vst = MakeInstance();
        state.PauseTiming();
        delete vst;
        state.ResumeTiming();
    }
    state.counters["first_instance_ms"] = g_firstCreationMs;
#if defined(__GLIBC__)
    const std::size_t before = benchsupport::HeapInUse();
    CVPVst* measured = MakeInstance();
    state.counters["instance_heap_bytes"] = static_cast<double>(benchsupport::HeapInUse() - before);
    delete measured;
#endif
}
BENCHMARK(PluginInstanceCreation)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
