// "Stereo rotary speaker" (type 33): the input summed to mono and split into
// treble and bass; the treble runs through the horn ring, read at two
// Doppler points swept by the rotor (the left a quarter turn behind the
// right), with amplitude- and tone-modulated copies and fixed reflection
// taps; the bass is mixed in unmodulated. The rotor turns between the slow
// and the fast speed as the rotor-speed route (DMod2) moves, slewed by
// Acceleration.
#pragma once

#include "CVpfxRotaryDsp.h"
#include "FxTables.h"

#include <cstdint>

class CVpfx033Dsp : public CVpfxRotaryDsp {
public:
    static constexpr int kRingFrames = 128;

    struct State {
        float mix, mixCopy, reserved2, reserved3;
        FxRotor::Horn horn;  // words 4 to 21
        float reserved22[2];
        float tapGain[2];
        float readFb[2];
        float ampDepth[2];
        float toneDepth[2];
        float doppler[2];  // samples, (Depth + 1) x 4
        float reserved34[2];
        float drumGain[2];
        float reserved38[6];
        float hornOut[2];
        float reserved46[6];
        std::int32_t tapPrev, tapWrite;
        std::int32_t tap[2];
        std::int32_t modBase[2];
        std::int32_t reserved58[2];
        std::int32_t masks[4];
        std::int32_t reserved64[2];
        FxRotor::State rotor;  // words 66 to 75
        std::int32_t reserved76[4];
    };
    static_assert(sizeof(State) == 80 * 4);

    CVpfx033Dsp(FxWorkBlock* block, QueueSource queue);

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
    void place();
    void loadDefaults();
    void applyFootswitch(int sampleOffset);

    State* state_ = nullptr;
    float* ring_ = nullptr;
    int footswitchEnable_ = 0;
};
