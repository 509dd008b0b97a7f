// Derived fields of the packed records: the values the voice engine and the
// stored format precompute from the editable bytes. Pure functions on record
// bytes; records may hold any bytes, so every walk and lookup is bounded.
#pragma once

#include "engine/VpRecordLayout.h"

#include <cstdint>

class CVpDerivedFields final {
public:
    CVpDerivedFields() = delete;

    // Mix-envelope segment 1..4 of a patch record: rate-table values at 20..33
    // and the X/Y increments at 34..65. A null patch or another segment does nothing.
    static void UpdateMixEnvSegment(unsigned char* patch, int segment);
    // The segments that a change of mix-envelope point 0..4 touches.
    static void UpdateMixEnvPoint(unsigned char* patch, int point);
    // All four segments, for a record loaded from outside.
    static void UpdateMixEnvAll(unsigned char* patch);

    // Fade-in increment of LFO 1 or 2 of a wave record (bytes 74 or 78).
    // A null wave or another LFO number does nothing.
    static void UpdateLfoFadeIn(unsigned char* wave, int lfo);
    // The mix envelope and both fade-ins of every wave: a patch about to play.
    // A null patch does nothing.
    static void UpdatePatchAll(unsigned char* patch);

    // Wave-sequence derived fields. `pool` holds `poolSlots` 16-byte step slots
    // (256 in a bank block, 501 in a compact block). Run in the order links,
    // times, step scales. Null arguments do nothing (times and scales: false).
    static void UpdateWaveSeqLinks(unsigned char* header, unsigned char* pool,
                                   int poolSlots = vplayout::kWaveSeqPoolSlots);
    // False for an empty sequence (its time fields cleared), else true.
    static bool UpdateWaveSeqTimes(unsigned char* header, unsigned char* pool,
                                   int poolSlots = vplayout::kWaveSeqPoolSlots);
    // False for an empty sequence, else true.
    static bool UpdateWaveSeqStepScales(unsigned char* header, unsigned char* pool,
                                        int poolSlots = vplayout::kWaveSeqPoolSlots);
    // Links, times and step scales in their order.
    static void UpdateWaveSeqAll(unsigned char* header, unsigned char* pool,
                                 int poolSlots = vplayout::kWaveSeqPoolSlots);

    // The chain of a sequence in order: fills `slots` (room for kMaxChainSteps)
    // and returns the count. The walk ends at a link of 0, a link with bit 15
    // set, a link outside the pool, a slot already visited, or after 255 steps.
    static int CollectWaveSeqChain(const unsigned char* header, const unsigned char* pool,
                                   int poolSlots, std::uint16_t* slots);
    static int CountWaveSeqSteps(const unsigned char* header, const unsigned char* pool,
                                 int poolSlots = vplayout::kWaveSeqPoolSlots);
};
