// The delay/phaser measured at its outputs: the twelve allpass stages as a
// pure delay at Center 100 without depth, the swept phaser with feedback
// against a model of the chain, the left channel's echoes, each channel deaf
// to the other side's input, the write index wrapping, and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfx045Dsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double k511 = 511.0 / 512.0;

struct DelayPhaser {
    DelayPhaser() : fx(static_cast<CVpfx045Dsp*>(CreateFxEffectDsp(45, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfx045Dsp> fx;
    EffectRig rig;
};

// Coefficient 0 makes every stage (K + z^-1) / (1 + K z^-1) one sample: an
// impulse into the right side comes back 12 samples later, scaled by 0.125
// in, 8 out and the fixed phaser mix of one half; the dry part stays at
// 511/512 less half the wet level. The LFO runs, but without depth.
TEST(CVpfx045Dsp, CenterHundredWithoutDepthIsATwelveSampleDelay)
{
    for (int rate : {1, 50, 100}) {
        DelayPhaser d;
        d.rig.install();
        d.rig.set(23, 100);
        d.rig.set(25, 0);
        d.rig.set(26, 0);
        d.rig.set(24, rate);
        constexpr long kAt = 30000;
        d.rig.run(kAt + 64, [](long i, float& l, float& r) {
            l = 0.0f;
            r = i == kAt ? 0.5f : 0.0f;
        });
        const double w = d.fx->wetLevel();
        for (long k = 0; k < 64; ++k) {
            const double expected = k == 0 ? 0.5 * (k511 - 0.5 * w) : (k == 12 ? 0.5 * 0.5 * w : 0.0);
            ASSERT_NEAR(d.rig.right[kAt + k], expected, 1e-7) << "rate " << rate << " at " << k;
        }
    }
}

// The right side against a double-precision model of the chain: the
// triangle (8i up, 8(127 - i) down, in 1/512) interpolated over the low
// 13 phase bits, the coefficient -(100 - Center)/100 limited by the depth,
// swept by minus the depth, the input scaled by 1/8 plus the feedback from
// the last output, twelve first-order allpass stages, the output gain 8,
// the output limited to -1..1.
TEST(CVpfx045Dsp, SweptPhaserFollowsTheChainModel)
{
    struct Case {
        int center, rate, depth, feedback;
    };
    for (const Case c : {Case{35, 5, 30, 70}, Case{0, 100, 50, -100}, Case{80, 60, 100, 40}, Case{50, 1, 0, 0}}) {
        DelayPhaser d;
        d.rig.install();
        d.rig.set(23, c.center);
        d.rig.set(24, c.rate);
        d.rig.set(25, c.depth);
        d.rig.set(26, c.feedback);
        d.rig.runSilence(30016);
        const double w = d.fx->wetLevel();
        std::uint32_t phase = d.fx->state().phase;
        const std::uint32_t inc = static_cast<std::uint32_t>(FxLfoIncrements[c.rate - 1]);
        const double depth = std::min(c.depth / 100.0, 0.9765625);
        const double offset = -std::min((100 - c.center) / 100.0, 0.9765625 - depth);
        const double fb = std::clamp(c.feedback / 100.0, -k511, k511);
        auto tri = [](std::uint32_t i) { return i < 64 ? 8.0 * i : (i < 128 ? 8.0 * (127 - i) : 0.0); };

        std::mt19937 rng(static_cast<unsigned>(c.center + c.rate));
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        std::vector<float> input(4000);
        for (float& v : input)
            v = u(rng);
        const std::size_t from = d.rig.right.size();
        d.rig.run(static_cast<long>(input.size()), [&](long i, float& l, float& r) {
            l = 0.0f;
            r = input[static_cast<std::size_t>(i - 30016)];
        });
        double state[12] = {}, last = 0.0, worst = 0.0;
        for (std::size_t n = 0; n < input.size(); ++n) {
            phase += inc;
            const std::uint32_t i = (phase >> 13) & 127u;
            const double t = (tri(i) + (tri(i + 1) - tri(i)) * (phase & 8191u) / 8192.0) / 512.0;
            const double k = std::clamp(-t * depth + offset, -k511, k511);
            double y = std::clamp(input[n] * 0.125 + last * fb, -1.0, 1.0 - std::ldexp(1.0, -19));
            for (double& s : state) {
                const double v = y - k * s;
                y = k * v + s;
                s = v;
            }
            last = y;
            const double expected = std::clamp(w * 0.5 * (y * 8.0 - input[n]) + input[n] * k511, -1.0, 1.0);
            worst = std::max(worst, std::fabs(d.rig.right[from + n] - expected));
        }
        EXPECT_LT(worst, 2e-5) << "center " << c.center << " rate " << c.rate << " depth " << c.depth << " feedback "
                               << c.feedback;
    }
}

// Delay Time v is 1 + trunc(31.25 v) samples; Feedback v repeats at
// v/100 x 495/512 (limited to 511/512 first); Mix m gives S(m - 1) of the
// wet share.
TEST(CVpfx045Dsp, LeftEchoesAndTheirFeedback)
{
    struct Case {
        int mix, time, feedback;
    };
    for (const Case c : {Case{5, 250, 40}, Case{11, 0, -100}, Case{8, 500, 100}, Case{2, 1, 0}}) {
        DelayPhaser d;
        d.rig.install();
        d.rig.set(20, c.mix);
        d.rig.set(21, c.time);
        d.rig.set(22, c.feedback);
        const long delay = 1 + static_cast<long>(std::trunc(31.25 * c.time));
        constexpr long kAt = 20000;
        d.rig.run(kAt + 3 * delay + 10, [](long i, float& l, float& r) {
            l = i == kAt ? 0.5f : 0.0f;
            r = 0.0f;
        });
        EXPECT_EQ(d.fx->state().delaySamples, delay);
        const double w = d.fx->wetLevel();
        const double mix = FxDryWetCurve[c.mix - 1] / 512.0;
        const double pass = std::clamp(c.feedback / 100.0, -k511, k511) * 495.0 / 512.0;
        for (long k = 0; k < 3 * delay + 10; ++k) {
            double expected = 0.0;
            if (k == 0)
                expected = 0.5 * (k511 - w * mix);
            else if (k % delay == 0)
                expected = 0.5 * w * mix * std::pow(pass, k / delay - 1);
            ASSERT_NEAR(d.rig.left[kAt + k], expected, 1e-6) << c.time << " at " << k;
        }
    }
}

// Dual mono: each output is bit for bit the same whatever the other input is.
TEST(CVpfx045Dsp, ChannelsAreIndependent)
{
    std::vector<float> out[3][2];
    for (int run = 0; run < 3; ++run) {
        DelayPhaser d;
        d.rig.install();
        d.rig.set(21, 20);
        d.rig.set(22, 90);
        d.rig.set(24, 80);
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        d.rig.run(20000, [&](long, float& l, float& r) {
            const float a = u(rng), b = u(rng);
            l = run == 2 ? 0.0f : a;
            r = run == 1 ? 0.0f : b;
        });
        out[run][0] = d.rig.left;
        out[run][1] = d.rig.right;
    }
    EXPECT_EQ(out[0][0], out[1][0]);
    EXPECT_EQ(out[0][1], out[2][1]);
    EXPECT_NE(out[0][0], out[2][0]);
    EXPECT_NE(out[0][1], out[1][1]);
}

// The write index runs down through every 32-bit value without a change in
// the sound.
TEST(CVpfx045Dsp, WriteIndexWrapsWithoutChangingTheSound)
{
    std::vector<float> reference;
    for (std::uint32_t start : {0u, 5u, 0x80000000u + 3u, 0xFFFFFFF0u}) {
        DelayPhaser d;
        d.rig.install();
        d.rig.set(21, 2);
        const_cast<CVpfx045Dsp::State&>(d.fx->state()).writeIndex = start;
        d.rig.run(3000, [](long i, float& l, float& r) { l = r = i % 97 == 0 ? 0.5f : 0.0f; });
        if (reference.empty())
            reference = d.rig.left;
        else
            EXPECT_EQ(d.rig.left, reference) << start;
    }
}

TEST(CVpfx045Dsp, Texts)
{
    DelayPhaser d;
    ParamText rows[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""}, {"(DMod2 Src)", "", "NONE"},
        {"(DMod2 Amt)", "", "      0"}, {"(DMod2 Val)", "", "      0"}, {"", "", ""}, {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"Dry/Wet Mix", "", "6/4"},
        {"Delay Time", "mS", "    250"}, {"Feedback", "", "     40"}, {"Center", "", "     35"}, {"Lfo Rate", "Hz", "0.15"},
        {"Lfo Depth", "", "     30"}, {"Feedback", "", "     70"}, {"", "", ""}, {"", "", ""}, {"", "", ""},
        {"", "", ""}, {"", "", ""}};
    ExpectParamTexts(*d.fx, rows);
    EXPECT_EQ(ParamDisplay(*d.fx, 20, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*d.fx, 20, 11), "WET");
    EXPECT_EQ(ParamDisplay(*d.fx, 24, 100), "30.00");
    EXPECT_FLOAT_EQ(d.fx->getParameterDefault(3), 1.0f);
    // Beyond the own parameters nothing changes and the value comes back.
    EXPECT_FLOAT_EQ(d.fx->setParameter(27, 0.3f, 0), 0.3f);
    EXPECT_FLOAT_EQ(d.fx->getParameter(27), 0.0f);
}

}  // namespace
