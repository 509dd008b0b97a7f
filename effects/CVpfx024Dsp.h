// "Stereo harmonic chorus" (type 24): each channel is split at a chosen
// frequency; the low band passes, the high band feeds a line read by four
// taps that a slow triangle LFO moves, so only the upper harmonics chorus.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfx024Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 16384;
    static constexpr int kOwnParams = 6;  // 20 to 25

    struct State {
        float splitIn[4];       // low left, low right, high left, high right
        float splitOut[4];
        float split[4];
        float inPrev[2];
        float lowPrev[2];
        float phaseScale[2];
        std::int32_t phaseMask[2];
        float depth[2];
        float stage1[2];
        float stage2[2];
        float stage2Coef[2];
        std::int32_t tapOffset[4];  // taps 0, 1 (Delay Left), 2, 3 (Delay Right)
        std::uint32_t tapMask[4];
        std::int32_t interpStep[4];
        std::int32_t tickCounter;
        std::int32_t tickPeriod;
        float tickCoef;
        std::uint32_t phase;
        std::int32_t increment;
        std::uint32_t writeIndex;
    };
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    CVpfx024Dsp(FxWorkBlock* block, QueueSource queue);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float getParameterDefault(int index) const override;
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
    void initValues();
    void pushIncrement(int sampleOffset);
    void pushDepths(int sampleOffset);
    void applyFootswitch(int sampleOffset);

    State template_;
    State* state_ = nullptr;
    float* line_ = nullptr;
    int enableValue_ = 0;
    std::int32_t rateIncrement_ = 0;
    float depthValue_ = 1.0f;
};
