// Distortion and overdrive measured at their outputs: the soft clipper's
// curve at a table of levels, the Edge drive's extremes, the whole chain
// against a sample-by-sample model worked out from the hot-spot filter,
// clipper and shelves, the footswitch rule, and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "SectionRig.h"
#include "effects/CVpfxDST2Dsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxShaper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr double kTop = 507.0 / 512.0;
constexpr double k511 = 511.0 / 512.0;

// 511/512 x (1 + a)^4 x (1 + t)^2, a = min(e, 100) / 100 capped at 511/512,
// t the top table entry of e - 100, in 1/512.
double ExpectedDrive(int edge)
{
    static const int kEdgeTop[11] = {0, 42, 102, 154, 205, 256, 307, 358, 410, 461, 511};
    const int e = edge - 1;
    const int m = std::min(e, 100);
    const double a = std::min(m * 0.01, k511);
    const double t = kEdgeTop[e - m] / 512.0;
    return -k511 * std::pow(1.0 + a, 4) * std::pow(1.0 + t, 2);
}

double ExpectedShape(double x, double drive, double level)
{
    const double s = k511 - std::min(std::fabs(x) * std::fabs(drive), k511);
    const double y = (kTop - k511 * std::pow(s, 4)) * level;
    return x < 0.0 ? -y : y;
}

TEST(FxShaper, DriveAndTransferCurveFollowTheQuarticLaw)
{
    for (int edge : {1, 2, 50, 100, 101, 102, 106, 110, 111})
        EXPECT_NEAR(FxShaper::Drive(edge), ExpectedDrive(edge), 1e-5 * std::fabs(ExpectedDrive(edge))) << edge;
    // Edge 111: (1 + 511/512)^6 x 511/512, the strongest drive.
    EXPECT_NEAR(FxShaper::Drive(111), -std::pow(1.0 + k511, 6) * k511, 1e-4);
    // 101 and 102 differ only through the top table (a is capped from 101 on).
    EXPECT_NEAR(FxShaper::Drive(102) / FxShaper::Drive(101), std::pow(1.0 + 42.0 / 512.0, 2), 1e-5);

    const float drive = FxShaper::Drive(50);
    for (double x : {0.0, 1e-4, -1e-4, 0.01, -0.01, 0.05, 0.1, -0.1, 0.2, 0.3, 0.5, -0.5, 0.9, 1.0}) {
        EXPECT_NEAR(FxShaper::Shape(static_cast<float>(x), drive, FxShaper::kTop, 0.75f), ExpectedShape(x, drive, 0.75),
                    2e-6)
            << x;
    }
    // About 0 at 0 (the sign of 0 is +), and the ceiling once |x| x |drive| reaches 511/512.
    EXPECT_NEAR(FxShaper::Shape(0.0f, drive, FxShaper::kTop, 1.0f), kTop - std::pow(k511, 5), 1e-7);
    EXPECT_FLOAT_EQ(FxShaper::Shape(1.0f, drive, FxShaper::kTop, 1.0f), static_cast<float>(kTop - k511 * std::pow(1.0 / 512.0, 4)));
    EXPECT_FLOAT_EQ(FxShaper::Shape(-1.0f, drive, FxShaper::kTop, 1.0f), -FxShaper::Shape(1.0f, drive, FxShaper::kTop, 1.0f));
}

struct Shaper {
    explicit Shaper(int type) : fx(static_cast<CVpfxDST2Dsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxDST2Dsp> fx;
    EffectRig rig;
};

double RoundD(double x) { return x < 0 ? (x - 0.01) + 0.01 : (0.01 + x) - 0.01; }

// The chain of one type at its defaults worked out in double precision from
// the lane targets, the two allpass sections, the tracking one-pole, the
// clipper and the shelves; the section's numbers are single precision, so
// the model agrees to a small tolerance.
TEST(CVpfxDST2Dsp, ChainFollowsTheModelAtEachTypesDefaults)
{
    static const int kCurve[11] = {0, 27, 57, 94, 142, 256, 370, 418, 454, 485, 511};
    for (int type : {29, 30}) {
        Shaper s(type);
        s.rig.install();
        const CVpfxDST2Dsp::State& st = s.fx->state();
        // Defaults (29 / 30): Hot Spot 5 / 45 with DMod2 ENV at 0, Level 10 / 20,
        // Resonance 80 / 0, Edge 111 / 50, Mix 10.
        const int hot = type == 29 ? 5 : 45;
        const int level = type == 29 ? 10 : 20;
        const double feedback = -(type == 29 ? 0.8 : 0.0);
        const double drive = ExpectedDrive(type == 29 ? 111 : 50);
        const double targetW = (1 - 0.995) * k511;  // Dry/Wet 100: S(10)
        const double targetB = (1 - 0.995) * (hot * 0.01 - 1.0);
        const double targetG = (1 - 0.995) * (kCurve[level / 10] / 512.0);
        EXPECT_NEAR(st.feedback, feedback, 1e-7);
        EXPECT_NEAR(st.drive, drive, 1e-4);
        double w = 0, b = 0, g = 0, x1 = 0, ap1 = 0, ap2 = 0, tone = 0, shaped = 0, low = 0, high = 0;
        std::mt19937 rng(type);
        std::uniform_real_distribution<float> u(-0.3f, 0.3f);
        std::vector<float> inL, inR;
        s.rig.run(4000, [&](long, float& l, float& r) {
            l = u(rng);
            r = u(rng);
            inL.push_back(l);
            inR.push_back(r);
        });
        for (std::size_t i = 0; i < inL.size(); ++i) {
            w = RoundD(w * 0.995 + targetW);
            b = RoundD(b * 0.995 + targetB);
            g = RoundD(g * 0.995 + targetG);
            const double x = std::clamp(RoundD(inL[i] + inR[i] + ap2 * feedback), -1.0, 1.0 - std::ldexp(1.0, -19));
            const double a1 = x * b + x1 - RoundD(ap1 * b);
            const double a2 = a1 * b + ap1 - RoundD(ap2 * b);
            x1 = x, ap1 = a1, ap2 = a2;
            tone = RoundD(a2 + b * (a2 - 495.0 / 512.0 * tone));
            const double y = ExpectedShape(tone, drive, g);
            const double lo = RoundD((y + st.lowB * shaped) * st.lowG + st.lowA * low);
            shaped = y;
            const double hi = RoundD((lo + st.highB * low) * st.highG + st.highA * high);
            low = lo, high = hi;
            const double m = w * k511;  // Mix 10: S(10)
            const double l = std::clamp((2 * hi - inL[i]) * m + inL[i] * k511, -1.0, 1.0);
            const double r = std::clamp((2 * hi - inR[i]) * m + inR[i] * k511, -1.0, 1.0);
            ASSERT_NEAR(s.rig.left[i], l, 2e-3) << type << " at " << i;
            ASSERT_NEAR(s.rig.right[i], r, 2e-3) << type << " at " << i;
        }
        // The wet signal is the same on both sides: out - 511/512 in + m in agree.
        const double m = s.fx->wetLevel() * k511;
        const std::size_t i = inL.size() - 1;
        EXPECT_NEAR(s.rig.left[i] - inL[i] * (k511 - m), s.rig.right[i] - inR[i] * (k511 - m), 1e-5);
    }
}

// Hot Spot 0 drives B to -511/512, 100 to 0; Resonance 100 gives -511/512.
TEST(CVpfxDST2Dsp, HotSpotAndResonanceExtremes)
{
    for (int hot : {0, 100}) {
        Shaper s(30);
        s.rig.install();
        s.rig.set(23, hot);
        s.rig.set(24, 100);
        s.rig.runSilence(40000);
        EXPECT_NEAR(s.fx->workBlock()->common.smoothed[1], hot == 0 ? -k511 : 0.0, 2e-3) << hot;
        EXPECT_FLOAT_EQ(s.fx->state().feedback, static_cast<float>(-k511));
    }
}

// Footswitch enable 1 with the footswitch off: fully dry, each side 511/512
// of its own input. Enable 0 stays wet whatever the footswitch does; Dry/Wet
// Mix 0 is dry while W is up.
TEST(CVpfxDST2Dsp, FootswitchRuleAndDryMix)
{
    struct Case {
        int enable;
        int footswitch;
        int mix;
        bool dry;
    };
    for (const Case& c : {Case{1, 0, 10, true}, Case{1, 1, 10, false}, Case{0, 0, 10, false}, Case{0, 1, 10, false},
                          Case{0, 0, 0, true}}) {
        Shaper s(29);
        s.rig.install();
        s.rig.set(21, c.enable);
        s.rig.set(2, c.footswitch);
        s.rig.set(20, c.mix);
        s.rig.run(30000, [](long i, float& l, float& r) {
            l = 0.25f * std::sin(0.01f * static_cast<float>(i));
            r = -0.5f;
        });
        bool allDry = true;
        for (long i = 29000; i < 30000; ++i) {
            const float l = 0.25f * std::sin(0.01f * static_cast<float>(i));
            allDry = allDry && std::fabs(s.rig.left[i] - l * kFxDryGain) < 1e-6f &&
                     std::fabs(s.rig.right[i] - -0.5f * kFxDryGain) < 1e-6f;
        }
        EXPECT_EQ(allDry, c.dry) << c.enable << c.footswitch << c.mix;
        EXPECT_FLOAT_EQ(s.fx->getParameter(3), c.enable == 1 && c.footswitch == 0 ? 0.0f : 1.0f);
    }
}

// A fading effect keeps its fade whatever the footswitch does.
TEST(CVpfxDST2Dsp, FootswitchNeverRaisesAFadingEffect)
{
    Shaper s(30);
    s.rig.install();
    s.rig.set(21, 1);
    s.rig.set(2, 1);
    s.rig.runSilence(20000);
    s.fx->startFadeOut();
    s.rig.set(2, 0);
    s.rig.set(2, 1);
    s.rig.set(21, 0);
    s.rig.runSilence(20000);
    EXPECT_TRUE(s.fx->isFadeOutDone());
}

// Through the section: a footswitch change while a slot switches between
// footswitch types (29 and 30 here, the phasers alike) never holds up the
// switch, and the new type then follows the rule.
TEST(CVpfxDST2Dsp, FootswitchChangeDuringATypeSwitch)
{
    for (int footswitchAt : {0, 1, 3, 10}) {
        SectionRig r;
        r.section(0, 29);
        r.settle();
        r.fx.setParameterValue(0, 21, 1, 0);  // Footswitch ENABLE
        r.section(12, 1);
        r.constant(50, 0.3f, 0.3f, 0.0f, 0.0f);
        r.section(0, 30);
        long blocks = 0;
        for (; blocks < 4000 && r.fx.isSwitching(0); ++blocks) {
            if (blocks == footswitchAt)
                r.section(12, 0);
            if (blocks == footswitchAt + 1)
                r.section(12, 1);
            r.constant(1, 0.3f, 0.3f, 0.0f, 0.0f);
        }
        ASSERT_FALSE(r.fx.isSwitching(0)) << footswitchAt;
        ASSERT_EQ(r.fx.currentEffect(0).effectType(), 30);
        // Type 30 enabled with the footswitch off is dry.
        r.fx.setParameterValue(0, 21, 1, 0);
        r.section(12, 0);
        r.constant(1000, 0.3f, 0.3f, 0.0f, 0.0f);
        EXPECT_FLOAT_EQ(r.fx.currentEffect(0).getParameter(3), 0.0f);
    }
}

TEST(CVpfxDST2Dsp, Texts)
{
    Shaper d(29);
    const ParamText rows29[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""}, {"Hot Spot Src", "", "ENV"},
        {"Hot Spot Amt", "", "      5"}, {"Hot Spot Value", "", "      0"}, {"", "", ""}, {"Level Src", "", "NONE"},
        {"Level Amt", "", "      0"}, {"Level Value", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"Dry/Wet Mix", "", "WET"},
        {"Footswitch", "", "DISABLE"}, {"Edge", "", "    111"}, {"Hot Spot", "", "      5"}, {"Resonance", "", "     80"},
        {"Level", "", "     10"}, {"Low EQ", "dB", "      2"}, {"High EQ", "dB", "    -12"}, {"", "", ""}, {"", "", ""},
        {"", "", ""}, {"", "", ""}};
    ExpectParamTexts(*d.fx, rows29);
    Shaper o(30);
    EXPECT_EQ(ParamDisplay(*o.fx, 20, 0), "DRY");
    EXPECT_EQ(ParamDisplay(*o.fx, 20, 3), "7/3");
    EXPECT_EQ(ParamDisplay(*o.fx, 21, 1), "ENABLE");
    EXPECT_EQ(ParamDisplay(*o.fx, 22, 50), "     50");
    char text[64];
    o.fx->getParameterDisplay(8, text, o.fx->getParameterDefault(8));
    EXPECT_STREQ(text, "NONE");
}

}  // namespace
