// Every effect type of the reflection, gated-reverb, delay, delay/reverb and tone
// families driven through the whole section, in both slots and both
// routings: full-scale noise, then silence. The outputs stay finite and in
// [-1, 1], the tail and the work memory hold no denormal number, and
// nothing allocates. And in each family the write index wraps through every
// 32-bit value without changing the sound.
#include "EffectRig.h"
#include "SectionRig.h"
#include "effects/CVpfx028Dsp.h"
#include "effects/CVpfx045Dsp.h"
#include "effects/CVpfxDSTDLYDsp.h"
#include "effects/CVpfxERDsp.h"
#include "effects/CVpfxFIXDLY1Dsp.h"
#include "effects/CVpfxKRDsp.h"
#include "effects/CVpfxMTDDsp.h"
#include "effects/CVpfxRVBDLYDsp.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxWorkBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr long kRate = 31250;
constexpr long kSecondBlocks = kRate / SectionRig::kBlock + 1;

bool IsSubnormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }

// The part of the delay memory a type's rings use (the rest is never written).
long UsedFloats(int type)
{
    if (type == 43 || type == 44)
        return CVpfxDSTDLYDsp::kFrames;
    if (type == 28)
        return 4 * CVpfx028Dsp::kCombFrames + 2 * CVpfx028Dsp::kCrossFrames;
    if (type == 45)
        return CVpfx045Dsp::kFrames;
    if (type >= 21 && type <= 38)
        return 0;
    if (type <= 14)
        return CVpfxERDsp::kReflectionRingFloats + CVpfxERDsp::kAllpassRingFloats;
    if (type <= 20)
        return 2 * CVpfxFIXDLY1Dsp::kFrames;
    return CVpfxRVBDLYDsp::kPreFloats + CVpfxRVBDLYDsp::kDiffuserFloats + CVpfxRVBDLYDsp::kCombFloats +
           CVpfxRVBDLYDsp::kDelayFloats;
}

long SubnormalsIn(const FxWorkBlock& b, int type)
{
    long n = 0;
    for (long i = 0; i < UsedFloats(type); ++i)
        n += IsSubnormal(b.delay[i]);
    return n;
}

class EffectFamilyInTheSection : public ::testing::TestWithParam<int> {};

TEST_P(EffectFamilyInTheSection, NoiseThenSilenceInEverySlotAndRouting)
{
    const int type = GetParam();
    for (int routing = 0; routing < 2; ++routing)
        for (int slot = 0; slot < 2; ++slot) {
            SectionRig r;
            r.section(2, routing);
            r.settle();
            r.section(slot, type);
            r.settle();
            ASSERT_EQ(r.fx.currentEffect(slot).effectType(), type);
            // The hardest settings: every own parameter at its top (full
            // feedback, longest times, +12 dB shelves), the gate held open.
            const CVpfxDsp& fx = r.fx.currentEffect(slot);
            for (int i = 20; i < CVpfxDsp::kParamCount; ++i)
                r.fx.setParameterValue(slot, i, fx.normalizedToValue(i, 1.0f), 0);
            if (type == 13 || type == 14)
                r.fx.setParameterValue(slot, 23, 0, 0);
            std::mt19937 rng(static_cast<unsigned>(type * 4 + routing * 2 + slot));
            std::bernoulli_distribution coin(0.5);
            r.run(10 * kSecondBlocks, [&](long, float& a, float& b, float& c, float& d) {
                a = coin(rng) ? 1.0f : -1.0f;
                b = coin(rng) ? 1.0f : -1.0f;
                c = coin(rng) ? 1.0f : -1.0f;
                d = coin(rng) ? 1.0f : -1.0f;
            });
            const std::size_t noiseEnd = r.out[0].size();
            r.silence(10 * kSecondBlocks);
            const std::string where = "type " + std::to_string(type) + " routing " + std::to_string(routing) + " slot " + std::to_string(slot);
            long subnormals = 0;
            double heard = 0.0;
            for (int ch = 0; ch < 4; ++ch)
                for (std::size_t i = 0; i < r.out[ch].size(); ++i) {
                    const float v = r.out[ch][i];
                    ASSERT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0f) << where << " channel " << ch << " at " << i;
                    if (i >= noiseEnd)
                        subnormals += IsSubnormal(v);
                    else
                        heard = std::max(heard, std::fabs(static_cast<double>(v)));
                }
            EXPECT_GT(heard, 0.5) << where;
            EXPECT_EQ(subnormals, 0) << where;
            EXPECT_EQ(SubnormalsIn(*r.fx.currentEffect(slot).workBlock(), type), 0) << where;
            EXPECT_EQ(r.allocations, 0) << where;
        }
}

INSTANTIATE_TEST_SUITE_P(Types, EffectFamilyInTheSection,
                         ::testing::Values(10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 39, 40, 28, 29, 30, 31, 32, 36, 43, 44),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// Stereo and quadrature modulation, delay/phaser.
INSTANTIATE_TEST_SUITE_P(ModulationTypes, EffectFamilyInTheSection, ::testing::Values(34, 35, 45),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

std::uint32_t* WriteIndexOf(CVpfxDsp& fx)
{
    if (auto* e = dynamic_cast<CVpfxERDsp*>(&fx))
        return const_cast<std::uint32_t*>(&e->state().writeIndex);
    if (auto* e = dynamic_cast<CVpfxKRDsp*>(&fx))
        return const_cast<std::uint32_t*>(&e->state().writeIndex);
    if (auto* e = dynamic_cast<CVpfxFIXDLY1Dsp*>(&fx))
        return const_cast<std::uint32_t*>(&e->state().writeIndex);
    if (auto* e = dynamic_cast<CVpfxMTDDsp*>(&fx))
        return const_cast<std::uint32_t*>(&e->state().writeIndex);
    if (auto* e = dynamic_cast<CVpfxRVBDLYDsp*>(&fx))
        return const_cast<std::uint32_t*>(&e->state().writeIndex);
    if (auto* e = dynamic_cast<CVpfx028Dsp*>(&fx))
        return const_cast<std::uint32_t*>(&e->state().writeIndex);
    if (auto* e = dynamic_cast<CVpfxDSTDLYDsp*>(&fx))
        return const_cast<std::uint32_t*>(&e->state().writeIndex);
    return nullptr;
}

// The write index runs down through every 32-bit value; crossing 0 or 2^31
// (hours into a session) changes nothing in the sound.
TEST(EffectFamilies, WriteIndexWrapsWithoutChangingTheSound)
{
    for (int type : {10, 13, 15, 16, 17, 18, 20, 39, 40, 43, 28}) {
        std::vector<float> reference[2];
        for (std::uint32_t start : {0u, 0x80000000u + 777u, 777u, 0xFFFFFFFFu}) {
            std::unique_ptr<CVpfxDsp> fx(CreateFxEffectDsp(type, nullptr, nullptr));
            EffectRig rig(*fx);
            rig.install(100);
            if (type == 13)
                rig.set(23, 0);
            std::uint32_t* index = WriteIndexOf(*fx);
            ASSERT_NE(index, nullptr) << type;
            *index = start;
            std::mt19937 rng(5);
            std::uniform_real_distribution<float> u(-0.5f, 0.5f);
            rig.run(kRate, [&](long i, float& l, float& r) {
                l = i < 2000 ? u(rng) : 0.0f;
                r = i < 2000 ? u(rng) : 0.0f;
            });
            EXPECT_EQ(*index, start - static_cast<std::uint32_t>(rig.sample)) << type << " " << start;
            if (reference[0].empty()) {
                reference[0] = rig.left;
                reference[1] = rig.right;
                continue;
            }
            EXPECT_EQ(rig.left, reference[0]) << type << " " << start;
            EXPECT_EQ(rig.right, reference[1]) << type << " " << start;
        }
    }
}

}  // namespace
