// Chorus or flanger into stereo delay: the [F] section alone and the [D]
// delay alone at the mix's ends, type 38's one-frame difference, the frozen
// [D] line recirculating by 511/512 per pass, and the feedback top.
#include "EffectRig.h"
#include "effects/CVpfxMODDLYDsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr double kW = 511.0 / 512.0;
constexpr double kFeedbackScale = (495.0 / 512.0) * (495.0 / 512.0);

std::unique_ptr<CVpfxMODDLYDsp> Make(int type)
{
    return std::unique_ptr<CVpfxMODDLYDsp>(static_cast<CVpfxMODDLYDsp*>(CreateFxEffectDsp(type, nullptr, nullptr)));
}

// Type 38 with [F] time, depth and feedback 0: the [F] tap is the equalised
// mono sum one frame late, so [F] gives e(n - 1) - e(n). Mix 0 gives it
// alone (times 511/512); mix 100 only the [D] echo of it, after
// 1 + 31.25 x [D]Delay Time frames, then its feedback passes.
TEST(CVpfxMODDLYDsp, FlangerSectionAloneAndDelayAlone)
{
    for (int mix : {0, 100}) {
        auto fx = Make(38);
        EffectRig rig(*fx);
        rig.install(100);
        rig.set(20, 0);
        rig.set(22, 0);
        rig.set(23, 0);
        rig.set(24, mix);
        const long d = 1 + static_cast<long>(std::floor(31.25 * FxModDelayTypes[1].params[5].def));
        const double fb = (FxModDelayTypes[1].params[7].def / 100.0) * kFeedbackScale;
        const long start = 4096;
        rig.run(start + 2 * d + 64, [](long i, float& l, float& r) { l = r = i == start ? 0.5f : 0.0f; });
        const double e = 0.25;  // (0.5 + 0.5) through two flat shelves
        const double t = FxDryWetCurve[mix / 10] / 512.0;
        auto at = [&](long k) { return static_cast<double>(rig.left[static_cast<std::size_t>(start + k)]); };
        EXPECT_NEAR(at(0), kW * (kW - t) * -e, 1e-3) << mix;
        EXPECT_NEAR(at(1), kW * (kW - t) * e, 1e-3) << mix;
        EXPECT_NEAR(at(d), kW * t * -e, 1e-3) << mix;
        EXPECT_NEAR(at(d + 1), kW * t * e, 1e-3) << mix;
        EXPECT_NEAR(at(2 * d + 1), kW * t * e * fb, 1e-3) << mix;
        EXPECT_NEAR(rig.right[static_cast<std::size_t>(start + d + 1)], rig.left[static_cast<std::size_t>(start + d + 1)], 1e-6);
    }
}

// [D]Fsw Sample enabled and the footswitch off: the [D] line takes no new
// input and its content comes round again every pass, 511/512 quieter.
TEST(CVpfxMODDLYDsp, FrozenDelayRecirculates)
{
    auto fx = Make(37);
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(24, 100);  // only the [D] delay
    rig.set(25, 100);
    rig.set(26, 1);
    rig.set(2, 1);
    const long d = 1 + static_cast<long>(std::floor(31.25 * 100));
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-0.3f, 0.3f);
    rig.run(3 * d, [&](long, float& l, float& r) { l = r = u(rng); });
    rig.set(2, 0);
    // The freeze glides in over the 0.995 smoothing; then the input no longer counts.
    rig.run(6 * d, [&](long, float& l, float& r) { l = r = u(rng); });
    const long from = static_cast<long>(rig.left.size()) - 2 * d;
    double worst = 0.0, level = 0.0;
    for (long i = from; i < from + d; ++i) {
        const double now = rig.left[static_cast<std::size_t>(i + d)];
        const double before = rig.left[static_cast<std::size_t>(i)];
        // The output carries the line's reading times the mix plus the dry input's remainder.
        worst = std::max(worst, std::fabs(now - kW * before));
        level = std::max(level, std::fabs(before));
    }
    EXPECT_GT(level, 0.05);
    EXPECT_LT(worst, 2e-3);
}

TEST(CVpfxMODDLYDsp, FeedbackTopAndTexts)
{
    auto fx = Make(37);
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(27, 100);
    rig.set(23, -100);
    rig.runSilence(32);
    EXPECT_FLOAT_EQ(fx->state().dFeedback[0], kW * kFeedbackScale);
    EXPECT_FLOAT_EQ(fx->state().fFeedback[1], -kW * kFeedbackScale);
    EXPECT_EQ(fx->state().rightPhase, 96);
    char text[64];
    const char* names[10] = {"[F]Delay Time", "[F]Lfo Rate", "[F]Depth",    "[F]Feedback", "[D]Dry/Wet Mix",
                             "[D]Delay Time", "[D]Fsw Sample", "[D]Feedback", "Low EQ",      "High EQ"};
    for (int i = 0; i < 10; ++i) {
        fx->getParameterName(20 + i, text);
        EXPECT_STREQ(text, names[i]);
    }
    fx->getParameterDisplay(24, text, fx->valueToNormalized(24, 30));
    EXPECT_STREQ(text, "70/30");
    fx->getParameterDisplay(26, text, fx->valueToNormalized(26, 1));
    EXPECT_STREQ(text, "ENABLE");
    fx->getParameterLabel(21, text);
    EXPECT_STREQ(text, "Hz");
    fx->getParameterName(4, text);
    EXPECT_STREQ(text, "(Reserved)");
    fx->getParameterName(30, text);
    EXPECT_STREQ(text, "");
}

}  // namespace
