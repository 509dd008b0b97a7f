// One queued MIDI message of the voice engine's ring, already classified.
#pragma once

#include <cstdint>

// Message kinds of the ring (the order is part of the classification).
enum MidiEventKind : std::int32_t {
    kMidiNote = 0,
    kMidiPolyPressure = 1,
    kMidiWheel = 2,
    kMidiFootPedal = 3,
    kMidiBendRange = 4,
    kMidiVolume = 5,
    kMidiPan = 6,
    kMidiFootswitch = 7,
    kMidiBankSelect = 8,
    kMidiSustain = 9,
    kMidiResetControllers = 10,
    kMidiFullReset = 11,
    kMidiAllNotesOff = 12,
    kMidiAssign1 = 13,
    kMidiAssign2 = 14,
    kMidiJoystickX = 15,
    kMidiJoystickY = 16,
    kMidiProgramChange = 17,
    kMidiChannelPressure = 18,
    kMidiPitchBend = 19,
    kMidiTimingClock = 20,
    kMidiPartNrpn = 21,
    kMidiEventKinds = 22,
};

struct MidiEvent {
    // Samples still to wait, counted from the start of the block the event
    // was queued before; held as the engine frame it falls due at.
    std::int32_t delay = 0;
    std::int32_t kind = 0;
    // d0, d1, d2; pitch bend keeps its signed value in `bend` instead.
    std::uint8_t data[3] = {};
    std::int32_t bend = 0;
};
