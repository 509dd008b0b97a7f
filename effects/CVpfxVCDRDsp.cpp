#include "CVpfxVCDRDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[5] = {"Modulator Bus", "Sensitivity", "Carrier Bus", "Sensitivity", "Sibilance"};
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

CVpfxVCDRDsp::State MakeImage(const FxVocoderBands& b)
{
    CVpfxVCDRDsp::State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.bandWeight[k] = (k & 1) != 0 ? -0.875f : 0.875f;
        s.carB[k] = s.modB[k] = b.gain[k];
        s.bandA1[k] = b.a1[k];
        s.bandA2[k] = b.a2[k];
        s.rectGain[k] = 0.25f;
        s.envDecay[k] = 0.99609375f;
    }
    s.diffCoef[0] = s.diffCoef[1] = 0.25f;
    s.diffCoef[2] = s.diffCoef[3] = -0.25f;
    return s;
}

}  // namespace

CVpfxVCDRDsp::CVpfxVCDRDsp(FxWorkBlock* block, int eventCapacity, int type)
    : CVpfxDsp(block, eventCapacity, Clamp(type, 50, 53)), bands_(&FxVocoderBandSets[Clamp(type, 50, 53) - 50]),
      image_(MakeImage(*bands_))
{
    for (int i = 0; i < kOwnParams; ++i)
        params_[i] = getParameterDefault(20 + i);
    placeState();
}

CVpfxVCDRDsp::CVpfxVCDRDsp(FxWorkBlock* block, FxEventQueue* sharedQueue, int type)
    : CVpfxDsp(block, sharedQueue, Clamp(type, 50, 53)), bands_(&FxVocoderBandSets[Clamp(type, 50, 53) - 50]),
      image_(MakeImage(*bands_))
{
    for (int i = 0; i < kOwnParams; ++i)
        params_[i] = getParameterDefault(20 + i);
    placeState();
}

void CVpfxVCDRDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = std::launder(reinterpret_cast<State*>(b->familyState));
    state_->ring = b->delay;
    common().inputGain[0] = common().inputGain[1] = 1.0f;
    sibilance_ = FxVocoderParams[4].def;
}

void CVpfxVCDRDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
}

void CVpfxVCDRDsp::reinit()
{
    CVpfxDsp::reinit();
    std::memcpy(workBlock()->familyState, &image_, sizeof image_);
    state_->ring = workBlock()->delay;
    reset();
}

// The ring index keeps its value.
void CVpfxVCDRDsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    std::memset(s.ring, 0, 2 * kRingPairs * sizeof(float));
    s.modIn = s.carIn = s.modIn1 = s.carIn1 = 0.0f;
    for (int k = 0; k < 4; ++k)
        s.modY1[k] = s.modY2[k] = s.carY1[k] = s.carY2[k] = s.env[k] = 0.0f;
    s.unused68[1] = 0.0f;
}

float CVpfxVCDRDsp::valueToNormalized(int index, int value) const
{
    if (index < 20)
        return CVpfxDsp::valueToNormalized(index, value);
    if (!isOwn(index))
        return 0.0f;
    const FxParamRow& r = FxVocoderParams[index - 20];
    return ValueToNormalized(static_cast<float>(value), r.min, r.max);
}

int CVpfxVCDRDsp::normalizedToValue(int index, float x) const
{
    if (index < 20)
        return CVpfxDsp::normalizedToValue(index, x);
    if (!isOwn(index))
        return 0;
    const FxParamRow& r = FxVocoderParams[index - 20];
    return NormalizedToIndex(x, r.max - r.min + 1, r.min);
}

void CVpfxVCDRDsp::pushSibilanceTarget(int sampleOffset)
{
    FxCommonArea& c = common();
    float v = routeAmountFactor(1) * (kFxModScale * c.dmodEffective[1]) +
              static_cast<float>(FxLinearLevelTable[Clamp(sibilance_, 0, 10)]) / 512.0f;
    v = v < 0.0f ? 0.0f : (v > kFxCoefMax ? kFxCoefMax : v);
    pushEvent(sampleOffset, &c.target[1], FxSmoothTarget(0.0625f * v));
}

float CVpfxVCDRDsp::setParameter(int index, float x, int sampleOffset)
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
    State& s = *state_;
    switch (index) {
    case 20:
    case 22: {
        std::int32_t* masks = index == 20 ? s.modMask : s.carMask;
        for (int b = 0; b < 4; ++b)
            pushEventInt(sampleOffset, &masks[b], b == v ? -1 : 0);
        break;
    }
    case 21: pushEvent(sampleOffset, &s.modSens, Coef9(static_cast<float>(v) * 0.01f)); break;
    case 23: pushEvent(sampleOffset, &s.carSens, Coef9(static_cast<float>(v) * 0.01f)); break;
    case 24:
        sibilance_ = v;
        pushSibilanceTarget(sampleOffset);
        break;
    default: break;
    }
    params_[index - 20] = valueToNormalized(index, v);
    return params_[index - 20];
}

float CVpfxVCDRDsp::getParameter(int index) const
{
    if (index < 20)
        return CVpfxDsp::getParameter(index);
    return isOwn(index) ? params_[index - 20] : 0.0f;
}

float CVpfxVCDRDsp::getParameterDefault(int index) const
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
    return valueToNormalized(index, FxVocoderParams[index - 20].def);
}

void CVpfxVCDRDsp::getParameterLabel(int index, char* text) const
{
    if (index < 20)
        CVpfxDsp::getParameterLabel(index, text);
    else
        CopyFxText("", text);
}

void CVpfxVCDRDsp::getParameterDisplay(int index, char* text, float x) const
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

void CVpfxVCDRDsp::getParameterName(int index, char* text) const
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
void CVpfxVCDRDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = s.ring;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float sib = c.smoothed[1];
    constexpr std::uint32_t kMask = kRingPairs - 1;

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
        ring[2u * (k & kMask)] = s.diffCoef[0] * m + s.diffCoef[2] * s.modIn1;
        ring[2u * (k & kMask) + 1u] = s.diffCoef[1] * cr + s.diffCoef[3] * s.carIn1;
        s.modIn1 = s.modIn;
        s.modIn = m;
        s.carIn1 = s.carIn;
        s.carIn = cr;
        s.ringIndex = k - 1u;
        const float dm = ring[2u * ((k + 1u) & kMask)];
        const float dc = ring[2u * ((k + 1u) & kMask) + 1u];
        const float ds = ring[2u * ((k - static_cast<std::uint32_t>(kSibilanceDelay)) & kMask)];

        float e[4];
        for (int b = 0; b < 4; ++b) {
            const float y = RoundDenormal(dm * s.modB[b] + s.bandA2[b] * s.modY2[b] + s.bandA1[b] * s.modY1[b]);
            s.modY2[b] = s.modY1[b];
            s.modY1[b] = y;
            e[b] = RoundDenormal(Fabs(y * s.rectGain[b]) + s.envDecay[b] * s.env[b]);
            s.env[b] = e[b];
        }
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        sib = SmoothTowards(sib, c.smoothCoef[1], c.target[1]);
        float u = 0.0f;
        for (int b = 0; b < 4; ++b) {
            const float z = RoundDenormal(dc * s.carB[b] + s.bandA2[b] * s.carY2[b] + s.bandA1[b] * s.carY1[b]);
            s.carY2[b] = s.carY1[b];
            s.carY1[b] = z;
            u += z * (e[b] * s.bandWeight[b]);
        }
        u -= ds * sib;
        const float voc = 4.0f * u;
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(inL[i], voc, wet), WetDryMix(inR[i], voc, wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = sib;
}

void CVpfxVCDRDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxVCDRDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
