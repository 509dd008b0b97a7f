// Both pitch shifters measured on a sine: the frequency of the output
// against the ratio the sweep's delay slope gives, 1 +- inc / 2048 for the
// pitch shifter (left up, right down) and 1 -+ 896 x inc x scale / 2^20 for
// the modulatable one. The test tone makes the two taps' delays (and each
// tap's jump) a whole number of periods apart, so the crossfades add no
// phase steps and the output is one clean partial.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfx047Dsp.h"
#include "effects/CVpfx048Dsp.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kRate = 31250.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMax = 511.0 / 512.0;

double Power(const std::vector<float>& x, std::size_t from, std::size_t n, double f)
{
    const double w = 2.0 * kPi * f / kRate;
    double re = 0.0, im = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(n));
        const double v = hann * x[from + i];
        re += v * std::cos(w * static_cast<double>(i));
        im += v * std::sin(w * static_cast<double>(i));
    }
    return re * re + im * im;
}

// The strongest frequency within [lo, hi], to about a hundredth of a hertz.
double PeakFrequency(const std::vector<float>& x, std::size_t from, std::size_t n, double lo, double hi)
{
    double best = lo, bestPower = -1.0;
    for (double f = lo; f <= hi; f += 0.25) {
        const double p = Power(x, from, n, f);
        if (p > bestPower)
            bestPower = p, best = f;
    }
    const double centre = best;
    for (double f = centre - 0.3; f <= centre + 0.3; f += 0.005) {
        const double p = Power(x, from, n, f);
        if (p > bestPower)
            bestPower = p, best = f;
    }
    return best;
}

template <class Dsp>
struct Shifter {
    explicit Shifter(int type) : fx(static_cast<Dsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    void play(double f0, long samples)
    {
        rig.run(samples, [f0](long i, float& l, float& r) {
            l = r = static_cast<float>(0.5 * std::sin(2.0 * kPi * f0 * static_cast<double>(i) / kRate));
        });
    }
    std::unique_ptr<Dsp> fx;
    EffectRig rig;
};

TEST(CVpfx047Dsp, LeftShiftedUpAndRightDownByTheSweepSlope)
{
    const double f0 = 5.0 * kRate / 256.0;  // the taps 256 samples apart stay in phase
    struct Case {
        int shift;
        double seconds;
    };
    for (const Case c : {Case{1, 8.0}, Case{12, 3.0}, Case{100, 3.0}}) {
        Shifter<CVpfx047Dsp> p(47);
        p.rig.install(11);  // WET
        p.rig.set(22, c.shift);
        const long samples = static_cast<long>(c.seconds * kRate) + 4096;
        p.play(f0, samples);
        const double slope = static_cast<double>(FxLfoIncrements[c.shift - 1]) / 2048.0;
        const std::size_t n = static_cast<std::size_t>(c.seconds * kRate);
        const double up = PeakFrequency(p.rig.left, 4096, n, f0 * (1.0 + slope) - 3.0, f0 * (1.0 + slope) + 3.0) / f0;
        const double down = PeakFrequency(p.rig.right, 4096, n, f0 * (1.0 - slope) - 3.0, f0 * (1.0 - slope) + 3.0) / f0;
        EXPECT_NEAR(up, 1.0 + slope, 2e-5 * (1.0 + slope) + 1e-5) << "shift " << c.shift;
        EXPECT_NEAR(down, 1.0 - slope, 2e-5 + 1e-5) << "shift " << c.shift;
        EXPECT_EQ(p.rig.allocations, 0);
    }
}

TEST(CVpfx047Dsp, BaseDelaysReachThroughTheRingAndStandStillAfterReinit)
{
    Shifter<CVpfx047Dsp> p(47);
    p.rig.install(11);
    p.rig.set(20, 500);
    p.rig.set(21, 0);
    const auto& s = p.fx->state();
    EXPECT_EQ(s.baseDelay[0], 15626);
    EXPECT_EQ(s.baseDelay[2], 15626);
    EXPECT_EQ(s.baseDelay[1], 1);
    EXPECT_EQ(s.baseDelay[3], 1);
    EXPECT_LE(15626 + 512 + 1, CVpfx047Dsp::kFrames);
    EXPECT_EQ(s.phaseInc, FxLfoIncrements[11]);
    // After reinit, before the parameters come back, the phase stays put:
    // an impulse comes back as a plain delay.
    p.fx->reinit();
    p.rig.left.clear();
    p.rig.run(2048, [](long i, float& l, float& r) { l = r = i == 0 ? 1.0f : 0.0f; });
    EXPECT_EQ(s.phase, 0u);
}

TEST(CVpfx047Dsp, ParameterTexts)
{
    ParamText rows[32] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"Dry/Wet", "", "5/5"},
        {"Dry/Wet Src", "", "NONE"}, {"Dry/Wet Amt", "", "      0"}, {"Dry/Wet Val", "", "      0"}, {"", "", ""},
        {"(DMod2 Src)", "", "NONE"}, {"(DMod2 Amt)", "", "      0"}, {"(DMod2 Val)", "", "      0"}, {"", "", ""},
        {"(DMod3 Src)", "", "NONE"}, {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""},
        {"(DMod4 Src)", "", "NONE"}, {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""},
        {"Delay Left", "mS", "     30"}, {"Delay Right", "mS", "     50"}, {"Shift", "", "     12"},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    Shifter<CVpfx047Dsp> p(47);
    ExpectParamTexts(*p.fx, rows);
    EXPECT_EQ(ParamDisplay(*p.fx, 3, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*p.fx, 3, 11), "WET");
    EXPECT_EQ(ParamDisplay(*p.fx, 3, 4), "7/3");
    // Dry/Wet in tenths: the base stores 0, 10 ... 100 percent.
    for (int v = 1; v <= 11; ++v) {
        const float set = p.fx->setParameter(3, p.fx->valueToNormalized(3, v), 0);
        EXPECT_EQ(p.fx->normalizedToValue(3, set), v);
        EXPECT_FLOAT_EQ(p.fx->workBlock()->common.dryWet, static_cast<float>(v - 1) / 10.0f);
    }
    EXPECT_EQ(p.fx->setParameter(23, 0.3f, 0), 0.3f);
    EXPECT_EQ(p.fx->getParameter(23), 0.0f);
}

TEST(CVpfx048Dsp, MaxShiftAndShiftScalerSetTheRatio)
{
    struct Case {
        int maxShift;
        int scaler;
        double nominal;  // for orientation: 2.0, 1.5, 0.5 ...
    };
    for (const Case c : {Case{12, 100, 2.0}, Case{7, 100, 1.5}, Case{-12, 100, 0.5}, Case{12, 50, 1.5}, Case{-5, 100, 0.75}}) {
        const double scale = std::min(c.scaler / 100.0, kMax);
        // Each tap jumps back by 896 x scale samples, tap B half a jump behind.
        const double f0 = 10.0 * kRate / (448.0 * scale);
        Shifter<CVpfx048Dsp> p(48);
        p.rig.install();
        p.rig.set(20, 10);  // WET inside the loop
        p.rig.set(23, 0);   // no feedback
        p.rig.set(24, c.maxShift);
        p.rig.set(25, c.scaler);
        p.play(f0, 3 * 31250 + 8192);
        const double slope = 896.0 * FxPitchStepIncrements[c.maxShift + 12] * scale / 1048576.0;
        const double ratio = c.maxShift >= 1 ? 1.0 + slope : 1.0 - slope;
        EXPECT_NEAR(ratio, c.nominal, 0.01 * c.nominal);
        for (const std::vector<float>* side : {&p.rig.left, &p.rig.right}) {
            const double got = PeakFrequency(*side, 8192, 3 * 31250, f0 * ratio - 3.0, f0 * ratio + 3.0) / f0;
            EXPECT_NEAR(got, ratio, 1e-4) << c.maxShift << " " << c.scaler;
        }
        EXPECT_EQ(p.rig.allocations, 0);
    }
}

TEST(CVpfx048Dsp, MaxShiftZeroIsADelayWithFeedbackAndTheScalerNeverCollapses)
{
    Shifter<CVpfx048Dsp> p(48);
    p.rig.install();
    p.rig.set(20, 10);
    p.rig.set(21, 10);  // trunc(312.5) = 312
    p.rig.set(22, 10);
    p.rig.set(23, 50);
    p.rig.set(24, 0);
    EXPECT_EQ(p.fx->state().phaseInc, 0);
    EXPECT_EQ(p.fx->state().baseDelay[0], 312);
    EXPECT_EQ(p.fx->state().sweepDepth, 896.0f);
    p.rig.runSilence(8192);
    const long at = p.rig.sample;
    p.rig.run(8192, [at](long i, float& l, float& r) { l = r = i == at ? 1.0f : 0.0f; });
    // The phase stands at 0: tap B (weight T2[64] = 504/512) reads at
    // 1024 + 896 x s x T3[64] = 1024 + 448 s, masked to 447 past the base
    // delay, and each pass through the loop comes back at half the level.
    const double w = p.fx->wetLevel();
    const long delay = 312 + (static_cast<long>(1024.0 + 448.0 * kMax) & 1023);
    std::size_t first = 0;
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < p.rig.left.size() && first == 0; ++i)
        if (std::fabs(p.rig.left[i]) > 0.1f)
            first = i;
    EXPECT_EQ(static_cast<long>(first) - at, delay);
    auto energy = [&](std::size_t c) {
        double e = 0.0;
        for (std::size_t k = c - 3; k <= c + 3; ++k)
            e += std::fabs(p.rig.left[k]);
        return e;
    };
    EXPECT_NEAR(energy(first + static_cast<std::size_t>(delay)) / energy(first), 0.5 * kMax, 0.03);
    EXPECT_GT(w, 0.99);
    // Modulation can pull the scale down to 1/256 of the slope, never to 0.
    p.rig.set(25, 1);
    p.rig.set(12, 13);   // a modulation source
    p.rig.set(13, -15);  // the deepest cut
    p.rig.set(14, p.fx->normalizedToValue(14, 1.0f));
    p.rig.set(24, 12);
    p.rig.runSilence(31250);
    EXPECT_NEAR(p.fx->state().shiftSmooth, 1.0 / 256.0, 1e-4);
}

TEST(CVpfx048Dsp, ParameterTexts)
{
    ParamText rows[32] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""},
        {"Dry/Wet Mix Src", "", "NONE"}, {"Dry/Wet Mix Amt", "", "      0"}, {"Dry/Wet Mix Value", "", "      0"}, {"", "", ""},
        {"Shift Scaler Src", "", "NONE"}, {"Shift Scaler Amt", "", "      0"}, {"Shift Scaler Value", "", "      0"}, {"", "", ""},
        {"(DMod4 Src)", "", "NONE"}, {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""},
        {"Dry/Wet Mix", "", "5/5"}, {"Delay Left", "mS", "     50"}, {"Delay Right", "mS", "     30"},
        {"Feedback", "", "     20"}, {"Max Shift", "Steps", "      7"}, {"Shift Scaler", "%", "    100"},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    Shifter<CVpfx048Dsp> p(48);
    ExpectParamTexts(*p.fx, rows);
    EXPECT_EQ(ParamDisplay(*p.fx, 20, 0), "DRY");
    EXPECT_EQ(ParamDisplay(*p.fx, 20, 10), "WET");
    EXPECT_EQ(ParamDisplay(*p.fx, 24, -12), "    -12");
    EXPECT_EQ(p.fx->normalizedToValue(3, p.fx->getParameterDefault(3)), 100);
    EXPECT_EQ(p.fx->setParameter(26, 0.3f, 0), 0.3f);
    EXPECT_EQ(p.fx->getParameter(26), 0.0f);
}

}  // namespace
