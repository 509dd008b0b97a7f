// Delay with distortion or overdrive (types 43 and 44), dual mono: the left
// channel is a feedback delay of up to 500 ms with its own mix, the right
// channel the distortion's hot-spot filter and soft clipper followed by a
// second one-pole. The members only choose their tables.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxDSTDLYDsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 16384;

    struct State {
        float delayFb, resFb, reserved2, reserved3;
        float hotB1, hotB2, reserved6, reserved7;
        float x1, ap1, ap2, reserved11;
        float shapeTop, mixA, drive, level, tone, post;
        std::int32_t delaySamples;
        std::uint32_t writeIndex;  // decremented every sample
        std::int32_t reserved20[4];
    };
    static_assert(sizeof(State) == 24 * 4);

    // type 43 or 44 (another gives 43)
    CVpfxDSTDLYDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float getParameterDefault(int index) const override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;
    bool silentStateDigest(std::uint64_t& digest) const override;
    void skipSilence(int sampleCount) override;
    TailResult clearTailWithin(float limit) override;

    // For tests and tools.
    const State& state() const { return *state_; }
    const float* ring() const { return ring_; }

private:
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void place();

    const FxToneTypeData* data_;
    State* state_ = nullptr;
    float* ring_ = nullptr;
};

// "Delay/distortion"
class CVpfx043Dsp : public CVpfxDSTDLYDsp {
public:
    CVpfx043Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDSTDLYDsp(block, queue, 43) {}
};

// "Delay/overdrive"
class CVpfx044Dsp : public CVpfxDSTDLYDsp {
public:
    CVpfx044Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDSTDLYDsp(block, queue, 44) {}
};
