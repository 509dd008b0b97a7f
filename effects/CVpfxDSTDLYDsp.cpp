#include "CVpfxDSTDLYDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxShaper.h"
#include "FxToneParams.h"

#include <cstring>
#include <new>

namespace {

constexpr float kTrack = 0.966796875f;  // 495/512

const char* const kLabels[7] = {"", "mS", "", "", "", "", ""};
const char* const kNames[7] = {"Dry/Wet Mix", "Delay Time", "Feedback", "Edge", "Hot Spot", "Resonance", "Level"};

const FxToneTypeData& DataOf(int type) { return FxToneTypeOf(type == 44 ? 44 : 43); }

}  // namespace

CVpfxDSTDLYDsp::CVpfxDSTDLYDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type == 44 ? 44 : 43, DataOf(type).params, DataOf(type).paramCount, kNames, kLabels),
      data_(&DataOf(type))
{
    reserveDryWet();
    loadOwnDefaults();
    place();
}

// The right channel is scaled by 2 on the way in.
void CVpfxDSTDLYDsp::place()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    ring_ = b->delay;
    common().inputGain[0] = 1.0f;
    common().inputGain[1] = 2.0f;
}

void CVpfxDSTDLYDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    place();
}

void CVpfxDSTDLYDsp::reinit()
{
    CVpfxDsp::reinit();
    State s;
    std::memset(&s, 0, sizeof s);
    s.shapeTop = FxShaper::kTop;
    std::memcpy(state_, &s, sizeof s);
    place();
    reset();
}

// The write position runs on.
void CVpfxDSTDLYDsp::reset()
{
    CVpfxDsp::reset();
    std::memset(ring_, 0, kFrames * sizeof(float));
    State& s = *state_;
    s.x1 = s.ap1 = s.ap2 = s.reserved11 = 0.0f;
    s.tone = s.post = 0.0f;
}

float CVpfxDSTDLYDsp::setOwn(int index, int v, int sampleOffset)
{
    const float f = static_cast<float>(v) * 0.01f;
    State& s = *state_;
    switch (index) {
    case 20: pushEvent(sampleOffset, &s.mixA, static_cast<float>(FxDryWetCurve[v - 1]) / 512.0f); break;
    case 21: pushEventInt(sampleOffset, &s.delaySamples, static_cast<std::int32_t>(static_cast<float>(v) * 31.25f) + 1); break;
    case 22: pushEvent(sampleOffset, &s.delayFb, -kFxPoleScale * Coef9(f)); break;
    case 23: pushEvent(sampleOffset, &s.drive, FxShaper::Drive(v)); break;
    case 24: {
        float h = f < 1.0f / 512.0f ? 1.0f / 512.0f : (f > kFxCoefMax ? kFxCoefMax : f);
        h = h * 0.5f - 1.0f;
        pushEvent(sampleOffset, &s.hotB1, h);
        pushEvent(sampleOffset, &s.hotB2, h);
        break;
    }
    case 25: pushEvent(sampleOffset, &s.resFb, -Coef9(f)); break;
    case 26: pushEvent(sampleOffset, &s.level, Coef9(f)); break;
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfxDSTDLYDsp::getParameterDefault(int index) const
{
    if (index == 3 || index >= 20)
        return FxToneDefault(*data_, index);
    return CVpfxDsp::getParameterDefault(index);
}

void CVpfxDSTDLYDsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 1, 11, text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfxDSTDLYDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = ring_;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float w = c.smoothed[0];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float l = FlushTinyInput(inL[i]);
        const float r = FlushTinyInput(inR[i]);
        const float a = l * c.inputGain[0];
        const float b = r * c.inputGain[1];

        const std::uint32_t p = s.writeIndex;
        s.writeIndex = p - 1u;
        const float d = ring[(p + static_cast<std::uint32_t>(s.delaySamples)) & (kFrames - 1)];
        ring[p & (kFrames - 1)] = ClipFeedback(RoundDenormal(a + s.delayFb * d));

        const float x = ClipFeedback(RoundDenormal(b + s.resFb * s.ap2));
        const float a1 = s.hotB1 * x + s.x1 - RoundDenormal(s.hotB1 * s.ap1);
        const float a2 = a1 * s.hotB1 + s.ap1 - RoundDenormal(s.hotB2 * s.ap2);
        s.x1 = x;
        s.ap1 = a1;
        s.ap2 = a2;
        s.tone = RoundDenormal(a2 + s.hotB1 * (a2 - kTrack * s.tone));
        const float y = FxShaper::Shape(s.tone, s.drive, s.shapeTop, s.level);
        s.post = RoundDenormal(y + s.hotB1 * (y - s.post));

        w = SmoothTowards(w, c.smoothCoef[0], c.target[0]);
        StoreFrame<Accumulate>(outL, outR, i, RoundDenormal(ClipUnit((d - l) * w * s.mixA + l * kFxDryGain)),
                               RoundDenormal(ClipUnit((s.post - r) * w + r * kFxDryGain)));
    }
    c.smoothed[0] = w;
}

void CVpfxDSTDLYDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxDSTDLYDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}

bool CVpfxDSTDLYDsp::silentStateDigest(std::uint64_t& digest) const
{
    if (!RingIsConstant(ring_, 1, kFrames))
        return false;
    State image = *state_;
    image.writeIndex = 0;
    digest = commonDigest(Digest(Digest(0, &image, sizeof image), ring_, sizeof(float)));
    return true;
}

void CVpfxDSTDLYDsp::skipSilence(int sampleCount) { state_->writeIndex -= static_cast<std::uint32_t>(sampleCount); }

CVpfxDsp::TailResult CVpfxDSTDLYDsp::clearTailWithin(float limit)
{
    // The last one-pole is left alone: it settles on what the clipper gives
    // for 0, which is not 0.
    State& s = *state_;
    const float histories[] = {s.x1, s.ap1, s.ap2, s.tone};
    const TailResult t = TailOf(TailOf(histories, 4, limit), TailOf(ring_, kFrames, limit));
    if (t == kTailCleared) {
        std::memset(ring_, 0, kFrames * sizeof(float));
        s.x1 = s.ap1 = s.ap2 = s.tone = 0.0f;
    }
    return t;
}
