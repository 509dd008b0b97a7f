// Cost of the effect section per 32-sample engine block, alone and with each
// built effect type in each slot, and the heap one instance's section holds.
#include "effects/CVpfx.h"
#include "effects/CVpfxDsp.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxSectionBlock.h"
#include "effects/FxWorkBlock.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <random>
#include <string>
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

// The costliest pair, found by measurement: every type is timed alone in each
// slot, then every pairing of the costliest few of each slot is timed, and the
// slowest pairing is the one benchmarked. Costs are processor time, the least
// of several runs, so a busy machine does not crown a cheap type.
struct Pair {
    int fx1 = 0;
    int fx2 = 0;
};

double SecondsPerBlock(CVpfx& fx, Buses& b)
{
    constexpr int kWarm = 64, kBlocks = 512, kRuns = 7;
    for (int i = 0; i < kWarm; ++i)
        fx.processReplacing(b.in, b.o, kBlock);
    double best = 1e9;
    for (int run = 0; run < kRuns; ++run) {
        const std::clock_t start = std::clock();
        for (int i = 0; i < kBlocks; ++i)
            fx.processReplacing(b.in, b.o, kBlock);
        benchmark::DoNotOptimize(b.out[0][kBlock - 1]);
        const double took = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        best = std::min(best, took / kBlocks);
    }
    return best;
}

double PairCost(CVpfx& fx, Buses& b, int fx1, int fx2)
{
    fx.setParameterValue(CVpfx::kUnitSection, 0, fx1, 0);
    fx.setParameterValue(CVpfx::kUnitSection, 1, fx2, 0);
    Settle(fx, b);
    return SecondsPerBlock(fx, b);
}

Pair MeasureWorstPair(int routing)
{
    constexpr int kFinalists = 6;
    auto fx = std::make_unique<CVpfx>();
    Buses b;
    fx->setParameterValue(CVpfx::kUnitSection, 2, routing, 0);
    Settle(*fx, b);
    std::vector<int> ranked[2];
    for (int slot = 0; slot < 2; ++slot) {
        std::vector<double> cost(CVpfx::kEffectTypes);
        for (int type = 0; type < CVpfx::kEffectTypes; ++type) {
            cost[type] = slot == 0 ? PairCost(*fx, b, type, 0) : PairCost(*fx, b, 0, type);
            ranked[slot].push_back(type);
        }
        std::stable_sort(ranked[slot].begin(), ranked[slot].end(), [&](int x, int y) { return cost[x] > cost[y]; });
        ranked[slot].resize(kFinalists);
    }
    Pair worst;
    double worstCost = -1.0;
    for (int fx1 : ranked[0])
        for (int fx2 : ranked[1]) {
            const double c = PairCost(*fx, b, fx1, fx2);
            if (c > worstCost) {
                worstCost = c;
                worst = {fx1, fx2};
            }
        }
    return worst;
}

// Arg: routing.
void BM_SectionWorstPair(benchmark::State& state)
{
    const int routing = static_cast<int>(state.range(0));
    // Measured once per routing, however often the library calls this.
    static const Pair worst[2] = {MeasureWorstPair(0), MeasureWorstPair(1)};
    const Pair pair = worst[routing];
    auto fx = std::make_unique<CVpfx>();
    Buses b;
    fx->setParameterValue(CVpfx::kUnitSection, 2, routing, 0);
    fx->setParameterValue(CVpfx::kUnitSection, 0, pair.fx1, 0);
    fx->setParameterValue(CVpfx::kUnitSection, 1, pair.fx2, 0);
    Settle(*fx, b);
    for (auto _ : state) {
        fx->processReplacing(b.in, b.o, kBlock);
        benchmark::DoNotOptimize(b.out[0][kBlock - 1]);
    }
    state.counters["fx1_type"] = pair.fx1;
    state.counters["fx2_type"] = pair.fx2;
    state.SetLabel(std::string(routing == 0 ? "PARALLEL, " : "SERIES, ") + std::to_string(pair.fx1) + " " +
                   fx->currentEffect(0).effectName() + " + " + std::to_string(pair.fx2) + " " +
                   fx->currentEffect(1).effectName());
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
