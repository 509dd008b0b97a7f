// The stereo phasers (types 31 and 32): per channel three first-order
// allpass stages with feedback from the channel's own output, their common
// coefficient swept by a triangle LFO around the Center setting, mixed
// against the dry input with a signed mix. In type 32 the right channel
// sweeps with the inverted triangle. The members only choose their tables.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxDspBlocks.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxPHASERDsp : public CVpfxFamilyDsp {
public:
    static constexpr float kCoefTop = 0.9765625f;  // centre plus depth stay below this

    struct State {
        float reserved0[5];
        std::int32_t invertRight;  // non-zero: the right channel sweeps inverted
        float reserved6[2];
        float centerFloor;
        float reserved9[3];
        float offset[2];
        float reserved14[2];
        float wetGain[2];
        float reserved18[2];
        float dryGain[2];
        float reserved22[2];
        float center;
        float reserved25[3];
        float w[3][2];  // stage, channel
        float y[2];
        float fb[2];
        float reserved38[2];
        float phaseScale;
        std::uint32_t phase;  // wraps by design
        std::int32_t phaseInc;
        float reserved43[5];
    };
    static_assert(sizeof(State) == 48 * 4);

    // The triangle LFO at a phase (cycle 2^20), interpolated over the 13 low
    // bits scaled by phaseScale. Shared with the delay/phaser.
    static float TriangleAt(std::uint32_t phase, float phaseScale)
    {
        const std::int16_t* t = FxWaveTables[2];
        const std::uint32_t k = (phase >> 13) & 127u;
        const float a = static_cast<float>(t[k]);
        return (a + (static_cast<float>(t[k + 1]) - a) * static_cast<float>(phase & 8191u) * phaseScale) / 512.0f;
    }

    // One first-order allpass stage (K + z^-1) / (1 + K z^-1) on its state w,
    // the product with the old state rounded first; gives the stage's output.
    // Shared with the delay/phaser, whose chain feeds the input as it is; this
    // family's chain feeds it negated (minus the same stage).
    static float AllpassStage(float in, float& w, float k)
    {
        const float old = w;
        w = in - RoundDenormal(k * old);
        return k * w + old;
    }

    // type 31 or 32 (another gives 31)
    CVpfxPHASERDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float getParameterDefault(int index) const override;
    void pushWetLevel(int sampleOffset) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    const State& state() const { return *state_; }
    float depthCeiling() const { return dmax_; }

private:
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void loadDefaults();
    void applyFootswitch(int sampleOffset);
    void updateCenter(int sampleOffset);
    void updateCenterMod(int sampleOffset);
    void updateDepth(int sampleOffset);
    void updateRate(int sampleOffset);

    const FxToneTypeData* data_;
    State* state_ = nullptr;
    int rate_ = 0;
    int center_ = 0;
    int depth_ = 0;
    int footswitchEnable_ = 0;
    float d0_ = 0.0f;
    float dmax_ = 0.0f;
};

// "Stereo phaser 1": both channels sweep together.
class CVpfx031Dsp : public CVpfxPHASERDsp {
public:
    CVpfx031Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxPHASERDsp(block, queue, 31) {}
};

// "Stereo phaser 2": the right channel sweeps with the inverted triangle.
class CVpfx032Dsp : public CVpfxPHASERDsp {
public:
    CVpfx032Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxPHASERDsp(block, queue, 32) {}
};
