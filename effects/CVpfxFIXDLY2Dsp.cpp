#include "CVpfxFIXDLY2Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[8] = {"Top Delay",  "Footswitch", "Range",  "Ramp Speed",
                               "Output Mix", "Resonance",  "Low EQ", "High EQ"};
constexpr float kFeedbackScale = 0.966796875f * 0.966796875f;  // (495/512)^2
constexpr float kOutputGain = 4.0f;

const FxFlangerTypeData& DataOf(int type)
{
    if (type < 25)
        type = 25;
    if (type > 27)
        type = 27;
    return FxFlangerTypes[type - 25];
}

CVpfxFIXDLY2Dsp::State MakeTemplate(const FxFlangerTypeData& d)
{
    CVpfxFIXDLY2Dsp::State s;
    std::memset(&s, 0, sizeof s);
    s.sweepScale[0] = d.sweepScale[0];
    s.sweepScale[1] = d.sweepScale[1];
    for (std::uint32_t& m : s.mask)
        m = CVpfxFIXDLY2Dsp::kFrames - 1;
    s.stage2Coef = 0.0078125f;
    s.tickCoef = 0.0625f;
    s.leftSweepOffset = d.leftSweepOffset;
    s.direction = 1;
    s.tickPeriod = 94;
    s.tickMask = -1;
    return s;
}

// floor(x / 4), the same on every compiler.
std::int32_t FloorDiv4(std::int32_t x) { return x >= 0 ? x / 4 : -((3 - x) / 4); }

// The amount -15..15 widened to -16..16 as the route depth factor does.
std::int32_t WideAmount(std::int32_t a)
{
    if (a > 8)
        return a + 1;
    if (a < -8)
        return a - 1;
    return a;
}

}  // namespace

CVpfxFIXDLY2Dsp::CVpfxFIXDLY2Dsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type, DataOf(type).params, kOwnParams, kNames, nullptr),
      data_(&DataOf(type)), template_(MakeTemplate(*data_))
{
    reserveDryWet();
    setRouteNames("Ramp Speed");
    loadOwnDefaults();
    placeState();
    initValues();
}

void CVpfxFIXDLY2Dsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    line_ = b->delay;
}

void CVpfxFIXDLY2Dsp::initValues()
{
    enableValue_ = data_->params[1].def;
    rampSpeed_ = data_->params[3].def;
    common().inputGain[0] = 1.0f;
    common().inputGain[1] = 1.0f;
}

void CVpfxFIXDLY2Dsp::wireTaps(int leftColumn, int rightColumn)
{
    column_[0] = leftColumn;
    column_[1] = rightColumn;
}

void CVpfxFIXDLY2Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    setCrossRouting();
    initValues();
}

void CVpfxFIXDLY2Dsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    setCrossRouting();
    reset();
}

// The sweep position, direction, tick counter and write index keep their values.
void CVpfxFIXDLY2Dsp::reset()
{
    CVpfxDsp::reset();
    std::memset(line_, 0, 2 * kFrames * sizeof(float));
    State& s = *state_;
    for (int ch = 0; ch < 2; ++ch)
        s.lowIn[ch] = s.lowOut[ch] = s.highOut[ch] = 0.0f;
    s.stage1 = s.stage2 = 0.0f;
}

// Enabled and off, the footswitch switches the flanger off.
void CVpfxFIXDLY2Dsp::pushLevel(int sampleOffset)
{
    const float m = enableValue_ == 0 || common().footswitch != 0 ? kFxCoefMax : 0.0f;
    pushEvent(sampleOffset, &common().target[1], FxSmoothTarget(m));
}

void CVpfxFIXDLY2Dsp::pushStep(int sampleOffset)
{
    const FxCommonArea& c = common();
    const std::int32_t a = WideAmount(NormalizedToIndex(c.dmodAmount[1], 31, -15));
    const std::int32_t value = NormalizedToIndex(c.dmodEffective[1], 128, 0);
    const std::int32_t e = FloorDiv4(a * value);
    if (rampSpeed_ > 0) {
        std::int32_t step = e + FxLfoIncrements[(rampSpeed_ > 100 ? 100 : rampSpeed_) - 1];
        pushEventInt(sampleOffset, &state_->step, step < 0 ? 0 : step);
    } else {
        // Manual: the controller positions the taps; a negative amount runs from the top down.
        pushEventInt(sampleOffset, &state_->position, (a < 0 ? e + 511 : e) * 32);
        pushEventInt(sampleOffset, &state_->step, 0);
    }
}

void CVpfxFIXDLY2Dsp::commonChanged(int index, int sampleOffset)
{
    if (index == 2)
        pushLevel(sampleOffset);
    else if (index >= 8 && index <= 10)
        pushStep(sampleOffset);
}

float CVpfxFIXDLY2Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
        pushEventInt(sampleOffset, &s.tapOffset[0], 4 * v + 2);
        pushEventInt(sampleOffset, &s.tapOffset[1], 4 * v + 2);
        break;
    case 21:
        enableValue_ = v;
        pushLevel(sampleOffset);
        break;
    case 22: {
        std::int32_t l = static_cast<std::int32_t>(static_cast<float>(v) * 5.12f);
        l = l < 0 ? 0 : (l > 511 ? 511 : l);
        pushEventInt(sampleOffset, &s.sweepMax, 32 * l);
        pushEvent(sampleOffset, &s.stage1Limit, static_cast<float>(l));
        pushStep(sampleOffset);
        break;
    }
    case 23:
        rampSpeed_ = v;
        pushStep(sampleOffset);
        break;
    case 24: {
        const int m = v < 0 ? -v : v;
        const float g = static_cast<float>(FxDryWetCurve[m > 10 ? 10 : m]) / 512.0f;
        pushEvent(sampleOffset, &s.outMix[0], v < 0 ? -g : g);
        pushEvent(sampleOffset, &s.outMix[1], v < 0 ? -g : g);
        break;
    }
    case 25: {
        const float g = Coef9(static_cast<float>(v) / 100.0f) * kFeedbackScale;
        pushEvent(sampleOffset, &s.feedback[0], g);
        pushEvent(sampleOffset, &s.feedback[1], g);
        break;
    }
    case 26: pushShelf(false, v, s.lowZero, s.lowPole, s.lowGain, 2, sampleOffset); break;
    case 27: pushShelf(true, v, s.highZero, s.highPole, s.highGain, 2, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

float CVpfxFIXDLY2Dsp::getParameterDefault(int index) const
{
    if (index == 8)
        return ValueToNormalized(static_cast<float>(data_->dmod2Source), 0.0f, 15.0f);
    if (index == 9)
        return ValueToNormalized(static_cast<float>(data_->dmod2Amount), -15.0f, 15.0f);
    return CVpfxFamilyDsp::getParameterDefault(index);
}

void CVpfxFIXDLY2Dsp::getParameterLabel(int index, char* text) const
{
    if (index < 20)
        CVpfxDsp::getParameterLabel(index, text);
    else
        CopyFxText(index == 26 || index == 27 ? "dB" : "", text);
}

void CVpfxFIXDLY2Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 21)
        CopyFxText(v != 0 ? "ENABLE" : "DISABLE", text);
    else if (index == 23 && v == 0)
        CopyFxText("MANUAL", text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfxFIXDLY2Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const line = line_;
    const std::uint32_t colL = static_cast<std::uint32_t>(column_[0]);
    const std::uint32_t colR = static_cast<std::uint32_t>(column_[1]);
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float level = c.smoothed[1];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        level = SmoothTowards(level, c.smoothCoef[1], c.target[1]);

        float e[2];
        for (int ch = 0; ch < 2; ++ch)
            e[ch] = ShelfPairOf(s, ch, x[ch]);

        // The sweep steps once every 95 samples between 0 and its maximum.
        std::int32_t mask = 0;
        float coef = 0.0f;
        if (s.tickCounter == s.tickPeriod) {
            s.tickCounter = 0;
            mask = s.tickMask;
            coef = s.tickCoef;
        } else {
            ++s.tickCounter;
        }
        std::int32_t pos = s.position + ((s.direction >= 0 ? s.step : -s.step) & mask);
        if (pos < 0) {
            pos = 0;
            s.direction = -s.direction;
        } else if (pos > s.sweepMax) {
            pos = s.sweepMax;
            s.direction = -s.direction;
        }
        s.position = pos;
        const float v = static_cast<float>(pos / 32);  // pos is never negative
        const float lim = s.stage1 < s.stage1Limit ? s.stage1 : s.stage1Limit;
        s.stage1 = RoundDenormal(lim + (v - lim) * coef);
        const float oldStage2 = s.stage2;
        s.stage2 = RoundDenormal(oldStage2 + (s.stage1 - oldStage2) * s.stage2Coef);
        const float mod[2] = {oldStage2 * s.sweepScale[0] + s.leftSweepOffset, s.stage2 * s.sweepScale[1]};

        const std::uint32_t k = s.writeIndex & (kFrames - 1u);
        s.writeIndex = s.writeIndex - 1u;
        float tap[2];
        for (int ch = 0; ch < 2; ++ch) {
            const std::uint32_t col = ch == 0 ? colL : colR;
            const auto whole = static_cast<std::int32_t>(mod[ch]);
            const float frac = mod[ch] - static_cast<float>(whole);
            const std::uint32_t t = k + static_cast<std::uint32_t>(s.tapOffset[ch]) + static_cast<std::uint32_t>(whole);
            const float a = line[2u * (t & s.mask[ch]) + col];
            const float b = line[2u * ((t + 1u) & s.mask[ch + 2]) + col];
            tap[ch] = a + (b - a) * frac;
        }
        line[2u * k] = ClipFeedback(RoundDenormal(tap[0] * s.feedback[0] + e[0]));
        line[2u * k + 1u] = ClipFeedback(RoundDenormal(tap[1] * s.feedback[1] + e[1]));

        float y[2];
        for (int ch = 0; ch < 2; ++ch) {
            const float g = level * s.outMix[ch];
            const float ag = g < 0.0f ? -g : g;
            y[ch] = ((kFxDryGain - ag) * e[ch] + g * tap[ch]) * kOutputGain;
        }
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(x[0], y[0], wet), WetDryMix(x[1], y[1], wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = level;
}

void CVpfxFIXDLY2Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxFIXDLY2Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
