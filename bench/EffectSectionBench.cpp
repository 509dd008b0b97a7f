// Cost of the effect section per 32-sample engine block, alone and with each
// built effect type in each slot, and the heap one instance's section holds.
#include "effects/CVpfx.h"
#include "effects/CVpfxDsp.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxSectionBlock.h"
#include "effects/FxWorkBlock.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>


namespace {

constexpr int kBlock = 32;

struct Buses {
    float bus[4][kBlock];
    float out[4][kBlock];
    float* in[4];
    float* o[4];
    Buses()
    {
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (int c = 0; c < 4; ++c) {
            for (float& x : bus[c])
                x = noise(rng);
            in[c] = bus[c];
            o[c] = out[c];
        }
    }
};

// Runs blocks until neither slot is switching any more.
void Settle(CVpfx& fx, Buses& b)
{
    for (int i = 0; i < 2000 && (fx.isSwitching(0) || fx.isSwitching(1)); ++i)
        fx.processReplacing(b.in, b.o, kBlock);
}

void BM_SectionBlock(benchmark::State& state)
{
    auto fx = std::make_unique<CVpfx>();
    Buses b;
    fx->setParameterValue(CVpfx::kUnitSection, 2, static_cast<int>(state.range(0)), 0);
    Settle(*fx, b);
    for (auto _ : state) {
        fx->processReplacing(b.in, b.o, kBlock);
        benchmark::DoNotOptimize(b.out[0][kBlock - 1]);
    }
    state.SetLabel(state.range(0) == 0 ? "PARALLEL, No Effect" : "SERIES, No Effect");
}
BENCHMARK(BM_SectionBlock)->Arg(0)->Arg(1);

// Args: effect type, slot.
void BM_SectionWithType(benchmark::State& state)
{
    const int type = static_cast<int>(state.range(0));
    const int slot = static_cast<int>(state.range(1));
    auto fx = std::make_unique<CVpfx>();
    Buses b;
    fx->setParameterValue(CVpfx::kUnitSection, slot, type, 0);
    Settle(*fx, b);
    for (auto _ : state) {
        fx->processReplacing(b.in, b.o, kBlock);
        benchmark::DoNotOptimize(b.out[0][kBlock - 1]);
    }
    state.SetLabel(fx->currentEffect(slot).effectName());
}

void TypeArgs(benchmark::internal::Benchmark* b)
{
    for (int type = 0; type < CVpfx::kEffectTypes; ++type)
        for (int slot = 0; slot < 2; ++slot)
            b->Args({type, slot});
}
BENCHMARK(BM_SectionWithType)->Apply(TypeArgs);

// The costliest pair: "Stereo vocoder - delay 2" in FX1 with "Large hall
// reverb" in FX2. Arg: routing.
void BM_SectionWorstPair(benchmark::State& state)
{
    auto fx = std::make_unique<CVpfx>();
    Buses b;
    fx->setParameterValue(CVpfx::kUnitSection, 2, static_cast<int>(state.range(0)), 0);
    fx->setParameterValue(CVpfx::kUnitSection, 0, 55, 0);
    fx->setParameterValue(CVpfx::kUnitSection, 1, 3, 0);
    Settle(*fx, b);
    for (auto _ : state) {
        fx->processReplacing(b.in, b.o, kBlock);
        benchmark::DoNotOptimize(b.out[0][kBlock - 1]);
    }
    state.SetLabel(state.range(0) == 0 ? "PARALLEL, 55 + 3" : "SERIES, 55 + 3");
}
BENCHMARK(BM_SectionWorstPair)->Arg(0)->Arg(1);

// One switch: select, fade and install (stand-in types finish in one block).
void BM_TypeSwitch(benchmark::State& state)
{
    auto fx = std::make_unique<CVpfx>();
    Buses b;
    int type = 0;
    for (auto _ : state) {
        type = (type + 1) % 10;
        fx->setParameterValue(CVpfx::kUnitSection, 0, type, 0);
        Settle(*fx, b);
    }
}
BENCHMARK(BM_TypeSwitch);

#if defined(__GLIBC__)
using benchsupport::HeapInUse;

// Heap held by one section, and by the same pool with an 8,192-event queue
// per effect object instead of one per slot.
void BM_SectionMemory(benchmark::State& state)
{
    std::size_t shared = 0;
    std::size_t perObject = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto fx = std::make_unique<CVpfx>();
        shared = HeapInUse() - before;
        fx.reset();

        const std::size_t start = HeapInUse();
        {
            auto section = std::make_unique<FxSectionBlock>();
            FxEventQueue queue(CVpfx::kQueueCapacity);
            std::vector<std::unique_ptr<CVpfxDsp>> pool;
            FxWorkBlock* blocks[2] = {AllocFxWorkBlock(), AllocFxWorkBlock()};
            for (int s = 0; s < 2; ++s)
                for (int t = 0; t < CVpfx::kEffectTypes; ++t)
                    pool.emplace_back(CreateFxEffectDsp(s == 1 && t >= 54 ? 0 : t, blocks[s], nullptr));
            perObject = HeapInUse() - start;
            pool.clear();
            FreeFxWorkBlock(blocks[0]);
            FreeFxWorkBlock(blocks[1]);
        }
    }
    state.counters["section_bytes"] = static_cast<double>(shared);
    state.counters["queue_per_object_bytes"] = static_cast<double>(perObject);
}
BENCHMARK(BM_SectionMemory)->Iterations(1);
#endif

}  // namespace
