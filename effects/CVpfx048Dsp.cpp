#include "CVpfx048Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxTables.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[6] = {"Dry/Wet Mix", "Delay Left", "Delay Right", "Feedback", "Max Shift", "Shift Scaler"};
const char* const kLabels[6] = {"", "mS", "mS", "", "Steps", "%"};
const char* const kRouteWords[3] = {"Dry/Wet Mix", "Dry/Wet Mix", "Shift Scaler"};
const char* const kRouteSuffixes[3] = {"Src", "Amt", "Value"};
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

CVpfx048Dsp::CVpfx048Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxDsp(block, eventCapacity, 48)
{
    for (int i = 0; i < kOwnParams; ++i)
        params_[i] = getParameterDefault(20 + i);
    placeState();
}

CVpfx048Dsp::CVpfx048Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxDsp(block, sharedQueue, 48)
{
    for (int i = 0; i < kOwnParams; ++i)
        params_[i] = getParameterDefault(20 + i);
    placeState();
}

void CVpfx048Dsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = std::launder(reinterpret_cast<State*>(b->familyState));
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
    std::memcpy(workBlock()->familyState, &kImage, sizeof kImage);
    FxWorkBlock* b = workBlock();
    state_ = std::launder(reinterpret_cast<State*>(b->familyState));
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

float CVpfx048Dsp::valueToNormalized(int index, int value) const
{
    if (index < 20)
        return CVpfxDsp::valueToNormalized(index, value);
    if (!isOwn(index))
        return 0.0f;
    const FxParamRow& r = FxModPitchShifterParams[index - 20];
    return ValueToNormalized(static_cast<float>(value), r.min, r.max);
}

int CVpfx048Dsp::normalizedToValue(int index, float x) const
{
    if (index < 20)
        return CVpfxDsp::normalizedToValue(index, x);
    if (!isOwn(index))
        return 0;
    const FxParamRow& r = FxModPitchShifterParams[index - 20];
    return NormalizedToIndex(x, r.max - r.min + 1, r.min);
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

float CVpfx048Dsp::setParameter(int index, float x, int sampleOffset)
{
    if (index < 20) {
        const float set = CVpfxDsp::setParameter(index, x, sampleOffset);
        if (index >= 8 && index <= 10)
            pushMixTarget(sampleOffset);
        else if (index >= 12 && index <= 14)
            pushShiftTarget(sampleOffset);
        return set;
    }
    if (!isOwn(index))
        return x;
    const int v = normalizedToValue(index, x);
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
    params_[index - 20] = valueToNormalized(index, v);
    return params_[index - 20];
}

float CVpfx048Dsp::getParameter(int index) const
{
    if (index < 20)
        return CVpfxDsp::getParameter(index);
    return isOwn(index) ? params_[index - 20] : 0.0f;
}

float CVpfx048Dsp::getParameterDefault(int index) const
{
    if (index == 3)
        return 1.0f;
    if (index < 20)
        return CVpfxDsp::getParameterDefault(index);
    if (!isOwn(index))
        return 0.0f;
    return valueToNormalized(index, FxModPitchShifterParams[index - 20].def);
}

void CVpfx048Dsp::getParameterLabel(int index, char* text) const
{
    if (index < 20)
        CVpfxDsp::getParameterLabel(index, text);
    else
        CopyFxText(isOwn(index) ? kLabels[index - 20] : "", text);
}

void CVpfx048Dsp::getParameterDisplay(int index, char* text, float x) const
{
    if (index >= 3 && index <= 6) {
        CopyFxText("N/A", text);
    } else if (index < 20) {
        CVpfxDsp::getParameterDisplay(index, text, x);
    } else if (index == 20) {
        const int v = normalizedToValue(index, x);
        if (v == 0)
            CopyFxText("DRY", text);
        else if (v == 10)
            CopyFxText("WET", text);
        else if (text != nullptr)
            std::snprintf(text, kFxTextLength, "%d/%d", 10 - v, v);
    } else if (isOwn(index)) {
        FormatFxInt(normalizedToValue(index, x), text);
    } else {
        CopyFxText("", text);
    }
}

void CVpfx048Dsp::getParameterName(int index, char* text) const
{
    if (index >= 3 && index <= 6) {
        CopyFxText("(Reserved)", text);
    } else if (index >= 8 && index <= 14 && (index & 3) != 3) {
        if (text != nullptr)
            std::snprintf(text, kFxTextLength, "%s %s", kRouteWords[(index - 4) / 4], kRouteSuffixes[index & 3]);
    } else if (index < 20) {
        CVpfxDsp::getParameterName(index, text);
    } else {
        CopyFxText(isOwn(index) ? kNames[index - 20] : "", text);
    }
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
