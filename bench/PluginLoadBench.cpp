// The whole plug-in (VST object, rate converter, instrument, both effect
// slots) at 44.1 kHz in 512-frame host blocks with a growing number of
// sounding lanes: layered notes of a factory pad. "x_realtime" is audio time
// per CPU time and "us_per_lane" the block's cost divided by the lanes, so
// the cost per lane can be followed as the lanes grow. "fx" 0 empties both
// effect slots, to tell the effects' share (and their memory traffic) apart.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "effects/CVpfx.h"
#include "engine/CVoiceRender.h"
#include "engine/CVpHost.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <vector>

namespace {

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
        core->processMidiEvent(0x90, 30 + n % 70, 100, 0);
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
    // Microseconds of CPU per lane per 512-frame block.
    state.counters["us_per_lane"] = benchmark::Counter(static_cast<double>(state.iterations()) * lanes / 1e6,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    delete vst;
}
BENCHMARK(PluginLoad)
    ->ArgNames({"notes", "fx"})
    ->ArgsProduct({{8, 16, 32, 48, 64}, {1, 0}})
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
