#include "CVpfxVCDLYDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[9] = {"Modulator Bus", "Sensitivity",  "Carrier Bus", "Sensitivity", "Sibilance",
                               "Stereo Width",  "Delay Time",   "Feedback",    "Delay Level"};
const char* const kBuses[4] = {"A", "B", "C", "D"};
const char* const kRouteSuffixes[3] = {"Src", "Amt", "Value"};
constexpr int kSibilanceSrcDefault = 6;  // KEYDN
constexpr int kSibilanceAmtDefault = 8;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

float AndMask(float x, std::int32_t mask)
{
    const std::uint32_t bits = FxFloatBits(x) & static_cast<std::uint32_t>(mask);
    float r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

float Fabs(float x) { return x < 0.0f ? -x : x; }

CVpfxVCDLYDsp::State MakeImage(int type)
{
    const FxVocoderBands& b1 = FxVocoderBandSets[FxVocoderDelayBandSets[2 * (type - 54)]];
    const FxVocoderBands& b2 = FxVocoderBandSets[FxVocoderDelayBandSets[2 * (type - 54) + 1]];
    CVpfxVCDLYDsp::State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.bandWeight1[k] = 0.875f;
        s.bandWeight2[k] = -0.875f;
        s.carB1[k] = s.modB1[k] = b1.gain[k];
        s.carB2[k] = s.modB2[k] = b2.gain[k];
        s.bandA1_1[k] = b1.a1[k];
        s.bandA1_2[k] = b2.a1[k];
        s.bandA2_1[k] = b1.a2[k];
        s.bandA2_2[k] = b2.a2[k];
        s.rectGain1[k] = s.rectGain2[k] = 0.25f;
        s.envDecay[k] = 0.99609375f;
    }
    s.diffCoef[0] = s.diffCoef[1] = 0.25f;
    s.diffCoef[2] = s.diffCoef[3] = -0.25f;
    return s;
}

// One band bank: y = x b + a2 y[n-2] + a1 y[n-1], history shifted.
inline float Band(float x, float b, float a1, float a2, float& y1, float& y2)
{
    const float y = RoundDenormal(x * b + a2 * y2 + a1 * y1);
    y2 = y1;
    y1 = y;
    return y;
}

}  // namespace

CVpfxVCDLYDsp::CVpfxVCDLYDsp(FxWorkBlock* block, int eventCapacity, int type)
    : CVpfxDsp(block, eventCapacity, Clamp(type, 54, 55)), image_(MakeImage(Clamp(type, 54, 55)))
{
    for (int i = 0; i < kOwnParams; ++i)
        params_[i] = getParameterDefault(20 + i);
    placeState();
}

CVpfxVCDLYDsp::CVpfxVCDLYDsp(FxWorkBlock* block, FxEventQueue* sharedQueue, int type)
    : CVpfxDsp(block, sharedQueue, Clamp(type, 54, 55)), image_(MakeImage(Clamp(type, 54, 55)))
{
    for (int i = 0; i < kOwnParams; ++i)
        params_[i] = getParameterDefault(20 + i);
    placeState();
}

void CVpfxVCDLYDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = std::launder(reinterpret_cast<State*>(b->familyState));
    state_->ring = b->delay + kDiffRingOffset;
    state_->delayRing = b->delay + kDelayRingOffset;
    common().inputGain[0] = common().inputGain[1] = 1.0f;
    sibilance_ = FxVocoderDelayParams[4].def;
}

void CVpfxVCDLYDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
}

void CVpfxVCDLYDsp::reinit()
{
    CVpfxDsp::reinit();
    std::memcpy(workBlock()->familyState, &image_, sizeof image_);
    state_->ring = workBlock()->delay + kDiffRingOffset;
    state_->delayRing = workBlock()->delay + kDelayRingOffset;
    reset();
}

// Parameters, the ring index and the delay length keep their values.
void CVpfxVCDLYDsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    std::memset(s.ring, 0, 2 * kDiffPairs * sizeof(float));
    std::memset(s.delayRing, 0, 2 * kDelayPairs * sizeof(float));
    s.modIn = s.carIn = s.modIn1 = s.carIn1 = 0.0f;
    for (int k = 0; k < 4; ++k) {
        s.modY1_1[k] = s.modY2_1[k] = s.modY1_2[k] = s.modY2_2[k] = 0.0f;
        s.carY1_1[k] = s.carY2_1[k] = s.carY1_2[k] = s.carY2_2[k] = 0.0f;
        s.env1[k] = s.env2[k] = 0.0f;
    }
    s.vocOut1 = s.vocOut2 = 0.0f;
    s.unused114[0] = s.unused114[1] = 0.0f;
    s.unused126[3] = 0.0f;
}

float CVpfxVCDLYDsp::valueToNormalized(int index, int value) const
{
    if (index < 20)
        return CVpfxDsp::valueToNormalized(index, value);
    if (!isOwn(index))
        return 0.0f;
    const FxParamRow& r = FxVocoderDelayParams[index - 20];
    return ValueToNormalized(static_cast<float>(value), r.min, r.max);
}

int CVpfxVCDLYDsp::normalizedToValue(int index, float x) const
{
    if (index < 20)
        return CVpfxDsp::normalizedToValue(index, x);
    if (!isOwn(index))
        return 0;
    const FxParamRow& r = FxVocoderDelayParams[index - 20];
    return NormalizedToIndex(x, r.max - r.min + 1, r.min);
}

void CVpfxVCDLYDsp::pushSibilanceTarget(int sampleOffset)
{
    FxCommonArea& c = common();
    float v = routeAmountFactor(1) * (kFxModScale * c.dmodEffective[1]) +
              static_cast<float>(FxLinearLevelTable[Clamp(sibilance_, 0, 10)]) / 512.0f;
    v = v < 0.0f ? 0.0f : (v > kFxCoefMax ? kFxCoefMax : v);
    pushEvent(sampleOffset, &c.target[1], FxSmoothTarget(0.0625f * v));
}

float CVpfxVCDLYDsp::setParameter(int index, float x, int sampleOffset)
{
    if (index < 20) {
        const float set = CVpfxDsp::setParameter(index, x, sampleOffset);
        if (index >= 8 && index <= 10)
            pushSibilanceTarget(sampleOffset);
        return set;
    }
    if (!isOwn(index))
        return x;
    const int v = normalizedToValue(index, x);
    const float f = static_cast<float>(v);
    State& s = *state_;
    auto pair = [&](float* words, float value) {
        pushEvent(sampleOffset, &words[0], value);
        pushEvent(sampleOffset, &words[1], value);
    };
    switch (index) {
    case 20:
    case 22: {
        std::int32_t* masks = index == 20 ? s.modMask : s.carMask;
        for (int b = 0; b < 4; ++b)
            pushEventInt(sampleOffset, &masks[b], b == v ? -1 : 0);
        break;
    }
    case 21: pushEvent(sampleOffset, &s.modSens, Coef9(f * 0.01f)); break;
    case 23: pushEvent(sampleOffset, &s.carSens, Coef9(f * 0.01f)); break;
    case 24:
        sibilance_ = v;
        pushSibilanceTarget(sampleOffset);
        break;
    case 25: pair(s.width, static_cast<float>(FxLinearLevelTable[Clamp(10 - v, 0, 10)]) / 512.0f); break;
    case 26: pushEventInt(sampleOffset, &s.delaySamples, 1 + static_cast<std::int32_t>(31.25f * f)); break;
    case 27: pair(s.feedback, Coef9(f * 0.01f)); break;
    case 28: pair(s.delayLevel, Coef9(f * 0.01f)); break;
    default: break;
    }
    params_[index - 20] = valueToNormalized(index, v);
    return params_[index - 20];
}

float CVpfxVCDLYDsp::getParameter(int index) const
{
    if (index < 20)
        return CVpfxDsp::getParameter(index);
    return isOwn(index) ? params_[index - 20] : 0.0f;
}

float CVpfxVCDLYDsp::getParameterDefault(int index) const
{
    if (index == 3)
        return 1.0f;
    if (index == 8)
        return static_cast<float>(kSibilanceSrcDefault) / 15.0f;
    if (index == 9)
        return ValueToNormalized(static_cast<float>(kSibilanceAmtDefault), -15, 15);
    if (index < 20)
        return CVpfxDsp::getParameterDefault(index);
    if (!isOwn(index))
        return 0.0f;
    return valueToNormalized(index, FxVocoderDelayParams[index - 20].def);
}

void CVpfxVCDLYDsp::getParameterLabel(int index, char* text) const
{
    if (index < 20)
        CVpfxDsp::getParameterLabel(index, text);
    else
        CopyFxText("", text);
}

void CVpfxVCDLYDsp::getParameterDisplay(int index, char* text, float x) const
{
    if (index >= 3 && index <= 6)
        CopyFxText("N/A", text);
    else if (index < 20)
        CVpfxDsp::getParameterDisplay(index, text, x);
    else if (index == 20 || index == 22)
        CopyFxText(kBuses[Clamp(normalizedToValue(index, x), 0, 3)], text);
    else if (isOwn(index))
        FormatFxInt(normalizedToValue(index, x), text);
    else
        CopyFxText("", text);
}

void CVpfxVCDLYDsp::getParameterName(int index, char* text) const
{
    if (index >= 3 && index <= 6) {
        CopyFxText("(Reserved)", text);
    } else if (index >= 8 && index <= 10) {
        if (text != nullptr)
            std::snprintf(text, kFxTextLength, "%s %s", "Sibilance", kRouteSuffixes[index & 3]);
    } else if (index < 20) {
        CVpfxDsp::getParameterName(index, text);
    } else {
        CopyFxText(isOwn(index) ? kNames[index - 20] : "", text);
    }
}

template <bool Accumulate>
void CVpfxVCDLYDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = s.ring;
    float* const line = s.delayRing;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float sib = c.smoothed[1];
    constexpr std::uint32_t kDiffMask = kDiffPairs - 1;
    constexpr std::uint32_t kDelayMask = kDelayPairs - 1;

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        float bus[4];
        for (int b = 0; b < 4; ++b)
            bus[b] = FlushTinyInput(in[4 + b][i]);
        const float m = (AndMask(bus[1], s.modMask[1]) + AndMask(bus[0], s.modMask[0]) + AndMask(bus[2], s.modMask[2]) +
                         AndMask(bus[3], s.modMask[3])) *
                        s.modSens;
        const float cr = (AndMask(bus[1], s.carMask[1]) + AndMask(bus[0], s.carMask[0]) + AndMask(bus[2], s.carMask[2]) +
                          AndMask(bus[3], s.carMask[3])) *
                         s.carSens;

        const std::uint32_t k = s.ringIndex;
        ring[2u * (k & kDiffMask)] = s.diffCoef[0] * m + s.diffCoef[2] * s.modIn1;
        ring[2u * (k & kDiffMask) + 1u] = s.diffCoef[1] * cr + s.diffCoef[3] * s.carIn1;
        s.modIn1 = s.modIn;
        s.modIn = m;
        s.carIn1 = s.carIn;
        s.carIn = cr;
        const float dm = ring[2u * ((k + 1u) & kDiffMask)];
        const float dc = ring[2u * ((k + 1u) & kDiffMask) + 1u];
        const float ds = ring[2u * ((k - static_cast<std::uint32_t>(kSibilanceDelay)) & kDiffMask)];

        float e1[4], e2[4];
        for (int b = 0; b < 4; ++b) {
            const float y = Band(dm, s.modB1[b], s.bandA1_1[b], s.bandA2_1[b], s.modY1_1[b], s.modY2_1[b]);
            e1[b] = s.env1[b] = RoundDenormal(Fabs(y * s.rectGain1[b]) + s.envDecay[b] * s.env1[b]);
        }
        for (int b = 0; b < 4; ++b) {
            const float y = Band(dm, s.modB2[b], s.bandA1_2[b], s.bandA2_2[b], s.modY1_2[b], s.modY2_2[b]);
            e2[b] = s.env2[b] = RoundDenormal(Fabs(y * s.rectGain2[b]) + s.envDecay[b] * s.env2[b]);
        }
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        sib = SmoothTowards(sib, c.smoothCoef[1], c.target[1]);
        float v1 = 0.0f, v2 = 0.0f;
        for (int b = 0; b < 4; ++b)
            v1 += Band(dc, s.carB1[b], s.bandA1_1[b], s.bandA2_1[b], s.carY1_1[b], s.carY2_1[b]) * (e1[b] * s.bandWeight1[b]);
        for (int b = 0; b < 4; ++b)
            v2 += Band(dc, s.carB2[b], s.bandA1_2[b], s.bandA2_2[b], s.carY1_2[b], s.carY2_2[b]) * (e2[b] * s.bandWeight2[b]);
        v1 += ds * sib;
        v2 += ds * sib;

        const float left = 4.0f * (v2 + s.vocOut1 * s.width[0]);
        const float right = 4.0f * (v1 + s.vocOut2 * s.width[1]);
        s.vocOut1 = v1;
        s.vocOut2 = v2;

        const std::uint32_t r = (k + static_cast<std::uint32_t>(s.delaySamples)) & kDelayMask;
        const float dl = line[2u * r];
        const float dr = line[2u * r + 1u];
        const float fl = RoundDenormal(dl * s.feedback[0] + left);
        const float fr = RoundDenormal(dr * s.feedback[1] + right);
        const std::uint32_t w = k & kDelayMask;
        line[2u * w] = fr;  // crossed: each echo changes side
        line[2u * w + 1u] = fl;
        s.ringIndex = k - 1u;

        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(inL[i], dl * s.delayLevel[0] + left, wet),
                               WetDryMix(inR[i], dr * s.delayLevel[1] + right, wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = sib;
}

void CVpfxVCDLYDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxVCDLYDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
