// The mix envelope of a dual or quad note: a point (X, Y) moving through the
// patch's five points, offset by the joystick and the mix modulations, turned
// into the mix level of each lane of the note. The state lives in the control
// lanes of the note's first lane.
#pragma once

#include <cstdint>

class CVoiceEngine;

class CMixEnvelope final {
public:
    static constexpr int kSegmentIdle = -1;
    static constexpr int kSegmentFinal = 6;
    static constexpr int kEndlessRepeats = 127;

    // Set-up on the first lane of a 2- or 4-lane note; writes the mix levels
    // of all its lanes at once. A 1-lane note gets mix level 1.
    static void Start(CVoiceEngine& engine, int lane);
    // Every 1,302 samples: advances every active first lane's envelope and
    // writes the mix levels of its note.
    static void UpdateMixEnvelopes(CVoiceEngine& engine);
    // Release of the first lane: the final segment starts when the envelope
    // holds at point 3.
    static void Release(CVoiceEngine& engine, int lane);
    // Mix levels of the note of first lane `lane` from its present position.
    static void WriteMixLevels(CVoiceEngine& engine, int lane);

    // Axis position 0..0xFFFF from a joystick value (127 counts as 128), the
    // summed modulation and the envelope position.
    static std::int32_t AxisPosition(int joystick, std::int32_t modulation, std::uint32_t position);
    // Quad levels a, b, c, d (0..0xFFFF) of positions A, B, C, D.
    static void QuadLevels(std::int32_t x, std::int32_t y, std::uint16_t out[4]);
};
