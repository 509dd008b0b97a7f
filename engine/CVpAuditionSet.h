// The audition set: an init performance whose part 0 plays one stored patch or
// one wave alone over init patches, and the instrument's playing pointers it
// replaced, brought back when the audition ends.
#pragma once

#include "VpRecordLayout.h"

class CVpAuditionSet final {
public:
    static constexpr int kParts = 8;

    // `current` and `parts` are the instrument's playing pointers: the
    // performance record and each part's patch record.
    CVpAuditionSet(const unsigned char*& current, const unsigned char* (&parts)[kParts]);
    CVpAuditionSet(const CVpAuditionSet&) = delete;
    CVpAuditionSet& operator=(const CVpAuditionSet&) = delete;

    // Part 0 plays `stored`, the stored record of (bank, patch); null does nothing.
    void BeginPatch(unsigned char* stored, int bank, int patch);
    // Part 0 plays wave `waveNumber` of bank `waveBank`; a bad address does nothing.
    void BeginWave(int waveBank, int waveNumber);
    // Brings back what played before the first start.
    void End();
    // A selection wins over a running audition: its end must not undo it.
    void Forget() { savedPerformance_ = nullptr; }
    bool Running() const { return savedPerformance_ != nullptr; }

private:
    void Begin();

    const unsigned char*& current_;
    const unsigned char* (&parts_)[kParts];
    unsigned char performance_[vplayout::kPerformanceSize] = {};
    unsigned char patches_[kParts][vplayout::kPatchSize] = {};
    // Non-null: an audition runs.
    const unsigned char* savedPerformance_ = nullptr;
    const unsigned char* savedParts_[kParts] = {};
};
