// "Delay/phaser" (type 45), dual mono: the left channel is a feedback delay
// of up to 500 ms with its own mix, the right channel a twelve-stage phaser
// (the stereo phasers' allpass stage and triangle LFO) with feedback around
// the whole chain, mixed half and half with its dry input.
#pragma once

#include "CVpfxFamilyDsp.h"

#include <cstddef>
#include <cstdint>

class CVpfx045Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 16384;  // the delay line, at the start of the delay memory
    static constexpr int kStages = 12;
    static constexpr float kDepthTop = 0.9765625f;  // offset plus depth stay below this

    struct State {
        float mixA;
        float mixB;  // 0.5, never changed
        float reserved2[2];
        float feedbackA;
        float feedbackB;
        float reserved6[2];
        float apState[kStages];
        float phaserGain;  // 8: undoes the chain's input scale
        float lastPhase;   // the chain's last output, fed back
        float apOffset;
        float apDepth;  // minus the limited depth
        std::int32_t delaySamples;
        float phaseScale;
        std::uint32_t phase;  // wraps by design
        std::int32_t phaseInc;
        std::uint32_t writeIndex;  // decremented every sample
        std::int32_t reserved29;
        float* ring;
        const std::int16_t (*waveTables)[129];
        std::int32_t reserved34[2];
    };
    static_assert(sizeof(State) == 36 * 4);
    static_assert(offsetof(State, ring) == 30 * 4);

    CVpfx045Dsp(FxWorkBlock* block, QueueSource queue);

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
    void place();
    void pushOffset(int sampleOffset);

    State* state_ = nullptr;
    int center_ = 0;
    float depth_ = 0.0f;
};
