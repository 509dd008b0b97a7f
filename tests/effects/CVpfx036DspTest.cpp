// The parametric equalizer's magnitude response, measured with sines swept
// across the band, against the transfer function worked out from its mid
// section (two allpass sections with width feedback) and its two shelves;
// the mid band's edge cases and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfx036Dsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>

namespace {

constexpr double k511 = 511.0 / 512.0;
constexpr double kPi = 3.14159265358979323846;
using Cx = std::complex<double>;

struct Eq {
    Eq() : fx(static_cast<CVpfx036Dsp*>(CreateFxEffectDsp(36, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfx036Dsp> fx;
    EffectRig rig;
};

struct Setting {
    int highFreq, highLevel, midFreq, midLevel, midWidth, lowFreq, lowLevel;
};

// out = in x (511/512 - W) + W x 4 x H, H the chain: G = k (B + z^-1) / (1 - k B z^-1)
// per allpass section (k = -495/512), X = in / (1 - width z^-1 G^2),
// M = in + midGain G^2 X, then each shelf g (1 + b z^-1) / (1 - a z^-1).
double ExpectedGain(const Setting& s, double hz, double w)
{
    const Cx z1 = std::polar(1.0, -2.0 * kPi * hz / 31250.0);
    const double k = -495.0 / 512.0;
    const double b = std::clamp(s.midFreq * 0.01, 1.0 / 512.0, 1.0) - 1.0;
    static const int kMid[13] = {0, 43, 85, 128, 170, 213, 256, 298, 341, 383, 426, 468, 511};
    const double midGain = -(s.midLevel < 0 ? -1 : 1) * kMid[std::abs(s.midLevel)] / 512.0;
    const double width = -std::clamp(s.midWidth * 0.01, -k511, k511);
    const Cx g = k * (b + z1) / (1.0 - k * b * z1);
    const Cx x = 1.0 / (1.0 - width * z1 * g * g);
    const Cx m = 1.0 + midGain * g * g * x;
    float p, q, r;
    CalcLowShelfCoefs(p, q, r, s.lowLevel, s.lowFreq);
    const Cx lo = m * static_cast<double>(r + 1.0f) * (1.0 + static_cast<double>(q) * z1) /
                  (1.0 - static_cast<double>(p * kFxPoleScale) * z1);
    CalcHighShelfCoefs(p, q, r, s.highLevel, s.highFreq);
    const Cx hi = lo * static_cast<double>(r + 1.0f) * (1.0 + static_cast<double>(q) * z1) /
                  (1.0 - static_cast<double>(p * kFxPoleScale) * z1);
    return std::abs((k511 - w) + w * 4.0 * hi);
}

TEST(CVpfx036Dsp, MagnitudeResponseFollowsTheTransferFunction)
{
    const Setting settings[] = {
        {20, 12, 8, 12, 50, 12, 12},    // the defaults
        {25, 6, 40, -12, 80, 5, -6},
        {17, 0, 70, 7, 0, 17, 0},
        {29, -12, 100, 12, 100, 0, 12},
        {10, 3, 0, -5, 30, 20, -12},
    };
    const double freqs[] = {30, 80, 150, 300, 600, 1000, 2000, 3500, 6000, 10000, 14000};
    for (const Setting& s : settings)
        for (double hz : freqs) {
            Eq e;
            e.rig.install();
            const int values[7] = {s.highFreq, s.highLevel, s.midFreq, s.midLevel, s.midWidth, s.lowFreq, s.lowLevel};
            for (int i = 0; i < 7; ++i)
                e.rig.set(20 + i, values[i]);
            e.rig.set(10, 0);
            const double amp = 0.01;
            const double step = 2.0 * kPi * hz / 31250.0;
            constexpr long kSettle = 16384, kMeasure = 16384;
            e.rig.run(kSettle + kMeasure, [&](long i, float& l, float& r) {
                l = r = static_cast<float>(amp * std::sin(step * static_cast<double>(i)));
            });
            double c = 0, sn = 0;
            for (long i = kSettle; i < kSettle + kMeasure; ++i) {
                c += e.rig.left[i] * std::cos(step * static_cast<double>(i));
                sn += e.rig.left[i] * std::sin(step * static_cast<double>(i));
            }
            const double measured = 2.0 * std::hypot(c, sn) / kMeasure / amp;
            const double expected = ExpectedGain(s, hz, e.fx->wetLevel());
            EXPECT_NEAR(measured, expected, 0.01 * expected + 2e-3)
                << "setting mid " << s.midFreq << "/" << s.midLevel << " at " << hz << " Hz";
            EXPECT_EQ(e.rig.left, e.rig.right);
        }
}

// Mid Level 0 removes the mid band whatever its other settings: with flat
// shelves the output is 4 x 1/4 of the input at W, plus the dry share.
TEST(CVpfx036Dsp, MidLevelZeroAndMidFreqExtremes)
{
    for (int midFreq : {0, 100}) {
        Eq e;
        e.rig.install();
        e.rig.set(21, 0);
        e.rig.set(26, 0);
        e.rig.set(23, 0);
        e.rig.set(24, 100);
        e.rig.set(22, midFreq);
        e.rig.set(10, 0);
        e.rig.run(30000, [](long, float& l, float& r) { l = r = 0.25f; });
        EXPECT_NEAR(e.fx->workBlock()->common.smoothed[1], midFreq == 0 ? -k511 : 0.0, 1e-3);
        EXPECT_NEAR(e.rig.left.back(), 0.25 * k511, 2e-3);
    }
}

// |r'(1 + q z^-1) / (1 - p' z^-1)| of one shelf as the effect keeps it, at f cycles per sample.
double ShelfResponse(float p, float q, float r, double f)
{
    const Cx z1 = std::polar(1.0, -2.0 * kPi * f);
    return std::abs(static_cast<double>(r + 1.0f) * (1.0 + static_cast<double>(q) * z1) /
                    (1.0 - static_cast<double>(p * kFxPoleScale) * z1));
}

// A low shelf boost undoes the cut of the same size at the same corner: the
// two in series leave a flat 1/4 (each section's own 1/2) within 1 dB from
// 20 Hz to 16 kHz at a 44.1 kHz host rate, at every corner and gain (for 0 dB,
// the flat shelf twice). Every shelf is stable and its stored coefficients
// stay within 511/512.
TEST(CVpfx036Dsp, LowShelfBoostMirrorsTheCutAtEveryCornerAndGain)
{
    for (int corner = 0; corner < 30; ++corner)
        for (int db = 0; db <= 12; ++db) {
            float bp, bq, br, cp, cq, cr;
            CalcLowShelfCoefs(bp, bq, br, db, corner);
            CalcLowShelfCoefs(cp, cq, cr, -db, corner);
            for (float v : {bq, br, bp * kFxPoleScale, cq, cr, cp * kFxPoleScale}) {
                EXPECT_LE(std::fabs(v), kFxCoefMax) << "corner " << corner << ", " << db << " dB";
            }
            double worst = 0.0, at = 0.0;
            for (double hz = 20.0; hz <= 16000.0; hz *= 1.05) {
                const double f = hz / 44100.0;
                const double level = 20.0 * std::log10(4.0 * ShelfResponse(bp, bq, br, f) * ShelfResponse(cp, cq, cr, f));
                if (std::fabs(level) > std::fabs(worst)) {
                    worst = level;
                    at = hz;
                }
            }
            EXPECT_LE(std::fabs(worst), 1.0) << "corner " << corner << ", +/-" << db << " dB: " << worst
                                             << " dB at " << at << " Hz";
        }
}

// The same through the effect: an equalizer boosting the low shelf feeding
// one that cuts it by as much, both with a flat high shelf and no mid band,
// measured with sines at a 44.1 kHz host rate, plays every frequency at the
// level it came in with (4 x 1/2 x 1/2 per equalizer, times its wet level).
TEST(CVpfx036Dsp, LowShelfBoostThenCutPlaysFlat)
{
    constexpr double kRate = 44100.0, kAmp = 0.01;
    constexpr long kSettle = 8192;
    for (int corner : {0, 4, 9, 12, 17, 24})
        for (int db : {1, 6, 12})
            for (double hz : {20.0, 45.0, 110.0, 400.0, 1500.0, 6000.0, 16000.0}) {
                // A whole number of periods, so the measurement sees no leakage.
                const double period = kRate / hz;
                const long measure = static_cast<long>(std::ceil(16384.0 / period) * period);
                const long total = kSettle + measure + EffectRig::kBlock;
                Eq boost, cut;
                for (Eq* e : {&boost, &cut}) {
                    e->rig.install();
                    e->rig.set(10, 0);
                    e->rig.set(21, 0);
                    e->rig.set(23, 0);
                    e->rig.set(25, corner);
                    e->rig.set(26, e == &boost ? db : -db);
                }
                const double step = 2.0 * kPi * hz / kRate;
                boost.rig.run(total, [&](long i, float& l, float& r) {
                    l = r = static_cast<float>(kAmp * std::sin(step * static_cast<double>(i)));
                });
                cut.rig.run(total, [&](long i, float& l, float& r) { l = r = boost.rig.left[static_cast<std::size_t>(i)]; });
                double c = 0, sn = 0;
                for (long i = kSettle; i < kSettle + measure; ++i) {
                    c += cut.rig.left[i] * std::cos(step * static_cast<double>(i));
                    sn += cut.rig.left[i] * std::sin(step * static_cast<double>(i));
                }
                const double measured = 2.0 * std::hypot(c, sn) / static_cast<double>(measure) / kAmp;
                const double wet = boost.fx->wetLevel() * cut.fx->wetLevel();
                EXPECT_NEAR(20.0 * std::log10(measured / wet), 0.0, 1.0)
                    << "corner " << corner << ", +/-" << db << " dB at " << hz << " Hz";
            }
}

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size)
{
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Mending the boost leaves every cut, every high shelf and the 1 kHz shelves
// the other effects use bit for bit as they were: the coefficients, and what
// an equalizer cutting lows and shaping highs makes of a noise.
TEST(CVpfx036Dsp, CutsAndHighShelvesKeepTheirExactOutput)
{
    // The figures the shelves gave before the boost was mended.
    std::uint64_t lowCuts = 14695981039346656037ull, highs = lowCuts, at1k = lowCuts;
    auto add = [](std::uint64_t& h, float p, float q, float r) {
        const float v[3] = {p, q, r};
        h = Fnv(h, v, sizeof v);
    };
    for (int corner = 0; corner < 30; ++corner)
        for (int db = -12; db <= 12; ++db) {
            float p, q, r;
            if (db < 0) {
                CalcLowShelfCoefs(p, q, r, db, corner);
                add(lowCuts, p, q, r);
            }
            CalcHighShelfCoefs(p, q, r, db, corner);
            add(highs, p, q, r);
            if (corner == kFxEqCorner1kHz) {
                CalcLowShelfCoefs(p, q, r, db, corner);
                add(at1k, p, q, r);
            }
        }
    EXPECT_EQ(lowCuts, 0xef718f839864a4c0ull);
    EXPECT_EQ(highs, 0xf26b63ce8bfdbd41ull);
    EXPECT_EQ(at1k, 0xf3f2bf3457662171ull);

    std::uint64_t rendered = 14695981039346656037ull;
    for (const Setting& s : {Setting{29, 12, 30, 5, 40, 0, -12}, Setting{3, -7, 60, -3, 70, 9, -1},
                             Setting{20, 0, 8, 0, 50, 14, -6}}) {
        Eq e;
        e.rig.install();
        const int values[7] = {s.highFreq, s.highLevel, s.midFreq, s.midLevel, s.midWidth, s.lowFreq, s.lowLevel};
        for (int i = 0; i < 7; ++i)
            e.rig.set(20 + i, values[i]);
        std::uint32_t seed = 1;
        e.rig.run(8192, [&](long, float& l, float& r) {
            seed = seed * 1664525u + 1013904223u;
            l = static_cast<float>(static_cast<std::int32_t>(seed)) * 2e-10f;
            r = l * 0.5f;
        });
        rendered = Fnv(rendered, e.rig.left.data(), e.rig.left.size() * sizeof(float));
        rendered = Fnv(rendered, e.rig.right.data(), e.rig.right.size() * sizeof(float));
    }
    EXPECT_EQ(rendered, 0x546a4fbffc8ee07bull);
}

TEST(CVpfx036Dsp, Texts)
{
    Eq e;
    const ParamText rows[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""}, {"Mid Freq Src", "", "WH+AT"},
        {"Mid Freq Amt", "", "      6"}, {"Mid Freq Value", "", "      0"}, {"", "", ""}, {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"High Freq", "Hz", "2.00K"},
        {"High Level", "dB", "     12"}, {"Mid Freq", "", "      8"}, {"Mid Level", "dB", "     12"},
        {"Mid Width", "", "     50"}, {"Low Freq", "Hz", "320.0"}, {"Low Level", "dB", "     12"}, {"", "", ""},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}};
    ExpectParamTexts(*e.fx, rows);
    EXPECT_EQ(ParamDisplay(*e.fx, 20, 16), "800.0");
    EXPECT_EQ(ParamDisplay(*e.fx, 20, 17), "1.00K");
    EXPECT_EQ(ParamDisplay(*e.fx, 25, 0), "20.0");
    EXPECT_EQ(ParamDisplay(*e.fx, 25, 28), "12.50K");
    EXPECT_EQ(ParamDisplay(*e.fx, 25, 29), "15.00K");
}

}  // namespace
