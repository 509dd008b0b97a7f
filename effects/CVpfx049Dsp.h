// The stereo compressor/limiter (type 49): one common gain for both
// channels from a detector, a gain computer and a noise gate. The detector
// hears the slot's own input or one or two of the unprocessed buses A to D,
// chosen by masks, so the slot's signal can be ducked by another bus.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxWorkBlock.h"

#include <cstdint>

class CVpfx049Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kOwnParams = 6;  // 20 to 25
    // The gain computer's and the gate's ceiling.
    static constexpr float kGainCeiling = 0.9999980926513672f;  // 1 - 2^-19

    struct State {
        std::int32_t maskIn[2];
        std::int32_t unused2[2];
        std::int32_t maskBus1[4];
        std::int32_t maskBus2[4];
        float det1, det2;
        float cleared[2];
        float detFb1, detFb2;
        float unused18[2];
        float gainOffsetA, gainOffsetB, gateOffset, unused23;
        float gainFeedback, ratio, gateScale, unused27;
        float outputLevel, threshold, sensitivity, detScale;
        float envCoef, envelope, gain, gate;
    };
    static_assert(sizeof(State) == 36 * 4);
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    CVpfx049Dsp(FxWorkBlock* block, QueueSource queue);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    const State& state() const { return *state_; }

private:
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();

    State* state_ = nullptr;
};
