// The fixed delays (types 15 to 17): an input level, a low and a high shelf
// per channel, a stereo feedback line with one interpolated read tap per
// channel whose length the fourth modulation route glides, and a wet mix
// inside the effect. The members differ in their parameter tables, texts and
// a few parameter overrides, and in how the read taps are wired to the two
// columns of the line (setCrossRouting).
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfxFIXDLY1Dsp : public CVpfxFamilyDsp {
public:
    static constexpr int kFrames = 16384;
    static constexpr int kOwnParams = 10;  // 20 to 29

    struct State {
        float lowZero[2], highZero[2], lowPole[2], highPole[2], lowGain[2], highGain[2];
        float lowIn[2], lowOut[2], highOut[2];
        float feedback[2];
        float mix[2];
        std::int32_t tapOffset[2];
        std::uint32_t mask[4];  // left tap, right tap, left tap + 1, right tap + 1
        float modScale[2];
        float glideCoef;
        float modSmoothed;
        std::int32_t modTarget;    // 0..511
        std::int32_t modPosition;
        std::int32_t glideStepLimit;
        std::int32_t glideCounter;
        std::int32_t glidePeriod;
        std::int32_t glideMask;
        std::uint32_t writeIndex;
    };
    static_assert(sizeof(State) <= kFxFamilyStateWords * 4);

    // type 15..17 (clamped)
    CVpfxFIXDLY1Dsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    void getParameterName(int index, char* text) const override;
    void reset() override;
    void reinit() override;
    void attachWorkBlock(FxWorkBlock* block) override;
    bool silentStateDigest(std::uint64_t& digest) const override;
    void skipSilence(int sampleCount) override;
    TailResult clearTailWithin(float limit) override;
    // Wires the two read taps to the line's columns (0 left, 1 right).
    virtual void setCrossRouting() {}

    // For tests and tools.
    const State& state() const { return *state_; }
    const float* line() const { return line_; }
    float leftFactor() const { return factor_[0]; }
    float rightFactor() const { return factor_[1]; }

protected:
    // The family's handling of 20..29 (the members' overrides fall back on it).
    float setOwn(int index, int v, int sampleOffset) override;
    void commonChanged(int index, int sampleOffset) override;
    float ignoreOwn(int index);
    void pushTapOffset(int side, int frames, int sampleOffset);
    void pushFeedback(int side, int v, int sampleOffset);
    void pushFactorTaps(int sampleOffset);
    void wireTaps(int leftColumn, int rightColumn);
    float setLinkedParameter(int index, float x, int sampleOffset);
    const FxFixedDelayTypeData& data() const { return *data_; }
    // Display of an own parameter from its integer value.
    void ownDisplay(int index, int v, char* text) const override;

private:
    static float Glide(State& s);
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void placeState();
    void initValues();
    void pushModTarget(int sampleOffset);

    const FxFixedDelayTypeData* data_;
    State template_;
    State* state_ = nullptr;
    float* line_ = nullptr;
    int column_[2] = {0, 1};  // column read by the left and the right tap
    int mixValue_ = 0;
    int feedbackValue_ = 0;
    int delayTime_ = 0;
    float factor_[2] = {1.0f, 1.0f};
};

// "Stereo Delay": left tap from the left column, right from the right.
class CVpfx015Dsp : public CVpfxFIXDLY1Dsp {
public:
    CVpfx015Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxFIXDLY1Dsp(block, queue, 15) { setCrossRouting(); }
    float setParameter(int index, float x, int sampleOffset) override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void getParameterName(int index, char* text) const override;
    void setCrossRouting() override { wireTaps(0, 1); }
};

// "Ping-pong delay": each tap reads the other side's column, so every echo
// changes side.
class CVpfx016Dsp : public CVpfxFIXDLY1Dsp {
public:
    CVpfx016Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxFIXDLY1Dsp(block, queue, 16) { setCrossRouting(); }
    float setParameter(int index, float x, int sampleOffset) override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void getParameterName(int index, char* text) const override;
    void setCrossRouting() override { wireTaps(1, 0); }
};

// "Dual mono delay": two independent delays with their own times, feedback
// and mixes.
class CVpfx017Dsp : public CVpfxFIXDLY1Dsp {
public:
    CVpfx017Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxFIXDLY1Dsp(block, queue, 17) { setCrossRouting(); }
    float setParameter(int index, float x, int sampleOffset) override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void getParameterName(int index, char* text) const override;
    void setCrossRouting() override { wireTaps(0, 1); }
};
