#include "FxRotor.h"

#include "FxDspBlocks.h"

#include <cmath>

namespace {

constexpr float kTrack = 0.966796875f;  // 495/512
constexpr int kBump = 0;                // FxWaveTables entry

}  // namespace

void FxRotor::Init(State& s, const FxRotaryImage& image)
{
    s = State{};
    s.accelPeriod = static_cast<std::uint32_t>(image.accelPeriod);
    s.phaseScale = 1.0f / 8192.0f;
}

void FxRotor::Init(Horn& h, const FxRotaryImage& image)
{
    h = Horn{};
    h.hiZero = image.crossover[0];
    h.loZero = image.crossover[1];
    h.hiPole = image.crossover[2];
    h.loPole = image.crossover[3];
    h.hornFb = image.crossover[4];
    h.hornPrevGain = image.crossover[5];
    h.hiGain = image.crossover[6];
    h.loGain = image.crossover[7];
}

std::uint32_t FxRotor::AccelStep(int acceleration)
{
    return static_cast<std::uint32_t>(acceleration) * 4096u;
}

std::uint32_t FxRotor::SpeedTarget(std::int32_t slowInc, std::int32_t fastInc, float m2)
{
    const float span = static_cast<float>(fastInc - slowInc) * m2;
    // Compared in float, so that NaN or a huge value never reaches the conversion.
    const float limit = 32767.0f;
    const std::int32_t whole = span >= -limit && span <= limit ? static_cast<std::int32_t>(span) : 0;
    return static_cast<std::uint32_t>(whole) * 65536u;
}

std::uint32_t FxRotor::WholeSteps(std::uint32_t speed)
{
    const std::uint32_t sign = (speed & 0x80000000u) != 0 ? 0xFFFF0000u : 0u;
    return (speed >> 16) | sign;
}

void FxRotor::Advance(State& s)
{
    if (s.accelCount >= s.accelPeriod) {
        s.accelCount = 0;
        // The sign of the distance, modulo 2^32, says which side the target lies.
        const std::uint32_t distance = s.speed - s.speedTarget;
        if (distance != 0)
            s.speed = (distance & 0x80000000u) != 0 ? s.speed + s.accelStep : s.speed - s.accelStep;
    } else {
        ++s.accelCount;
    }
    s.phase += s.slowInc + WholeSteps(s.speed);
}

float FxRotor::LfoRight(const State& s) { return LfoLookup(FxWaveTables[kBump], s.phase); }

float FxRotor::LfoLeft(const State& s) { return LfoLookupQuadrature(FxWaveTables[kBump], s.phase); }

void FxRotor::SplitIntoHorn(Horn& h, float x, float* ring, std::uint32_t p, std::uint32_t tapPrev, std::uint32_t tapWrite)
{
    const float hiPrev = h.hi;
    h.hi = RoundDenormal(((x + h.hiZero * h.xPrev) * h.hiGain + h.hiPole * hiPrev) * -kTrack);
    h.lo = RoundDenormal((x + h.loZero * h.xPrev) * h.loGain + h.loPole * h.lo);
    h.xPrev = x;
    const float horn =
        RoundDenormal((ring[(p + tapPrev) & kHornMask] * h.hornFb + hiPrev * h.hornPrevGain + h.hi) * -kTrack);
    ring[(p + tapWrite) & kHornMask] = horn;
}

float FxRotor::DopplerRead(const float* ring, std::uint32_t p, std::int32_t base, float depth, float lfo)
{
    const float d = lfo * depth;
    const float n = std::floor(d);
    const std::uint32_t i = p + static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(static_cast<std::int32_t>(n));
    const float a = ring[i & kHornMask];
    const float b = ring[(i + 1u) & kHornMask];
    return a + (b - a) * (d - n);
}

float FxRotor::HornTone(float read, float previous, float lfo, float toneDepth)
{
    return RoundDenormal(read + (read - kTrack * previous) * (lfo * toneDepth));
}
