// The multi-tap delays (types 18 to 20): an input level, a low and a high
// shelf per channel, and a stereo line with a feedback tap and a second
// output tap, both heard, inside a wet mix. The members only choose their
// tables; the state templates decide whether the feedback is written and the
// second tap read straight or crossed.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxMTDDsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 16384;
    static constexpr int kOwnParams = 6;  // 20 to 25

    struct State {
        float outputGain[2];
        std::uint32_t mask[2];         // write and feedback tap, second tap
        std::int32_t writeStraight;    // mask word
        std::int32_t secondStraight;   // mask word
        float lowZero[2], highZero[2], lowPole[2], highPole[2], lowGain[2], highGain[2];
        float feedback[2];
        std::int32_t feedbackTap;
        std::int32_t secondTap;
        float lowIn[2], lowOut[2], highOut[2];
        std::uint32_t writeIndex;
    };
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    // type 18..20 (clamped)
    CVpfxMTDDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;
    bool silentStateDigest(std::uint64_t& digest) const override;
    void skipSilence(int sampleCount) override;
    TailResult clearTailWithin(float limit) override;

    // For tests and tools.
    const State& state() const { return *state_; }
    const float* line() const { return line_; }

private:
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();

    const FxMultiTapTypeData* data_;
    State template_;
    State* state_ = nullptr;
    float* line_ = nullptr;
    int mixValue_ = 0;
};

// "Multi-tap delay 1": feedback written and second tap read straight.
class CVpfx018Dsp : public CVpfxMTDDsp {
public:
    CVpfx018Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxMTDDsp(block, queue, 18) {}
};

// "Multi-tap delay 2": the second tap is heard on the other side.
class CVpfx019Dsp : public CVpfxMTDDsp {
public:
    CVpfx019Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxMTDDsp(block, queue, 19) {}
};

// "Multi-tap delay 3": the feedback is written crossed, so echoes alternate sides.
class CVpfx020Dsp : public CVpfxMTDDsp {
public:
    CVpfx020Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxMTDDsp(block, queue, 20) {}
};
