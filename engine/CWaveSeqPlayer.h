// Wave-sequence playback: the two oscillators of a lane take turns showing the
// steps of a sequence, crossfading from one to the next on the tempo clock.
// Sequences come from records that may hold any bytes: every link is checked
// against the pool, a link outside it ends the sequence, and the steps walked
// in one tick are bounded so that a loop of zero-length steps cannot hang.
#pragma once

#include <cstdint>

class CVoiceEngine;

class CWaveSeqPlayer final {
public:
    CWaveSeqPlayer() = delete;

    // Steps a tick or a seek may pass before it gives up on the sequence.
    static constexpr int kMaxStepsPerTick = 256;
    // Step slots in a sequence's pool.
    static constexpr int kPoolSlots = 256;

    // Starts the sequence whose 16-byte header and 256-slot step pool are
    // given on `lane` (the lane's control state, key and note values set up
    // before). Null header or pool plays like an empty sequence.
    static void StartWaveSeq(CVoiceEngine& engine, int lane, const unsigned char* header,
                             const unsigned char* pool);

    // One tempo-clock tick: advances every active lane in crossfade mode.
    static void ClockTick(CVoiceEngine& engine);
    // One tick for one lane (ClockTick calls it for each active lane).
    static void TickLane(CVoiceEngine& engine, int lane);

    // Loads the step assigned to oscillator `osc` (0 or 1) of `lane`.
    static void ApplyWaveSeqStep(CVoiceEngine& engine, int lane, int osc);
    // Moves the lane's current step on, with loops and repeats; returns the
    // new current link (0: the sequence ended).
    static int NextWaveSeqStep(CVoiceEngine& engine, int lane);
    // Positions a scanning sequence at the time its source value selects.
    static void SeekWaveSeqStart(CVoiceEngine& engine, int lane);

    // A step slot of the pool, or null for a link outside it (0 included).
    static const unsigned char* Step(const unsigned char* pool, int link);
};
