// Stereo and quadrature modulation (types 34 and 35): an LFO auto-panner
// behind a two-band shelving equaliser per channel. Each output cross-fades
// between its own equalised channel and the other one under the bump LFO; in
// type 35 the right output's LFO runs a quarter cycle ahead. The members
// only choose their tables.
#pragma once

#include "CVpfxFamilyDsp.h"

#include <cstdint>

class CVpfxPANDsp : public CVpfxFamilyDsp {
public:
    struct State {
        float outGain[2];  // 4: each shelf passes half at 0 dB
        float reserved2[2];
        float lowB[2];
        float highB[2];
        float lowA[2];
        float highA[2];
        float lowG[2];
        float reserved14[2];
        float highG[2];
        float reserved18[2];
        float xPrev[2];
        float low[2];
        float high[2];
        float reserved26[2];
        float phaseScale;
        std::uint32_t phase;  // wraps by design
        std::int32_t phaseInc;
        std::int32_t phaseOffset;  // the right LFO's lead in table steps
        float reserved32[4];
    };
    static_assert(sizeof(State) == 36 * 4);

    // type 34 or 35 (another gives 34)
    CVpfxPANDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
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
    void updatePan(int sampleOffset);
    void updateDepth(int sampleOffset);

    std::int32_t rightLead_;
    State* state_ = nullptr;
    int mix_ = 0;
    int depth_ = 0;
};

// "Stereo mod": both outputs follow the same LFO value.
class CVpfx034Dsp : public CVpfxPANDsp {
public:
    CVpfx034Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxPANDsp(block, queue, 34) {}
};

// "Quadrature mod": the right output's LFO leads by a quarter cycle.
class CVpfx035Dsp : public CVpfxPANDsp {
public:
    CVpfx035Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxPANDsp(block, queue, 35) {}
};
