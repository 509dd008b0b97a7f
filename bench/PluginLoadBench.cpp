// The whole plug-in (VST object, rate converter, instrument, both effect
// slots) at 44.1 kHz in 512-frame host blocks with a growing number of
// sounding lanes: layered notes of a factory pad. "x_realtime" is audio time
// per CPU time and "us_per_lane" the block's cost divided by the lanes, so
// the cost per lane can be followed as the lanes grow. "fx" 0 empties both
// effect slots, to tell the effects' share (and their memory traffic) apart;
// "spread" 1 plays the same keys in another order (see KeyOf).
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "effects/CVpfx.h"
#include "engine/CVoiceRender.h"
#include "engine/CVpHost.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <memory>
#include <vector>

namespace {

// Key of note n: rising from 30 ("spread" 0), or the same 64 keys in an order
// that spreads every prefix over the whole range ("spread" 1), so that adding
// lanes does not also mean adding ever higher notes, which read their waves
// faster.
int KeyOf(int n, bool spread) { return spread ? 30 + (n * 37) % 64 : 30 + n % 70; }

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

void PluginLoad(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    constexpr int kBlock = 512;
    constexpr float kRate = 44100.0f;
    auto* core = new CVPCore();
    auto* vst = new CVPVst(&Callback, core);
    vst->Setup();
    core->SetVst(vst);
    vst->setSampleRate(kRate);
    vst->setBlockSize(kBlock);
    vst->resume();
    core->setVoiceNum(256);
    core->setBank(4);  // strings and pads: long, layered notes
    core->setProgram(20);
    if (state.range(1) == 0) {
        core->GetInstrument()->Effects().setParameterValue(CVpfx::kUnitSection, 0, 0, 0);
        core->GetInstrument()->Effects().setParameterValue(CVpfx::kUnitSection, 1, 0, 0);
    }
    std::vector<float> buffers(4 * kBlock);
    float* outs[4] = {&buffers[0], &buffers[kBlock], &buffers[2 * kBlock], &buffers[3 * kBlock]};
    vst->processReplacing(nullptr, outs, kBlock);
    const int notes = static_cast<int>(state.range(0));
    for (int n = 0; n < notes; ++n)
        core->processMidiEvent(0x90, KeyOf(n, state.range(2) != 0), 100, 0);
    for (int i = 0; i < 40; ++i)
        vst->processReplacing(nullptr, outs, kBlock);
    int lanes = 0;
    for (int l = 0; l < 256; ++l)
        lanes += core->GetInstrument()->Engine().LaneActive(l) ? 1 : 0;
    for (auto _ : state) {
        vst->processReplacing(nullptr, outs, kBlock);
        benchmark::DoNotOptimize(buffers.data());
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
    state.counters["lanes"] = lanes;
    state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
    state.counters["core_percent"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Microseconds of CPU per lane per 512-frame block.
    state.counters["us_per_lane"] = benchmark::Counter(static_cast<double>(state.iterations()) * lanes / 1e6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    delete vst;
}
BENCHMARK(PluginLoad)
    ->ArgNames({"notes", "fx", "spread"})
    ->ArgsProduct({{8, 16, 32, 48, 64}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same notes on the instrument alone (engine and effect section, no VST
// object or rate converter) in 32-sample engine blocks: set beside PluginLoad,
// it tells the plug-in layer's share of the cost per lane. "core_percent" is
// the share of one core in real time in both.
void InstrumentLoad(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    constexpr int kEngineBlock = 32;
    auto core = std::make_unique<CVPCore>();
    core->setVoiceNum(256);
    core->setBank(4);
    core->setProgram(20);
    if (state.range(1) == 0) {
        core->GetInstrument()->Effects().setParameterValue(CVpfx::kUnitSection, 0, 0, 0);
        core->GetInstrument()->Effects().setParameterValue(CVpfx::kUnitSection, 1, 0, 0);
    }
    float buffers[4][kEngineBlock];
    float* outs[4] = {buffers[0], buffers[1], buffers[2], buffers[3]};
    core->processReplacing(nullptr, outs, kEngineBlock);
    const int notes = static_cast<int>(state.range(0));
    for (int n = 0; n < notes; ++n)
        core->processMidiEvent(0x90, KeyOf(n, state.range(2) != 0), 100, 0);
    // As long as PluginLoad's 40 host blocks of 512 frames at 44.1 kHz.
    for (int i = 0; i < 454; ++i)
        core->processReplacing(nullptr, outs, kEngineBlock);
    int lanes = 0;
    for (int l = 0; l < 256; ++l)
        lanes += core->GetInstrument()->Engine().LaneActive(l) ? 1 : 0;
    for (auto _ : state) {
        core->processReplacing(nullptr, outs, kEngineBlock);
        benchmark::DoNotOptimize(buffers[0][0]);
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kEngineBlock / 31250.0;
    state.counters["lanes"] = lanes;
    state.counters["core_percent"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(InstrumentLoad)
    ->ArgNames({"notes", "fx", "spread"})
    ->ArgsProduct({{8, 16, 32, 48, 64}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// All 256 lanes on each vector path of the voice render ("avx2" 0: SSE2).
void PluginLoadKernel(benchmark::State& state)
{
    const CVoiceRender::Kernel was = CVoiceRender::ActiveKernel();
    if (!CVoiceRender::UseKernel(state.range(2) != 0 ? CVoiceRender::Kernel::Avx2 : CVoiceRender::Kernel::Sse2)) {
        state.SkipWithError("no AVX2 on this CPU");
        return;
    }
    PluginLoad(state);
    CVoiceRender::UseKernel(was);
}
BENCHMARK(PluginLoadKernel)
    ->ArgNames({"notes", "fx", "avx2"})
    ->ArgsProduct({{64}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
