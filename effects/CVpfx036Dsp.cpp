#include "CVpfx036Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"

#include <cstring>
#include <new>

namespace {

const char* const kNames[7] = {"High Freq", "High Level", "Mid Freq", "Mid Level", "Mid Width", "Low Freq", "Low Level"};
const char* const kLabels[7] = {"Hz", "dB", "", "dB", "", "Hz", "dB"};

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

float MidLevel(int v)
{
    const float m = static_cast<float>(FxMidLevelTable[v < 0 ? -v : v]) / 512.0f;
    return v < 0 ? -m : m;
}

}  // namespace

CVpfx036Dsp::CVpfx036Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxFamilyDsp(block, queue, 36, FxToneTypeOf(36).params, FxToneTypeOf(36).paramCount, kNames, kLabels),
      data_(&FxToneTypeOf(36))
{
    reserveDryWet();
    setRouteNames("Mid Freq");
    loadOwnDefaults();
    loadDefaults();
}

void CVpfx036Dsp::loadDefaults()
{
    state_ = familyState<State>();
    common().inputGain[0] = common().inputGain[1] = 1.0f;
    highFreq_ = data_->params[0].def;
    highLevel_ = data_->params[1].def;
    midFreq_ = data_->params[2].def;
    lowFreq_ = data_->params[5].def;
    lowLevel_ = data_->params[6].def;
}

void CVpfx036Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    loadDefaults();
}

// Every coefficient is 0 until the parameters are sent again.
void CVpfx036Dsp::reinit()
{
    CVpfxDsp::reinit();
    std::memset(state_, 0, sizeof(State));
    reset();
}

void CVpfx036Dsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    for (int ch = 0; ch < 2; ++ch)
        s.apIn[ch] = s.ap1[ch] = s.ap2[ch] = s.reserved14[ch] = s.mid[ch] = s.low[ch] = s.high[ch] = s.reserved38[ch] =
            0.0f;
}

void CVpfx036Dsp::pushWetLevel(int sampleOffset)
{
    FxCommonArea& c = common();
    const float w = Clamp(FxDryWetLevelAt(c.dryWet * 10.0f) + dmodAmountFactor() * kFxModScale * c.dmodEffective[0],
                          0.0f, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[0], (1.0f - c.smoothCoef[0]) * w);
}

void CVpfx036Dsp::updateShelf(bool high, int sampleOffset)
{
    float p, q, r;
    State& s = *state_;
    if (high)
        CalcHighShelfCoefs(p, q, r, highLevel_, highFreq_);
    else
        CalcLowShelfCoefs(p, q, r, lowLevel_, lowFreq_);
    for (int ch = 0; ch < 2; ++ch) {
        pushEvent(sampleOffset, high ? &s.highB[ch] : &s.lowB[ch], q);
        pushEvent(sampleOffset, high ? &s.highA[ch] : &s.lowA[ch], p * kFxPoleScale);
        pushEvent(sampleOffset, high ? &s.highG[ch] : &s.lowG[ch], r + 1.0f);
    }
}

void CVpfx036Dsp::updateMid(int sampleOffset)
{
    FxCommonArea& c = common();
    const float x = Clamp(static_cast<float>(midFreq_) * 0.01f + routeAmountFactor(1) * kFxModScale * c.dmodEffective[1],
                          1.0f / 512.0f, 1.0f);
    pushEvent(sampleOffset, &c.target[1], (1.0f - c.smoothCoef[1]) * (x - 1.0f));
}

void CVpfx036Dsp::commonChanged(int index, int sampleOffset)
{
    if (index >= 8 && index <= 10)
        updateMid(sampleOffset);
}

float CVpfx036Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
    case 21:
        (index == 20 ? highFreq_ : highLevel_) = v;
        updateShelf(true, sampleOffset);
        break;
    case 22:
        midFreq_ = v;
        updateMid(sampleOffset);
        break;
    case 23:
        pushEvent(sampleOffset, &s.midGain[0], -MidLevel(v));
        pushEvent(sampleOffset, &s.midGain[1], -MidLevel(v));
        break;
    case 24:
        pushEvent(sampleOffset, &s.widthFb[0], -Coef9(static_cast<float>(v) * 0.01f));
        pushEvent(sampleOffset, &s.widthFb[1], -Coef9(static_cast<float>(v) * 0.01f));
        break;
    case 25:
    case 26:
        (index == 25 ? lowFreq_ : lowLevel_) = v;
        updateShelf(false, sampleOffset);
        break;
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfx036Dsp::getParameterDefault(int index) const
{
    if (index == 12 || index == 13)
        return CVpfxDsp::getParameterDefault(index);
    const float d = FxToneDefault(*data_, index);
    return d >= 0.0f ? d : CVpfxDsp::getParameterDefault(index);
}

void CVpfx036Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20 || index == 25) {
        if (v <= 16)
            FormatFxFixed(FxEqCornerHz[v], 1, "", text);
        else
            FormatFxFixed(FxEqCornerHz[v] / 1000.0f, 2, "K", text);
    } else {
        FormatFxInt(v, text);
    }
}

template <bool Accumulate>
void CVpfx036Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* inP[2] = {in[channel], in[channel + 1]};
    float* outL = out[channel];
    float* outR = out[channel + 1];

    // The histories and smoothed levels live in registers through the block
    // (no event targets them); the coefficients are read where events may
    // have changed them.
    struct History {
        float apIn, ap1, ap2, mid, low, high;
    };
    History h[2];
    for (int ch = 0; ch < 2; ++ch)
        h[ch] = {s.apIn[ch], s.ap1[ch], s.ap2[ch], s.mid[ch], s.low[ch], s.high[ch]};
    History left = h[0];
    History right = h[1];
    float w = c.smoothed[0];
    float b = c.smoothed[1];
    auto step = [&s, &w, &b](History& y, int ch, float x) {
        const float u = ClipFeedback(RoundDenormal(x + s.widthFb[ch] * y.ap2));
        const float a1 = RoundDenormal((b * u + y.apIn + b * y.ap1) * kFxPoleScale);
        const float a2 = RoundDenormal((b * a1 + y.ap1 + b * y.ap2) * kFxPoleScale);
        y.apIn = u;
        y.ap1 = a1;
        y.ap2 = a2;
        const float m = x + s.midGain[ch] * a2;
        const float lo = RoundDenormal((m + s.lowB[ch] * y.mid) * s.lowG[ch] + s.lowA[ch] * y.low);
        const float hi = RoundDenormal((lo + s.highB[ch] * y.low) * s.highG[ch] + s.highA[ch] * y.high);
        y.mid = m;
        y.low = lo;
        y.high = hi;
        return RoundDenormal(ClipUnit((hi * 4.0f - x) * w + x * kFxDryGain));
    };
    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float xl = FlushTinyInput(inP[0][i]);
        const float xr = FlushTinyInput(inP[1][i]);
        w = RoundDenormal(w * c.smoothCoef[0] + c.target[0]);
        b = RoundDenormal(b * c.smoothCoef[1] + c.target[1]);
        const float l = step(left, 0, xl);
        const float r = step(right, 1, xr);
        StoreFrame<Accumulate>(outL, outR, i, l, r);
    }
    h[0] = left;
    h[1] = right;
    for (int ch = 0; ch < 2; ++ch) {
        s.apIn[ch] = h[ch].apIn;
        s.ap1[ch] = h[ch].ap1;
        s.ap2[ch] = h[ch].ap2;
        s.mid[ch] = h[ch].mid;
        s.low[ch] = h[ch].low;
        s.high[ch] = h[ch].high;
    }
    c.smoothed[0] = w;
    c.smoothed[1] = b;
}

void CVpfx036Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx036Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
