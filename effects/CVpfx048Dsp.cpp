#include "CVpfx048Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"
#include "FxTables.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[6] = {"Dry/Wet Mix", "Delay Left", "Delay Right", "Feedback", "Max Shift", "Shift Scaler"};
const char* const kLabels[6] = {"", "mS", "mS", "", "Steps", "%"};
constexpr float kShiftFloor = 1.0f / 256.0f;

CVpfx048Dsp::State MakeImage()
{
    CVpfx048Dsp::State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.ringMask[k] = CVpfx048Dsp::kFrames - 1;
        s.unused16[k] = 1;
    }
    for (int k = 0; k < 2; ++k) {
        s.sweepOffset[k] = s.unused22[k] = 1024.0f;
        s.sweepMask[k] = s.unused26[k] = 1023;
    }
    s.sweepDepth = CVpfx048Dsp::kSweepDepth;
    s.phaseScale = 1.0f / 8192.0f;
    s.shiftSmoothCoef = 0.96875f;
    return s;
}

const CVpfx048Dsp::State kImage = MakeImage();

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace

CVpfx048Dsp::CVpfx048Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxFamilyDsp(block, queue, 48, FxModPitchShifterParams, kOwnParams, kNames, kLabels)
{
    reserveDryWet();
    setRouteNames("Dry/Wet Mix", "Shift Scaler");
    loadOwnDefaults();
    placeState();
}

void CVpfx048Dsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    state_->ring = b->delay;
    state_->waveTables = FxWaveTables;
    common().inputGain[0] = common().inputGain[1] = 1.0f;
    mixStep_ = FxModPitchShifterParams[0].def;
    shiftScale_ = static_cast<float>(FxModPitchShifterParams[5].def) * 0.01f;
}

void CVpfx048Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
}

void CVpfx048Dsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(kImage);
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    state_->ring = b->delay;
    state_->waveTables = FxWaveTables;
    reset();
}

void CVpfx048Dsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    std::memset(s.ring, 0, 2 * kFrames * sizeof(float));
    s.lastOut[0] = s.lastOut[1] = 0.0f;
    s.cleared[0] = s.cleared[1] = 0.0f;
    s.shiftSmooth = 0.0f;
}

void CVpfx048Dsp::pushMixTarget(int sampleOffset)
{
    FxCommonArea& c = common();
    float b = FxDryWetLevelAt(static_cast<float>(mixStep_)) + routeAmountFactor(1) * kFxModScale * c.dmodEffective[1];
    b = Clamp(b, 0.0f, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[1], FxSmoothTarget(b));
}

void CVpfx048Dsp::pushShiftTarget(int sampleOffset)
{
    FxCommonArea& c = common();
    float v = shiftScale_ + routeAmountFactor(2) * kFxModScale * c.dmodEffective[2];
    v = Clamp(v, kShiftFloor, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[2], FxSmoothTarget(v));
}

void CVpfx048Dsp::commonChanged(int index, int sampleOffset)
{
    if (index >= 8 && index <= 10)
        pushMixTarget(sampleOffset);
    else if (index >= 12 && index <= 14)
        pushShiftTarget(sampleOffset);
}

float CVpfx048Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
        mixStep_ = v;
        pushMixTarget(sampleOffset);
        break;
    case 21:
    case 22: {
        const int ch = index - 21;
        const std::int32_t d = static_cast<std::int32_t>(31.25f * static_cast<float>(v));
        pushEventInt(sampleOffset, &s.baseDelay[ch], d);
        pushEventInt(sampleOffset, &s.baseDelay[2 + ch], d);
        break;
    }
    case 23: {
        const float f = Clamp(static_cast<float>(v) * 0.01f, 0.0f, kFxCoefMax);
        pushEvent(sampleOffset, &s.feedback[0], f);
        pushEvent(sampleOffset, &s.feedback[1], f);
        break;
    }
    case 24:
        pushEvent(sampleOffset, &s.sweepDepth, v <= 0 ? kSweepDepth : -kSweepDepth);
        pushEventInt(sampleOffset, &s.phaseInc, FxPitchStepIncrements[v + 12]);
        break;
    case 25:
        shiftScale_ = static_cast<float>(v) * 0.01f;
        pushShiftTarget(sampleOffset);
        break;
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfx048Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 0, 10, text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfx048Dsp::run(float** in, float** out, int sampleCount, int channel)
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
    float mix = c.smoothed[1];
    float shift = c.smoothed[2];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};
        s.phase += static_cast<std::uint32_t>(s.phaseInc);
        const std::uint32_t phaseB = s.phase - (64u << 13);  // half a cycle behind
        const float rA = LfoLookup(ramp, s.phase);
        const float rB = LfoLookup(ramp, phaseB);
        const float tB = LfoLookup(triangle, phaseB);

        const std::uint32_t w = s.writeIndex & static_cast<std::uint32_t>(kFrames - 1);
        for (int ch = 0; ch < 2; ++ch)
            ring[2u * w + ch] = ClipFeedback(RoundDenormal(s.feedback[ch] * s.lastOut[ch] + x[ch]));
        s.writeIndex -= 1u;

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        mix = SmoothTowards(mix, c.smoothCoef[1], c.target[1]);
        shift = SmoothTowards(shift, c.smoothCoef[2], c.target[2]);
        s.shiftSmooth = RoundDenormal(shift + (s.shiftSmooth - shift) * s.shiftSmoothCoef);
        const float d = s.shiftSmooth * s.sweepDepth;
        const float pos[2] = {d * rA + s.sweepOffset[0], d * rB + s.sweepOffset[1]};

        float y[2];
        for (int ch = 0; ch < 2; ++ch) {
            float tap[2];
            for (int t = 0; t < 2; ++t) {
                const std::int32_t whole = static_cast<std::int32_t>(pos[t]);
                const float frac = pos[t] - static_cast<float>(whole);
                const std::uint32_t mask = static_cast<std::uint32_t>(s.ringMask[2 * t + ch]);
                const std::uint32_t at = static_cast<std::uint32_t>(s.baseDelay[2 * t + ch] + (whole & s.sweepMask[t])) + w;
                const float a = ring[2u * (at & mask) + ch];
                const float b = ring[2u * ((at + 1u) & mask) + ch];
                tap[t] = a + (b - a) * frac;
            }
            const float mixed = tap[0] + (tap[1] - tap[0]) * tB;
            const float inner = (mixed - x[ch]) * mix + x[ch] * kFxDryGain;
            s.lastOut[ch] = inner;
            y[ch] = WetDryMix(x[ch], inner, wet);
        }
        StoreFrame<Accumulate>(outL, outR, i, y[0], y[1]);
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = mix;
    c.smoothed[2] = shift;
}

void CVpfx048Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx048Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
