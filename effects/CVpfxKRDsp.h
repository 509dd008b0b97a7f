// The gated reverbs (types 13 and 14): the early-reflection structure without
// the shelves, with a gate gain on the signal entering the line and on the
// diffused signal before the output allpasses. Modulation route 2 keys the
// gate: it opens when the key reaches the Threshold and closes a Gate Hold
// Time after the key fell below it. The member classes differ only in their
// reflection gains and defaults.
#pragma once

#include "CVpfxReflectionDsp.h"

#include <cstdint>

// Family state in the work block: the reflection lines, the gate.
struct CVpfxKRState : FxReflectionLines {
    float gateTarget;  // premultiplied, 0 = closed
    float gateCoef;
    float gate;        // the gate gain g
    std::uint32_t writeIndex;
};

class CVpfxKRDsp : public CVpfxReflectionDsp<CVpfxKRState> {
public:
    static constexpr float kGateOpen = 0.03125f;  // premultiplied: the gain settles at 0.5
    static constexpr float kGateCoef = 0.9375f;

    using State = CVpfxKRState;

    // type 13..14 (clamped)
    CVpfxKRDsp(FxWorkBlock* block, QueueSource queue, int type);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    float getParameterDefault(int index) const override;
    void getParameterDisplay(int index, char* text, float x) const override;
    void getParameterName(int index, char* text) const override;
    void reset() override;
    void attachWorkBlock(FxWorkBlock* block) override;

    // For tests and tools.
    bool gateOpen() const { return gateOpen_; }
    int pendingClose() const { return pendingClose_; }

private:
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
    void updateGate(int sampleOffset);
    int takeCloseOfBlock(int sampleCount);

    float holdTime_ = 0.0f;
    float threshold_ = 0.0f;
    // The scheduled close, as a sample offset from the start of the next
    // block (-1: none). It is applied by the loop itself, never through the
    // shared event queue, so a full queue cannot lose or displace it.
    int pendingClose_ = -1;
    // An opening the full queue could not take, applied by the loop (-1: none).
    int pendingOpen_ = -1;
    bool gateOpen_ = false;
};

// "Forward gated reverb": even reflections.
class CVpfx013Dsp : public CVpfxKRDsp {
public:
    CVpfx013Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxKRDsp(block, queue, 13) {}
};

// "Reverse gated reverb": reflections that grow toward the end.
class CVpfx014Dsp : public CVpfxKRDsp {
public:
    CVpfx014Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxKRDsp(block, queue, 14) {}
};
