// "No Effect": passes its input pair through. It also stands in, under their
// own names, for the effect types whose family is not built yet.
#pragma once

#include "CVpfxDsp.h"

class CVpfx000Dsp : public CVpfxDsp {
public:
    CVpfx000Dsp(FxWorkBlock* block, int eventCapacity, int effectType = 0);
    CVpfx000Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue, int effectType = 0);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;

private:
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
};
