// "Delay/rotary" (type 46), dual mono: the left channel is a feedback delay
// of up to 500 ms with its own mix, the right channel a mono rotary speaker
// (the stereo rotary speaker's horn and rotor with a fixed Doppler depth, one
// reflection tap and a mono sum). Both rings run on one write position.
#pragma once

#include "CVpfxRotaryDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfx046Dsp : public CVpfxRotaryDsp {
public:
    static constexpr int kHornFrames = 128;
    static constexpr int kDelayFrames = 16384;
    static constexpr int kDelayOffset = kHornFrames;  // the delay ring follows the horn ring

    struct State {
        FxRotor::Horn horn;  // words 0 to 17
        float reserved18[2];
        float tapGain, reserved21;
        float readFb[2];
        float ampDepth, reserved25;
        float toneDepth[2];
        float doppler[2];
        float reserved30[2];
        float hornGain[2];
        float reserved34[2];
        float hornOut[2];
        float reserved38[6];
        std::int32_t tapPrev, tapWrite;
        std::int32_t tap, reserved47;
        std::int32_t modBase[2];
        std::int32_t reserved50[2];
        std::int32_t masks[4];
        float drumGain;
        float mixA;
        float delayFb;
        std::int32_t delaySamples;
        std::int32_t reserved60[2];
        FxRotor::State rotor;  // words 62 to 71
        std::int32_t reserved72[8];
    };
    static_assert(sizeof(State) == 80 * 4);

    CVpfx046Dsp(FxWorkBlock* block, QueueSource queue);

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
    void loadDefaults();

    State* state_ = nullptr;
    float* horn_ = nullptr;
    float* delay_ = nullptr;
};
