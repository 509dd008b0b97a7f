// The choruses (types 21 to 23) and the delay/chorus and delay/flanger
// combinations (41, 42): a stereo line with one interpolated read tap per
// channel whose length a table LFO modulates, feedback, a low and a high
// shelf per channel on the input and three output levels that mix the
// equalised input with the taps. The members choose tables; 41 and 42 keep
// the left tap plain ("[A]") and modulate only the right one ("[B]").
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxDLYDsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 16384;
    static constexpr int kOwnParams = 11;  // 20 to 30

    struct State {
        std::uint32_t mask[4];  // left tap, right tap, left tap + 1, right tap + 1
        std::int32_t readStraight;  // mask word: 0 reads the taps crossed
        float depth[2];
        float shape[2];
        float feedback[2];
        float outputGain;
        std::int32_t tapOffset[2];
        float lowZero[2], highZero[2], lowPole[2], highPole[2], lowGain[2], highGain[2];
        float lowIn[2], lowOut[2], highOut[2];
        float phaseScale;
        std::uint32_t phase;
        std::int32_t waveSelect;  // offset in the wave tables: 0 bump, 258 triangle
        std::int32_t increment;
        std::int32_t rightPhase;  // 1/128 cycle
        std::uint32_t writeIndex;
    };
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    // type 21, 22, 23, 41 or 42 (others fall back on 21)
    CVpfxDLYDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;
    bool silentStateDigest(std::uint64_t& digest) const override;
    void skipSilence(int sampleCount) override;
    TailResult clearTailWithin(float limit) override;

    // For tests and tools.
    const State& state() const { return *state_; }
    const float* line() const { return line_; }

protected:
    float ignoreOwn(int index);
    // Lanes 1 to 3: a (right input), b (left tap), c (right tap).
    void pushLevels(float a, float b, float c, int sampleOffset);
    void pushFootswitchLevels(int sampleOffset);
    void pushDepth(int side, int v, int sampleOffset);
    const FxChorusTypeData& data() const { return *data_; }
    void ownDisplay(int index, int v, char* text) const override;

private:
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();
    void initValues();
    void pushIncrement(int sampleOffset);

    const FxChorusTypeData* data_;
    State template_;
    State* state_ = nullptr;
    float* line_ = nullptr;
    int rateValue_ = 1;
    int enableValue_ = 0;
};

// "Stereo chorus": the right LFO half a cycle ahead.
class CVpfx021Dsp : public CVpfxDLYDsp {
public:
    CVpfx021Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDLYDsp(block, queue, 21) {}
};

// "Quadrature chorus": a quarter cycle ahead.
class CVpfx022Dsp : public CVpfxDLYDsp {
public:
    CVpfx022Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDLYDsp(block, queue, 22) {}
};

// "Crossover chorus": as the quadrature chorus with the taps read crossed.
class CVpfx023Dsp : public CVpfxDLYDsp {
public:
    CVpfx023Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDLYDsp(block, queue, 23) {}
};

// The combinations: [A] a plain delay on the left with its own mix, [B] a
// modulated tap on the right added to (41) or subtracted from (42) the input.
class CVpfxDLYComboDsp : public CVpfxDLYDsp {
public:
    using CVpfxDLYDsp::CVpfxDLYDsp;
    float setParameter(int index, float x, int sampleOffset) override;
    void getParameterLabel(int index, char* text) const override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void getParameterName(int index, char* text) const override;
};

// "Delay/chorus".
class CVpfx041Dsp : public CVpfxDLYComboDsp {
public:
    CVpfx041Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDLYComboDsp(block, queue, 41) {}
};

// "Delay/flanger".
class CVpfx042Dsp : public CVpfxDLYComboDsp {
public:
    CVpfx042Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDLYComboDsp(block, queue, 42) {}
};
