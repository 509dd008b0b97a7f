// Making and freeing a whole plug-in instance (core, VST object with its rate
// converter) as a host does, and the heap one instance holds. The wave data
// is loaded by the first living instance and shared by the others; the first
// creation is timed once, before the repeated ones.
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

void PluginInstanceCreation(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    // The first instance loads the wave data (when no other instance holds
    // it) and keeps it loaded while the later ones are timed.
    const auto start = std::chrono::steady_clock::now();
    CVPVst* first = MakeInstance();
    const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto _ : state) {
        CVPVst* vst = MakeInstance();
        state.PauseTiming();
        delete vst;
        state.ResumeTiming();
    }
    state.counters["first_instance_ms"] = firstMs;
#if defined(__GLIBC__)
    const std::size_t before = benchsupport::HeapInUse();
    CVPVst* measured = MakeInstance();
    state.counters["instance_heap_bytes"] = static_cast<double>(benchsupport::HeapInUse() - before);
    delete measured;
#endif
    delete first;
}
BENCHMARK(PluginInstanceCreation)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
