// The arithmetic blocks: rounding of tiny values, input flushing, smoothing,
// shelf coefficients (checked by the filter's measured response) and LFO lookup.
#include "effects/FxDspBlocks.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <limits>

namespace {

// Values pass through volatile so the compiler cannot fold the idioms away.
float Opaque(float x)
{
    volatile float v = x;
    return v;
}

TEST(FxDspBlocks, RoundDenormalEndsAtExactZero)
{
    EXPECT_EQ(RoundDenormal(Opaque(1e-12f)), 0.0f);
    EXPECT_EQ(RoundDenormal(Opaque(-1e-12f)), 0.0f);
    EXPECT_EQ(RoundDenormal(Opaque(0.5f)), 0.5f);
    EXPECT_EQ(RoundDenormal(Opaque(std::numeric_limits<float>::denorm_min())), 0.0f);
    // A decaying state parks on a few steps of 2^-30 or reaches zero; it
    // never becomes a denormal.
    for (float k : {0.5f, 0.9f, 0.999f, -0.95f}) {
        float y = Opaque(1.0f);
        for (int i = 0; i < 100000; ++i) {
            y = RoundDenormal(y * Opaque(k));
            ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL) << k;
        }
        EXPECT_LT(std::fabs(y), 1e-6f) << k;
        if (k == 0.5f) {
            EXPECT_EQ(y, 0.0f);
        }
    }
}

TEST(FxDspBlocks, FlushTinyInputWritesBack)
{
    struct Case {
        float in;
        float out;
    };
    const Case cases[] = {{1e-10f, 0.0f}, {-1e-10f, 0.0f}, {1e-9f, 1e-9f}, {-0.5f, -0.5f},
                          {std::numeric_limits<float>::infinity(), 0.0f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        float x = Opaque(c.in);
        const float r = FlushTinyInput(x);
        EXPECT_EQ(x, c.out) << c.in;
        EXPECT_EQ(r, c.out) << c.in;
    }
}

TEST(FxDspBlocks, SmoothingFallsFromOneAndParksAtZero)
{
    float y = 1.0f;
    const float target = FxSmoothTarget(0.0f);
    for (int i = 0; i < 919; ++i)
        y = SmoothTowards(y, Opaque(kFxSmoothCoef), target);
    EXPECT_LE(y, 0.01f);
    for (int i = 0; i < 5000; ++i) {
        y = SmoothTowards(y, Opaque(kFxSmoothCoef), target);
        ASSERT_GE(y, 0.0f);
        ASSERT_NE(std::fpclassify(y), FP_SUBNORMAL);
    }
    EXPECT_LT(y, 1e-6f);  // parked below -120 dB
    // And rises towards a target of 1 without overshoot.
    const float one = FxSmoothTarget(1.0f);
    for (int i = 0; i < 20000; ++i)
        y = SmoothTowards(y, Opaque(kFxSmoothCoef), one);
    EXPECT_NEAR(y, 1.0f, 1e-4f);
}

// |H| of y = r'(x + q x1) + p' y1 at normalized frequency f (cycles/sample).
double ShelfGain(float p, float q, float r, double f)
{
    const double pp = static_cast<double>(p) * -0.966796875;
    const std::complex<double> z1 = std::polar(1.0, -2.0 * std::numbers::pi * f);
    return std::abs((static_cast<double>(r) + 1.0) * (1.0 + static_cast<double>(q) * z1) / (1.0 - pp * z1));
}

TEST(FxDspBlocks, ShelfAtZeroDbIsHalfEverywhere)
{
    for (int corner : {0, 17, 29}) {
        float p, q, r;
        CalcLowShelfCoefs(p, q, r, 0, corner);
        const float c = static_cast<float>(FxEqCornerTable[corner]) / 32768.0f;
        if (corner != 0 && corner != 29) {
            EXPECT_FLOAT_EQ(q, c);
            EXPECT_NEAR(p * kFxPoleScale, -c, 1e-5f);
            EXPECT_NEAR(r + 1.0f, 0.5f, 2e-6f);
            for (double f : {0.0, 0.01, 0.1, 0.3, 0.5})
                EXPECT_NEAR(ShelfGain(p, q, r, f), 0.5, 2e-5) << f;
        }
    }
}

TEST(FxDspBlocks, ShelvesCutAndBoostTheirSide)
{
    for (int db = -12; db <= 12; ++db) {
        float lp, lq, lr, hp, hq, hr;
        CalcLowShelfCoefs(lp, lq, lr, db, kFxEqCorner1kHz);
        CalcHighShelfCoefs(hp, hq, hr, db, kFxEqCorner1kHz);
        for (float v : {lp, lq, lr, hp, hq, hr}) {
            EXPECT_LE(v, kFxCoefMax);
            EXPECT_GE(v, -kFxCoefMax);
        }
        const double g = FxEqGainTable[db < 0 ? -db : db] / 32768.0;
        const double shelf = db < 0 ? g / 2.0 : 1.0 / (2.0 * g);
        // Low shelf: shelf side at DC, flat side at Nyquist; the high shelf the other way.
        EXPECT_NEAR(ShelfGain(lp, lq, lr, 0.0) / shelf, 1.0, 0.01) << db;
        EXPECT_NEAR(ShelfGain(lp, lq, lr, 0.5), 0.5, 0.01) << db;
        EXPECT_NEAR(ShelfGain(hp, hq, hr, 0.5) / shelf, 1.0, 0.01) << db;
        EXPECT_NEAR(ShelfGain(hp, hq, hr, 0.0), 0.5, 0.01) << db;
    }
}

TEST(FxDspBlocks, LfoLookupInterpolatesAndLeadsByAQuarter)
{
    const std::int16_t* tri = FxWaveTables[2];
    // Index 10, half way to 11: (80 + 88) / 2.
    const std::uint32_t phase = (10u << 13) | 4096u;
    EXPECT_FLOAT_EQ(LfoLookup(tri, phase), 84.0f / 512.0f);
    // A quarter cycle earlier is index 106 on the falling side: (168 + 160) / 2.
    EXPECT_FLOAT_EQ(LfoLookupQuadrature(tri, phase), 164.0f / 512.0f);
    // Only the low 20 bits count.
    EXPECT_FLOAT_EQ(LfoLookup(tri, phase + (7u << 20)), 84.0f / 512.0f);
}

TEST(FxDspBlocks, DryWetCurve)
{
    struct Case {
        float x;
        float level;
    };
    const Case cases[] = {{0.0f, 0.0f}, {0.3f, 94.0f / 512}, {0.35f, 118.0f / 512}, {0.5f, 0.5f},
                          {1.0f, 511.0f / 512}, {2.0f, 511.0f / 512}, {-1.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(FxDryWetLevel(c.x), c.level, 1e-6f) << c.x;
    EXPECT_EQ(FxDryWetLevel(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

}  // namespace
