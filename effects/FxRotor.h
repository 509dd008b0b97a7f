// The rotor and horn shared by the rotary speakers (types 33 and 46): a
// crossover that splits the mono input into treble and bass, a horn filter
// feeding a 128-sample ring read at two Doppler points a quarter turn apart,
// and the rotor itself, whose speed is slewed towards its target one step
// every 95th sample. The phase and speed words wrap by design, so they are
// unsigned; the speed is a two's-complement 16.16 value whose whole part is
// taken with an explicit sign extension, never a signed shift.
#pragma once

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
    // floor(speed / 65536) of a 16.16 two's-complement word, modulo 2^32.
    static std::uint32_t WholeSteps(std::uint32_t speed);

    // One sample of the rotor: the slew divider, the speed step towards the
    // target (the speed ends alternating around a target that is not a
    // whole number of steps away) and the phase advance.
    static void Advance(State& s);
    // The bump LFO at the phase (right) and a quarter turn behind it (left).
    static float LfoRight(const State& s);
    static float LfoLeft(const State& s);

    // The crossover on x and the horn filter into ring[p + tapWrite]; the bass
    // band is left in h.lo.
    static void SplitIntoHorn(Horn& h, float x, float* ring, std::uint32_t p, std::uint32_t tapPrev,
                              std::uint32_t tapWrite);
    // The ring read depth x lfo samples behind base, interpolated.
    static float DopplerRead(const float* ring, std::uint32_t p, std::int32_t base, float depth, float lfo);
    // The horn's tone modulation: a one-pole on the read, its depth swept by the LFO.
    static float HornTone(float read, float previous, float lfo, float toneDepth);
};
