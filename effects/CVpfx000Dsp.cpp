#include "CVpfx000Dsp.h"

#include "FxDspBlocks.h"

CVpfx000Dsp::CVpfx000Dsp(FxWorkBlock* block, QueueSource queue) : CVpfxDsp(block, queue, 0) {}

template <bool Accumulate>
void CVpfx000Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float l = RoundDenormal(FlushTinyInput(inL[i]));
        const float r = RoundDenormal(FlushTinyInput(inR[i]));
        StoreFrame<Accumulate>(outL, outR, i, l, r);
    }
}

void CVpfx000Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx000Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
