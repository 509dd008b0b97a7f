// The pitch shifter (type 47): two taps per channel sweep through a
// 512-sample window on one phase, each faded out while it jumps back; the
// left channel sweeps so its delay shrinks (shifted up), the right so it
// grows (shifted down), each from its own base delay.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxWorkBlock.h"

#include <cstdint>

class CVpfx047Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kOwnParams = 3;  // 20 to 22
    static constexpr int kFrames = 16384;

    struct State {
        float sweepScale[4];          // left A, right A, left B, right B
        std::int32_t baseDelay[4];
        std::int32_t ringMask[4];
        std::int32_t unused12[4];
        float phaseScale;
        std::uint32_t phase;
        std::int32_t phaseInc;
        std::uint32_t writeIndex;
        float* ring;
        const std::int16_t (*waveTables)[129];
    };
    static_assert(sizeof(State) == 24 * 4);
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);
    static_assert(2 * kFrames <= kFxDelayFloats);

    CVpfx047Dsp(FxWorkBlock* block, QueueSource queue);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float valueToNormalized(int index, int value) const override;
    int normalizedToValue(int index, float x) const override;
    float setParameter(int index, float x, int sampleOffset) override;
    float getParameterDefault(int index) const override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    const State& state() const { return *state_; }

private:
    float setOwn(int index, int v, int sampleOffset) override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();

    State* state_ = nullptr;
};
