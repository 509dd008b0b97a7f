// Cost of one 32-sample block of each effect type that runs its own
// algorithm, run in place as the section runs FX1 or FX2, with a running tail
// (noise in, every own parameter at its top: longest times and decays, full
// feedback, +12 dB shelves; the gated reverbs' gate held open).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "effects/CVpfxDsp.h"
#include "effects/FxEffectFactory.h"

namespace {

void EffectBlock(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const int channel = 2 * static_cast<int>(state.range(1));  // FX2 runs buses C and D in PARALLEL
    std::unique_ptr<CVpfxDsp> fx(CreateFxEffectDsp(type, nullptr, nullptr));
    fx->attachWorkBlock(fx->workBlock());
    fx->reset();
    fx->reinit();
    for (int i = 2; i < CVpfxDsp::kParamCount; ++i)
        fx->setParameter(i, fx->getParameterDefault(i), 0);
    for (int i = 20; i < CVpfxDsp::kParamCount; ++i)
        fx->setParameter(i, 1.0f, 0);
    if (type == 13 || type == 14)
        fx->setParameter(23, 0.0f, 0);  // threshold 0: the gate stays open
    float buf[8][32] = {};
    float* ch[8];
    for (int c = 0; c < 8; ++c)
        ch[c] = buf[c];
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    float noise[2][4096];
    for (auto& row : noise)
        for (float& v : row)
            v = u(rng);
    unsigned pos = 0;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            buf[channel][i] = noise[0][(pos + i) & 4095u];
            buf[channel + 1][i] = noise[1][(pos + i) & 4095u];
        }
        pos += 32;
        fx->processReplacing(ch, ch, 32, channel);
        fx->clearEvents();
        benchmark::DoNotOptimize(buf[channel][31]);
    }
    state.SetItemsProcessed(state.iterations() * 32);
    state.SetLabel(fx->effectName());
}

void BuiltTypes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "slot"});
    for (int type = 1; type < 56; ++type)
        for (int slot = 0; slot < 2; ++slot)
            b->Args({type, slot});
}

}  // namespace

BENCHMARK(EffectBlock)->Apply(BuiltTypes);
