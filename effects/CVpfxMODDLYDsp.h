// Chorus or flanger into stereo delay (types 37 and 38): the equalised mono
// sum passes an LFO-modulated stereo section "[F]" with feedback and then a
// stereo feedback delay "[D]" whose input the footswitch can freeze; the
// output mixes the two. The members choose the tables and the sign of the
// direct signal inside [F] (added: chorus, subtracted: flanger).
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxMODDLYDsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 16384;
    static constexpr int kLanes = 4;  // [F] left, [F] right, [D] left, [D] right
    static constexpr int kOwnParams = 10;  // 20 to 29

    struct State {
        float dMix[2];
        float fMix[2];
        std::uint32_t mask[4];  // [F] left, [F] right, [F] left + 1, [F] right + 1
        std::int32_t fOffset[4];  // left, right, left + 1, right + 1
        float fFeedback[2];
        float direct[2];
        std::int32_t dOffset[2];
        float dFeedback[2];
        float lowZero, lowPole, highZero, highPole, lowGain, highGain;
        float lowIn, lowOut, highOut;
        float depth[2];
        float phaseScale;
        std::uint32_t phase;
        std::int32_t increment;
        std::int32_t rightPhase;
        std::uint32_t writeIndex;
    };
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    // type 37 or 38 (clamped)
    CVpfxMODDLYDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    const State& state() const { return *state_; }
    const float* ring() const { return ring_; }

private:
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();
    void initValues();
    void pushSampleLevel(int sampleOffset);

    const FxModDelayTypeData* data_;
    State template_;
    State* state_ = nullptr;
    float* ring_ = nullptr;
    int enableValue_ = 0;
};

// "Chorus - stereo delay".
class CVpfx037Dsp : public CVpfxMODDLYDsp {
public:
    CVpfx037Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxMODDLYDsp(block, queue, 37) {}
};

// "Flanger - stereo delay".
class CVpfx038Dsp : public CVpfxMODDLYDsp {
public:
    CVpfx038Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxMODDLYDsp(block, queue, 38) {}
};
