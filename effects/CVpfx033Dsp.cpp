#include "CVpfx033Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"

#include <cstring>
#include <new>

namespace {

const char* const kNames[6] = {"Dry/Wet Mix", "Footswitch", "Depth", "Acceleration", "Slow Speed", "Fast Speed"};

const FxRotaryImage& Image() { return FxRotaryImages[0]; }

}  // namespace

CVpfx033Dsp::CVpfx033Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxRotaryDsp(block, queue, 33, FxRotaryTypes[0], kNames, nullptr)
{
    loadOwnDefaults();
    place();
    loadDefaults();
}

void CVpfx033Dsp::place()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    placeRotor(&state_->rotor);
    ring_ = b->delay;
    common().inputGain[0] = common().inputGain[1] = Image().inputScale;
}

void CVpfx033Dsp::loadDefaults()
{
    loadSpeeds();
    footswitchEnable_ = row(21).def;
}

void CVpfx033Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    place();
    loadDefaults();
}

// The rotor starts again from rest; its slow increment waits for Slow Speed.
void CVpfx033Dsp::reinit()
{
    CVpfxDsp::reinit();
    const FxRotaryImage& im = Image();
    State s;
    std::memset(&s, 0, sizeof s);
    FxRotor::Init(s.horn, im);
    for (int k = 0; k < 2; ++k) {
        s.tapGain[k] = im.tapGain[k];
        s.readFb[k] = im.readFb[k];
        s.ampDepth[k] = im.ampDepth[k];
        s.toneDepth[k] = im.toneDepth[k];
        s.doppler[k] = im.doppler[k];
        s.drumGain[k] = im.outGain[k];
        s.tap[k] = im.tap[k];
        s.modBase[k] = im.modBase[k];
    }
    s.tapPrev = im.tapPrev;
    s.tapWrite = im.tapWrite;
    for (std::int32_t& m : s.masks)
        m = static_cast<std::int32_t>(FxRotor::kHornMask);
    FxRotor::Init(s.rotor, im);
    std::memcpy(state_, &s, sizeof s);
    place();
    reset();
}

// The rotor's speed, phase and counters run on.
void CVpfx033Dsp::reset()
{
    CVpfxDsp::reset();
    std::memset(ring_, 0, kRingFrames * sizeof(float));
    State& s = *state_;
    s.horn.xPrev = s.horn.reserved1 = s.horn.hi = s.horn.lo = 0.0f;
    s.horn.readL = s.horn.readR = 0.0f;
    s.reserved22[0] = s.reserved22[1] = 0.0f;
    s.hornOut[0] = s.hornOut[1] = 0.0f;
    s.reserved46[0] = s.reserved46[1] = 0.0f;
}

// As the distortion's: fully wet unless enabled and off; a fading effect
// keeps its fade, so a footswitch change never holds up a type switch.
void CVpfx033Dsp::applyFootswitch(int sampleOffset)
{
    if (isFadingOut())
        return;
    const bool dry = footswitchEnable_ != 0 && common().footswitch == 0;
    CVpfxDsp::setParameter(3, dry ? 0.0f : 1.0f, sampleOffset);
}

void CVpfx033Dsp::commonChanged(int index, int sampleOffset)
{
    if (index == 2)
        applyFootswitch(sampleOffset);
    else
        CVpfxRotaryDsp::commonChanged(index, sampleOffset);
}

float CVpfx033Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20: {
        const float m = static_cast<float>(FxDryWetCurve[v]) / 512.0f;
        pushEvent(sampleOffset, &s.mix, m);
        pushEvent(sampleOffset, &s.mixCopy, m);
        break;
    }
    case 21:
        footswitchEnable_ = v;
        applyFootswitch(sampleOffset);
        break;
    case 22: {
        const float d = static_cast<float>((v + 1) * 4);
        pushEvent(sampleOffset, &s.doppler[0], d);
        pushEvent(sampleOffset, &s.doppler[1], d);
        break;
    }
    default: return CVpfxRotaryDsp::setOwn(index, v, sampleOffset);
    }
    return storeOwn(index, v);
}

void CVpfx033Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 0, 10, text);
    else if (index == 21)
        CopyFxText(v != 0 ? "ENABLE" : "DISABLE", text);
    else
        CVpfxRotaryDsp::ownDisplay(index, v, text);
}

template <bool Accumulate>
void CVpfx033Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = ring_;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float w = c.smoothed[0];
    const std::uint32_t tapPrev = static_cast<std::uint32_t>(s.tapPrev);
    const std::uint32_t tapWrite = static_cast<std::uint32_t>(s.tapWrite);
    const std::uint32_t tapL = static_cast<std::uint32_t>(s.tap[0]);
    const std::uint32_t tapR = static_cast<std::uint32_t>(s.tap[1]);

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float l = FlushTinyInput(inL[i]);
        const float r = FlushTinyInput(inR[i]);
        const float x = (l + r) * c.inputGain[0];

        FxRotor::Advance(s.rotor);
        float lfoL, lfoR;
        FxRotor::Lfo(s.rotor, lfoL, lfoR);

        const std::uint32_t p = s.rotor.writePos;
        s.rotor.writePos = p - 1u;
        FxRotor::SplitIntoHorn(s.horn, x, ring, p, tapPrev, tapWrite);
        const float readL = FxRotor::DopplerRead(ring, p, s.modBase[0], s.doppler[0], lfoL);
        const float readR = FxRotor::DopplerRead(ring, p, s.modBase[1], s.doppler[1], lfoR);

        const float sL = (ring[(p + tapL) & FxRotor::kHornMask] * s.tapGain[0] + s.readFb[0] * s.horn.readL) *
                             (lfoL * s.ampDepth[0]) +
                         s.horn.lo * s.drumGain[0];
        const float sR = (ring[(p + tapR) & FxRotor::kHornMask] * s.tapGain[1] + s.readFb[1] * s.horn.readR) *
                             (lfoR * s.ampDepth[1]) +
                         s.horn.lo * s.drumGain[1];
        s.horn.readL = readL;
        s.horn.readR = readR;
        s.hornOut[0] = FxRotor::HornTone(readL, s.hornOut[0], lfoL, s.toneDepth[0]);
        s.hornOut[1] = FxRotor::HornTone(readR, s.hornOut[1], lfoR, s.toneDepth[1]);

        w = SmoothTowards(w, c.smoothCoef[0], c.target[0]);
        const float g = w * s.mix;
        StoreFrame<Accumulate>(outL, outR, i, RoundDenormal(ClipUnit((s.hornOut[0] + sL - l) * g + l * kFxDryGain)),
                               RoundDenormal(ClipUnit((s.hornOut[1] + sR - r) * g + r * kFxDryGain)));
    }
    c.smoothed[0] = w;
}

void CVpfx033Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx033Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
