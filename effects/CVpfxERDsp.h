// The early reflections (types 10 to 12): mono sum, low and high shelf, a
// delay line read at 25 weighted taps (the reflection pattern, stretched by
// the Decay Time and moved by the Pre Delay), two diffusing allpasses in
// series and one allpass per output channel. The member classes differ only
// in their reflection gains.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxERDsp : public CVpfxFamilyDsp {
public:
    static constexpr int kTaps = 25;
    static constexpr std::int32_t kMaxTap = 31259;
    static constexpr int kReflectionRingFloats = 32768;
    static constexpr int kAllpassRingFloats = 4 * 1024;

    // Family state in the work block; the template fills it, taps and
    // delays 0 until the parameters arrive.
    struct State {
        float allpass[4];  // c0..c3
        float gain[kTaps];
        float spare0[3];
        std::uint32_t reflectionMask[4];
        std::uint32_t allpassMask[4];
        std::int32_t tap[kTaps];
        std::int32_t spare1[3];
        std::int32_t allpassDelay[4];
        float lowQ, lowP, highQ, highP, lowR, highR, shelfSpare[2];
        float x1, y1, stateSpare[2];
        std::uint32_t writeIndex;
        std::int32_t spare2;
    };
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    // Reflection j behind a pre-delay and a decay time (ms, ms x 10).
    static std::int32_t ReflectionTap(float preDelay, float decayTime, int j);
    // Allpass k's delay for a decay time.
    static std::int32_t ReflectionAllpassDelay(int decayTime, int k);
    // Template of a reflection type (10..14).
    static State MakeTemplate(const FxReflectionTypeData& data);

    // type 10..12 (clamped)
    CVpfxERDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;
    bool silentStateDigest(std::uint64_t& digest) const override;
    void skipSilence(int sampleCount) override;
    TailResult clearTailWithin(float limit) override;

    // For tests and tools that measure the lines.
    const State& state() const { return *state_; }
    const float* reflectionRing() const { return ring_; }

private:
    float setOwn(int index, int v, int sampleOffset) override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();
    void pushTaps(int sampleOffset);

    const FxReflectionTypeData* data_;
    State template_;
    State* state_ = nullptr;
    float* ring_ = nullptr;
    float* allpassRing_ = nullptr;
    float preDelay_ = 0.0f;
    float decayTime_ = 0.0f;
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
