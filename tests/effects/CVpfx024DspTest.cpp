// The stereo harmonic chorus: the band split of the input, the four taps of
// the high band at their delays (one frame apart between the sides' second
// taps), the slow triangle LFO's period, and the footswitch that takes the
// wet level away.
#include "EffectRig.h"
#include "effects/CVpfx024Dsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kW = 511.0 / 512.0;

std::unique_ptr<CVpfx024Dsp> Make()
{
    return std::unique_ptr<CVpfx024Dsp>(static_cast<CVpfx024Dsp*>(CreateFxEffectDsp(24, nullptr, nullptr)));
}

long PeakIn(const std::vector<float>& v, long from, long to)
{
    long at = from;
    for (long i = from; i < to; ++i)
        if (std::fabs(v[static_cast<std::size_t>(i)]) > std::fabs(v[static_cast<std::size_t>(at)]))
            at = i;
    return at;
}

// Depth 0: an impulse comes out at once (both bands) and as the high band
// at the two tap delays, 1 + 31.25 x Delay Left and 2 + 31.25 x Delay Right
// frames on the left, 1 + 31.25 x each on the right.
TEST(CVpfx024Dsp, HighBandEchoesAtTheTapDelays)
{
    auto fx = Make();
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(24, 0);
    rig.set(25, 18);  // the highest split: a sharp high band
    const long start = 4096;
    rig.run(start + 2048, [](long i, float& l, float& r) { l = r = i == start ? 0.5f : 0.0f; });
    const long left1 = 1 + static_cast<long>(std::floor(31.25 * FxHarmonicChorusParams[1].def));
    const long left2 = 2 + static_cast<long>(std::floor(31.25 * FxHarmonicChorusParams[2].def));
    const long right2 = 1 + static_cast<long>(std::floor(31.25 * FxHarmonicChorusParams[2].def));
    // The high band's impulse response peaks on its first or second sample.
    const long l1 = PeakIn(rig.left, start + 100, start + 1000) - start;
    const long r1 = PeakIn(rig.right, start + 100, start + 1000) - start;
    EXPECT_TRUE(l1 == left1 || l1 == left1 + 1) << l1;
    EXPECT_EQ(r1, l1);
    EXPECT_EQ(PeakIn(rig.left, start + 1000, start + 2000) - start - l1, left2 - left1);
    EXPECT_EQ(PeakIn(rig.right, start + 1000, start + 2000) - start - r1, right2 - left1);
    // Between the echoes nothing but the low band's short tail.
    double between = 0.0;
    for (long i = start + 300; i < start + left1 - 2; ++i)
        between = std::max(between, std::fabs(static_cast<double>(rig.left[static_cast<std::size_t>(i)])));
    EXPECT_LT(between, 1e-3);
}

// The two bands add up to the input (x = in / 2, low + high = 2x): a low
// sine below the split passes whole, with depth 0 and no taps in reach.
TEST(CVpfx024Dsp, BandsAddUpToTheInput)
{
    for (int split : {0, 8, 18}) {
        auto fx = Make();
        EffectRig rig(*fx);
        rig.install(100);
        rig.set(24, 0);
        rig.set(25, split);
        rig.set(21, 500);
        rig.set(22, 500);  // the taps 15,626 frames away: beyond this run
        rig.run(8192, [](long i, float& l, float& r) { l = r = static_cast<float>(0.3 * std::sin(2.0 * kPi * 100.0 * i / 31250.0)); });
        double worst = 0.0;
        for (long i = 4096; i < 8192; ++i)
            worst = std::max(worst, std::fabs(rig.left[static_cast<std::size_t>(i)] - kW * 0.3 * std::sin(2.0 * kPi * 100.0 * i / 31250.0)));
        EXPECT_LT(worst, 0.05 * 0.3) << split;
    }
}

// The LFO steps once per 95 samples by the rate's increment over a cycle
// of 32,768: its smoothed value returns with that period.
TEST(CVpfx024Dsp, LfoPeriodFromTheIncrementTable)
{
    auto fx = Make();
    EffectRig rig(*fx);
    rig.install(100);
    const int rate = FxHarmonicChorusParams[3].def;
    const double period = 32768.0 / FxLfoIncrements[rate - 1] * 95.0;
    std::vector<double> m, right;
    rig.run(static_cast<long>(3.2 * period), [](long, float& l, float& r) { l = r = 0.0f; }, [&](long) {
        m.push_back(fx->state().stage2[0]);
        right.push_back(fx->state().stage2[1]);
    });
    const auto [lo, hi] = std::minmax_element(m.begin() + 64, m.end());
    // Depth 100: the full swing less the corners that the first stage (1/16
    // per tick) cuts, at most twice its lag behind a ramp of this speed.
    const double lag = 15.0 * FxLfoIncrements[rate - 1] / 16384.0 * kW * 256.0;
    EXPECT_LT(*hi - *lo, kW * 256.0);
    EXPECT_GT(*hi - *lo, kW * 256.0 - 2.0 * lag);
    const double mid = (*lo + *hi) / 2.0;
    std::vector<double> up;
    for (std::size_t i = 65; i < m.size(); ++i)
        if (m[i - 1] < mid && m[i] >= mid)
            up.push_back(static_cast<double>(i) * EffectRig::kBlock);
    ASSERT_GE(up.size(), 3u);
    EXPECT_NEAR((up.back() - up.front()) / static_cast<double>(up.size() - 1), period, 0.01 * period);
    // The right side runs a quarter cycle behind: its crossing follows the left one by period / 4.
    std::vector<double> upRight;
    for (std::size_t i = 65; i < right.size(); ++i)
        if (right[i - 1] < mid && right[i] >= mid)
            upRight.push_back(static_cast<double>(i) * EffectRig::kBlock);
    double behind = -1.0;
    for (double r : upRight)
        if (r > up[0] && behind < 0.0)
            behind = r - up[0];
    EXPECT_NEAR(behind, period / 4.0, 0.01 * period);
}

// Enabled with the footswitch off, the wet level glides to 0: (511/512) in.
TEST(CVpfx024Dsp, FootswitchOffLeavesTheDryInput)
{
    auto fx = Make();
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(20, 1);
    rig.set(2, 0);
    rig.run(8192, [](long i, float& l, float& r) { l = r = static_cast<float>(0.3 * std::sin(0.3 * i)); });
    for (long i = 6000; i < 8192; ++i)
        ASSERT_NEAR(rig.left[static_cast<std::size_t>(i)], kW * 0.3 * std::sin(0.3 * i), 1e-5) << i;
    EXPECT_EQ(fx->normalizedToValue(3, fx->getParameter(3)), 0);
    rig.set(2, 1);
    EXPECT_EQ(fx->normalizedToValue(3, fx->getParameter(3)), 100);
}

TEST(CVpfx024Dsp, Texts)
{
    auto fx = Make();
    char text[64];
    const char* names[6] = {"Footswitch", "Delay Left", "Delay Right", "Lfo Rate", "Lfo Depth", "Split Point"};
    for (int i = 0; i < 6; ++i) {
        fx->getParameterName(20 + i, text);
        EXPECT_STREQ(text, names[i]);
    }
    fx->getParameterName(13, text);
    EXPECT_STREQ(text, "Lfo Depth Amt");
    fx->getParameterDisplay(25, text, fx->valueToNormalized(25, 0));
    EXPECT_STREQ(text, "160.0");
    fx->getParameterDisplay(25, text, fx->valueToNormalized(25, 8));
    EXPECT_STREQ(text, "1.00K");
    fx->getParameterDisplay(25, text, fx->valueToNormalized(25, 18));
    EXPECT_STREQ(text, "10.00K");
    EXPECT_EQ(fx->normalizedToValue(8, fx->getParameterDefault(8)), 2);
    EXPECT_EQ(fx->normalizedToValue(13, fx->getParameterDefault(13)), -7);
    fx->getParameterName(26, text);
    EXPECT_STREQ(text, "");
}

}  // namespace
