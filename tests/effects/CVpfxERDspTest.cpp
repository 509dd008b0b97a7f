// The early reflections measured from outside: where the 25 taps and the
// allpass delays sit for the extremes of Pre Delay and Decay Time, and the
// whole impulse response of each type against the structure worked out from
// its description.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "ReflectionModel.h"
#include "effects/CVpfxERDsp.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

struct Reflections {
    explicit Reflections(int type) : fx(static_cast<CVpfxERDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxERDsp> fx;
    EffectRig rig;
};

TEST(CVpfxERDsp, TapsAndAllpassDelaysAtTheExtremes)
{
    struct Case {
        int preDelay, decayTime;
        int firstTaps[4];
        int lastTap;
        int delays[4];
    };
    // First taps 1 + trunc(31.25 P_j) for Decay 1; t24 = trunc((80 x 9.865 + 200) x 31.25) + 1.
    const Case cases[] = {
        {0, 1, {1, 10, 20, 35}, 309, {9, 5, 2, 2}},
        {200, 80, {6251, 6996, 7798, 8978}, 30913, {663, 346, 133, 144}},
    };
    for (const Case& c : cases) {
        const ReflectionModel model(c.preDelay, c.decayTime);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(model.taps[k], c.firstTaps[k]);
            EXPECT_EQ(model.delays[k], c.delays[k]);
        }
        EXPECT_EQ(model.taps[24], c.lastTap);
        for (int type = 10; type <= 12; ++type) {
            Reflections r(type);
            r.rig.install();
            r.rig.set(20, c.preDelay);
            r.rig.set(21, c.decayTime);
            for (int j = 0; j < 25; ++j)
                EXPECT_EQ(r.fx->state().tap[j], model.taps[j]) << type << " tap " << j;
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(r.fx->state().allpassDelay[k], model.delays[k]) << type << " allpass " << k;
        }
    }
    // Pre Delay moves the taps only; Decay Time moves both.
    Reflections r(10);
    r.rig.install();
    const auto before = r.fx->state();
    r.rig.set(20, 100);
    EXPECT_NE(r.fx->state().tap[3], before.tap[3]);
    EXPECT_EQ(r.fx->state().allpassDelay[0], before.allpassDelay[0]);
}

// An impulse on both inputs once the wet level has settled: the flat shelves
// pass a quarter of the sum, and every later output sample is the model's.
TEST(CVpfxERDsp, ImpulseResponseFollowsTheTapsGainsAndAllpasses)
{
    constexpr long kSettle = 6016;
    struct Case {
        int type, preDelay, decayTime;
    };
    const Case cases[] = {{10, 0, 1}, {11, 0, 1}, {12, 0, 1}, {10, 200, 80}, {11, 200, 80}, {12, 200, 80}, {11, 20, 40}};
    for (const Case& c : cases) {
        Reflections r(c.type);
        r.rig.install(100);
        r.rig.set(20, c.preDelay);
        r.rig.set(21, c.decayTime);
        const long length = 33000;
        r.rig.run(kSettle + length, [](long i, float& l, float& rr) { l = rr = i == kSettle ? 1.0f : 0.0f; });
        const ReflectionModel model(c.preDelay, c.decayTime);
        std::vector<double> h(length, 0.0), left, right;
        h[0] = 0.5;
        model.respond(h, FxReflectionTypes[c.type - 10].gains, 1.0, left, right);
        const double w = r.fx->wetLevel();
        EXPECT_NEAR(w, 511.0 / 512.0, 2e-5);
        double peak = 0.0;
        for (long k = 1; k < length; ++k) {
            ASSERT_NEAR(r.rig.left[kSettle + k], w * left[k], 2e-4) << c.type << "/" << c.preDelay << "/" << c.decayTime << " at " << k;
            ASSERT_NEAR(r.rig.right[kSettle + k], w * right[k], 2e-4) << c.type << "/" << c.preDelay << "/" << c.decayTime << " at " << k;
            peak = std::max(peak, std::fabs(left[k]));
        }
        EXPECT_GT(peak, 0.01);
        // Nothing before the first tap but the dry impulse.
        for (long k = 1; k < model.taps[0]; ++k)
            EXPECT_EQ(r.rig.left[kSettle + k], 0.0f);
    }
}

TEST(CVpfxERDsp, ParameterTexts)
{
    const ParamText rows[32] = {
        {"", "", ""},
        {"", "", ""},
        {"(footswitch)", "", "OFF"},
        {"Dry/Wet", "", "50/50"},
        {"Dry/Wet Src", "", "NONE"},
        {"Dry/Wet Amt", "", "      0"},
        {"Dry/Wet Val", "", "      0"},
        {"", "", ""},
        {"(DMod2 Src)", "", "NONE"},
        {"(DMod2 Amt)", "", "      0"},
        {"(DMod2 Val)", "", "      0"},
        {"", "", ""},
        {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"},
        {"(DMod3 Val)", "", "      0"},
        {"", "", ""},
        {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"},
        {"(DMod4 Val)", "", "      0"},
        {"", "", ""},
        {"Pre Delay", "mS", "     20"},
        {"Decay Time", "mS x 10", "     40"},
        {"Low EQ", "dB", "      0"},
        {"High EQ", "dB", "      0"},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    for (int type = 10; type <= 12; ++type) {
        Reflections r(type);
        ExpectParamTexts(*r.fx, rows);
        EXPECT_EQ(ParamDisplay(*r.fx, 22, -12), "    -12");
        EXPECT_EQ(r.fx->normalizedToValue(21, 0.0f), 1);
        EXPECT_EQ(r.fx->normalizedToValue(20, 1.0f), 200);
        EXPECT_EQ(r.fx->setParameter(24, 0.3f, 0), 0.3f);
        EXPECT_EQ(r.fx->getParameter(24), 0.0f);
    }
}

}  // namespace
