#include "FxDspBlocks.h"

#include "FxTables.h"

namespace {

constexpr float kShelfPoleScale = 1.0343435f;
constexpr float kUnit15 = 1.0f / 32768.0f;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

bool Limited(float x) { return Coef9(x) != x; }

void Finish(float& p, float& q, float& r, float num, float den, float c, bool cut)
{
    if (cut) {
        p = c * kShelfPoleScale;
        q = num / den;
        r = den / 4.0f - 1.0f;
    } else {
        p = (num / den) * kShelfPoleScale;
        q = c;
        r = 1.0f / den - 1.0f;
    }
    p = Coef9(p);
    q = Coef9(q);
    r = Coef9(r);
}

}  // namespace

float LfoLookup(const std::int16_t* table, std::uint32_t phase)
{
    const std::uint32_t i = (phase >> 13) & 127u;
    const float f = static_cast<float>(phase & 8191u) / 8192.0f;
    const float a = static_cast<float>(table[i]);
    const float b = static_cast<float>(table[i + 1]);
    return (a + (b - a) * f) / 512.0f;
}

float LfoLookupQuadrature(const std::int16_t* table, std::uint32_t phase)
{
    const std::uint32_t i = ((phase >> 13) - 32u) & 127u;
    const float f = static_cast<float>(phase & 8191u) / 8192.0f;
    const float a = static_cast<float>(table[i]);
    const float b = static_cast<float>(table[i + 1]);
    return (a + (b - a) * f) / 512.0f;
}

void CalcLowShelfCoefs(float& p, float& q, float& r, int gainDb, int corner)
{
    gainDb = Clamp(gainDb, -12, 12);
    const float c = static_cast<float>(FxEqCornerTable[Clamp(corner, 0, 29)]) * kUnit15;
    const float g = static_cast<float>(FxEqGainTable[gainDb < 0 ? -gainDb : gainDb]) * kUnit15;
    const float u = (1.0f + c) * g;
    const float den = (1.0f - c) + u;
    const float num = u - (1.0f - c);
    Finish(p, q, r, num, den, c, gainDb < 0);
    if (gainDb < 0 || (!Limited((num / den) * kShelfPoleScale) && !Limited(c * kShelfPoleScale)))
        return;
    // At low corners the limit pins the boost's pole far from its zero, and
    // the shelf would take the bass away. The limit belongs on the pole as the
    // filter keeps it (p x -495/512), so p itself may pass 511/512 here.
    if (gainDb == 0) {
        // Flat: the pole sits on the (limited) zero.
        p = -q / kFxPoleScale;
        return;
    }
    // A boost is the cut of the same size turned round, so the two in series
    // are flat: the cut's zero becomes the pole, its pole (limited as the cut
    // keeps it) the zero; r = 1 / den - 1 already undoes the cut's den / 4.
    float cutP, cutQ, cutR;
    Finish(cutP, cutQ, cutR, num, den, c, true);
    q = -(cutP * kFxPoleScale);
    p = -cutQ / kFxPoleScale;
}

void CalcHighShelfCoefs(float& p, float& q, float& r, int gainDb, int corner)
{
    gainDb = Clamp(gainDb, -12, 12);
    const float c = static_cast<float>(FxEqCornerTable[Clamp(corner, 0, 29)]) * kUnit15;
    const float g = static_cast<float>(FxEqGainTable[gainDb < 0 ? -gainDb : gainDb]) * kUnit15;
    const float u = (1.0f - c) * g;
    const float den = (1.0f + c) + u;
    const float num = (1.0f + c) - u;
    Finish(p, q, r, num, den, c, gainDb < 0);
}

float FxDryWetLevel(float x) { return FxDryWetLevelAt(10.0f * x); }

float FxDryWetLevelAt(float d)
{
    // Compared in float so that NaN or huge values never reach the int conversion.
    int i = 0;
    if (d >= 10.0f)
        i = 10;
    else if (d > 0.0f)
        i = static_cast<int>(d);
    const float f = d > 0.0f ? d - static_cast<float>(i) : 0.0f;
    const float lo = static_cast<float>(FxDryWetCurve[i]) / 512.0f;
    const float hi = static_cast<float>(FxDryWetCurve[i + 1]) / 512.0f;
    return lo + (hi - lo) * f;
}
