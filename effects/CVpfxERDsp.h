// The early reflections (types 10 to 12): mono sum, low and high shelf, a
// delay line read at 25 weighted taps (the reflection pattern, stretched by
// the Decay Time and moved by the Pre Delay), two diffusing allpasses in
// series and one allpass per output channel. The member classes differ only
// in their reflection gains.
#pragma once

#include "CVpfxReflectionDsp.h"

#include <cstdint>

// Family state in the work block: the reflection lines, the input shelves.
struct CVpfxERState : FxReflectionLines {
    float lowQ, lowP, highQ, highP, lowR, highR, shelfSpare[2];
    float x1, y1, stateSpare[2];
    std::uint32_t writeIndex;
    std::int32_t spare2;
};

class CVpfxERDsp : public CVpfxReflectionDsp<CVpfxERState> {
public:
    using State = CVpfxERState;

    // type 10..12 (clamped)
    CVpfxERDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    bool silentStateDigest(std::uint64_t& digest) const override
    {
        return ringsDigest(digest, {{1, kReflectionRingFloats}, {4, kAllpassRingFloats / 4}});
    }
    void skipSilence(int sampleCount) override { skipWrites(sampleCount); }
    TailResult clearTailWithin(float limit) override { return clearShelvedTailWithin(limit); }

private:
    float setOwn(int index, int v, int sampleOffset) override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
};

// "Early reflections 1": an almost even level over the pattern.
class CVpfx010Dsp : public CVpfxERDsp {
public:
    CVpfx010Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxERDsp(block, queue, 10) {}
};

// "Early reflections 2": the level falls and rises again.
class CVpfx011Dsp : public CVpfxERDsp {
public:
    CVpfx011Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxERDsp(block, queue, 11) {}
};

// "Early reflections 3": the level grows toward the end.
class CVpfx012Dsp : public CVpfxERDsp {
public:
    CVpfx012Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxERDsp(block, queue, 12) {}
};
