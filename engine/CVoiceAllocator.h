// Notes, parts and voice allocation: turns note and sustain messages into
// voice lanes. A note is offered to the eight parts of the current
// performance; each part that takes it plays one, two or four lanes, at once
// or after its delay, poly or mono. Lanes start 32 samples after allocation.
// All of it runs on the audio thread over the engine's fixed pools.
#pragma once

#include <cstdint>

class CVoiceEngine;
struct AllocNode;

class CVoiceAllocator final {
public:
    CVoiceAllocator() = delete;

    static constexpr int kPolyMode = 4;
    static constexpr int kLegatoMode = 12;

    static void NoteOn(CVoiceEngine& engine, int key, int velocity, int frame);
    static void NoteOff(CVoiceEngine& engine, int key, int frame);
    static void AllNotesOff(CVoiceEngine& engine);
    static void NoteOnPoly(CVoiceEngine& engine, int part, int key, int velocity);
    static void NoteOnMono(CVoiceEngine& engine, int part, int key, int velocity);
    static void NoteOffLanes(CVoiceEngine& engine, int part, int key);
    // A node for a new lane, damped and moved to the active list: the lowest
    // silent free lane, else the lane freed longest ago; with no free node the
    // oldest note is stolen first. Never steals the lanes of the note being
    // built (`building`, `buildingCount`): -1 when nothing else is left.
    static int AllocateVoice(CVoiceEngine& engine, const int* building, int buildingCount);

    static void ReleaseLane(CVoiceEngine& engine, int lane);
    static void DampLane(CVoiceEngine& engine, int lane);
    static void KillLane(CVoiceEngine& engine, int lane);
    static void KillNoteLanes(CVoiceEngine& engine, int part, int key);
    static void SustainRelease(CVoiceEngine& engine);

    static void DelayedNoteTick(CVoiceEngine& engine);
    static void StartPendingVoices(CVoiceEngine& engine);
    static void QueueStart(CVoiceEngine& engine, int lane);
    static void CancelStart(CVoiceEngine& engine, int lane);

    // All lists rebuilt for the engine's lane count: every node free.
    static void RebuildNoteLists(CVoiceEngine& engine);
    static void RebuildDelayedAndPending(CVoiceEngine& engine);
    // Damps every lane of the lane count.
    static void DampAllLanes(CVoiceEngine& engine);

    // Held keys.
    static void AddHeldKey(CVoiceEngine& engine, int key, int velocity);
    static void RecomputeHeldRange(CVoiceEngine& engine);

    // Part record helpers (any bytes).
    static int PlayMode(const unsigned char* part);     // byte 4 bits 2-3 as 0, 4, 8, 12
    static int KeyPriority(const unsigned char* part);  // byte 4 bits 0-1
    static bool PartFollowsSustain(const unsigned char* part);
    static bool PartTakesKey(const unsigned char* part, int key, int velocity);
};
