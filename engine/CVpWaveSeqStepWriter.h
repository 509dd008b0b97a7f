// A run of step writes into one wave sequence's edit buffer. Each write is
// refused exactly as a single write is, and leaves every field a later write
// reads (crossfades, the total time) as a full derived update after it would;
// the repair walks only the steps the write can reach, and Finish brings the
// remaining derived fields up to date once.
#pragma once

#include "engine/VpRecordLayout.h"

#include <array>
#include <cstdint>

class CVpWaveSeqStepWriter final {
public:
    // The edit's header and its 256-slot pool, with its derived fields up to date.
    CVpWaveSeqStepWriter(unsigned char* header, unsigned char* pool);

    // One step parameter at a 0-based chain position; false, with nothing
    // changed, where the single write refuses it.
    bool Write(int position, int param, int value);
    // The times and step scales as a full update leaves them.
    void Finish();

private:
    std::int64_t Duration(int position) const;
    std::int64_t Crossfade(int position) const;
    // Re-clamps the crossfades the full update's walk would change after the
    // step at chain position k went from the old duration and crossfade.
    void Repair(int k, std::int64_t oldDuration, std::int64_t oldCrossfade);

    unsigned char* header_;
    unsigned char* pool_;
    // Position -> slot as a single write finds it (a cyclic chain repeats slots).
    std::array<int, vplayout::kMaxChainSteps + 1> slotAt_{};
    int positions_ = 0;
    // The derived update's chain, and each slot's place in it (-1: not in it).
    std::array<std::uint16_t, vplayout::kMaxChainSteps> chain_{};
    int count_ = 0;
    std::array<std::int16_t, vplayout::kWaveSeqPoolSlots> chainIndex_{};
    // Per chain position: the last loop-start position before it, or -1.
    std::array<std::int16_t, vplayout::kMaxChainSteps + 1> loopStartBefore_{};
    std::int64_t durationSum_ = 0;
    bool repeatsLimited_ = false;
};
