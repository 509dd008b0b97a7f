// Cost of one 32-sample engine block of the instrument (voices, effect section)
// with a growing number of sounding lanes, from the real wave data.
#include "engine/CVpHost.h"
#include "plugin/CVPCore.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using benchsupport::InstallWaveData;

void InstrumentBlock(benchmark::State& state)
{
    if (!InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    CVPCore core;
    core.setVoiceNum(256);
    core.setBank(4);     // strings and pads: long, layered notes
    core.setProgram(20);
    float buffers[4][32];
    float* outs[4] = {buffers[0], buffers[1], buffers[2], buffers[3]};
    core.processReplacing(nullptr, outs, 32);
    const int notes = static_cast<int>(state.range(0));
    for (int n = 0; n < notes; ++n)
        core.processMidiEvent(0x90, 36 + (n * 7) % 60, 100, 0);
    for (int i = 0; i < 200; ++i)
        core.processReplacing(nullptr, outs, 32);
    int lanes = 0;
    for (int l = 0; l < 256; ++l)
        lanes += core.GetInstrument()->Engine().LaneActive(l) ? 1 : 0;
    for (auto _ : state) {
        core.processReplacing(nullptr, outs, 32);
        benchmark::DoNotOptimize(buffers[0][0]);
    }
    state.counters["lanes"] = lanes;
    // Real-time share: one block is 32 / 31,250 s.
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(InstrumentBlock)->Arg(0)->Arg(8)->Arg(32)->Arg(64);

#if defined(__GLIBC__)
using benchsupport::HeapInUse;

// Heap of one plug-in instance (banks, voices, effect section), and of the
// wave data that the first instance loads and every other one shares.
void InstanceMemory(benchmark::State& state)
{
    if (!InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    std::size_t first = 0;
    std::size_t second = 0;
    for (auto _ : state) {
        const std::size_t start = HeapInUse();
        auto a = std::make_unique<CVPCore>();
        first = HeapInUse() - start;
        const std::size_t before = HeapInUse();
        auto b = std::make_unique<CVPCore>();
        second = HeapInUse() - before;
    }
    state.counters["instance_bytes"] = static_cast<double>(second);
    state.counters["shared_wave_data_bytes"] = static_cast<double>(first - second);
    // Within one instance: the instrument object and the banks it keeps behind one allocation.
    state.counters["instrument_object_bytes"] = static_cast<double>(sizeof(CVpHost));
    state.counters["bank_bytes"] = static_cast<double>(CVpBankMemory::HeapBytes());
}
BENCHMARK(InstanceMemory)->Iterations(1);
#endif

}  // namespace
