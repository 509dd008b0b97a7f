// Every chorus, flanger and chorus/flanger-delay type driven through the
// whole section, in both slots and both routings: full-scale noise, then
// silence. The outputs stay finite and in [-1, 1], the tail and the work
// memory hold no denormal number, and nothing allocates. A footswitch that
// keeps changing while a slot switches to or from one of these types never
// holds the switch up. And the modulated rate never runs backwards.
#include "EffectRig.h"
#include "SectionRig.h"
#include "effects/CVpfx024Dsp.h"
#include "effects/CVpfxDLYDsp.h"
#include "effects/CVpfxFIXDLY2Dsp.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"
#include "effects/FxWorkBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>

namespace {

constexpr long kRate = 31250;
constexpr long kSecondBlocks = kRate / SectionRig::kBlock + 1;
constexpr long kRingFloats = 4 * 16384;  // the largest ring of these families

bool IsSubnormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }

class ModulatedFamilyInTheSection : public ::testing::TestWithParam<int> {};

TEST_P(ModulatedFamilyInTheSection, NoiseThenSilenceInEverySlotAndRouting)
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
            // feedback and depth, longest times, +12 dB shelves), the
            // footswitch on so that nothing is switched off.
            const CVpfxDsp& fx = r.fx.currentEffect(slot);
            for (int i = 20; i < CVpfxDsp::kParamCount; ++i)
                r.fx.setParameterValue(slot, i, fx.normalizedToValue(i, 1.0f), 0);
            r.section(12, 1);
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
            long inMemory = 0;
            const FxWorkBlock& b = *r.fx.currentEffect(slot).workBlock();
            for (long i = 0; i < kRingFloats; ++i)
                inMemory += IsSubnormal(b.delay[i]);
            EXPECT_EQ(inMemory, 0) << where;
            EXPECT_EQ(r.allocations, 0) << where;
        }
}

INSTANTIATE_TEST_SUITE_P(Types, ModulatedFamilyInTheSection, ::testing::Values(21, 22, 23, 24, 25, 26, 27, 37, 38, 41, 42),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// The harmonic chorus raises its wet level on the footswitch; the others
// change their levels. A footswitch toggled on every block while a slot
// switches between these types and others never stops the fade.
TEST(ModulatedFamilies, FootswitchDuringATypeSwitchNeverBlocksIt)
{
    const int pairs[][2] = {{24, 21}, {21, 24}, {25, 37}, {41, 24}, {38, 0}, {24, 42}};
    for (const auto& p : pairs)
        for (int slot = 0; slot < 2; ++slot) {
            SectionRig r;
            r.section(slot, p[0]);
            r.settle();
            // Footswitch enabled: the rule of each type now follows the switch.
            const int enable = p[0] == 24 ? 20 : (p[0] == 37 || p[0] == 38 ? 26 : 21);
            r.fx.setParameterValue(slot, enable, 1, 0);
            r.section(slot, p[1]);
            int blocks = 0;
            for (; blocks < 4000 && r.fx.isSwitching(slot); ++blocks) {
                r.section(12, blocks & 1);
                r.constant(1, 0.5f, -0.5f, 0.25f, -0.25f);
            }
            EXPECT_FALSE(r.fx.isSwitching(slot)) << p[0] << " to " << p[1] << " slot " << slot;
            EXPECT_EQ(r.fx.currentEffect(slot).effectType(), p[1]);
        }
}

// Rate 1 with the rate route at its full negative amount and its source at
// the top: the increment (or the flanger's step) stops at 0, never below.
TEST(ModulatedFamilies, FullNegativeRateModulationNeverRunsBackwards)
{
    for (int type : {21, 22, 23, 24, 25, 26, 27}) {
        std::unique_ptr<CVpfxDsp> fx(CreateFxEffectDsp(type, nullptr, nullptr));
        EffectRig rig(*fx);
        rig.install(100);
        const int rate = type == 24 ? 23 : 25;
        rig.set(type >= 25 ? 23 : rate, 1);
        rig.set(8, 1);
        rig.set(9, -15);
        rig.set(10, 127);
        rig.runSilence(64);
        std::int32_t increment = -1;
        if (auto* c = dynamic_cast<CVpfxDLYDsp*>(fx.get()))
            increment = c->state().increment;
        else if (auto* h = dynamic_cast<CVpfx024Dsp*>(fx.get()))
            increment = h->state().increment;
        else if (auto* f = dynamic_cast<CVpfxFIXDLY2Dsp*>(fx.get()))
            increment = f->state().step;
        EXPECT_EQ(increment, 0) << type;
    }
}

}  // namespace
