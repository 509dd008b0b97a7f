// The stereo phasers measured at their outputs: the allpass chain as a pure
// delay at Center 100 without depth, the order of the centre, depth and rate
// updates, the LFO increment with its rate modulation, the inverted right
// sweep, and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfxPHASERDsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double k511 = 511.0 / 512.0;

struct Phaser {
    explicit Phaser(int type) : fx(static_cast<CVpfxPHASERDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxPHASERDsp> fx;
    EffectRig rig;
};

// Coefficient 0: each stage (K + z^-1) / (1 + K z^-1) is one sample, and the
// chain is minus three of them: an impulse comes back 3 samples later,
// scaled by 0.125 in, 8 x mix out, inverted by the chain and again by Mix -10.
TEST(CVpfxPHASERDsp, CenterHundredWithoutDepthIsAThreeSampleDelay)
{
    for (int type : {31, 32}) {
        for (int mix : {-10, 10, 4}) {
            Phaser p(type);
            p.rig.install();
            p.rig.set(22, 100);
            p.rig.set(24, 0);
            p.rig.set(25, 0);
            p.rig.set(20, mix);
            constexpr long kAt = 30000;
            p.rig.run(kAt + 64, [](long i, float& l, float& r) {
                l = i == kAt ? 0.5f : 0.0f;
                r = i == kAt + 10 ? -0.25f : 0.0f;
            });
            const double w = p.fx->wetLevel();
            const double s = FxDryWetCurve[std::abs(mix)] / 512.0;
            const double g = mix < 0 ? -s : s;
            for (long k = 1; k < 64; ++k) {
                const double l = k == 3 ? -0.5 * g * w : 0.0;
                const double r = k == 13 ? 0.25 * g * w : (k == 10 ? -0.25 * (k511 + w * (k511 - s - 1.0)) : 0.0);
                ASSERT_NEAR(p.rig.left[kAt + k], l, 1e-6) << type << " mix " << mix << " at " << k;
                ASSERT_NEAR(p.rig.right[kAt + k], r, 1e-6) << type << " mix " << mix << " at " << k;
            }
        }
    }
}

// Lfo Depth runs the depth update before the centre update, so the new depth
// is bounded by the ceiling the old centre left: from Center 0 and depth 30
// (centre 0.6765625, ceiling 0.3) a change to depth 50 keeps the sweep at 0.3
// while the centre moves to 0.9765625 - 0.5. The other order gives 0.5.
TEST(CVpfxPHASERDsp, DepthUpdateRunsBeforeTheCentreUpdate)
{
    Phaser p(31);
    p.rig.install();
    p.rig.set(22, 0);
    p.rig.runSilence(32);
    EXPECT_FLOAT_EQ(p.fx->state().center, -(0.9765625f - 0.3f));
    EXPECT_FLOAT_EQ(p.fx->depthCeiling(), 0.3f);
    p.rig.set(24, 50);
    p.rig.runSilence(30000);
    EXPECT_NEAR(p.fx->workBlock()->common.smoothed[1], -0.3, 1e-3);
    EXPECT_FLOAT_EQ(p.fx->state().center, -(0.9765625f - 0.5f));
    EXPECT_FLOAT_EQ(p.fx->state().centerFloor, -(0.9765625f - 0.5f));
    // Center then runs the centre update first and the depth update after it.
    p.rig.set(22, 10);
    p.rig.runSilence(30000);
    EXPECT_NEAR(p.fx->workBlock()->common.smoothed[1], -0.5, 1e-3);
    EXPECT_FLOAT_EQ(p.fx->state().center, -(0.9765625f - 0.5f));
}

// Increment I[rate - 1] + floor(j2 x F / 16), never below 0; Lfo Rate 0 stops
// the sweep. F steps past 8 skip a value; j2 = trunc(128 x value / 127).
TEST(CVpfxPHASERDsp, LfoIncrementWithRateModulation)
{
    struct Case {
        int rate;
        int amount;
        int value;
        int expected;
    };
    const int i6 = FxLfoIncrements[5];
    const int i50 = FxLfoIncrements[49];
    const Case cases[] = {
        {6, 5, 0, i6},
        {50, 5, 127, i50 + (127 * 5) / 16},
        {50, 9, 64, i50 + (64 * 10) / 16},
        {50, -3, 1, i50 - 1},  // floor(-3 / 16) = -1, not 0
        {50, -9, 100, i50 - static_cast<int>(std::ceil(100.0 * 10 / 16))},
        {1, -15, 127, 0},  // below zero: 0
        {0, 5, 127, 0},
    };
    for (const Case& c : cases) {
        Phaser p(31);
        p.rig.install();
        p.rig.set(9, c.amount);
        p.rig.set(10, c.value);
        p.rig.set(23, c.rate);
        p.rig.runSilence(32);
        EXPECT_EQ(p.fx->state().phaseInc, c.expected) << c.rate << " " << c.amount << " " << c.value;
    }
}

// Lfo Rate 0 with Center 100 and DMod2 moving the centre: a fixed coefficient.
TEST(CVpfxPHASERDsp, FixedRateLetsDMod2MoveTheCentre)
{
    Phaser p(31);
    p.rig.install();
    p.rig.set(23, 0);
    p.rig.set(9, 8);
    p.rig.set(10, 127);
    p.rig.runSilence(30000);
    EXPECT_EQ(p.fx->state().phaseInc, 0);
    EXPECT_NEAR(p.fx->workBlock()->common.smoothed[1], 0.0, 1e-6);
    EXPECT_NEAR(p.fx->workBlock()->common.smoothed[2], 0.5 * 127.0 / 128.0, 1e-3);
}

// Type 32 sweeps the right side with the inverted triangle: with a constant
// input the two sides differ while the sweep runs; in type 31 they agree.
TEST(CVpfxPHASERDsp, RightSweepInvertedOnlyInType32)
{
    for (int type : {31, 32}) {
        Phaser p(type);
        p.rig.install();
        p.rig.set(23, 60);
        p.rig.run(40000, [](long i, float& l, float& r) { l = r = 0.5f * std::sin(0.05f * static_cast<float>(i)); });
        double diff = 0;
        for (long i = 20000; i < 40000; ++i)
            diff = std::max(diff, std::fabs(static_cast<double>(p.rig.left[i] - p.rig.right[i])));
        if (type == 31)
            EXPECT_EQ(diff, 0.0);
        else
            EXPECT_GT(diff, 0.05);
        EXPECT_EQ(p.fx->state().invertRight != 0, type == 32);
    }
}

TEST(CVpfxPHASERDsp, Texts)
{
    Phaser p(31);
    const ParamText rows[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""}, {"Lfo Rate Src", "", "WH+AT"},
        {"Lfo Rate Amt", "", "      5"}, {"Lfo Rate Value", "", "      0"}, {"", "", ""}, {"Lfo Depth Src", "", "NONE"},
        {"Lfo Depth Amt", "", "      0"}, {"Lfo Depth Value", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"Dry/Wet Mix", "", "-5/5"},
        {"Footswitch", "", "DISABLE"}, {"Center", "", "     40"}, {"Lfo Rate", "Hz", ""}, {"Lfo Depth", "", "     30"},
        {"Feedback", "", "     70"}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}};
    char rate6[32];
    FormatLfoRate(6, rate6);
    ParamText fixed[CVpfxDsp::kParamCount];
    std::copy(std::begin(rows), std::end(rows), fixed);
    fixed[23].display = rate6;
    ExpectParamTexts(*p.fx, fixed);
    EXPECT_EQ(ParamDisplay(*p.fx, 20, -10), "-WET");
    EXPECT_EQ(ParamDisplay(*p.fx, 20, -3), "-7/3");
    EXPECT_EQ(ParamDisplay(*p.fx, 20, 0), "DRY");
    EXPECT_EQ(ParamDisplay(*p.fx, 20, 3), "7/3");
    EXPECT_EQ(ParamDisplay(*p.fx, 20, 10), "WET");
    EXPECT_EQ(ParamDisplay(*p.fx, 23, 0), "FIXED");
    Phaser q(32);
    EXPECT_EQ(ParamDisplay(*q.fx, 9, 2), "      2");
    EXPECT_FLOAT_EQ(q.fx->getParameterDefault(9), q.fx->valueToNormalized(9, 2));
}

}  // namespace
