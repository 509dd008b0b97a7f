#include "engine/CVpDerivedFields.h"

#include "engine/CVpRateTable.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>

using namespace vplayout;

namespace {

constexpr int kRateValueOffsets[4] = {kPatchMixRateValue1, kPatchMixRateValue2, kPatchMixRateValue3,
                                      kPatchMixRateValue4};
constexpr int kRateBackOffsets[3] = {kPatchMixRateBack1, kPatchMixRateBack2, kPatchMixRateBack3};

// ((b - a) x 2^24) / T in unsigned 32-bit arithmetic, negated for a falling leg.
std::uint32_t SegmentIncrement(int a, int b, std::uint32_t period) {
    if (b >= a) return (static_cast<std::uint32_t>(b - a) << 24) / period;
    return 0u - ((static_cast<std::uint32_t>(a - b) << 24) / period);
}

unsigned char* StepAt(unsigned char* pool, std::uint16_t slot) {
    return pool + static_cast<int>(slot) * kWaveSeqStepSize;
}

}  // namespace

void CVpDerivedFields::UpdateMixEnvSegment(unsigned char* patch, int segment) {
    if (patch == nullptr || segment < 1 || segment > 4) return;
    const std::uint32_t period = CVpRateTable::Entry(patch[kPatchMixRates + segment - 1]);
    PutBE16(patch + kRateValueOffsets[segment - 1], period & 0xFFFF);
    if (segment <= 3) PutBE16(patch + kRateBackOffsets[segment - 1], period & 0xFFFF);

    const int from = segment - 1;
    PutBE32(patch + kPatchMixXIncrements + 4 * from,
            SegmentIncrement(patch[kPatchMixX + from], patch[kPatchMixX + segment], period));
    PutBE32(patch + kPatchMixYIncrements + 4 * from,
            SegmentIncrement(patch[kPatchMixY + from], patch[kPatchMixY + segment], period));
}

void CVpDerivedFields::UpdateMixEnvPoint(unsigned char* patch, int point) {
    if (point < 0 || point > 4) return;
    if (point > 0) UpdateMixEnvSegment(patch, point);
    if (point < 4) UpdateMixEnvSegment(patch, point + 1);
}

void CVpDerivedFields::UpdateMixEnvAll(unsigned char* patch) {
    for (int segment = 1; segment <= 4; ++segment) UpdateMixEnvSegment(patch, segment);
}

void CVpDerivedFields::UpdateLfoFadeIn(unsigned char* wave, int lfo) {
    if (wave == nullptr || (lfo != 1 && lfo != 2)) return;
    const int base = lfo == 1 ? kWaveLfo1 : kWaveLfo2;
    const std::int64_t amount = wave[base + kLfoAmount];
    const int fade = wave[base + kLfoFadeIn];
    const std::int64_t divisor = fade == 0 ? 127 : static_cast<std::int64_t>(CVpRateTable::Entry(fade)) * 127;
    // amount is at most 255, so the quotient fits in 31 bits.
    const std::int64_t increment = amount * 8388607 / divisor;
    PutBE32(wave + (lfo == 1 ? kWaveLfo1FadeIncrement : kWaveLfo2FadeIncrement),
            static_cast<std::uint32_t>(increment));
}

void CVpDerivedFields::UpdatePatchAll(unsigned char* patch) {
    if (patch == nullptr) return;
    UpdateMixEnvAll(patch);
    for (int w = 0; w < kWavesPerPatch; ++w) {
        UpdateLfoFadeIn(patch + WaveOffset(w), 1);
        UpdateLfoFadeIn(patch + WaveOffset(w), 2);
    }
}

int CVpDerivedFields::CollectWaveSeqChain(const unsigned char* header, const unsigned char* pool,
                                          int poolSlots, std::uint16_t* slots) {
    if (header == nullptr || pool == nullptr || poolSlots <= 0) return 0;
    std::bitset<1024> visited;
    int count = 0;
    std::uint32_t link = GetBE16(header + kSeqFirstStep);
    while (count < kMaxChainSteps) {
        if (link == 0 || (link & 0x8000) != 0 || link >= static_cast<std::uint32_t>(poolSlots) ||
            link >= visited.size() || visited.test(link))
            break;
        visited.set(link);
        if (slots != nullptr) slots[count] = static_cast<std::uint16_t>(link);
        ++count;
        link = GetBE16(pool + link * kWaveSeqStepSize + kStepNext);
    }
    return count;
}

int CVpDerivedFields::CountWaveSeqSteps(const unsigned char* header, const unsigned char* pool, int poolSlots) {
    return CollectWaveSeqChain(header, pool, poolSlots, nullptr);
}

void CVpDerivedFields::UpdateWaveSeqLinks(unsigned char* header, unsigned char* pool, int poolSlots) {
    std::uint16_t chain[kMaxChainSteps];
    const int count = CollectWaveSeqChain(header, pool, poolSlots, chain);
    if (count == 0) return;

    const int loopStart = header[kSeqLoopStart];
    const int loopEnd = header[kSeqLoopEnd];
    const int startStep = header[kSeqStartStep];
    // A loop end before its loop start is no loop: no step gets a marker.
    const bool looped = loopEnd >= loopStart;
    std::uint16_t loopStartIndex = 0;
    for (int position = 0; position < count; ++position) {
        unsigned char* step = StepAt(pool, chain[position]);
        const bool isStart = looped && position == loopStart;
        const bool isEnd = looped && position == loopEnd;
        if (isStart) {
            loopStartIndex = chain[position];
            PutBE16(step + kStepLoopMarker, kLoopStartMarker);
        }
        if (isEnd) PutBE16(step + kStepLoopMarker, loopStartIndex);
        if (position == startStep) PutBE16(header + kSeqStartIndex, chain[position]);
        if (!isStart && !isEnd) PutBE16(step + kStepLoopMarker, kNoLoopMarker);
    }
}

bool CVpDerivedFields::UpdateWaveSeqTimes(unsigned char* header, unsigned char* pool, int poolSlots) {
    if (header == nullptr) return false;
    std::uint16_t chain[kMaxChainSteps];
    const int count = CollectWaveSeqChain(header, pool, poolSlots, chain);
    if (count == 0) {
        header[kSeqLoopStart] = 0;
        header[kSeqLoopEnd] = 0;
        header[kSeqStartStep] = 0;
        std::fill(header + kSeqStartTimeMod, header + kWaveSeqHeaderSize, 0);
        return false;
    }

    header[kSeqModSource] &= 0x7F;
    const bool repeatsLimited = (header[kSeqLoopMode] & 0x80) == 0 && (header[kSeqLoopMode] & 0x7F) != 0;
    const std::uint16_t startIndex = GetBE16(header + kSeqStartIndex);
    auto duration = [&](int position) {
        return static_cast<std::int64_t>(GetBE16(StepAt(pool, chain[position]) + kStepDuration));
    };

    // 64-bit sums: 255 steps of 65,535 ticks overflow 16 bits long before 32.
    std::int64_t budget = 2 * duration(0);
    std::int64_t previous = 0;
    std::int64_t total = 0;
    std::int64_t crossfade = 0;
    for (int position = 0; position < count; ++position) {
        unsigned char* step = StepAt(pool, chain[position]);
        const std::int64_t doubled = 2 * duration(position);
        crossfade = GetBE16(step + kStepCrossfade);
        if (crossfade > doubled - previous) crossfade = doubled - previous;
        if (position + 1 < count && crossfade > 2 * duration(position + 1)) crossfade = 2 * duration(position + 1);
        previous = crossfade;
        const std::uint16_t marker = GetBE16(step + kStepLoopMarker);
        if (marker == kLoopStartMarker) budget = doubled - crossfade;
        if (repeatsLimited && (marker & 0x8000) == 0 && crossfade > budget) crossfade = budget;
        PutBE16(step + kStepCrossfade, static_cast<std::uint32_t>(crossfade));
        if (chain[position] == startIndex)
            PutBE16(header + kSeqStartTime, static_cast<std::uint32_t>(std::min<std::int64_t>(total, kMaxWaveSeqTime)));
        total += duration(position);
        if (crossfade != 0) header[kSeqModSource] |= 0x80;
    }
    total += crossfade / 2;

    // The stored total saturates at 0x7FFF; the start-time amount derives from
    // what is stored and is held inside a signed 16-bit field.
    const std::int64_t storedTotal = std::min<std::int64_t>(total, kMaxWaveSeqTime);
    const std::int64_t amount = static_cast<std::int8_t>(header[kSeqModAmount]);
    const std::int64_t startTimeMod = std::clamp<std::int64_t>(amount * storedTotal / 127, -32768, 32767);
    PutBE16(header + kSeqStartTimeMod, static_cast<std::uint32_t>(startTimeMod) & 0xFFFF);
    PutBE16(header + kSeqTotalTime, static_cast<std::uint32_t>(storedTotal));
    return true;
}

bool CVpDerivedFields::UpdateWaveSeqStepScales(unsigned char* header, unsigned char* pool, int poolSlots) {
    std::uint16_t chain[kMaxChainSteps];
    const int count = CollectWaveSeqChain(header, pool, poolSlots, chain);
    if (count == 0) return false;
    if ((header[kSeqModSource] & 0x7F) > 3) return true;

    const int magnitude = std::abs(static_cast<int>(static_cast<std::int8_t>(header[kSeqModAmount])));
    const int start = header[kSeqStartStep];
    for (int position = 0; position < count; ++position) {
        int threshold = 127;
        if (magnitude != 0) {
            const int q = 8191 / magnitude;
            // position >= start implies count > start, and position < start implies start > 0.
            const int scaled = position >= start ? q * (position - start) / (count - start)
                                                 : q * (start - position) / start;
            threshold = std::min(127, scaled);
        }
        StepAt(pool, chain[position])[kStepThreshold] = static_cast<unsigned char>(threshold);
    }
    return true;
}

void CVpDerivedFields::UpdateWaveSeqAll(unsigned char* header, unsigned char* pool, int poolSlots) {
    UpdateWaveSeqLinks(header, pool, poolSlots);
    UpdateWaveSeqTimes(header, pool, poolSlots);
    UpdateWaveSeqStepScales(header, pool, poolSlots);
}
