// The modulatable pitch shifter (type 48): both channels shifted by the
// same interval, Max Shift semitones scaled by Shift Scaler (which the third
// modulation route moves), each channel with its own delay and the shifted
// signal fed back through it. Its own Dry/Wet Mix sits inside the loop.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxWorkBlock.h"

#include <cstdint>

class CVpfx048Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kOwnParams = 6;  // 20 to 25
    static constexpr int kFrames = 32768;
    static constexpr float kSweepDepth = 896.0f;  // samples; positive shifts down

    struct State {
        float lastOut[2];
        float cleared[2];
        float feedback[2];
        float unused6[2];
        std::int32_t baseDelay[4];  // left A, right A, left B, right B
        std::int32_t ringMask[4];
        std::int32_t unused16[4];
        float sweepOffset[2];
        float unused22[2];
        std::int32_t sweepMask[2];
        std::int32_t unused26[2];
        float sweepDepth;
        std::uint32_t writeIndex;
        float phaseScale;
        std::uint32_t phase;
        std::int32_t phaseInc;
        float shiftSmooth;
        float shiftSmoothCoef;
        float unused35;
        float* ring;
        const std::int16_t (*waveTables)[129];
    };
    static_assert(sizeof(State) == 40 * 4);
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);
    static_assert(2 * kFrames <= kFxDelayFloats);

    CVpfx048Dsp(FxWorkBlock* block, QueueSource queue);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    const State& state() const { return *state_; }

private:
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();
    void pushMixTarget(int sampleOffset);
    void pushShiftTarget(int sampleOffset);

    State* state_ = nullptr;
    int mixStep_ = 5;
    float shiftScale_ = 1.0f;
};
