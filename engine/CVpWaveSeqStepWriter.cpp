#include "engine/CVpWaveSeqStepWriter.h"

#include "engine/CVpDerivedFields.h"
#include "engine/CVpParamTables.h"

#include <algorithm>

using namespace vplayout;

namespace {

constexpr int kDurationParam = 4;
constexpr int kCrossfadeParam = 5;

}  // namespace

CVpWaveSeqStepWriter::CVpWaveSeqStepWriter(unsigned char* header, unsigned char* pool) : header_(header), pool_(pool)
{
    positions_ = CVpParamTables::FindStepSlots(header_, pool_, slotAt_.data());
    count_ = CVpDerivedFields::CollectWaveSeqChain(header_, pool_, kWaveSeqPoolSlots, chain_.data());
    chainIndex_.fill(-1);
    int loopStart = -1;
    for (int p = 0; p < count_; ++p) {
        chainIndex_[chain_[p]] = static_cast<std::int16_t>(p);
        loopStartBefore_[p] = static_cast<std::int16_t>(loopStart);
        if (GetBE16(pool_ + chain_[p] * kWaveSeqStepSize + kStepLoopMarker) == kLoopStartMarker)
            loopStart = p;
        durationSum_ += Duration(p);
    }
    repeatsLimited_ = (header_[kSeqLoopMode] & 0x80) == 0 && (header_[kSeqLoopMode] & 0x7F) != 0;
}

std::int64_t CVpWaveSeqStepWriter::Duration(int position) const
{
    return GetBE16(pool_ + chain_[position] * kWaveSeqStepSize + kStepDuration);
}

std::int64_t CVpWaveSeqStepWriter::Crossfade(int position) const
{
    return GetBE16(pool_ + chain_[position] * kWaveSeqStepSize + kStepCrossfade);
}

bool CVpWaveSeqStepWriter::Write(int position, int param, int value)
{
    if (position < 0 || position >= positions_)
        return false;
    const int slot = slotAt_[position];
    unsigned char* step = pool_ + slot * kWaveSeqStepSize;
    const std::int64_t oldDuration = GetBE16(step + kStepDuration);
    const std::int64_t oldCrossfade = GetBE16(step + kStepCrossfade);
    if (!CVpParamTables::SetWaveSeqStepParamOf(header_, step, param, value))
        return false;
    // Only durations and crossfades feed the fields a later write reads.
    if ((param == kDurationParam || param == kCrossfadeParam) && chainIndex_[slot] >= 0)
        Repair(chainIndex_[slot], oldDuration, oldCrossfade);
    return true;
}

// The full update walks the chain once, clamping each crossfade against its
// own and the next step's duration, the clamped crossfade before it, and (with
// limited repeats) a budget set at each loop start. Before this write that walk
// changed nothing, so its running values at any step were the stored ones.
// Here it is re-run from the step before k, beside the old walk, until past k
// both carry the same values into a step: from there on nothing differs.
void CVpWaveSeqStepWriter::Repair(int k, std::int64_t oldDuration, std::int64_t oldCrossfade)
{
    durationSum_ += Duration(k) - oldDuration;
    auto durationWas = [&](int p) { return p == k ? oldDuration : Duration(p); };

    const int start = std::max(k - 1, 0);
    std::int64_t budget = 0, budgetWas = 0;
    if (const int loopStart = loopStartBefore_[start]; loopStart >= 0) {
        budget = budgetWas = 2 * Duration(loopStart) - Crossfade(loopStart);
    } else {
        budget = 2 * Duration(0);
        budgetWas = 2 * durationWas(0);
    }
    std::int64_t previous = start > 0 ? Crossfade(start - 1) : 0;
    std::int64_t previousWas = previous;
    for (int p = start; p < count_; ++p) {
        if (p > k && previous == previousWas && budget == budgetWas)
            break;
        unsigned char* step = pool_ + chain_[p] * kWaveSeqStepSize;
        const std::int64_t was = p == k ? oldCrossfade : GetBE16(step + kStepCrossfade);
        const std::int64_t doubled = 2 * Duration(p);
        std::int64_t crossfade = GetBE16(step + kStepCrossfade);
        if (crossfade > doubled - previous)
            crossfade = doubled - previous;
        if (p + 1 < count_ && crossfade > 2 * Duration(p + 1))
            crossfade = 2 * Duration(p + 1);
        previous = crossfade;
        previousWas = was;
        const std::uint16_t marker = GetBE16(step + kStepLoopMarker);
        if (marker == kLoopStartMarker) {
            budget = doubled - crossfade;
            budgetWas = 2 * durationWas(p) - was;
        }
        if (repeatsLimited_ && (marker & 0x8000) == 0 && crossfade > budget)
            crossfade = budget;
        PutBE16(step + kStepCrossfade, static_cast<std::uint32_t>(crossfade));
    }
    // A later duration write checks the total against its limit.
    const std::int64_t total = durationSum_ + Crossfade(count_ - 1) / 2;
    PutBE16(header_ + kSeqTotalTime, static_cast<std::uint32_t>(std::min<std::int64_t>(total, kMaxWaveSeqTime)));
}

void CVpWaveSeqStepWriter::Finish()
{
    CVpDerivedFields::UpdateWaveSeqTimes(header_, pool_);
    CVpDerivedFields::UpdateWaveSeqStepScales(header_, pool_);
}
