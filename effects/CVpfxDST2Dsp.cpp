#include "CVpfxDST2Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxShaper.h"
#include "FxToneParams.h"

#include <cstring>
#include <new>

namespace {

constexpr float kTrack = 0.966796875f;  // 495/512

const char* const kLabels[8] = {"", "", "", "", "", "", "dB", "dB"};
const char* const kNames[8] = {"Dry/Wet Mix", "Footswitch", "Edge", "Hot Spot", "Resonance", "Level", "Low EQ", "High EQ"};

const FxToneTypeData& DataOf(int type) { return FxToneTypeOf(type == 30 ? 30 : 29); }

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace

CVpfxDST2Dsp::CVpfxDST2Dsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type == 30 ? 30 : 29, DataOf(type).params, DataOf(type).paramCount, kNames, kLabels),
      data_(&DataOf(type))
{
    reserveDryWet();
    setRouteNames("Hot Spot", "Level");
    loadOwnDefaults();
    loadDefaults();
}

void CVpfxDST2Dsp::loadDefaults()
{
    state_ = familyState<State>();
    footswitchEnable_ = data_->params[1].def;
    hotSpot_ = data_->params[3].def;
    level_ = data_->params[5].def;
}

void CVpfxDST2Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    loadDefaults();
}

void CVpfxDST2Dsp::reinit()
{
    CVpfxDsp::reinit();
    State s;
    std::memset(&s, 0, sizeof s);
    s.shapeTop = FxShaper::kTop;
    std::memcpy(state_, &s, sizeof s);
    reset();
}

// The coefficients stay.
void CVpfxDST2Dsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    s.x1 = s.ap1 = s.ap2 = s.reserved3 = 0.0f;
    s.shaped = s.low = s.high = s.reserved15 = 0.0f;
    s.tone = 0.0f;
}

// Fully wet unless the footswitch is enabled and off. A fading effect keeps
// its fade: raising Dry/Wet there would hold up the section's type switch.
void CVpfxDST2Dsp::applyFootswitch(int sampleOffset)
{
    if (isFadingOut())
        return;
    const bool dry = footswitchEnable_ != 0 && common().footswitch == 0;
    CVpfxDsp::setParameter(3, dry ? 0.0f : 1.0f, sampleOffset);
}

void CVpfxDST2Dsp::pushWetLevel(int sampleOffset)
{
    FxCommonArea& c = common();
    const float w = Clamp(FxDryWetLevelAt(c.dryWet * 10.0f) + dmodAmountFactor() * kFxModScale * c.dmodEffective[0],
                          0.0f, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[0], (1.0f - c.smoothCoef[0]) * w);
}

void CVpfxDST2Dsp::pushHotSpot(int sampleOffset)
{
    FxCommonArea& c = common();
    const float h = Clamp(static_cast<float>(hotSpot_) * 0.01f + routeAmountFactor(1) * kFxModScale * c.dmodEffective[1],
                          1.0f / 512.0f, 1.0f);
    pushEvent(sampleOffset, &c.target[1], (1.0f - c.smoothCoef[1]) * (h - 1.0f));
}

void CVpfxDST2Dsp::pushLevel(int sampleOffset)
{
    FxCommonArea& c = common();
    const float g = Clamp(FxDryWetLevelAt(static_cast<float>(level_) / 10.0f) +
                              routeAmountFactor(2) * kFxModScale * c.dmodEffective[2],
                          0.0f, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[2], (1.0f - c.smoothCoef[2]) * g);
}

void CVpfxDST2Dsp::commonChanged(int index, int sampleOffset)
{
    if (index == 2)
        applyFootswitch(sampleOffset);
    else if (index >= 8 && index <= 10)
        pushHotSpot(sampleOffset);
    else if (index >= 12 && index <= 14)
        pushLevel(sampleOffset);
}

float CVpfxDST2Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20: pushEvent(sampleOffset, &s.mix, static_cast<float>(FxDryWetCurve[v]) / 512.0f); break;
    case 21:
        footswitchEnable_ = v;
        applyFootswitch(sampleOffset);
        break;
    case 22: pushEvent(sampleOffset, &s.drive, FxShaper::Drive(v)); break;
    case 23:
        hotSpot_ = v;
        pushHotSpot(sampleOffset);
        break;
    case 24: pushEvent(sampleOffset, &s.feedback, -Coef9(static_cast<float>(v) * 0.01f)); break;
    case 25:
        level_ = v;
        pushLevel(sampleOffset);
        break;
    case 26: pushShelf(false, v, &s.lowB, &s.lowA, &s.lowG, 1, sampleOffset); break;
    case 27: pushShelf(true, v, &s.highB, &s.highA, &s.highG, 1, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfxDST2Dsp::getParameterDefault(int index) const
{
    const float d = FxToneDefault(*data_, index);
    return d >= 0.0f ? d : CVpfxDsp::getParameterDefault(index);
}

void CVpfxDST2Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 0, 10, text);
    else if (index == 21)
        CopyFxText(v != 0 ? "ENABLE" : "DISABLE", text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfxDST2Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float l = FlushTinyInput(inL[i]);
        const float r = FlushTinyInput(inR[i]);
        for (int k = 0; k < 3; ++k)
            c.smoothed[k] = RoundDenormal(c.smoothed[k] * c.smoothCoef[k] + c.target[k]);
        const float w = c.smoothed[0];
        const float b = c.smoothed[1];
        const float g = c.smoothed[2];

        const float x = ClipFeedback(RoundDenormal(l + r + s.ap2 * s.feedback));
        const float a1 = x * b + s.x1 - RoundDenormal(s.ap1 * b);
        const float a2 = a1 * b + s.ap1 - RoundDenormal(s.ap2 * b);
        s.x1 = x;
        s.ap1 = a1;
        s.ap2 = a2;
        s.tone = RoundDenormal(a2 + b * (a2 - kTrack * s.tone));
        const float y = FxShaper::Shape(s.tone, s.drive, s.shapeTop, g);
        const float hi = ShelfPair(y, s.shaped, s.low, s.high, s.lowB, s.lowG, s.lowA, s.highB, s.highG, s.highA);

        const float m = w * s.mix;
        const float e = 2.0f * hi;
        StoreFrame<Accumulate>(outL, outR, i, RoundDenormal(ClipUnit((e - l) * m + l * kFxDryGain)),
                               RoundDenormal(ClipUnit((e - r) * m + r * kFxDryGain)));
    }
}

void CVpfxDST2Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxDST2Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
