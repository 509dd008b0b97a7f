// The rotor and horn shared by the rotary speakers (types 33 and 46): a
// crossover that splits the mono input into treble and bass, a horn filter
// feeding a 128-sample ring read at two Doppler points a quarter turn apart,
// and the rotor itself, whose speed is slewed towards its target one step
// every 95th sample. The phase and speed words wrap by design, so they are
// unsigned; the speed is a two's-complement 16.16 value whose whole part is
// taken with an explicit sign extension, never a signed shift.
#pragma once

#include "FxDspBlocks.h"
#include "FxTables.h"

#include <cstdint>

class FxRotor {
public:
    static constexpr std::uint32_t kHornMask = 127;  // the horn ring holds 128 floats

    // The rotor's ten words, in this order.
    struct State {
        std::uint32_t speed;        // above the slow speed, 16.16 two's complement
        std::uint32_t accelStep;    // Acceleration x 4096
        std::uint32_t speedTarget;  // 16.16 two's complement
        std::uint32_t accelCount;   // slew divider counter
        std::uint32_t accelPeriod;  // slew divider limit
        std::uint32_t reserved;
        float phaseScale;           // 1/8192
        std::uint32_t phase;        // one turn is 2^20
        std::uint32_t slowInc;      // slow phase increment
        std::uint32_t writePos;     // ring write position, decremented every sample
    };
    static_assert(sizeof(State) == 10 * 4);

    // The crossover's and horn's words, in this order.
    struct Horn {
        float xPrev, reserved1, hi, lo;
        float hiZero, loZero, hiPole, loPole;
        float hornFb, reserved9, hornPrevGain, reserved11;
        float hiGain, loGain, reserved14, reserved15;
        float readL, readR;  // the last Doppler reads
    };
    static_assert(sizeof(Horn) == 18 * 4);

    static void Init(State& s, const FxRotaryImage& image);
    static void Init(Horn& h, const FxRotaryImage& image);

    static std::uint32_t AccelStep(int acceleration);
    // trunc((fast - slow) x m2) x 65536, m2 the rotor-speed modulation value 0..1.
    static std::uint32_t SpeedTarget(std::int32_t slowInc, std::int32_t fastInc, float m2);
    // floor(speed / 65536) of a 16.16 two's-complement word, modulo 2^32: the
    // shift with the sign bit extended by hand.
    static std::uint32_t WholeSteps(std::uint32_t speed)
    {
        const std::uint32_t sign = (speed & 0x80000000u) != 0 ? 0xFFFF0000u : 0u;
        return (speed >> 16) | sign;
    }

    // One sample of the rotor: the slew divider, the speed step towards the
    // target (the speed ends alternating around a target that is not a
    // whole number of steps away) and the phase advance.
    static void Advance(State& s)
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

    // The bump LFO at the phase (right) and a quarter turn behind it (left).
    static void Lfo(const State& s, float& left, float& right)
    {
        const std::int16_t* bump = FxWaveTables[0];
        const std::uint32_t k = (s.phase >> 13) & 127u;
        const std::uint32_t kl = (k - 32u) & 127u;
        const float f = static_cast<float>(s.phase & 8191u) * s.phaseScale;
        const float r0 = static_cast<float>(bump[k]);
        const float l0 = static_cast<float>(bump[kl]);
        right = (r0 + (static_cast<float>(bump[k + 1]) - r0) * f) * kUnit9;
        left = (l0 + (static_cast<float>(bump[kl + 1]) - l0) * f) * kUnit9;
    }

    // The crossover on x and the horn filter into ring[p + tapWrite]; the bass
    // band is left in h.lo.
    static void SplitIntoHorn(Horn& h, float x, float* ring, std::uint32_t p, std::uint32_t tapPrev,
                              std::uint32_t tapWrite)
    {
        const float hiPrev = h.hi;
        h.hi = RoundDenormal(((x + h.hiZero * h.xPrev) * h.hiGain + h.hiPole * hiPrev) * kFxPoleScale);
        h.lo = RoundDenormal((x + h.loZero * h.xPrev) * h.loGain + h.loPole * h.lo);
        h.xPrev = x;
        const float horn =
            RoundDenormal((ring[(p + tapPrev) & kHornMask] * h.hornFb + hiPrev * h.hornPrevGain + h.hi) * kFxPoleScale);
        ring[(p + tapWrite) & kHornMask] = horn;
    }

    // The ring read depth x lfo samples behind base, interpolated.
    static float DopplerRead(const float* ring, std::uint32_t p, std::int32_t base, float depth, float lfo)
    {
        const float d = lfo * depth;
        // floor(d) for the small range the depths give; NaN and huge values read 0.
        std::int32_t n = d > -1024.0f && d < 1024.0f ? static_cast<std::int32_t>(d) : 0;
        if (static_cast<float>(n) > d)
            --n;
        const std::uint32_t i = p + static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(n);
        const float a = ring[i & kHornMask];
        const float b = ring[(i + 1u) & kHornMask];
        return a + (b - a) * (d - static_cast<float>(n));
    }

    // The horn's tone modulation: a one-pole on the read, its depth swept by the LFO.
    static float HornTone(float read, float previous, float lfo, float toneDepth)
    {
        return RoundDenormal(read + (read + kFxPoleScale * previous) * (lfo * toneDepth));
    }

private:
    static constexpr float kUnit9 = 1.0f / 512.0f;
};
