// The flangers measured at their outputs: the swept tap delay traced on a
// steady sine (the sweep's period from Range and Ramp Speed, its swing, and
// type 26's left tap moving against its right), the manual position, the
// footswitch rule and the signed output mix.
#include "EffectRig.h"
#include "effects/CVpfxFIXDLY2Dsp.h"
#include "effects/FxDisplay.h"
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
constexpr int kSinePeriod = 32;
constexpr double kW = 511.0 / 512.0;

std::unique_ptr<CVpfxFIXDLY2Dsp> Make(int type)
{
    return std::unique_ptr<CVpfxFIXDLY2Dsp>(static_cast<CVpfxFIXDLY2Dsp*>(CreateFxEffectDsp(type, nullptr, nullptr)));
}

double Sine(long i) { return 0.2 * std::sin(2.0 * kPi * static_cast<double>(i % kSinePeriod) / kSinePeriod); }

// The delay of the output's sine, in frames, per 32-sample window, unwrapped.
std::vector<double> DelayTrace(const std::vector<float>& y, long from)
{
    std::vector<double> d;
    double previous = 0.0;
    for (long w = from; w + kSinePeriod <= static_cast<long>(y.size()); w += kSinePeriod) {
        double i = 0.0, q = 0.0;
        for (int n = 0; n < kSinePeriod; ++n) {
            const double a = 2.0 * kPi * n / kSinePeriod;
            i += y[static_cast<std::size_t>(w + n)] * std::sin(a);
            q += y[static_cast<std::size_t>(w + n)] * std::cos(a);
        }
        double delay = -std::atan2(q, i) * kSinePeriod / (2.0 * kPi);
        if (!d.empty())
            delay += kSinePeriod * std::round((previous - delay) / kSinePeriod);
        previous = delay;
        d.push_back(delay);
    }
    return d;
}

// Type 26 at its defaults (Range 100, Ramp Speed 20, no controller): the
// position climbs by the increment of speed 20 every 95 samples up to
// 32 x 511 and back, so the period is 2 x 32 x 511 / step ticks of 95
// samples. Output Mix +10 and no resonance leave almost only the tap.
TEST(CVpfxFIXDLY2Dsp, SweepPeriodAndSwingAtTheDefaultsMeasuredOnASine)
{
    auto fx = Make(26);
    const FxFlangerTypeData& d = FxFlangerTypes[1];
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(24, 10);
    rig.set(25, 0);
    const int limit = std::min(511, static_cast<int>(d.params[2].def * 5.12));
    const int step = FxLfoIncrements[d.params[3].def - 1];
    const double period = 2.0 * 32.0 * limit / step * 95.0;
    rig.run(static_cast<long>(2.6 * period), [](long i, float& l, float& r) { l = r = static_cast<float>(Sine(i)); });
    const std::vector<double> right = DelayTrace(rig.right, 4096);
    const std::vector<double> left = DelayTrace(rig.left, 4096);
    // Lowest points of the right delay: the sweep's bottom, one period apart.
    std::vector<double> bottoms;
    for (std::size_t i = 1; i + 1 < right.size(); ++i)
        if (right[i] < right[i - 1] && right[i] <= right[i + 1] && right[i] < right.front() + 20.0 &&
            (bottoms.empty() || (i * kSinePeriod - bottoms.back()) > period / 2))
            bottoms.push_back(static_cast<double>(i * kSinePeriod));
    ASSERT_GE(bottoms.size(), 2u);
    EXPECT_NEAR(bottoms.back() - bottoms[bottoms.size() - 2], period, 0.01 * period);
    const double top = 4.0 * d.params[0].def + 2.0;  // frames of Top Delay
    const auto [lo, hi] = std::minmax_element(right.begin(), right.end());
    // The two smoothing stages round the triangle's corners by a few frames.
    EXPECT_NEAR(std::remainder(*lo - top, kSinePeriod), 2.0, 2.0);
    EXPECT_NEAR(*hi - *lo, 0.41 * limit - 4.0, 4.0);
    // The left tap starts 256 frames further and moves against the right one.
    for (std::size_t i = 0; i < right.size(); i += 97)
        EXPECT_NEAR(std::remainder(left[i] + right[i] - 2.0 * top - 256.0, kSinePeriod), 0.0, 0.3) << i;
    const auto [llo, lhi] = std::minmax_element(left.begin(), left.end());
    EXPECT_NEAR(*lhi - *llo, 0.41 * limit - 4.0, 4.0);
}

// Ramp Speed 0 ("MANUAL"): the controller's position. Type 27 at its
// defaults (envelope source at 0, amount -15) sits at the top of the range.
TEST(CVpfxFIXDLY2Dsp, ManualPositionFromTheController)
{
    auto fx = Make(27);
    EffectRig rig(*fx);
    rig.install(100);
    rig.runSilence(3200);
    EXPECT_EQ(fx->state().step, 0);
    EXPECT_EQ(fx->state().position, 32 * 511);
    rig.set(9, 4);     // positive amount: the controller's value, here 0
    rig.runSilence(3200);
    EXPECT_EQ(fx->state().position, 0);
    rig.set(22, 0);    // Range 0: nothing moves
    rig.set(23, 50);
    rig.runSilence(9600);
    EXPECT_EQ(fx->state().position, 0);
}

// Output Mix v: g = S(|v|), signed; the output is ((511/512 - |g|) e + g tap) x 4
// with e a quarter of the input through flat shelves. An impulse shows both terms.
TEST(CVpfxFIXDLY2Dsp, SignedOutputMixAndTheFootswitch)
{
    for (int mix : {0, 5, -5, -10}) {
        auto fx = Make(25);
        EffectRig rig(*fx);
        rig.install(100);
        rig.set(22, 0);  // no sweep: the tap sits at Top Delay
        rig.set(25, 0);
        rig.set(24, mix);
        const long top = 4 * 5 + 2;
        const long start = 4096;
        rig.run(start + 64, [](long i, float& l, float& r) { l = r = i == start ? 0.5f : 0.0f; });
        const double g0 = FxDryWetCurve[std::abs(mix)] / 512.0;
        const double g = kW * (mix < 0 ? -g0 : g0);
        const double e = 0.125;
        EXPECT_NEAR(rig.left[start], kW * 4.0 * (kW - std::fabs(g)) * e, 1e-3) << mix;
        EXPECT_NEAR(rig.left[start + top], kW * 4.0 * g * e, 1e-3) << mix;
        EXPECT_NEAR(rig.right[start + top], kW * 4.0 * g * e, 1e-3) << mix;
    }
    // Enabled and off: only (511/512) x 4 x the equalised input, the same as the input.
    auto fx = Make(25);
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(21, 1);
    rig.set(2, 0);
    rig.run(8192, [](long i, float& l, float& r) { l = r = static_cast<float>(Sine(i)); });
    for (long i = 6000; i < 8192; ++i)
        ASSERT_NEAR(rig.left[static_cast<std::size_t>(i)], kW * kW * Sine(i), 1e-4) << i;
}

TEST(CVpfxFIXDLY2Dsp, ResonanceTopAndTexts)
{
    auto fx = Make(25);
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(25, 100);
    rig.runSilence(32);
    EXPECT_FLOAT_EQ(fx->state().feedback[0], kW * (495.0 / 512.0) * (495.0 / 512.0));
    char text[64];
    const char* names[8] = {"Top Delay", "Footswitch", "Range", "Ramp Speed", "Output Mix", "Resonance", "Low EQ", "High EQ"};
    for (int i = 0; i < 8; ++i) {
        fx->getParameterName(20 + i, text);
        EXPECT_STREQ(text, names[i]);
    }
    fx->getParameterName(9, text);
    EXPECT_STREQ(text, "Ramp Speed Amt");
    fx->getParameterDisplay(23, text, fx->valueToNormalized(23, 0));
    EXPECT_STREQ(text, "MANUAL");
    fx->getParameterLabel(26, text);
    EXPECT_STREQ(text, "dB");
    // The controller route's defaults per type.
    EXPECT_EQ(fx->normalizedToValue(8, fx->getParameterDefault(8)), 12);
    EXPECT_EQ(fx->normalizedToValue(9, fx->getParameterDefault(9)), 2);
}

}  // namespace
