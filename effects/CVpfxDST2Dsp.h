// Distortion and overdrive (types 29 and 30): the stereo input summed to
// mono, a resonant hot-spot filter (two allpass sections with feedback and a
// tracking one-pole), the quartic soft clipper with its Edge drive and an
// output level, a low and a high shelf, and the same wet signal on both
// sides. The members only choose their tables.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

class CVpfxDST2Dsp : public CVpfxFamilyDsp {
public:
    struct State {
        float x1, ap1, ap2, reserved3;
        float lowB, lowA, highB, highA, lowG, highG, reserved10, reserved11;
        float shaped, low, high, reserved15;
        float mix, shapeTop, drive, feedback, tone, reserved21, reserved22, reserved23;
    };
    static_assert(sizeof(State) == 24 * 4);

    // type 29 or 30 (another gives 29)
    CVpfxDST2Dsp(FxWorkBlock* block, QueueSource queue, int type);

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
    void applyFootswitch(int sampleOffset);
    void pushHotSpot(int sampleOffset);
    void pushLevel(int sampleOffset);

    const FxToneTypeData* data_;
    State* state_ = nullptr;
    int hotSpot_ = 0;
    int level_ = 0;
    int footswitchEnable_ = 0;
};

// "Distortion"
class CVpfx029Dsp : public CVpfxDST2Dsp {
public:
    CVpfx029Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDST2Dsp(block, queue, 29) {}
};

// "Overdrive"
class CVpfx030Dsp : public CVpfxDST2Dsp {
public:
    CVpfx030Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDST2Dsp(block, queue, 30) {}
};
