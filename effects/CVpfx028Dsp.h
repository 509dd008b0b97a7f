// "Stereo enhancer" (type 28): each channel equalised by a low and a high
// shelf, a comb difference against a short delay adding harmonic emphasis,
// blended with the equalised signal, and each output then subtracting a
// delayed copy of the other side to widen the image.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfx028Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kCombFrames = 32;    // 4 floats a frame: two outputs, two differences
    static constexpr int kCrossFrames = 128;  // 2 floats a frame

    struct State {
        float lowB[2], highB[2], lowA[2], highA[2], lowG[2], reserved10[2], highG[2], reserved14[2];
        float xPrev[2], low[2];
        float dens[2], densD[2], mix[2], reserved26[2];
        float outGain[4];
        float width[2], reserved34[2];
        std::int32_t hotSpot;
        std::int32_t crossDelay;
        std::uint32_t writeIndex;  // decremented every sample, wraps by design
        std::int32_t reserved39[5];
    };
    static_assert(sizeof(State) == 44 * 4);

    CVpfx028Dsp(FxWorkBlock* block, QueueSource queue);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float getParameterDefault(int index) const override;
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

    const FxToneTypeData* data_;
    State* state_ = nullptr;
    float* comb_ = nullptr;
    float* cross_ = nullptr;
};
