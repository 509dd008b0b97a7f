// Control-rate work of the voice lanes: lane set-up at note start, the
// amplifier envelope and envelope 1, filter targets, pitch, the two LFOs,
// level and pan targets, the lane-level sum for the effect section and the
// engine's random generator. Everything here runs on the audio thread and
// neither allocates nor locks.
#pragma once

#include "VoiceControlLanes.h"

#include <cstdint>

class CVoiceEngine;

class CVoiceControl final {
public:
    static constexpr int kEnvelopePeriod = 434;
    static constexpr int kLfoPeriod = 1302;
    static constexpr std::int32_t kLegatoLimit = 1152;

    // Sets the lane up from its note and records and marks it active; starts
    // its oscillator (or wave sequence) through the engine.
    static void StartVoice(CVoiceEngine& engine, const VoiceStartInfo& info);

    // Every sample: each active lane counts its own 434-sample period and
    // updates ENV 1, the amplifier envelope, the cutoff and the pitch.
    static void UpdateEnvelopes(CVoiceEngine& engine);
    // Every sample: each active lane counts its own 1,302-sample period and
    // updates its sources, LFOs, pitch and level targets.
    static void UpdateLfos(CVoiceEngine& engine);
    // Every 434 samples: the summed lane level, sent as source 5 "ENV".
    static void UpdateVoiceLevelMod(CVoiceEngine& engine, int frame);

    // Both envelopes enter release (unless damping), the mix envelope starts
    // its final segment when it holds at point 3, and the gate closes.
    static void ReleaseLane(CVoiceEngine& engine, int lane);
    // Damp stage from the present level, the filter holds its state, the
    // partner links are cut on both sides and the gate closes.
    static void DampLane(CVoiceEngine& engine, int lane);
    // The control half of a lane reset: all lanes silent, envelopes parked in
    // the damp stage, one-lane notes, random state 0x5555.
    static void ResetLanes(CVoiceEngine& engine);

    // The 16-bit generator: returns r and advances `state`.
    static std::uint16_t NextRandom(std::uint16_t& state);

    // Pitch of `key` for the lane before the zone: (transposes, key - 60) x
    // 128 + micro-tune offset, scaled by the lane's slope (E of the oscillator
    // binding: E >> 16 is 1/128 semitone, E >> 23 semitones).
    static std::int64_t SlopeScaledPitch(const CVoiceEngine& engine, int lane, int key);
    // Micro-tune offset of `key` for the lane's scale (advances the random
    // state for "EQUAL TEMP 2").
    static std::int32_t MicroTuneOffset(CVoiceEngine& engine, int lane, int key);
    // Detune + wave fine + the oscillator's step fine + pitch modulations.
    static std::int32_t FineSum(const CVoiceEngine& engine, int lane, int osc);
    // A freshly bound oscillator: glide state at `pitch`, then legato, bend and
    // ramp applied and the increment written.
    static void SetOscillatorPitch(CVoiceEngine& engine, int lane, int osc, std::int32_t pitch);
    // Playback increment for a final pitch (0 / 0x8000 = recorded rate).
    static float PitchIncrement(const CVoiceEngine& engine, std::int32_t pitch);
    // Amplitude-modulation level target of an oscillator: AMPCURVE term with
    // its zone trim x base level x mix level (0 for a muted lane).
    static float AmpLevelTarget(const CVoiceEngine& engine, int lane, int osc);

    // Mono legato: the change of pitch that re-pitching the lane to `key`
    // needs (compare with kLegatoLimit), and applying it.
    static std::int32_t LegatoDifference(CVoiceEngine& engine, int lane, int key);
    static void ApplyLegato(CVoiceEngine& engine, int lane, int key, int velocity,
                            int curvedVelocity, std::int32_t difference);

    // Velocity scaling with a signed sensitivity s: -(v s) for s < 0, else s (127 - v).
    static std::int32_t VelocityScale(int sensitivity, int velocity);
};
