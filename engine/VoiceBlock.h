// Voice storage of the engine: four lanes per block in structure-of-arrays
// form, and the note bookkeeping that ties lanes to notes and parts.
#pragma once

#include "VoiceControlLanes.h"
#include "VoiceRenderLanes.h"

#include <cstdint>

struct alignas(16) VoiceBlock {
    // Bit e set while lane 4 x block + e is active (sounding or damping).
    std::uint32_t activeMask;
    std::uint32_t reserved[3];
    VoiceControlLanes control;
    VoiceRenderLanes render;
};

// A key the player holds, in the order pressed.
struct HeldKeyNode {
    std::int32_t key;
    std::int32_t velocity;
    std::int32_t heldBySustain;
    std::int32_t next;                  // node index, -1 at the tail
};

// One per lane: in the active list (notes sounding or releasing, oldest first)
// or in the free list.
struct AllocNode {
    std::int32_t lane;
    std::int32_t channel;               // always 0
    std::int32_t part;                  // 0..7
    std::int32_t lanesPerNote;          // 1, 2 or 4
    std::int32_t position;              // 0..3: the wave slot A..D this lane plays
    std::int32_t key;
    std::int32_t velocity;
    std::int32_t curvedVelocity;
    std::int32_t spare;                 // 0
    std::int32_t waveBank;
    std::int32_t waveNumber;
    std::int32_t isWaveSeq;             // wave number below 32
    const unsigned char* partRecord;
    const unsigned char* patchRecord;
    const unsigned char* waveRecord;
    std::int32_t heldBySustain;
    std::int32_t partners[4];           // lanes of the note at A..D; -1 none or itself
    std::int32_t muted;
    std::int32_t active;                // 1 while in the active list
    std::int32_t next;                  // node index in its list, -1 at the tail
    std::int32_t prev;                  // node index in its list, -1 at the head
};

// A note waiting for its part's delay.
struct DelayedNote {
    std::int32_t part;
    std::int32_t key;
    std::int32_t velocity;
    std::int32_t heldBySustain;
    std::uint16_t countdown;            // 31-sample periods still to wait
    std::int32_t next;
};

// A lane allocated but not yet started.
struct PendingStart {
    std::int32_t node;                  // allocation node (= lane) index
    std::int32_t countdown;             // samples, from 32
    std::int32_t next;
};

// Singly linked list over a node pool: head and tail node indices (-1 empty).
struct NodeList {
    std::int32_t head = -1;
    std::int32_t tail = -1;
};
