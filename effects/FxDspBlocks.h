// The small arithmetic blocks every effect's per-sample loop is built from.
// Single precision throughout, in exactly this operation order: the results
// are specified bit for bit, so nothing here may be reassociated or fused.
#pragma once

#include <cstdint>
#include <cstring>

constexpr float kFxSampleRate = 31250.0f;
constexpr float kFxDenormalGuard = 0.01f;         // the rounding and smoothing constant
constexpr float kFxSmoothCoef = 0.995f;
constexpr float kFxDryGain = 0.998046875f;        // 511/512
constexpr float kFxCoefMax = 0.998046875f;        // 511/512
constexpr float kFxPoleScale = -0.966796875f;     // -495/512
constexpr float kFxFeedbackMax = 0.9999980926513672f;  // 1 - 2^-19
constexpr float kFxModScale = 0.9921875f;         // 127/128

inline std::uint32_t FxFloatBits(float x)
{
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Replaces |x| below 2^-31 by +0 and writes the result back. Infinities and
// NaNs are replaced too: one of them would stay in a feedback ring for good.
inline float FlushTinyInput(float& x)
{
    const std::uint32_t mag = FxFloatBits(x) & 0x7FFFFFFFu;
    if (mag < 0x30000000u || mag >= 0x7F800000u)
        x = 0.0f;
    return x;
}

// Rounds x to the precision of numbers near 0.01, so decaying states end at
// exact zeros instead of denormals. Both additions must stay in the binary;
// the volatile-free form relies on -ffp-contract=off and no fast-math.
// Both roundings are made and the one for x's sign is chosen by a mask: a
// branch on the sign of a signal would be mispredicted half the time.
inline float RoundDenormal(float x)
{
    const float below = (x - kFxDenormalGuard) + kFxDenormalGuard;
    const float above = (kFxDenormalGuard + x) - kFxDenormalGuard;
    const std::uint32_t negative = 0u - static_cast<std::uint32_t>(x < 0.0f);
    const std::uint32_t bits = (FxFloatBits(below) & negative) | (FxFloatBits(above) & ~negative);
    float r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

// Premultiplied target for SmoothTowards: T = (1 - k) x target + 0.01.
// Target 0 is stored as 0.01, never as a literal 0 (which glides to -2).
inline float FxSmoothTarget(float target)
{
    return (1.0f - kFxSmoothCoef) * target + kFxDenormalGuard;
}

inline float SmoothTowards(float y, float k, float premultipliedTarget)
{
    return y * k + premultipliedTarget - kFxDenormalGuard;
}

inline float ClipUnit(float x)
{
    return x < -1.0f ? -1.0f : (x > 1.0f ? 1.0f : x);
}

// The reverbs' feedback lines stop just below +1.
inline float ClipFeedback(float x)
{
    return x < -1.0f ? -1.0f : (x > kFxFeedbackMax ? kFxFeedbackMax : x);
}

inline float Coef9(float x)
{
    return x < -kFxCoefMax ? -kFxCoefMax : (x > kFxCoefMax ? kFxCoefMax : x);
}

// Output stage of every effect: input x (already flushed), effect signal e,
// smoothed wet level w.
inline float WetDryMix(float x, float e, float w)
{
    return RoundDenormal(ClipUnit(x * kFxDryGain + w * (e - x)));
}

// Writes one output frame: added into the bus (process) or stored (processReplacing).
template <bool Accumulate>
inline void StoreFrame(float* outL, float* outR, int i, float l, float r)
{
    if constexpr (Accumulate) {
        outL[i] += l;
        outR[i] += r;
    } else {
        outL[i] = l;
        outR[i] = r;
    }
}

// Interpolated lookup of a 129-entry wave table; phase cycle 2^20.
float LfoLookup(const std::int16_t* table, std::uint32_t phase);
float LfoLookupQuadrature(const std::int16_t* table, std::uint32_t phase);

// First-order shelf coefficients for gain -12..12 dB at a corner index 0..29
// (both clamped). The caller keeps q, p x (-495/512) and r + 1; q, r and the
// kept pole lie within 511/512 (a low-shelf boost's p itself may not).
void CalcLowShelfCoefs(float& p, float& q, float& r, int gainDb, int corner);
void CalcHighShelfCoefs(float& p, float& q, float& r, int gainDb, int corner);

// One sample through a low then a high shelf (coefficients as
// CalcLowShelfCoefs and CalcHighShelfCoefs give them, pole scaled), the high
// one fed from the low one's last two outputs. lowIn, lowOut and highOut are
// the history; returns the high shelf's output.
inline float ShelfPair(float x, float& lowIn, float& lowOut, float& highOut, float lowZero, float lowGain, float lowPole,
                       float highZero, float highGain, float highPole)
{
    const float u1 = lowOut;
    const float u = RoundDenormal((x + lowZero * lowIn) * lowGain + lowPole * u1);
    lowIn = x;
    const float e = RoundDenormal((u + highZero * u1) * highGain + highPole * highOut);
    lowOut = u;
    highOut = e;
    return e;
}

// The same on channel ch of a state holding the pair per channel in the
// delay families' words (lowZero, lowPole, lowGain, lowIn, lowOut and high*).
template <class State>
inline float ShelfPairOf(State& s, int ch, float x)
{
    return ShelfPair(x, s.lowIn[ch], s.lowOut[ch], s.highOut[ch], s.lowZero[ch], s.lowGain[ch], s.lowPole[ch],
                     s.highZero[ch], s.highGain[ch], s.highPole[ch]);
}

// Level of a mix or the wet signal from the Dry/Wet S-curve: x 0..1 over
// ten intervals (x clamped).
float FxDryWetLevel(float x);
// The same curve read at d = 0..10 (clamped), point trunc(d) plus the fraction
// of the step to the next point.
float FxDryWetLevelAt(float d);

// Choice by a mask word (0 or all bits set) instead of a branch.
inline float FxSelect(std::int32_t mask, float ifSet, float ifClear)
{
    const std::uint32_t m = static_cast<std::uint32_t>(mask);
    const std::uint32_t bits = (FxFloatBits(ifSet) & m) | (FxFloatBits(ifClear) & ~m);
    float r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}
