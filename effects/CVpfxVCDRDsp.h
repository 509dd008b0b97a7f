// The small vocoders (types 50 to 53): a four-band channel vocoder whose
// modulator and carrier are unprocessed voice buses; the slot's own input
// only gives the dry term. A sibilance path adds the differentiated
// modulator 64 samples late. The members differ only in their band filters.
#pragma once

#include "CVpfxVocoderDsp.h"
#include "FxTables.h"
#include "FxWorkBlock.h"

#include <cstdint>

class CVpfxVCDRDsp : public CVpfxVocoderDsp {
public:
    static constexpr int kOwnParams = 5;  // 20 to 24
    static constexpr int kRingPairs = 128;

    struct State {
        float bandWeight[4];
        std::int32_t modMask[4];
        std::int32_t carMask[4];
        float modSens, carSens;
        float unused14[2];
        float diffCoef[4];
        float carB[4], bandA2[4], bandA1[4], modB[4];
        float rectGain[4], envDecay[4];
        float modIn, carIn, modIn1, carIn1;
        float modY1[4], modY2[4], carY1[4], carY2[4];
        float env[4];
        float unused68[2];
        std::uint32_t ringIndex;
        std::int32_t unused71;
        float* ring;
        std::int32_t unused74[2];
    };
    static_assert(sizeof(State) == 76 * 4);
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    // type 50..53 (clamped)
    CVpfxVCDRDsp(FxWorkBlock* block, QueueSource queue, int type);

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

    const FxVocoderBands* bands_;
    State image_;
    State* state_ = nullptr;
};

// "Small vocoder 1"
class CVpfx050Dsp : public CVpfxVCDRDsp {
public:
    CVpfx050Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxVCDRDsp(block, queue, 50) {}
};

// "Small vocoder 2"
class CVpfx051Dsp : public CVpfxVCDRDsp {
public:
    CVpfx051Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxVCDRDsp(block, queue, 51) {}
};

// "Small vocoder 3"
class CVpfx052Dsp : public CVpfxVCDRDsp {
public:
    CVpfx052Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxVCDRDsp(block, queue, 52) {}
};

// "Small vocoder 4"
class CVpfx053Dsp : public CVpfxVCDRDsp {
public:
    CVpfx053Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxVCDRDsp(block, queue, 53) {}
};
