// The choruses and the delay/chorus, delay/flanger combinations measured at
// their outputs: the modulated delay of a steady sine traced over time (its
// period, its swing and the lag between the sides), the crossed taps, the
// footswitch rule, the combinations' two paths and the levels quirk of
// their footswitch.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfxDLYDsp.h"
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
constexpr int kSinePeriod = 32;  // samples; the demodulation window
constexpr double kW = 511.0 / 512.0;

std::unique_ptr<CVpfxDLYDsp> Make(int type)
{
    return std::unique_ptr<CVpfxDLYDsp>(static_cast<CVpfxDLYDsp*>(CreateFxEffectDsp(type, nullptr, nullptr)));
}

double Sine(long i) { return 0.2 * std::sin(2.0 * kPi * static_cast<double>(i % kSinePeriod) / kSinePeriod); }

// Frames of table t's swing (its highest point less its lowest) per frame of depth.
double TableSwing(int t)
{
    const auto [lo, hi] = std::minmax_element(FxWaveTables[t], FxWaveTables[t] + 128);
    return (*hi - *lo) / 512.0;
}

// The delay of the tap, in frames, per 32-sample window: the phase of the
// tap's sine against the input's, unwrapped.
std::vector<double> DelayTrace(const std::vector<double>& tap, long from)
{
    std::vector<double> d;
    double previous = 0.0;
    for (long w = from; w + kSinePeriod <= static_cast<long>(tap.size()); w += kSinePeriod) {
        double i = 0.0, q = 0.0;
        for (int n = 0; n < kSinePeriod; ++n) {
            const double a = 2.0 * kPi * n / kSinePeriod;
            i += tap[static_cast<std::size_t>(w + n)] * std::sin(a);
            q += tap[static_cast<std::size_t>(w + n)] * std::cos(a);
        }
        double delay = -std::atan2(q, i) * kSinePeriod / (2.0 * kPi);
        if (!d.empty())
            delay += kSinePeriod * std::round((previous - delay) / kSinePeriod);
        previous = delay;
        d.push_back(delay);
    }
    return d;
}

// Upward crossings of the trace's middle, in samples.
std::vector<double> Crossings(const std::vector<double>& d)
{
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    const double mid = (*lo + *hi) / 2.0;
    std::vector<double> t;
    for (std::size_t i = 1; i < d.size(); ++i)
        if (d[i - 1] < mid && d[i] >= mid)
            t.push_back((static_cast<double>(i - 1) + (mid - d[i - 1]) / (d[i] - d[i - 1])) * kSinePeriod);
    return t;
}

// The taps of a chorus on a sine: one object with the footswitch rule's
// half levels and a twin whose footswitch is enabled and off, so that it
// gives the equalised input alone; from the two the tap follows exactly.
struct ChorusOnASine {
    std::vector<double> tap[2];

    ChorusOnASine(int type, long samples, bool rightOnly = false)
    {
        auto fx = Make(type);
        auto off = Make(type);
        EffectRig a(*fx), b(*off);
        a.install(100);
        b.install(100);
        b.set(21, 1);
        b.set(2, 0);
        auto gen = [=](long i, float& l, float& r) {
            r = static_cast<float>(Sine(i));
            l = rightOnly ? 0.0f : r;
        };
        a.run(samples, gen);
        b.run(samples, gen);
        const std::vector<float>* outA[2] = {&a.left, &a.right};
        const std::vector<float>* outB[2] = {&b.left, &b.right};
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t i = 0; i < outA[ch]->size(); ++i) {
                const double e = (*outB[ch])[i] / (4.0 * kW * kW);  // the settled wet level is 511/512
                tap[ch].push_back(((*outA[ch])[i] - (*outB[ch])[i]) / (2.0 * kW) + e);
            }
    }
};

struct LfoCase {
    int type;
    int table;        // the wave at the type's default shape
    double sideLead;  // the right LFO's lead, in cycles
};

TEST(CVpfxDLYDsp, LfoPeriodSwingAndSidesMeasuredOnASine)
{
    for (const LfoCase& c : {LfoCase{21, 0, 0.5}, LfoCase{22, 2, 0.25}}) {
        const FxChorusTypeData& d = FxChorusTypes[c.type - 21];
        const int rate = d.params[5].def;
        const double period = 1048576.0 / FxLfoIncrements[rate - 1];  // a cycle of 2^20 phase steps
        const double depth = std::min(d.params[6].def / 100.0, kW) * 256.0;
        ChorusOnASine run(c.type, static_cast<long>(3.5 * period));
        double lead[2] = {};
        std::vector<double> up[2];
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<double> trace = DelayTrace(run.tap[ch], 2048);
            up[ch] = Crossings(trace);
            ASSERT_GE(up[ch].size(), 3u) << c.type;
            const double measured = (up[ch].back() - up[ch].front()) / static_cast<double>(up[ch].size() - 1);
            EXPECT_NEAR(measured, period, 0.002 * period) << c.type << " side " << ch;
            const auto [lo, hi] = std::minmax_element(trace.begin(), trace.end());
            EXPECT_NEAR(*hi - *lo, depth * TableSwing(c.table), 0.5) << c.type << " side " << ch;
            // The base tap: 1 + 31.25 x the default time in frames, the wave's lowest point 0.
            const double base = 1.0 + std::floor(31.25 * d.params[ch == 0 ? 2 : 4].def);
            EXPECT_NEAR(std::remainder(*lo - base, kSinePeriod), 0.0, 0.5) << c.type << " side " << ch;
        }
        // The left crossing that follows a right one comes `lead` of a cycle later.
        const double t = up[0][1];
        double best = 1e9;
        for (double r : up[1])
            if (r <= t)
                best = t - r;
        lead[0] = best / period;
        EXPECT_NEAR(lead[0], c.sideLead, 0.01) << c.type;
    }
}

// The crossover chorus reads each tap from the other side's column.
TEST(CVpfxDLYDsp, CrossoverChorusReadsTheTapsCrossed)
{
    for (int type : {22, 23}) {
        ChorusOnASine run(type, 8192, true);
        double leftTap = 0.0;
        for (std::size_t i = 4096; i < run.tap[0].size(); ++i)
            leftTap = std::max(leftTap, std::fabs(run.tap[0][i]));
        if (type == 23)
            EXPECT_NEAR(leftTap, 0.2 / 4.0, 0.01) << "the left tap carries the right input";
        else
            EXPECT_LT(leftTap, 1e-4);
    }
}

// Footswitch enabled and off: the output glides to the equalised input
// alone (flat shelves: a quarter of the input, times the output gain 4).
TEST(CVpfxDLYDsp, FootswitchOffGlidesToTheEqualisedInput)
{
    auto fx = Make(21);
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(21, 1);
    rig.set(2, 1);
    rig.run(8192, [](long i, float& l, float& r) { l = r = static_cast<float>(Sine(i)); });
    auto deviation = [&](long from, long to) {
        double m = 0.0;
        for (long i = from; i < to; ++i)
            m = std::max(m, std::fabs(rig.left[static_cast<std::size_t>(i)] - kW * kW * Sine(i)));
        return m;
    };
    const double chorusOn = deviation(7000, 8192);
    EXPECT_GT(chorusOn, 0.05);
    rig.set(2, 0);
    rig.run(8192, [](long i, float& l, float& r) { l = r = static_cast<float>(Sine(i)); });
    // Smoothly: a quarter of the way in the levels have moved by about 1 - 0.995^n, not at once.
    EXPECT_GT(deviation(8192 + 16, 8192 + 32), 0.5 * chorusOn);
    EXPECT_LT(deviation(8192 + 4096, 16384), 1e-4);
    // Enabled with the footswitch on, or not enabled, the chorus is heard.
    rig.set(2, 1);
    rig.run(4096, [](long i, float& l, float& r) { l = r = static_cast<float>(Sine(i)); });
    EXPECT_GT(deviation(16384 + 3000, 16384 + 4096), 0.05);
}

struct Impulses {
    std::vector<float> left, right;
};

// One impulse of `amp` on each input after the levels settle; the outputs from the impulse on.
Impulses ImpulseThrough(EffectRig& rig, long length, float amp = 0.5f)
{
    const long start = rig.sample + 4096;
    rig.run(4096 + length, [=](long i, float& l, float& r) { l = r = i == start ? amp : 0.0f; });
    Impulses out;
    out.left.assign(rig.left.begin() + start, rig.left.begin() + start + length);
    out.right.assign(rig.right.begin() + start, rig.right.begin() + start + length);
    return out;
}

double Around(const std::vector<float>& v, long at)
{
    double s = 0.0;
    for (long k = at - 1; k <= at + 2; ++k)
        s += v.at(static_cast<std::size_t>(k));
    return s;
}

// [A]: the left output crossfades the input and a plain delay with its own
// feedback (sign inverted); [B]: the right output is (361/512) x 4 x the
// equalised input plus (41) or minus (42) the modulated tap.
TEST(CVpfxDLYDsp, CombinationPathsLeftPlainDelayRightModulatedTap)
{
    for (int type : {41, 42}) {
        const FxChorusTypeData& d = FxChorusTypes[type == 41 ? 3 : 4];
        auto fx = Make(type);
        EffectRig rig(*fx);
        rig.install(100);
        rig.set(20, 11);  // [A] all wet
        rig.set(26, 0);   // [B] unmodulated, so its echoes fall on whole samples
        const long a = 1 + static_cast<long>(std::floor(31.25 * d.params[2].def));
        const long b = 1 + static_cast<long>(std::floor(31.25 * d.params[4].def));
        const double fbA = -std::clamp(d.params[3].def / 100.0, -kW, kW);
        const double fbB = -std::clamp(d.params[8].def / 100.0, -kW, kW);
        const Impulses out = ImpulseThrough(rig, 2 * a + 16);
        const double e = 0.5 / 4.0;  // the equalised impulse: two flat shelves
        const double wetA = FxDryWetCurve[10] / 512.0;  // mix entry 11
        EXPECT_NEAR(out.left[0], kW * 4.0 * (kW - wetA) * e, 1e-3) << type;
        EXPECT_NEAR(out.left[static_cast<std::size_t>(a)], kW * 4.0 * wetA * e, 1e-3) << type;
        EXPECT_NEAR(out.left[static_cast<std::size_t>(2 * a)], kW * 4.0 * wetA * e * fbA, 1e-3) << type;
        const double c = 361.0 / 512.0;
        const double sign = type == 41 ? 1.0 : -1.0;
        EXPECT_NEAR(out.right[0], kW * 4.0 * c * e, 1e-3) << type;
        EXPECT_NEAR(out.right[static_cast<std::size_t>(b)], sign * kW * 4.0 * c * e, 1e-3) << type;
        EXPECT_NEAR(out.right[static_cast<std::size_t>(2 * b)], sign * kW * 4.0 * c * e * fbB, 1e-3) << type;
    }
}

// In the combinations a footswitch change sets the three levels by the
// chorus's rule (half and half) until the [A] mix is set again.
TEST(CVpfxDLYDsp, CombinationFootswitchRecomputesTheLevels)
{
    auto fx = Make(41);
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(20, 1);  // [A] dry: no echo on the left
    const long a = 1 + static_cast<long>(std::floor(31.25 * 250));
    Impulses out = ImpulseThrough(rig, a + 16);
    EXPECT_NEAR(Around(out.left, a), 0.0, 1e-4);
    rig.set(2, 1);
    out = ImpulseThrough(rig, a + 16);
    EXPECT_NEAR(Around(out.left, a), kW * 4.0 * 0.5 * 0.125, 2e-3);
    rig.set(20, 1);
    out = ImpulseThrough(rig, a + 16);
    EXPECT_NEAR(Around(out.left, a), 0.0, 1e-4);
}

TEST(CVpfxDLYDsp, FeedbackTopAndTheRateFloor)
{
    auto fx = Make(21);
    EffectRig rig(*fx);
    rig.install(100);
    rig.set(23, 100);
    rig.set(28, -100);
    rig.set(25, 1);
    rig.set(8, 1);     // DMod2 from the wheel
    rig.set(10, 127);  // at the top
    rig.set(9, -15);   // full negative amount
    rig.runSilence(32);
    EXPECT_EQ(fx->state().feedback[0], -511.0f / 512.0f);
    EXPECT_EQ(fx->state().feedback[1], 511.0f / 512.0f);
    EXPECT_EQ(fx->state().increment, 0);
    rig.set(9, 15);
    rig.runSilence(32);
    EXPECT_EQ(fx->state().increment, FxLfoIncrements[0] + (127 * 15) / 16);
}

TEST(CVpfxDLYDsp, Texts)
{
    auto chorus = Make(21);
    char text[64];
    chorus->getParameterName(9, text);
    EXPECT_STREQ(text, "Lfo Rate Amt");
    EXPECT_EQ(ParamDisplay(*chorus, 27, -21), "TRIANGLE 10");
    EXPECT_EQ(ParamDisplay(*chorus, 27, -11), "TRIANGLE 0");
    EXPECT_EQ(ParamDisplay(*chorus, 27, 20), "SINE 10");
    EXPECT_EQ(ParamDisplay(*chorus, 21, 1), "ENABLE");
    EXPECT_EQ(ParamDisplay(*chorus, 25, 15), "0.45");
    auto combo = Make(42);
    const char* names[11] = {"[A]Dry/Wet Mix", "(Reserved)", "[A]Delay Time", "[A]Feedback", "[B]Delay Time", "[B]Lfo Rate",
                             "[B]Lfo Depth",   "(Reserved)", "[B]Feedback",   "(Reserved)",  "(Reserved)"};
    for (int i = 0; i < 11; ++i) {
        combo->getParameterName(20 + i, text);
        EXPECT_STREQ(text, names[i]) << i;
    }
    combo->getParameterName(8, text);
    EXPECT_STREQ(text, "(Reserved)");
    EXPECT_EQ(ParamDisplay(*combo, 20, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*combo, 20, 11), "WET");
    EXPECT_EQ(ParamDisplay(*combo, 20, 4), "7/3");
    EXPECT_EQ(ParamDisplay(*combo, 29, 0), "N/A");
    FormatFxInt(40, text);
    EXPECT_EQ(ParamDisplay(*combo, 23, 40), text);
    combo->getParameterLabel(29, text);
    EXPECT_STREQ(text, "");
    combo->getParameterName(31, text);
    EXPECT_STREQ(text, "");
}

}  // namespace
