#include "CVpfx047Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"
#include "FxTables.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[3] = {"Delay Left", "Delay Right", "Shift"};
const char* const kLabels[3] = {"mS", "mS", ""};
constexpr int kMixSteps = 11;  // Dry/Wet in tenths

CVpfx047Dsp::State MakeImage()
{
    CVpfx047Dsp::State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.sweepScale[k] = 512.0f;
        s.ringMask[k] = CVpfx047Dsp::kFrames - 1;
        s.unused12[k] = 1;
    }
    s.phaseScale = 1.0f / 8192.0f;
    return s;
}

const CVpfx047Dsp::State kImage = MakeImage();

std::int32_t DelaySamples(int ms) { return static_cast<std::int32_t>(31.25f * static_cast<float>(ms)) + 1; }

}  // namespace

CVpfx047Dsp::CVpfx047Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxFamilyDsp(block, queue, 47, FxPitchShifterParams, kOwnParams, kNames, kLabels)
{
    loadOwnDefaults();
    placeState();
}

void CVpfx047Dsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    state_->ring = b->delay;
    state_->waveTables = FxWaveTables;
    common().inputGain[0] = common().inputGain[1] = 1.0f;
}

void CVpfx047Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
}

void CVpfx047Dsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(kImage);
    placeState();
    reset();
}

void CVpfx047Dsp::reset()
{
    CVpfxDsp::reset();
    std::memset(state_->ring, 0, 2 * kFrames * sizeof(float));
}

float CVpfx047Dsp::valueToNormalized(int index, int value) const
{
    if (index == 3)
        return static_cast<float>(value - 1) / 10.0f;
    return CVpfxFamilyDsp::valueToNormalized(index, value);
}

int CVpfx047Dsp::normalizedToValue(int index, float x) const
{
    if (index == 3)
        return NormalizedToIndex(x, kMixSteps, 0) + 1;
    return CVpfxFamilyDsp::normalizedToValue(index, x);
}

float CVpfx047Dsp::setParameter(int index, float x, int sampleOffset)
{
    if (index == 3) {
        const int k = NormalizedToIndex(x, kMixSteps, 0);
        return CVpfxDsp::setParameter(3, static_cast<float>(k) / 10.0f, sampleOffset);
    }
    return CVpfxFamilyDsp::setParameter(index, x, sampleOffset);
}

float CVpfx047Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
    case 21: {
        const int ch = index - 20;
        pushEventInt(sampleOffset, &s.baseDelay[ch], DelaySamples(v));
        pushEventInt(sampleOffset, &s.baseDelay[2 + ch], DelaySamples(v));
        break;
    }
    case 22: pushEventInt(sampleOffset, &s.phaseInc, FxLfoIncrements[v - 1]); break;
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfx047Dsp::getParameterDefault(int index) const
{
    return index == 3 ? 0.5f : CVpfxFamilyDsp::getParameterDefault(index);
}

void CVpfx047Dsp::getParameterDisplay(int index, char* text, float x) const
{
    if (index == 3)
        FormatFxMix(NormalizedToIndex(x, kMixSteps, 0), 0, kMixSteps - 1, text);
    else
        CVpfxFamilyDsp::getParameterDisplay(index, text, x);
}

template <bool Accumulate>
void CVpfx047Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = s.ring;
    const std::int16_t* ramp = s.waveTables[3];
    const std::int16_t* triangle = s.waveTables[2];
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float xL = FlushTinyInput(inL[i]);
        const float xR = FlushTinyInput(inR[i]);
        s.phase += static_cast<std::uint32_t>(s.phaseInc);
        // Tap B runs half a cycle behind tap A.
        const std::uint32_t phaseB = s.phase - (64u << 13);
        const float rA = LfoLookup(ramp, s.phase);
        const float tA = LfoLookup(triangle, s.phase);
        const float rB = LfoLookup(ramp, phaseB);
        const float tB = LfoLookup(triangle, phaseB);

        const std::uint32_t w = s.writeIndex & static_cast<std::uint32_t>(kFrames - 1);
        ring[2u * w] = xL;
        ring[2u * w + 1u] = xR;
        s.writeIndex -= 1u;

        const float offset[4] = {(kFxCoefMax - rA) * s.sweepScale[0], rA * s.sweepScale[1], (kFxCoefMax - rB) * s.sweepScale[2],
                                 rB * s.sweepScale[3]};
        float tap[4];
        for (int k = 0; k < 4; ++k) {
            const std::int32_t whole = static_cast<std::int32_t>(offset[k]);
            const float frac = offset[k] - static_cast<float>(whole);
            const std::uint32_t mask = static_cast<std::uint32_t>(s.ringMask[k]);
            const std::uint32_t at = static_cast<std::uint32_t>(s.baseDelay[k] + whole) + w;
            const float a = ring[2u * (at & mask) + (k & 1)];
            const float b = ring[2u * ((at + 1u) & mask) + (k & 1)];
            tap[k] = a + (b - a) * frac;
        }
        const float shiftedL = tap[0] * (1.0f - tB) + tap[2] * (1.0f - tA);
        const float shiftedR = tap[1] * (1.0f - tB) + tap[3] * (1.0f - tA);

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(xL, shiftedL, wet), WetDryMix(xR, shiftedR, wet));
    }
    c.smoothed[0] = wet;
}

void CVpfx047Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx047Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
