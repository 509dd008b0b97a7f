#include "CVpfx046Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"

#include <cstring>
#include <new>

namespace {

const char* const kLabels[6] = {"", "mS", "", "", "", ""};
const char* const kNames[6] = {"Dry/Wet Mix", "Delay Time", "Feedback", "Acceleration", "Slow", "Fast"};

const FxRotaryImage& Image() { return FxRotaryImages[1]; }

}  // namespace

CVpfx046Dsp::CVpfx046Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxRotaryDsp(block, queue, 46, FxRotaryTypes[1], kNames, kLabels)
{
    loadOwnDefaults();
    place();
    loadDefaults();
}

void CVpfx046Dsp::place()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    placeRotor(&state_->rotor);
    horn_ = b->delay;
    delay_ = b->delay + kDelayOffset;
    common().inputGain[0] = common().inputGain[1] = Image().inputScale;
}

void CVpfx046Dsp::loadDefaults()
{
    loadSpeeds();
}

void CVpfx046Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    place();
    loadDefaults();
}

// The rotor starts again from rest; its slow increment waits for Slow.
void CVpfx046Dsp::reinit()
{
    CVpfxDsp::reinit();
    const FxRotaryImage& im = Image();
    State s;
    std::memset(&s, 0, sizeof s);
    FxRotor::Init(s.horn, im);
    s.tapGain = im.tapGain[0];
    s.ampDepth = im.ampDepth[0];
    for (int k = 0; k < 2; ++k) {
        s.readFb[k] = im.readFb[k];
        s.toneDepth[k] = im.toneDepth[k];
        s.doppler[k] = im.doppler[k];
        s.hornGain[k] = im.outGain[k];
        s.modBase[k] = im.modBase[k];
    }
    s.tapPrev = im.tapPrev;
    s.tapWrite = im.tapWrite;
    s.tap = im.tap[0];
    for (std::int32_t& m : s.masks)
        m = static_cast<std::int32_t>(FxRotor::kHornMask);
    s.drumGain = im.drumGain;
    FxRotor::Init(s.rotor, im);
    std::memcpy(state_, &s, sizeof s);
    place();
    reset();
}

// The rotor's speed, phase, counters and the write position run on.
void CVpfx046Dsp::reset()
{
    CVpfxDsp::reset();
    std::memset(horn_, 0, kHornFrames * sizeof(float));
    std::memset(delay_, 0, kDelayFrames * sizeof(float));
    State& s = *state_;
    s.horn.xPrev = s.horn.reserved1 = s.horn.hi = s.horn.lo = 0.0f;
    s.horn.readL = s.horn.readR = 0.0f;
    s.reserved18[0] = s.reserved18[1] = 0.0f;
    s.hornOut[0] = s.hornOut[1] = 0.0f;
    s.reserved38[0] = s.reserved38[1] = 0.0f;
}

float CVpfx046Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20: pushEvent(sampleOffset, &s.mixA, static_cast<float>(FxDryWetCurve[v - 1]) / 512.0f); break;
    case 21: pushEventInt(sampleOffset, &s.delaySamples, static_cast<std::int32_t>(static_cast<float>(v) * 31.25f) + 1); break;
    case 22: pushEvent(sampleOffset, &s.delayFb, -kFxPoleScale * Coef9(static_cast<float>(v) * 0.01f)); break;
    default: return CVpfxRotaryDsp::setOwn(index, v, sampleOffset);
    }
    return storeOwn(index, v);
}

void CVpfx046Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 1, 11, text);
    else
        CVpfxRotaryDsp::ownDisplay(index, v, text);
}

template <bool Accumulate>
void CVpfx046Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const horn = horn_;
    float* const delay = delay_;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float w = c.smoothed[0];
    const std::uint32_t tapPrev = static_cast<std::uint32_t>(s.tapPrev);
    const std::uint32_t tapWrite = static_cast<std::uint32_t>(s.tapWrite);
    const std::uint32_t tap = static_cast<std::uint32_t>(s.tap);
    constexpr std::uint32_t kDelayMask = kDelayFrames - 1;

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float l = FlushTinyInput(inL[i]);
        const float r = FlushTinyInput(inR[i]);

        FxRotor::Advance(s.rotor);
        float lfoL, lfoR;
        FxRotor::Lfo(s.rotor, lfoL, lfoR);

        const std::uint32_t p = s.rotor.writePos;
        s.rotor.writePos = p - 1u;
        FxRotor::SplitIntoHorn(s.horn, r, horn, p, tapPrev, tapWrite);
        const float readL = FxRotor::DopplerRead(horn, p, s.modBase[0], s.doppler[0], lfoL);
        const float readR = FxRotor::DopplerRead(horn, p, s.modBase[1], s.doppler[1], lfoR);
        const float sum = (horn[(p + tap) & FxRotor::kHornMask] * s.tapGain + s.readFb[0] * s.horn.readL +
                           s.readFb[1] * s.horn.readR) *
                              (lfoL * s.ampDepth) +
                          s.horn.lo * s.drumGain;
        s.horn.readL = readL;
        s.horn.readR = readR;
        s.hornOut[0] = FxRotor::HornTone(readL, s.hornOut[0], lfoL, s.toneDepth[0]);
        s.hornOut[1] = FxRotor::HornTone(readR, s.hornOut[1], lfoR, s.toneDepth[1]);
        const float rotary = s.hornGain[0] * s.hornOut[0] + s.hornGain[1] * s.hornOut[1] + sum;

        const float d = delay[(p + static_cast<std::uint32_t>(s.delaySamples)) & kDelayMask];
        delay[p & kDelayMask] = ClipFeedback(RoundDenormal(l + s.delayFb * d));

        w = SmoothTowards(w, c.smoothCoef[0], c.target[0]);
        StoreFrame<Accumulate>(outL, outR, i, RoundDenormal(ClipUnit((d - l) * w * s.mixA + l * kFxDryGain)),
                               RoundDenormal(ClipUnit((rotary - r) * w + r * kFxDryGain)));
    }
    c.smoothed[0] = w;
}

void CVpfx046Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx046Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
