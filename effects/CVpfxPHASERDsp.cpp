#include "CVpfxPHASERDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr std::int32_t kInvertBits = INT32_MIN;  // the bits of -0.0f

const char* const kLabels[6] = {"", "", "", "Hz", "", ""};
const char* const kNames[6] = {"Dry/Wet Mix", "Footswitch", "Center", "Lfo Rate", "Lfo Depth", "Feedback"};

const FxToneTypeData& DataOf(int type) { return FxToneTypeOf(type == 32 ? 32 : 31); }

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// x / 16 rounded toward minus infinity, as an arithmetic shift would give,
// written out so no signed shift is involved.
std::int32_t FloorDiv16(std::int32_t x) { return x >= 0 ? x / 16 : -((-x + 15) / 16); }

float CurvePoint(int v) { return static_cast<float>(FxDryWetCurve[v]) / 512.0f; }

}  // namespace

CVpfxPHASERDsp::CVpfxPHASERDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type == 32 ? 32 : 31, DataOf(type).params, DataOf(type).paramCount, kNames, kLabels),
      data_(&DataOf(type))
{
    reserveDryWet();
    setRouteNames("Lfo Rate", "Lfo Depth");
    loadOwnDefaults();
    loadDefaults();
}

void CVpfxPHASERDsp::loadDefaults()
{
    state_ = familyState<State>();
    footswitchEnable_ = data_->params[1].def;
    center_ = data_->params[2].def;
    rate_ = data_->params[3].def;
    depth_ = data_->params[4].def;
    d0_ = rate_ == 0 ? 0.0f : Clamp(static_cast<float>(depth_) * 0.01f, 0.0f, kCoefTop);
    const float c0 = Clamp(static_cast<float>(100 - center_) * 0.01f, 0.0f, kCoefTop - d0_);
    dmax_ = kCoefTop - c0;
    common().inputGain[0] = common().inputGain[1] = 0.125f;
}

void CVpfxPHASERDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    loadDefaults();
}

void CVpfxPHASERDsp::reinit()
{
    CVpfxDsp::reinit();
    State s;
    std::memset(&s, 0, sizeof s);
    s.invertRight = data_->invertRight != 0 ? kInvertBits : 0;
    s.phaseScale = 1.0f / 8192.0f;
    std::memcpy(state_, &s, sizeof s);
    reset();
}

// The LFO phase runs on.
void CVpfxPHASERDsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    for (auto& stage : s.w)
        stage[0] = stage[1] = 0.0f;
    s.y[0] = s.y[1] = 0.0f;
}

// As the distortion's: fully wet unless enabled and off; a fading effect keeps its fade.
void CVpfxPHASERDsp::applyFootswitch(int sampleOffset)
{
    if (isFadingOut())
        return;
    const bool dry = footswitchEnable_ != 0 && common().footswitch == 0;
    CVpfxDsp::setParameter(3, dry ? 0.0f : 1.0f, sampleOffset);
}

void CVpfxPHASERDsp::pushWetLevel(int sampleOffset)
{
    FxCommonArea& c = common();
    const float w = Clamp(FxDryWetLevelAt(c.dryWet * 10.0f) + dmodAmountFactor() * kFxModScale * c.dmodEffective[0],
                          0.0f, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[0], (1.0f - c.smoothCoef[0]) * w);
}

void CVpfxPHASERDsp::updateCenter(int sampleOffset)
{
    const float c0 = Clamp(static_cast<float>(100 - center_) * 0.01f, 0.0f, kCoefTop - d0_);
    dmax_ = kCoefTop - c0;
    pushEvent(sampleOffset, &state_->center, -c0);
    pushEvent(sampleOffset, &state_->centerFloor, -(kCoefTop - d0_));
}

void CVpfxPHASERDsp::updateCenterMod(int sampleOffset)
{
    FxCommonArea& c = common();
    const float z = rate_ == 0 ? routeAmountFactor(1) * kFxModScale * c.dmodEffective[1] : 0.0f;
    pushEvent(sampleOffset, &c.target[2], (1.0f - c.smoothCoef[2]) * z);
}

// Bounded by the ceiling of the last centre update.
void CVpfxPHASERDsp::updateDepth(int sampleOffset)
{
    FxCommonArea& c = common();
    float d = 0.0f;
    if (rate_ == 0) {
        d0_ = 0.0f;
    } else {
        d0_ = Clamp(static_cast<float>(depth_) * 0.01f, 0.0f, kCoefTop);
        d = Clamp(d0_ + routeAmountFactor(2) * kFxModScale * c.dmodEffective[2], 0.0f, dmax_);
    }
    pushEvent(sampleOffset, &c.target[1], (1.0f - c.smoothCoef[1]) * -d);
    pushEvent(sampleOffset, &state_->offset[0], 0.0f);
    pushEvent(sampleOffset, &state_->offset[1], state_->invertRight != 0 ? -d : 0.0f);
}

void CVpfxPHASERDsp::updateRate(int sampleOffset)
{
    std::int32_t inc = 0;
    if (rate_ != 0) {
        const FxCommonArea& c = common();
        const std::int32_t j2 = NormalizedToIndex(c.dmodEffective[1], 128, 0);
        std::int32_t step = NormalizedToIndex(c.dmodAmount[1], 31, -15);
        if (step > 8)
            step += 1;
        else if (step < -8)
            step -= 1;
        inc = FxLfoIncrements[rate_ - 1] + FloorDiv16(j2 * step);
        if (inc < 0)
            inc = 0;
    }
    pushEventInt(sampleOffset, &state_->phaseInc, inc);
}

void CVpfxPHASERDsp::commonChanged(int index, int sampleOffset)
{
    if (index == 2) {
        applyFootswitch(sampleOffset);
    } else if (index >= 8 && index <= 10) {
        updateRate(sampleOffset);
        updateCenterMod(sampleOffset);
    } else if (index >= 12 && index <= 14) {
        updateDepth(sampleOffset);
    }
}

float CVpfxPHASERDsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20: {
        const int a = v < 0 ? -v : v;
        const float g = v < 0 ? -CurvePoint(a) : CurvePoint(a);
        for (int ch = 0; ch < 2; ++ch) {
            pushEvent(sampleOffset, &s.wetGain[ch], 8.0f * g);
            pushEvent(sampleOffset, &s.dryGain[ch], kFxDryGain - CurvePoint(a));
        }
        break;
    }
    case 21:
        footswitchEnable_ = v;
        applyFootswitch(sampleOffset);
        break;
    case 22:
        center_ = v;
        updateCenter(sampleOffset);
        updateDepth(sampleOffset);
        break;
    case 23:
        rate_ = v;
        updateRate(sampleOffset);
        updateDepth(sampleOffset);
        updateCenter(sampleOffset);
        break;
    case 24:
        depth_ = v;
        updateDepth(sampleOffset);
        updateCenter(sampleOffset);
        break;
    case 25: {
        const float f = Coef9(static_cast<float>(v) * 0.01f) * kFxPoleScale;
        pushEvent(sampleOffset, &s.fb[0], f);
        pushEvent(sampleOffset, &s.fb[1], f);
        break;
    }
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfxPHASERDsp::getParameterDefault(int index) const
{
    const float d = FxToneDefault(*data_, index);
    return d >= 0.0f ? d : CVpfxDsp::getParameterDefault(index);
}

void CVpfxPHASERDsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20) {
        if (v <= -10)
            CopyFxText("-WET", text);
        else if (v >= 0)
            FormatFxMix(v, 0, 10, text);
        else
            std::snprintf(text, kFxTextLength, "%d/%d", -10 - v, -v);
    } else if (index == 21) {
        CopyFxText(v != 0 ? "ENABLE" : "DISABLE", text);
    } else if (index == 23) {
        FormatLfoRate(v, text);
    } else {
        FormatFxInt(v, text);
    }
}

template <bool Accumulate>
void CVpfxPHASERDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* inP[2] = {in[channel], in[channel + 1]};
    float* outL = out[channel];
    float* outR = out[channel + 1];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inP[0][i]), FlushTinyInput(inP[1][i])};
        for (int k = 0; k < 3; ++k)
            c.smoothed[k] = RoundDenormal(c.smoothed[k] * c.smoothCoef[k] + c.target[k]);
        const float w = c.smoothed[0];
        const float l1 = c.smoothed[1];

        s.phase += static_cast<std::uint32_t>(s.phaseInc);
        const float t = TriangleAt(s.phase, s.phaseScale);

        const float centre = Clamp(c.smoothed[2] + s.center, s.centerFloor, 0.0f);
        const float sweep[2] = {t * l1, (s.invertRight != 0 ? -t : t) * l1};
        float y[2];
        for (int ch = 0; ch < 2; ++ch) {
            const float kc = Coef9(sweep[ch] + centre + s.offset[ch]);
            const float xin = ClipFeedback(x[ch] * c.inputGain[ch] + RoundDenormal(s.fb[ch] * s.y[ch]));
            // Minus three stages: each stage's input is negated.
            const float y1 = AllpassStage(-xin, s.w[0][ch], kc);
            const float y2 = AllpassStage(-y1, s.w[1][ch], kc);
            y[ch] = AllpassStage(-y2, s.w[2][ch], kc);
            s.y[ch] = y[ch];
        }
        float o[2];
        for (int ch = 0; ch < 2; ++ch)
            o[ch] = RoundDenormal(ClipUnit((y[ch] * s.wetGain[ch] + x[ch] * s.dryGain[ch] - x[ch]) * w + x[ch] * kFxDryGain));
        StoreFrame<Accumulate>(outL, outR, i, o[0], o[1]);
    }
}

void CVpfxPHASERDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxPHASERDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
