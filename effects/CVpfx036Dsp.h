// "Stereo parametric equalizer" (type 36): per channel a mid band of two
// allpass sections with feedback (centre, width, boost or cut), then a low
// and a high shelf with selectable corners. DMod2 moves the mid frequency.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

class CVpfx036Dsp : public CVpfxFamilyDsp {
public:
    struct State {
        float midGain[2], reserved2[2];
        float widthFb[2], reserved6[2];
        float apIn[2], ap1[2], ap2[2], reserved14[2];
        float lowB[2], highB[2], lowA[2], highA[2], lowG[2], reserved26[2], highG[2], reserved30[2];
        float mid[2], low[2], high[2], reserved38[2];
    };
    static_assert(sizeof(State) == 40 * 4);

    CVpfx036Dsp(FxWorkBlock* block, QueueSource queue);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float getParameterDefault(int index) const override;
    void pushWetLevel(int sampleOffset) override;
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
    void loadDefaults();
    void updateShelf(bool high, int sampleOffset);
    void updateMid(int sampleOffset);

    const FxToneTypeData* data_;
    State* state_ = nullptr;
    int highFreq_ = 0, highLevel_ = 0, lowFreq_ = 0, lowLevel_ = 0, midFreq_ = 0;
};
