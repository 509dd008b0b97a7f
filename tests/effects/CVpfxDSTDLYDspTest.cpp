// The delay with distortion or overdrive measured at its outputs: the left
// channel's echoes and feedback, the right channel's clipper chain against a
// model, each channel deaf to the other side's input, and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfxDSTDLYDsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr double k511 = 511.0 / 512.0;

struct DelayShaper {
    explicit DelayShaper(int type) : fx(static_cast<CVpfxDSTDLYDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxDSTDLYDsp> fx;
    EffectRig rig;
};

// Default 250 ms: 1 + trunc(31.25 x 250) = 7813 samples; Feedback 40 gives
// 495/512 x 0.4 a pass; Mix 5: S(4) = 142/512 of the wet share.
TEST(CVpfxDSTDLYDsp, LeftEchoesAndTheirFeedback)
{
    for (int type : {43, 44}) {
        DelayShaper d(type);
        d.rig.install();
        EXPECT_EQ(d.fx->state().delaySamples, 7813);
        constexpr long kAt = 20000;
        d.rig.run(kAt + 3 * 7813 + 10, [](long i, float& l, float& r) {
            l = i == kAt ? 1.0f : 0.0f;
            r = 0.0f;
        });
        const double w = d.fx->wetLevel();
        const double pass = 495.0 / 512.0 * 0.4;
        const double mix = 142.0 / 512.0;
        for (long k = 1; k < 3 * 7813 + 10; ++k) {
            double expected = 0.0;
            if (k % 7813 == 0)
                expected = w * mix * std::pow(pass, k / 7813 - 1);
            ASSERT_NEAR(d.rig.left[kAt + k], expected, 1e-5) << type << " at " << k;
        }
        EXPECT_NEAR(d.rig.left[kAt], k511 - w * mix, 1e-5);
    }
}

// Delay Time 0 is one sample, 500 is 15,626 in the 16,384-sample ring;
// Feedback -100 inverts each repeat at 495/512 x 511/512.
TEST(CVpfxDSTDLYDsp, DelayAndFeedbackExtremes)
{
    DelayShaper d(43);
    d.rig.install();
    d.rig.set(21, 0);
    d.rig.runSilence(32);
    EXPECT_EQ(d.fx->state().delaySamples, 1);
    d.rig.set(21, 500);
    d.rig.set(22, -100);
    d.rig.runSilence(32);
    EXPECT_EQ(d.fx->state().delaySamples, 15626);
    EXPECT_FLOAT_EQ(d.fx->state().delayFb, static_cast<float>(-495.0 / 512.0 * k511));
    d.rig.set(24, 100);
    d.rig.runSilence(32);
    EXPECT_FLOAT_EQ(d.fx->state().hotB1, static_cast<float>(k511 * 0.5 - 1.0));
}

// Dual mono: each output is bit for bit the same whatever the other input is.
TEST(CVpfxDSTDLYDsp, ChannelsAreIndependent)
{
    for (int type : {43, 44}) {
        std::vector<float> out[3][2];
        for (int run = 0; run < 3; ++run) {
            DelayShaper d(type);
            d.rig.install();
            std::mt19937 rng(9);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            d.rig.run(20000, [&](long, float& l, float& r) {
                const float a = u(rng), b = u(rng), c = u(rng);
                l = run == 2 ? c : a;
                r = run == 1 ? c : b;
            });
            out[run][0] = d.rig.left;
            out[run][1] = d.rig.right;
        }
        EXPECT_EQ(out[0][0], out[1][0]) << type << ": left heard the right input";
        EXPECT_EQ(out[0][1], out[2][1]) << type << ": right heard the left input";
        EXPECT_NE(out[0][0], out[2][0]);
        EXPECT_NE(out[0][1], out[1][1]);
    }
}

double RoundD(double x) { return x < 0 ? (x - 0.01) + 0.01 : (0.01 + x) - 0.01; }

// The right channel: twice the input through the hot-spot pair, the
// tracking one-pole, the clipper at Level and the post one-pole, its share W.
TEST(CVpfxDSTDLYDsp, RightChannelFollowsTheModel)
{
    for (int type : {43, 44}) {
        DelayShaper d(type);
        d.rig.install();
        const int hot = type == 43 ? 50 : 90;
        const double b = std::clamp(hot * 0.01, 1.0 / 512.0, k511) * 0.5 - 1.0;
        const double res = -(type == 43 ? 0.75 : 0.0);
        const double level = (type == 43 ? 5 : 15) * 0.01;
        const double drive = FxShaper::Drive(type == 43 ? 111 : 50);
        std::mt19937 rng(type);
        std::uniform_real_distribution<float> u(-0.4f, 0.4f);
        std::vector<float> in;
        d.rig.run(6000, [&](long, float& l, float& r) {
            l = 0.0f;
            r = u(rng);
            in.push_back(r);
        });
        double w = 0, x1 = 0, ap1 = 0, ap2 = 0, tone = 0, post = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double x = std::clamp(RoundD(2.0 * in[i] + res * ap2), -1.0, 1.0 - std::ldexp(1.0, -19));
            const double a1 = b * x + x1 - RoundD(b * ap1);
            const double a2 = a1 * b + ap1 - RoundD(b * ap2);
            x1 = x, ap1 = a1, ap2 = a2;
            tone = RoundD(a2 + b * (a2 - 495.0 / 512.0 * tone));
            const double s = k511 - std::min(std::fabs(tone) * std::fabs(drive), k511);
            double y = (507.0 / 512.0 - k511 * std::pow(s, 4)) * level;
            y = tone < 0 ? -y : y;
            post = RoundD(y + b * (y - post));
            w = w * 0.995 + (1 - 0.995) * k511;
            const double expected = std::clamp((post - in[i]) * w + in[i] * k511, -1.0, 1.0);
            ASSERT_NEAR(d.rig.right[i], expected, 1e-3) << type << " at " << i;
        }
    }
}

// Level 0: the right output is inR x (511/512 - W); Mix 1 leaves the left dry.
TEST(CVpfxDSTDLYDsp, LevelZeroAndDryMix)
{
    DelayShaper d(44);
    d.rig.install();
    d.rig.set(26, 0);
    d.rig.set(20, 1);
    d.rig.run(20000, [](long, float& l, float& r) {
        l = 0.3f;
        r = -0.6f;
    });
    const double w = d.fx->wetLevel();
    EXPECT_NEAR(d.rig.right.back(), -0.6 * (k511 - w), 1e-6);
    EXPECT_NEAR(d.rig.left.back(), 0.3 * k511, 1e-6);
}

TEST(CVpfxDSTDLYDsp, Texts)
{
    DelayShaper d(43);
    const ParamText rows[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""}, {"(DMod2 Src)", "", "NONE"},
        {"(DMod2 Amt)", "", "      0"}, {"(DMod2 Val)", "", "      0"}, {"", "", ""}, {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"Dry/Wet Mix", "", "6/4"},
        {"Delay Time", "mS", "    250"}, {"Feedback", "", "     40"}, {"Edge", "", "    111"}, {"Hot Spot", "", "     50"},
        {"Resonance", "", "     75"}, {"Level", "", "      5"}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
        {"", "", ""}};
    ExpectParamTexts(*d.fx, rows);
    EXPECT_EQ(ParamDisplay(*d.fx, 20, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*d.fx, 20, 11), "WET");
    DelayShaper o(44);
    EXPECT_EQ(ParamDisplay(*o.fx, 23, o.fx->normalizedToValue(23, o.fx->getParameterDefault(23))), "     50");
}

}  // namespace
