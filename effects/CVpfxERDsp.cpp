#include "CVpfxERDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

namespace {

const char* const kNames[4] = {"Pre Delay", "Decay Time", "Low EQ", "High EQ"};
const char* const kLabels[4] = {"mS", "mS x 10", "dB", "dB"};

const FxReflectionTypeData& DataOf(int type)
{
    if (type < 10)
        type = 10;
    if (type > 12)
        type = 12;
    return FxReflectionTypes[type - 10];
}

}  // namespace

CVpfxERDsp::CVpfxERDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxReflectionDsp(block, queue, type, DataOf(type), kNames, kLabels, MakeTemplate(DataOf(type)))
{
}

void CVpfxERDsp::reset()
{
    CVpfxDsp::reset();
    clearRingsAndShelf();
}

float CVpfxERDsp::setOwn(int index, int v, int sampleOffset)
{
    storeOwn(index, v);
    if (!setTimes(index, v, sampleOffset) && (index == 22 || index == 23))
        pushInputShelf(index == 23, v, sampleOffset);
    return ownValue(index);
}

template <bool Accumulate>
void CVpfxERDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const E = ring_;
    float* const A = allpassRing();
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float xl = FlushTinyInput(inL[i]);
        const float xr = FlushTinyInput(inR[i]);
        const std::uint32_t w = s.writeIndex;
        s.writeIndex = w - 1u;
        const std::uint32_t em = s.reflectionMask[0];
        ShelveInto(s, E, w, em, xl + xr);
        float wetL, wetR;
        Diffuse<false>(s, A, w, Reflect(s, E, w, em), 1.0f, wetL, wetR);
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(xl, wetL, wet), WetDryMix(xr, wetR, wet));
    }
    c.smoothed[0] = wet;
}

void CVpfxERDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxERDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
