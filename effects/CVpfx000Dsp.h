// "No Effect": passes its input pair through.
#pragma once

#include "CVpfxDsp.h"

class CVpfx000Dsp : public CVpfxDsp {
public:
    CVpfx000Dsp(FxWorkBlock* block, QueueSource queue);

    void process(float** in, float** out, int sampleCount, int channel) override;
    void processReplacing(float** in, float** out, int sampleCount, int channel) override;
    // No state of its own.
    bool silentStateDigest(std::uint64_t& digest) const override
    {
        digest = commonDigest(0);
        return true;
    }

private:
    template <bool Accumulate>
    void run(float** in, float** out, int sampleCount, int channel);
};
