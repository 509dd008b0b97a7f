// A whole instance (VST object, rate converter, instrument, effect section)
// with no sounding voice, as a host drives it: the default program, 512-frame
// host blocks at 44.1, 96 and 192 kHz with 32 or 256 lanes. "core_percent" is
// the share of one core the instance costs in real time. The same with the
// skipping of resting stages turned off shows what the rest saves; "tail" 1
// plays a chord into a hall reverb and a chorus first and waits out the tail.
#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "effects/CVpfx.h"
#include "engine/CVpHost.h"
#include "plugin/CFsConverter.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <vector>

namespace {

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
}

void PluginIdle(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    const float rate = static_cast<float>(state.range(0));
    const int lanes = static_cast<int>(state.range(1));
    const bool skipping = state.range(2) != 0;
    const bool tail = state.range(3) != 0;
    constexpr int kBlock = 512;
    auto* core = new CVPCore();
    auto* vst = new CVPVst(&Callback, core);
    vst->Setup();
    core->SetVst(vst);
    vst->setSampleRate(rate);
    vst->setBlockSize(kBlock);
    vst->resume();
    core->setVoiceNum(lanes);
    vst->Converter()->SetIdleSkipping(skipping);
    core->GetInstrument()->Effects().setIdleSkipping(skipping);
    core->GetInstrument()->Engine().idleSkipping = skipping;
    std::vector<float> buffers(4 * kBlock);
    float* outs[4] = {&buffers[0], &buffers[kBlock], &buffers[2 * kBlock], &buffers[3 * kBlock]};
    auto render = [&](float seconds) {
        for (int done = 0; done < static_cast<int>(seconds * rate); done += kBlock)
            vst->processReplacing(nullptr, outs, kBlock);
    };
    if (tail) {
        CVpfx& fx = core->GetInstrument()->Effects();
        fx.setParameterValue(CVpfx::kUnitSection, 2, CVpfx::kSeries, 0);
        fx.setParameterValue(CVpfx::kUnitSection, 0, 2, 0);   // medium hall
        fx.setParameterValue(CVpfx::kUnitSection, 1, 21, 0);  // chorus
        render(0.5f);
        for (int key : {48, 55, 60, 64})
            core->processMidiEvent(0x90, key, 110, 0);
        render(1.0f);
        for (int key : {48, 55, 60, 64})
            core->processMidiEvent(0x80, key, 0, 0);
        render(20.0f);
    }
    // Ten seconds first: every tail and every smoothed level has settled.
    render(10.0f);
    for (auto _ : state) {
        vst->processReplacing(nullptr, outs, kBlock);
        benchmark::DoNotOptimize(buffers.data());
    }
    const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / rate;
    // Invert(audio seconds / 100 per second) = 100 x CPU seconds per audio second.
    state.counters["core_percent"] =
        benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resting"] = core->GetInstrument()->Effects().isResting() ? 1 : 0;
    delete vst;  // the core with it
}
BENCHMARK(PluginIdle)
    ->ArgNames({"rate", "lanes", "skip", "tail"})
    ->ArgsProduct({{44100, 96000, 192000}, {32, 256}, {1, 0}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
