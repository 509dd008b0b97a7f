#include "CVpfx028Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"

#include <cstring>
#include <new>

namespace {

const char* const kLabels[7] = {"", "", "", "", "", "dB", "dB"};
const char* const kNames[7] = {"Dry/Wet Mix", "Harmonic Density", "Hot Spot", "Stereo Width", "Delay", "Low EQ", "High EQ"};

}  // namespace

CVpfx028Dsp::CVpfx028Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxFamilyDsp(block, queue, 28, FxToneTypeOf(28).params, FxToneTypeOf(28).paramCount, kNames, kLabels),
      data_(&FxToneTypeOf(28))
{
    reserveDryWet(true);
    loadOwnDefaults();
    place();
}

void CVpfx028Dsp::place()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    comb_ = b->delay;
    cross_ = b->delay + 4 * kCombFrames;
    common().inputGain[0] = common().inputGain[1] = 1.0f;
}

void CVpfx028Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    place();
}

// The delays and the write position start at 0 until the parameters are sent.
void CVpfx028Dsp::reinit()
{
    CVpfxDsp::reinit();
    State s;
    std::memset(&s, 0, sizeof s);
    for (float& g : s.outGain)
        g = 4.0f;  // undoes the two shelves' 1/4
    std::memcpy(state_, &s, sizeof s);
    place();
    reset();
}

void CVpfx028Dsp::reset()
{
    CVpfxDsp::reset();
    std::memset(comb_, 0, 4 * kCombFrames * sizeof(float));
    std::memset(cross_, 0, 2 * kCrossFrames * sizeof(float));
    State& s = *state_;
    s.xPrev[0] = s.xPrev[1] = s.low[0] = s.low[1] = 0.0f;
}

float CVpfx028Dsp::setOwn(int index, int v, int sampleOffset)
{
    const float f = static_cast<float>(v) * 0.01f;
    State& s = *state_;
    switch (index) {
    case 20:
        for (float& m : s.mix)
            pushEvent(sampleOffset, &m, static_cast<float>(FxDryWetCurve[v - 1]) / 512.0f);
        break;
    case 21: {
        const float g = f < 0.0f ? 0.0f : (f > kFxCoefMax ? kFxCoefMax : f);
        for (int ch = 0; ch < 2; ++ch) {
            pushEvent(sampleOffset, &s.dens[ch], g);
            pushEvent(sampleOffset, &s.densD[ch], g);
        }
        break;
    }
    case 22: pushEventInt(sampleOffset, &s.hotSpot, v); break;
    case 23: {
        const float g = f < 0.0f ? 0.0f : (f > kFxCoefMax ? kFxCoefMax : f);
        pushEvent(sampleOffset, &s.width[0], -g);
        pushEvent(sampleOffset, &s.width[1], -g);
        break;
    }
    case 24: pushEventInt(sampleOffset, &s.crossDelay, v); break;
    case 25: pushShelf(false, v, s.lowB, s.lowA, s.lowG, 2, sampleOffset); break;
    case 26: pushShelf(true, v, s.highB, s.highA, s.highG, 2, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfx028Dsp::getParameterDefault(int index) const
{
    if (index == 3 || index >= 20)
        return FxToneDefault(*data_, index);
    return CVpfxDsp::getParameterDefault(index);
}

void CVpfx028Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 1, 11, text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfx028Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const comb = comb_;
    float* const cross = cross_;
    float* inP[2] = {in[channel], in[channel + 1]};
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float w = c.smoothed[0];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inP[0][i]), FlushTinyInput(inP[1][i])};
        const std::uint32_t p = s.writeIndex;
        s.writeIndex = p - 1u;
        float* const now = comb + 4u * (p & (kCombFrames - 1));
        const float* const before = comb + 4u * ((p + 1u) & (kCombFrames - 1));
        float h[2];
        for (int ch = 0; ch < 2; ++ch) {
            float highPrev = before[ch];
            h[ch] = ShelfPair(x[ch], s.xPrev[ch], s.low[ch], highPrev, s.lowB[ch], s.lowG[ch], s.lowA[ch], s.highB[ch],
                              s.highG[ch], s.highA[ch]);
        }
        now[0] = h[0];
        now[1] = h[1];
        const float* const back = comb + 4u * ((p + static_cast<std::uint32_t>(s.hotSpot)) & (kCombFrames - 1));
        const float hd[2] = {back[0], back[1]};
        const float dd[2] = {back[2], back[3]};
        float e[2];
        for (int ch = 0; ch < 2; ++ch) {
            const float d = h[ch] - hd[ch];
            now[2 + ch] = d;
            e[ch] = ((hd[ch] - s.densD[ch] * dd[ch] + s.dens[ch] * d - h[ch]) * s.mix[ch] + kFxDryGain * h[ch]) *
                    s.outGain[ch];
        }
        float* const crossNow = cross + 2u * (p & (kCrossFrames - 1));
        crossNow[0] = e[0];
        crossNow[1] = e[1];
        w = SmoothTowards(w, c.smoothCoef[0], c.target[0]);
        const float* const late = cross + 2u * ((p + static_cast<std::uint32_t>(s.crossDelay)) & (kCrossFrames - 1));
        const float l = (e[0] + s.width[1] * late[1] - x[0]) * w + kFxDryGain * x[0];
        const float r = (e[1] + s.width[0] * late[0] - x[1]) * w + kFxDryGain * x[1];
        StoreFrame<Accumulate>(outL, outR, i, RoundDenormal(ClipUnit(l)), RoundDenormal(ClipUnit(r)));
    }
    c.smoothed[0] = w;
}

void CVpfx028Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx028Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
