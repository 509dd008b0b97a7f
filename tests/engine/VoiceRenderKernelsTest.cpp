// The two vector paths of the voice render's runs of samples (SSE2, AVX2) and
// the plain render one sample at a time, from the same random lane states:
// every lane of all 64 blocks, with positions at the last readable samples,
// parked or outside the data, fractions just below 1, loops of one or two
// samples and seams within a step, one-shots ending, broken increments, wave
// sequences, hard sync within a block, settled and moving ramps, and groups
// of odd block counts. Buses and the final lane state must agree bit for bit.
#include "CVoiceEngine.h"
#include "CVoiceRender.h"
#include "RenderKernelScope.h"
#include "VoiceBlock.h"
#include "VoiceEngineTestRig.h"
#include "WaveRomLayout.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Kernel = CVoiceRender::Kernel;

class LaneScrambler {
public:
    explicit LaneScrambler(unsigned seed) : rng(seed) {}

    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
    float Real(float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng); }
    bool Chance(int percent) { return Int(0, 99) < percent; }

    // A ramp: settled at its target, or moving either way (step 0 now and then).
    void Ramp(float& value, float& step, float& target, float low, float high, bool settled)
    {
        target = Real(low, high);
        if (settled) {
            value = target;
            step = Chance(50) ? 0.0f : (Chance(50) ? 1e-3f : -1e-3f);
            return;
        }
        value = Real(low, high);
        step = Chance(15) ? 0.0f : Real(-(high - low) / 50.0f, (high - low) / 50.0f);
    }

    // `broken`: the increment may be negative, NaN or huge. A block with such
    // a lane takes the scalar path on every sample, so few blocks have them.
    void Oscillator(VoiceRenderLanes& r, int o, int j, bool broken)
    {
        constexpr std::int32_t kLastReadable = waverom::kSampleCount - 3;
        std::int32_t pos = Int(0, kLastReadable);
        switch (Int(0, 9)) {
        case 0: pos = kLastReadable - Int(0, 4); break;                       // the last readable samples
        case 1: pos = waverom::kSampleCount - Int(0, 2); break;               // past them
        case 2: pos = waverom::kParkPosition; break;
        case 3: pos = -Int(1, 100); break;
        default: break;
        }
        r.oscPosition[o][j] = pos;
        r.oscFraction[o][j] = Chance(20) ? std::nextafter(1.0f, 0.0f) : (Chance(10) ? 0.0f : Real(0.0f, 1.0f));
        float increment = Chance(10) ? 0.0f : Real(0.0f, 3.0f);
        switch (Int(0, 19)) {
        case 0: increment = broken ? -0.5f : increment; break;
        case 1: increment = broken ? std::numeric_limits<float>::quiet_NaN() : increment; break;
        case 2: increment = broken ? 3e6f : increment; break;
        case 3: increment = Real(5.0f, 8.0f); break;
        default: break;
        }
        r.oscIncrement[o][j] = increment;
        // The end lies a few steps ahead (or behind); loops of every length, down to none.
        const std::int32_t end = pos == waverom::kParkPosition ? pos : pos + Int(-2, 60);
        r.oscEnd[o][j] = end;
        r.oscLoopStart[o][j] = end - (Chance(5) ? Int(-1, 2) : Int(3, 200));
        r.oscLoop[o][j] = Chance(70) ? 1 : 0;
        Ramp(r.oscLevelValue[o][j], r.oscLevelStep[o][j], r.oscLevelTarget[o][j], 0.0f, 1.0f, Chance(50));
        r.oscStepLevel[o][j] = Real(0.0f, 1.0f);
        Ramp(r.oscGainValue[o][j], r.oscGainStep[o][j], r.oscGainTarget[o][j], 0.0f, 1.0f, Chance(50));
    }

    // Every lane of the block; `settledFilters`: pole, compensation and amplifier stand still.
    void Block(VoiceBlock& block, int b, bool settledFilters)
    {
        block.activeMask = static_cast<std::uint32_t>(Chance(10) ? 0 : Int(1, 15));
        VoiceRenderLanes& r = block.render;
        VoiceControlLanes& c = block.control;
        const bool broken = Chance(8);
        const bool waveSequence = Chance(10);
        for (int j = 0; j < 4; ++j) {
            CVoiceRender::ResetLane(r, j);
            Oscillator(r, 0, j, broken);
            Oscillator(r, 1, j, broken);
            r.crossfadeMode[j] = waveSequence && Chance(50) ? 1 : 0;
            Ramp(r.crossfadeValue[j], r.crossfadeStep[j], r.crossfadeTarget[j], 0.0f, 1.0f, Chance(50));
            Ramp(r.poleValue[j], r.poleStep[j], r.poleTarget[j], 0.0f, 0.99f, settledFilters);
            Ramp(r.compValue[j], r.compStep[j], r.compTarget[j], 0.0f, 0.9f, settledFilters);
            Ramp(r.ampValue[j], r.ampStep[j], r.ampTarget[j], 0.0f, 1.0f, settledFilters);
            Ramp(r.env1Value[j], r.env1Step[j], r.env1Target[j], 0.0f, 1.0f, Chance(50));
            r.filterY1[j] = Real(-3000.0f, 3000.0f);
            r.filterY2[j] = Real(-3000.0f, 3000.0f);
            r.filterY3[j] = Real(-3000.0f, 3000.0f);
            r.filterY4[j] = Real(-3000.0f, 3000.0f);
            r.filterComp[j] = Real(-3000.0f, 3000.0f);
            r.exciterPrev[j] = Real(-3000.0f, 3000.0f);
            r.exciterDiff[j] = Real(-100.0f, 100.0f);
            r.inputGain[j] = Real(0.0f, 2.0f);
            r.resonanceGain[j] = Real(0.0f, 4.0f);
            r.exciterAmount[j] = Real(0.0f, 2.0f);
            r.panA[j] = Real(-1.0f, 1.0f);
            r.panB[j] = Real(-1.0f, 1.0f);
            r.busC[j] = Chance(50) ? 1 : 0;
            r.busD[j] = Chance(50) ? 1 : 0;
            // Hard sync only within the block: runs of samples never meet a
            // restart of another block's lane.
            c.firstLane[j] = j == 0 ? 1 : 0;
            c.hardSync[j] = j == 0 && Chance(50) ? 1 : 0;
            c.lanesPerNote[j] = 4;
            for (int p = 0; p < 4; ++p)
                c.partner[p][j] = p == 0 ? -1 : 4 * b + p;
        }
    }

private:
    std::mt19937 rng;
};

using Buses = std::array<std::vector<float>, 4>;

struct Outcome {
    Buses buses;
    std::vector<VoiceBlock> blocks;
};

// Runs of these lengths, one after another.
constexpr int kRuns[] = {32, 1, 7, 17, 32, 3, 32, 25, 8, 32};

int TotalFrames()
{
    int n = 0;
    for (int run : kRuns)
        n += run;
    return n;
}

Outcome Snapshot(const CVoiceEngine& engine, Buses buses)
{
    Outcome out{std::move(buses), {}};
    for (int b = 0; b < CVoiceEngine::kBlocks; ++b)
        out.blocks.push_back(*engine.blocks[b]);
    return out;
}

void Restore(CVoiceEngine& engine, const std::vector<VoiceBlock>& blocks)
{
    for (int b = 0; b < CVoiceEngine::kBlocks; ++b)
        *engine.blocks[b] = blocks[b];
    engine.soundingBlocks = ~std::uint64_t{0};
}

Outcome RenderRuns(CVoiceEngine& engine)
{
    Buses buses;
    for (auto& bus : buses)
        bus.assign(static_cast<std::size_t>(TotalFrames()), 0.0f);
    float* outputs[4] = {buses[0].data(), buses[1].data(), buses[2].data(), buses[3].data()};
    int offset = 0;
    for (int run : kRuns) {
        CVoiceRender::RenderStretch(engine, outputs, offset, run);
        offset += run;
    }
    return Snapshot(engine, std::move(buses));
}

Outcome RenderPlain(CVoiceEngine& engine)
{
    Buses buses;
    for (int i = 0; i < TotalFrames(); ++i) {
        CVoiceRender::RenderVoicesPlain(engine);
        for (int k = 0; k < 4; ++k)
            buses[k].push_back(engine.busSum[k]);
    }
    return Snapshot(engine, std::move(buses));
}

// "" when both agree bit for bit, else where they first differ.
std::string Difference(const Outcome& a, const Outcome& b)
{
    for (int k = 0; k < 4; ++k)
        for (std::size_t i = 0; i < a.buses[k].size(); ++i)
            if (std::memcmp(&a.buses[k][i], &b.buses[k][i], sizeof(float)) != 0)
                return "bus " + std::to_string(k) + " sample " + std::to_string(i) + ": " +
                       std::to_string(a.buses[k][i]) + " vs " + std::to_string(b.buses[k][i]);
    for (int block = 0; block < CVoiceEngine::kBlocks; ++block) {
        const VoiceBlock& x = a.blocks[block];
        const VoiceBlock& y = b.blocks[block];
        if (x.activeMask != y.activeMask)
            return "active lanes of block " + std::to_string(block);
        if (std::memcmp(&x.render, &y.render, sizeof(VoiceRenderLanes)) != 0)
            return "lane state of block " + std::to_string(block);
    }
    return "";
}

class VoiceRenderKernels : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override { folder.InstallGenerated(); }
    WaveRomTestFolder folder;
};

TEST_P(VoiceRenderKernels, BothPathsAndThePlainRenderAgreeOnRandomLaneStates)
{
    VoiceEngineRig rig;
    CVoiceEngine& engine = *rig.engine;
    ASSERT_TRUE(engine.HasWaveRom());
    engine.SetVoiceCount(CVoiceEngine::kMaxLanes);
    LaneScrambler scramble(GetParam());
    // Every other seed leaves the filters' ramps still, for the path that skips them.
    const bool settledFilters = GetParam() % 2 == 0;
    for (int b = 0; b < CVoiceEngine::kBlocks; ++b)
        scramble.Block(*engine.blocks[b], b, settledFilters);
    const Outcome start = Snapshot(engine, {});

    Restore(engine, start.blocks);
    const Outcome plain = RenderPlain(engine);
    Outcome paths[2];
    const Kernel kernels[2] = {Kernel::Sse2, Kernel::Avx2};
    bool avx2 = true;
    for (int k = 0; k < 2 && avx2; ++k) {
        const RenderKernelScope kernel(kernels[k]);
        if (kernel.RefusedForThisCpu()) {
            avx2 = false;
            break;
        }
        Restore(engine, start.blocks);
        paths[k] = RenderRuns(engine);
    }
    if (avx2) {
        EXPECT_EQ(Difference(paths[0], paths[1]), "") << "SSE2 and AVX2";
    }
    EXPECT_EQ(Difference(paths[0], plain), "") << "SSE2 and the plain render";
    float peak = 0.0f;
    for (const auto& bus : plain.buses)
        for (float x : bus)
            peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 1e-3f) << "the lanes must sound";
}

INSTANTIATE_TEST_SUITE_P(Seeds, VoiceRenderKernels, ::testing::Range(1u, 9u));

}  // namespace
