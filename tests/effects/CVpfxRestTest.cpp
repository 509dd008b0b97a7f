// A section that rests on silence gives, block for block and bit for bit,
// what one that runs its effects all the time gives: random bursts, silences
// of random lengths, and parameter, modulation-source, footswitch, level and
// type changes landing while it rests.
#include "effects/CVpfx.h"
#include "effects/CVpfxDsp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr int kBlock = 32;

std::uint32_t Bits(float x)
{
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

struct Section {
    CVpfx fx;
    float out[4][kBlock] = {};
    float* o[4] = {out[0], out[1], out[2], out[3]};
};

struct RestCase {
    int type;
    // Whether it must come to rest between these bursts.
    bool mustRest;
};

class SectionRest : public ::testing::TestWithParam<RestCase> {};

TEST_P(SectionRest, RestingSectionMatchesTheAlwaysRunningOne)
{
    const int type = GetParam().type;
    Section resting;
    Section reference;
    reference.fx.setIdleSkipping(false);
    std::mt19937 rng(static_cast<unsigned>(1000 + type));
    std::uniform_real_distribution<float> noise(-0.8f, 0.8f);
    std::uniform_int_distribution<int> anyParam(20, CVpfx::kEffectParams - 1);
    std::uniform_int_distribution<int> anyValue(0, 127);
    auto both = [&](const auto& f) {
        f(resting.fx);
        f(reference.fx);
    };
    both([&](CVpfx& fx) {
        fx.setParameterValue(CVpfx::kUnitSection, 2, type % 2, 0);
        fx.setParameterValue(CVpfx::kUnitSection, 0, type, 0);
        fx.setParameterValue(CVpfx::kUnitSection, 1, type == 0 ? 0 : 21, 0);
    });
    float bus[4][kBlock];
    float* in[4] = {bus[0], bus[1], bus[2], bus[3]};
    long restingBlocks = 0;
    for (int round = 0; round < 60; ++round) {
        // A burst of a few blocks, then silence of 0 to about 3 seconds.
        const int burst = std::uniform_int_distribution<int>(0, 40)(rng);
        const int silence = std::uniform_int_distribution<int>(0, 3000)(rng);
        const int changeAt = std::uniform_int_distribution<int>(0, silence)(rng);
        const int change = std::uniform_int_distribution<int>(0, 6)(rng);
        for (int b = 0; b < burst + silence; ++b) {
            const bool sounding = b < burst;
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < kBlock; ++i)
                    bus[c][i] = sounding ? noise(rng) : 0.0f;
            if (b == burst + changeAt) {
                const int param = anyParam(rng);
                const int value = anyValue(rng);
                both([&](CVpfx& fx) {
                    switch (change) {
                    case 0: fx.setParameterValue(CVpfx::kUnitFx1, param, value, 0); break;
                    case 1: fx.setModSourceValue(1 + value % 14, static_cast<float>(value) / 127.0f, 3); break;
                    case 2: fx.setParameterValue(CVpfx::kUnitSection, 12, value % 2, 0); break;
                    case 3: fx.setMasterLevel(static_cast<float>(value) / 127.0f, 5); break;
                    case 4: fx.setModSourceValue(2, 0.0f, 0); break;  // most often the value it holds
                    case 5: fx.reset(); break;
                    default: fx.setParameterValue(CVpfx::kUnitSection, 1, value % 2 == 0 ? 0 : 22, 0); break;
                    }
                });
            }
            // Each instance gets its own copy: effects may write their inputs.
            float copy[4][kBlock];
            std::memcpy(copy, bus, sizeof copy);
            float* inCopy[4] = {copy[0], copy[1], copy[2], copy[3]};
            resting.fx.processReplacing(in, resting.o, kBlock);
            reference.fx.processReplacing(inCopy, reference.o, kBlock);
            restingBlocks += resting.fx.isResting() ? 1 : 0;
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < kBlock; ++i)
                    ASSERT_EQ(Bits(resting.out[c][i]), Bits(reference.out[c][i]))
                        << "type " << type << " round " << round << " block " << b << " output " << c << " frame " << i;
        }
    }
    if (GetParam().mustRest) {
        EXPECT_GT(restingBlocks, 1000) << "type " << type;
    }
}

// No effect, the reverbs, early reflections, the fixed and multi-tap delays,
// the choruses and the delays with distortion: the types that know their state.
INSTANTIATE_TEST_SUITE_P(Types, SectionRest,
                         ::testing::Values(RestCase{0, true}, RestCase{1, true}, RestCase{2, true}, RestCase{5, true},
                                           RestCase{9, true}, RestCase{10, true}, RestCase{12, true}, RestCase{15, true},
                                           RestCase{16, true}, RestCase{17, true}, RestCase{18, true}, RestCase{20, true},
                                           RestCase{21, true}, RestCase{22, true}, RestCase{23, true},
                                           RestCase{43, true}, RestCase{44, true}),
                         [](const ::testing::TestParamInfo<RestCase>& info) { return "Type" + std::to_string(info.param.type); });

struct TailCase {
    int type;
    // Every own parameter at its top but HF Damping at 0 (longest decay,
    // +12 dB shelves); else the defaults.
    bool top;
};

class TailEnd : public ::testing::TestWithParam<TailCase> {};

// A loud burst, then silence: the tail rings out to exact zeros and the
// section rests, with the same bits as the always-running section; what is
// cut short is far below hearing. Long decay, no damping and +12 dB shelves give
// the largest residues.
TEST_P(TailEnd, TailRingsOutToExactZeroAndRests)
{
    const TailCase tc = GetParam();
    Section resting;
    Section reference;
    reference.fx.setIdleSkipping(false);
    for (CVpfx* fx : {&resting.fx, &reference.fx}) {
        fx->setParameterValue(CVpfx::kUnitSection, 2, CVpfx::kSeries, 0);
        fx->setParameterValue(CVpfx::kUnitSection, 0, tc.type, 0);
        fx->setParameterValue(CVpfx::kUnitSection, 1, 0, 0);
    }
    float bus[4][kBlock] = {};
    float* in[4] = {bus[0], bus[1], bus[2], bus[3]};
    auto block = [&] {
        float copy[4][kBlock];
        std::memcpy(copy, bus, sizeof copy);
        float* inCopy[4] = {copy[0], copy[1], copy[2], copy[3]};
        resting.fx.processReplacing(in, resting.o, kBlock);
        reference.fx.processReplacing(inCopy, reference.o, kBlock);
    };
    for (int b = 0; b < 200; ++b)  // the switch to the type
        block();
    for (CVpfx* fx : {&resting.fx, &reference.fx}) {
        if (tc.top)
            for (int p = 20; p < CVpfx::kEffectParams; ++p)
                fx->setParameter(CVpfx::kSectionParams + p, p == 23 ? 0.0f : 1.0f);
    }
    std::mt19937 rng(static_cast<unsigned>(tc.type));
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    constexpr long kBlocksPerSecond = 31250 / kBlock;
    float held[4] = {};     // each output's value so far
    float lastStep = 0.0f;  // the last change of an output
    long settledFrom = 0;
    long restFrom = -1;
    for (long b = 0; b < 120 * kBlocksPerSecond; ++b) {
        const bool sounding = b < kBlocksPerSecond;
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < kBlock; ++i)
                bus[c][i] = sounding ? noise(rng) : 0.0f;
        block();
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < kBlock; ++i) {
                ASSERT_EQ(Bits(resting.out[c][i]), Bits(reference.out[c][i])) << "block " << b << " output " << c;
                if (Bits(reference.out[c][i]) != Bits(held[c])) {
                    lastStep = std::fabs(reference.out[c][i] - held[c]);
                    held[c] = reference.out[c][i];
                    settledFrom = b + 1;
                }
            }
        restFrom = resting.fx.isResting() ? (restFrom < 0 ? b : restFrom) : -1;
        if (restFrom >= 0 && b > restFrom + 10 * kBlocksPerSecond)
            break;
    }
    ASSERT_GE(restFrom, 0) << "type " << tc.type << ": the section never rested";
    EXPECT_LE(restFrom - settledFrom, kBlocksPerSecond) << "type " << tc.type;
    // -100 dBFS: only what nobody hears is cut short.
    EXPECT_LT(lastStep, 1e-5f) << "type " << tc.type;
    // The delays with distortion hold what their clipper gives for 0 on the
    // right, a tiny constant; everything else ends in +0.
    for (int c = 0; c < 4; ++c) {
        if (tc.type >= 43 && c == 1)
            EXPECT_LT(std::fabs(held[c]), 1e-5f) << "type " << tc.type;
        else
            EXPECT_EQ(Bits(held[c]), 0u) << "type " << tc.type << " output " << c;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TailEnd,
                         ::testing::Values(TailCase{1, false}, TailCase{2, true}, TailCase{3, false}, TailCase{4, true},
                                           TailCase{5, true}, TailCase{6, false}, TailCase{7, true}, TailCase{8, false},
                                           TailCase{9, true}, TailCase{11, false}, TailCase{43, false},
                                           TailCase{44, false}),
                         [](const ::testing::TestParamInfo<TailCase>& info) {
                             return "Type" + std::to_string(info.param.type) + (info.param.top ? "Top" : "");
                         });

}  // namespace
