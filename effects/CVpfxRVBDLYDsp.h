// Delay/hall and delay/room (types 39 and 40), a dual-mono pair: the left
// channel is a feedback delay, the right a reverb with pre-delay, two early
// reflections, two input filters, two input diffusers, four damped combs and
// an output diffuser. Nothing of one channel reaches the other. The members
// only choose their tables.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxRVBDLYDsp : public CVpfxFamilyDsp {
public:
    static constexpr int kOwnParams = 7;  // 20 to 26
    static constexpr int kPreFloats = 16384;
    static constexpr int kDiffuserFloats = 4 * 1024;
    static constexpr int kCombFloats = 4 * 4096;
    static constexpr int kDelayFloats = 16384;

    struct State {
        float apCoef[3];
        float unused3;
        float erGain[2];
        float unused6[2];
        float outTapGain[4];
        std::int32_t erFbTap;
        std::int32_t preTap[3];  // reverb input, reflection 1, reflection 2
        std::int32_t apDelay[3];
        std::int32_t unused19;
        std::int32_t combDelay[4];
        std::int32_t outTapDelay[4];
        std::uint32_t preMask[4];
        std::uint32_t apMask[4];
        std::uint32_t combMask[4];
        float damp[4];
        float combInGain[4];
        float decay[4];
        float f1Zero, f1Pole, f2Zero, f2Pole, f1Gain, f2Gain;
        float unused58[2];
        float f1PrevIn, f1PrevOut;
        float cleared62[2];
        float mixA, mixB;
        float unused66[2];
        float feedbackA;
        float revInGain;
        std::int32_t delaySamples;
        std::uint32_t writeIndex;
    };
    static_assert(sizeof(State) == 72 * 4);

    // type 39..40 (clamped)
    CVpfxRVBDLYDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    const State& state() const { return *state_; }
    const float* rings() const { return pre_; }

private:
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();

    const FxDelayReverbTypeData* data_;
    State template_;
    State* state_ = nullptr;
    float* pre_ = nullptr;
    float* diffuser_ = nullptr;
    float* comb_ = nullptr;
    float* delay_ = nullptr;
};

// "Delay/hall"
class CVpfx039Dsp : public CVpfxRVBDLYDsp {
public:
    CVpfx039Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxRVBDLYDsp(block, queue, 39) {}
};

// "Delay/room"
class CVpfx040Dsp : public CVpfxRVBDLYDsp {
public:
    CVpfx040Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxRVBDLYDsp(block, queue, 40) {}
};
