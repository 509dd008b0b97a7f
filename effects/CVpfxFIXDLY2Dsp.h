// The flangers (types 25 to 27): a short stereo line whose two read taps a
// triangle ramp sweeps (or a controller positions, at Ramp Speed 0), with
// resonance, a low and a high shelf per channel on the input and a signed
// output mix of equalised input and tap. The members choose the tables, the
// sweep scales (type 26 sweeps its left tap against its right) and the read
// wiring (type 27 reads crossed).
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxFIXDLY2Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 4096;
    static constexpr int kOwnParams = 8;  // 20 to 27

    struct State {
        float sweepScale[2];
        float lowZero[2], highZero[2], lowPole[2], highPole[2], lowGain[2], highGain[2];
        float lowIn[2], lowOut[2], highOut[2];
        float feedback[2];
        float outMix[2];
        std::int32_t tapOffset[2];
        std::uint32_t mask[4];  // left tap, right tap, left tap + 1, right tap + 1
        float stage2Coef;
        float stage2;
        float tickCoef;
        float stage1;
        float stage1Limit;
        float leftSweepOffset;
        std::int32_t position;
        std::int32_t sweepMax;
        std::int32_t step;
        std::int32_t direction;
        std::int32_t tickCounter;
        std::int32_t tickPeriod;
        std::int32_t tickMask;
        std::uint32_t writeIndex;
    };
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    // type 25..27 (clamped)
    CVpfxFIXDLY2Dsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float getParameterDefault(int index) const override;
    void getParameterLabel(int index, char* text) const override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;
    // Wires the two read taps to the line's columns (0 left, 1 right).
    virtual void setCrossRouting() {}

    // For tests and tools.
    const State& state() const { return *state_; }

protected:
    void wireTaps(int leftColumn, int rightColumn);

private:
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();
    void initValues();
    void pushLevel(int sampleOffset);
    void pushStep(int sampleOffset);

    const FxFlangerTypeData* data_;
    State template_;
    State* state_ = nullptr;
    float* line_ = nullptr;
    int column_[2] = {0, 1};
    int enableValue_ = 0;
    int rampSpeed_ = 0;
};

// "Stereo flanger 1".
class CVpfx025Dsp : public CVpfxFIXDLY2Dsp {
public:
    CVpfx025Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxFIXDLY2Dsp(block, eventCapacity, 25) { setCrossRouting(); }
    CVpfx025Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxFIXDLY2Dsp(block, sharedQueue, 25) { setCrossRouting(); }
    void setCrossRouting() override { wireTaps(0, 1); }
};

// "Stereo flanger 2": the left tap sweeps down from 256 frames as the right one sweeps up.
class CVpfx026Dsp : public CVpfxFIXDLY2Dsp {
public:
    CVpfx026Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxFIXDLY2Dsp(block, eventCapacity, 26) { setCrossRouting(); }
    CVpfx026Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxFIXDLY2Dsp(block, sharedQueue, 26) { setCrossRouting(); }
    void setCrossRouting() override { wireTaps(0, 1); }
};

// "Crossover flanger": each tap reads the other side's column.
class CVpfx027Dsp : public CVpfxFIXDLY2Dsp {
public:
    CVpfx027Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxFIXDLY2Dsp(block, eventCapacity, 27) { setCrossRouting(); }
    CVpfx027Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxFIXDLY2Dsp(block, sharedQueue, 27) { setCrossRouting(); }
    void setCrossRouting() override { wireTaps(1, 0); }
};
