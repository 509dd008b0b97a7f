// The reverbs (types 1 to 9): mono sum, low and high shelf, a pre-delay line
// with three early-reflection taps and the late input, two diffusing
// allpasses, four damped feedback lines, and one allpass per output channel
// over tap mixes of those lines. The member classes, one per type, only pick
// their tables.
#pragma once

#include "CVpfxStateFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

// Family state in the work block; the template fills everything up to and
// including the write index.
struct CVpfxREVState {
    float allpass[4];            // c0..c3
    float erGain[4];             // centre, centre copy, left, right
    float tapCoef[8];            // a0 b0 a1 b1 a2 b2 a3 b3
    std::int32_t allpassDelay[4];
    std::int32_t lineLength[4];
    std::int32_t tapA[4];
    std::int32_t tapB[4];
    std::uint32_t preMask[4];
    std::uint32_t allpassMask[4];
    std::uint32_t lineMask[4];
    float lowQ, lowP, highQ, highP, lowR, highR, shelfSpare[2];
    float dampA[4];
    float dampB[4];
    float feedback[4];
    std::int32_t preTap[4];      // late input, centre, left, right
    float x1, y1, stateSpare[2];
    float networkGain;
    std::uint32_t writeIndex;
};

class CVpfxREVDsp : public CVpfxStateFamilyDsp<CVpfxREVState> {
public:
    using State = CVpfxREVState;

    static constexpr int kPreRingFloats = 16384;
    static constexpr int kAllpassRingFloats = 4 * 4096;
    static constexpr int kLineRingFloats = 4 * 8192;

    // type 1..9 (clamped)
    CVpfxREVDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    bool silentStateDigest(std::uint64_t& digest) const override
    {
        return ringsDigest(digest, {{1, kPreRingFloats}, {4, kAllpassRingFloats / 4}, {4, kLineRingFloats / 4}});
    }
    void skipSilence(int sampleCount) override { skipWrites(sampleCount); }
    TailResult clearTailWithin(float limit) override { return clearShelvedTailWithin(limit); }

    // For tests and tools that measure the lines.
    const float* preDelayRing() const { return ring_; }
    const float* allpassRing() const { return ring_ + kPreRingFloats; }
    const float* feedbackRing() const { return ring_ + kPreRingFloats + kAllpassRingFloats; }
    static State MakeTemplate(const FxReverbTypeData& data);

private:
    float setOwn(int index, int v, int sampleOffset) override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);

    const FxReverbTypeData* data_;
};

// "Small hall reverb", "Medium hall reverb", "Large hall reverb", "Small room reverb", "Large room reverb", "Live Stage", "Wet plate reverb", "Dry plate reverb", "Spring reverb".

class CVpfx001Dsp : public CVpfxREVDsp {
public:
    CVpfx001Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 1) {}
};

class CVpfx002Dsp : public CVpfxREVDsp {
public:
    CVpfx002Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 2) {}
};

class CVpfx003Dsp : public CVpfxREVDsp {
public:
    CVpfx003Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 3) {}
};

class CVpfx004Dsp : public CVpfxREVDsp {
public:
    CVpfx004Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 4) {}
};

class CVpfx005Dsp : public CVpfxREVDsp {
public:
    CVpfx005Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 5) {}
};

class CVpfx006Dsp : public CVpfxREVDsp {
public:
    CVpfx006Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 6) {}
};

class CVpfx007Dsp : public CVpfxREVDsp {
public:
    CVpfx007Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 7) {}
};

class CVpfx008Dsp : public CVpfxREVDsp {
public:
    CVpfx008Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 8) {}
};

class CVpfx009Dsp : public CVpfxREVDsp {
public:
    CVpfx009Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxREVDsp(block, queue, 9) {}
};
