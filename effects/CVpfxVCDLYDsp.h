// The stereo vocoder - delay (types 54 and 55, FX1 only): two four-band
// vocoders on the same modulator and carrier buses, one per side, cross-
// mixed by Stereo Width and followed by a delay whose echoes change side on
// every repeat. The members differ only in their two band sets.
#pragma once

#include "CVpfxVocoderDsp.h"
#include "FxTables.h"
#include "FxWorkBlock.h"

#include <cstddef>
#include <cstdint>

class CVpfxVCDLYDsp : public CVpfxVocoderDsp {
public:
    static constexpr int kOwnParams = 9;  // 20 to 28
    static constexpr int kDiffPairs = 128;
    static constexpr int kDelayPairs = 32768;

    struct State {
        float bandWeight1[4], bandWeight2[4];
        std::int32_t modMask[4], carMask[4];
        float modSens, carSens;
        float unused18[2];
        float diffCoef[4];
        float carB1[4], carB2[4];
        float bandA2_1[4], bandA2_2[4];
        float bandA1_1[4], bandA1_2[4];
        float modB1[4], modB2[4];
        float rectGain1[4], rectGain2[4];
        float envDecay[4];
        float modIn, carIn, modIn1, carIn1;
        float modY1_1[4], modY2_1[4], modY1_2[4], modY2_2[4];
        float carY1_1[4], carY2_1[4], carY1_2[4], carY2_2[4];
        float env1[4], env2[4];
        float vocOut1, vocOut2;
        float unused114[2];
        float width[2];
        float unused118[2];
        float feedback[2];
        float unused122[2];
        float delayLevel[2];
        float unused126[4];  // word 129 is cleared by reset
        std::uint32_t ringIndex;
        std::int32_t delaySamples;
        float* ring;
        float* delayRing;
    };
    static_assert(sizeof(State) == 136 * 4);

    // The state is larger than the family-state area and runs on into the
    // delay memory, which follows it directly; both rings start past its end.
    static constexpr std::size_t kStateSpillFloats = (sizeof(State) - kFxFamilyStateWords * 4 + 3) / 4;
    static constexpr std::size_t kDiffRingOffset = kStateSpillFloats;
    static constexpr std::size_t kDelayRingOffset = kDiffRingOffset + 2 * kDiffPairs;
    static_assert(offsetof(FxWorkBlock, delay) == offsetof(FxWorkBlock, familyState) + kFxFamilyStateWords * 4);
    static_assert(offsetof(FxWorkBlock, familyState) + sizeof(State) <= offsetof(FxWorkBlock, delay) + kDiffRingOffset * 4);
    static_assert(kDelayRingOffset + 2 * kDelayPairs <= kFxDelayFloats);

    // type 54 or 55 (clamped)
    CVpfxVCDLYDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    const State& state() const { return *state_; }

private:
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();
    InputWords inputWords() override { return {state_->modMask, state_->carMask, &state_->modSens, &state_->carSens}; }
    void pushFamilyParameter(int index, int v, int sampleOffset) override;

    State image_;
    State* state_ = nullptr;
};

// "Stereo vocoder - delay 1": the bands of small vocoders 1 (right) and 2 (left).
class CVpfx054Dsp : public CVpfxVCDLYDsp {
public:
    CVpfx054Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxVCDLYDsp(block, queue, 54) {}
};

// "Stereo vocoder - delay 2": the bands of small vocoders 3 (right) and 4 (left).
class CVpfx055Dsp : public CVpfxVCDLYDsp {
public:
    CVpfx055Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxVCDLYDsp(block, queue, 55) {}
};
