#include "CVpfxFIXDLY1Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kFamilyNames[10] = {"Dry/Wet Mix",   "[A]Dry/Wet Mix", "[B]Dry/Wet Mix", "[A]Delay Time", "[B]Delay Time",
                                      "L/R Delay Factor", "[A]Feedback", "[B]Feedback",    "Low EQ",        "High EQ"};
const char* const kStereoNames[10] = {"Dry/Wet Mix", "(Reserved)", "(Reserved)", "Delay Time", "(Reserved)",
                                      "L/R Delay Factor", "Feedback", "(Reserved)", "(Reserved)", "(Reserved)"};
const char* const kDualNames[10] = {"(Reserved)", "[A]Dry/Wet Mix", "[B]Dry/Wet Mix", "[A]Delay Time", "[B]Delay Time",
                                    "(Reserved)", "[A]Feedback",    "[B]Feedback",    "(Reserved)",    "(Reserved)"};
const char* const kLabels[10] = {"", "", "", "mS", "mS", "", "", "", "dB", "dB"};
const char* const kRouteWords[3] = {"Dry/Wet Mix", "Input Level", "Delay Time"};
const char* const kRouteSuffixes[3] = {"Src", "Amt", "Value"};
constexpr float kFeedbackScale = 0.966796875f * 0.966796875f;  // (495/512)^2
constexpr float kOutputGain = 4.0f;  // undoes the two shelves' 1/4

const FxFixedDelayTypeData& DataOf(int type)
{
    if (type < 15)
        type = 15;
    if (type > 17)
        type = 17;
    return FxFixedDelayTypes[type - 15];
}

bool IsRouteParam(int index) { return index >= 8 && index <= 18 && (index & 3) != 3; }

// "Dry/Wet Mix Src" and so on for the routes 2 to 4.
void RouteName(int index, char* text)
{
    if (text != nullptr)
        std::snprintf(text, kFxTextLength, "%s %s", kRouteWords[(index - 8) / 4], kRouteSuffixes[index & 3]);
}

CVpfxFIXDLY1Dsp::State MakeTemplate()
{
    CVpfxFIXDLY1Dsp::State s;
    std::memset(&s, 0, sizeof s);
    for (std::uint32_t& m : s.mask)
        m = CVpfxFIXDLY1Dsp::kFrames - 1;
    s.modScale[0] = s.modScale[1] = 0.82f;
    s.glideCoef = 0.0078125f;
    s.glideStepLimit = 7;
    s.glidePeriod = 94;
    s.glideMask = -1;
    return s;
}

std::int32_t TapFrames(float ms) { return 1 + static_cast<std::int32_t>(31.25f * ms); }

}  // namespace

CVpfxFIXDLY1Dsp::CVpfxFIXDLY1Dsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type, DataOf(type).params, kOwnParams, kFamilyNames, kLabels),
      data_(&DataOf(type)), template_(MakeTemplate())
{
    reserveDryWet();
    loadOwnDefaults();
    placeState();
    initValues();
}

void CVpfxFIXDLY1Dsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    line_ = b->delay;
}

// The values the parameters derive from start at the table's defaults.
void CVpfxFIXDLY1Dsp::initValues()
{
    mixValue_ = data_->params[0].def;
    delayTime_ = data_->params[3].def;
    feedbackValue_ = data_->params[6].def;
    const int entry = data_->params[5].def;
    const float a = FxDelayFactorPairs[2 * entry];
    const float b = FxDelayFactorPairs[2 * entry + 1];
    factor_[0] = a < b ? 1.0f : b / a;
    factor_[1] = a < b ? a / b : 1.0f;
    common().inputGain[0] = 1.0f;
    common().inputGain[1] = 1.0f;
}

void CVpfxFIXDLY1Dsp::wireTaps(int leftColumn, int rightColumn)
{
    column_[0] = leftColumn;
    column_[1] = rightColumn;
}

void CVpfxFIXDLY1Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    setCrossRouting();
    initValues();
}

void CVpfxFIXDLY1Dsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    setCrossRouting();
    reset();
}

// The modulation position, the glide counter and the write index keep their values.
void CVpfxFIXDLY1Dsp::reset()
{
    CVpfxDsp::reset();
    std::memset(line_, 0, 2 * kFrames * sizeof(float));
    State& s = *state_;
    for (int ch = 0; ch < 2; ++ch)
        s.lowIn[ch] = s.lowOut[ch] = s.highOut[ch] = 0.0f;
    s.modSmoothed = 0.0f;
}

void CVpfxFIXDLY1Dsp::pushModTarget(int sampleOffset)
{
    const float f = routeAmountFactor(3);
    float d = f * kFxModScale * common().dmodEffective[3];
    if (f < 0.0f)
        d += kFxCoefMax;
    auto target = static_cast<std::int32_t>(512.0f * d);
    if (target > 511)
        target = 511;
    pushEventInt(sampleOffset, &state_->modTarget, target);
}

void CVpfxFIXDLY1Dsp::pushTapOffset(int side, int frames, int sampleOffset)
{
    pushEventInt(sampleOffset, &state_->tapOffset[side], frames);
}

void CVpfxFIXDLY1Dsp::pushFeedback(int side, int v, int sampleOffset)
{
    pushEvent(sampleOffset, &state_->feedback[side], Coef9(static_cast<float>(v) / 100.0f) * kFeedbackScale);
}

void CVpfxFIXDLY1Dsp::pushFactorTaps(int sampleOffset)
{
    for (int side = 0; side < 2; ++side) {
        const float ms = static_cast<float>(static_cast<std::int32_t>(static_cast<float>(delayTime_) * factor_[side]));
        pushTapOffset(side, TapFrames(ms), sampleOffset);
    }
}

float CVpfxFIXDLY1Dsp::ignoreOwn(int index)
{
    return setOwnValue(index, 0.0f);
}

float CVpfxFIXDLY1Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
        mixValue_ = v;
        pushMixLevel(mixValue_, sampleOffset);
        break;
    case 21:
    case 22: pushEvent(sampleOffset, &s.mix[index - 21], static_cast<float>(FxDelayMixTable[v < 0 ? 0 : v > 11 ? 11 : v]) / 512.0f); break;
    case 23: pushTapOffset(0, TapFrames(static_cast<float>(v)), sampleOffset); break;
    case 24: pushTapOffset(1, TapFrames(static_cast<float>(v)), sampleOffset); break;
    case 25: {
        const int entry = v < 0 ? 0 : (v > 42 ? 42 : v);
        const float a = FxDelayFactorPairs[2 * entry];
        const float b = FxDelayFactorPairs[2 * entry + 1];
        factor_[0] = a < b ? 1.0f : b / a;
        factor_[1] = a < b ? a / b : 1.0f;
        pushFactorTaps(sampleOffset);
        break;
    }
    case 26:
        feedbackValue_ = v;
        pushFeedback(0, v, sampleOffset);
        break;
    case 27: pushFeedback(1, v, sampleOffset); break;
    case 28: pushShelf(false, v, s.lowZero, s.lowPole, s.lowGain, 2, sampleOffset); break;
    case 29: pushShelf(true, v, s.highZero, s.highPole, s.highGain, 2, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfxFIXDLY1Dsp::commonChanged(int index, int sampleOffset)
{
    if (index >= 8 && index <= 10)
        pushMixLevel(mixValue_, sampleOffset);
    else if (index >= 12 && index <= 14)
        pushInputLevel(sampleOffset);
    else if (index >= 16 && index <= 18)
        pushModTarget(sampleOffset);
}

void CVpfxFIXDLY1Dsp::ownDisplay(int index, int v, char* text) const
{
    if (text == nullptr)
        return;
    switch (index) {
    case 20:
        if (v == 0)
            CopyFxText("DRY", text);
        else if (v == 100)
            CopyFxText("WET", text);
        else
            std::snprintf(text, kFxTextLength, "%d/%d", 100 - v, v);
        return;
    case 21:
    case 22:
        if (v == 1)
            CopyFxText("DRY", text);
        else if (v == 11)
            CopyFxText("WET", text);
        else
            std::snprintf(text, kFxTextLength, "%d/%d", 11 - v, v - 1);
        return;
    case 25: {
        const int entry = v < 0 ? 0 : (v > 42 ? 42 : v);
        std::snprintf(text, kFxTextLength, "%d:%d", FxDelayFactorPairs[2 * entry], FxDelayFactorPairs[2 * entry + 1]);
        return;
    }
    default: FormatFxInt(v, text); return;
    }
}

void CVpfxFIXDLY1Dsp::getParameterName(int index, char* text) const
{
    if (IsRouteParam(index))
        RouteName(index, text);
    else
        CVpfxFamilyDsp::getParameterName(index, text);
}

// The glide: every 95th sample the position steps toward the target, and the
// smoothed position follows it by 1/128 per sample. Returns the smoothed
// position from before the sample.
float CVpfxFIXDLY1Dsp::Glide(State& s)
{
    const float oldMod = s.modSmoothed;
    if (s.glideCounter == s.glidePeriod) {
        s.glideCounter = 0;
        std::int32_t step = (s.modTarget - s.modPosition) >> 3;  // floor of the eighth
        if (step >= 0)
            step += 1;
        step = step > s.glideStepLimit ? s.glideStepLimit : (step < -s.glideStepLimit ? -s.glideStepLimit : step);
        s.modPosition += step & s.glideMask;
    } else {
        ++s.glideCounter;
    }
    s.modSmoothed = RoundDenormal(oldMod + (static_cast<float>(s.modPosition) - oldMod) * s.glideCoef);
    return oldMod;
}

template <bool Accumulate>
void CVpfxFIXDLY1Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const line = line_;
    const float* const colL = line_ + column_[0];
    const float* const colR = line_ + column_[1];
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float mixLevel = c.smoothed[1];
    float inputLevel = c.smoothed[2];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        mixLevel = SmoothTowards(mixLevel, c.smoothCoef[1], c.target[1]);
        inputLevel = SmoothTowards(inputLevel, c.smoothCoef[2], c.target[2]);

        float e[2];
        for (int ch = 0; ch < 2; ++ch)
            e[ch] = ShelfPairOf(s, ch, inputLevel * x[ch]);

        const float oldMod = Glide(s);
        const float newMod = s.modSmoothed;
        const float mod[2] = {oldMod * s.modScale[0], newMod * s.modScale[1]};

        const std::uint32_t w = s.writeIndex & (kFrames - 1u);
        s.writeIndex = s.writeIndex - 1u;
        float tap[2];
        for (int ch = 0; ch < 2; ++ch) {
            const float* col = ch == 0 ? colL : colR;
            const auto whole = static_cast<std::int32_t>(mod[ch]);
            const float frac = mod[ch] - static_cast<float>(whole);
            const std::uint32_t t = w + static_cast<std::uint32_t>(s.tapOffset[ch]) + static_cast<std::uint32_t>(whole);
            const float a = col[2u * (t & s.mask[ch])];
            const float b = col[2u * ((t + 1u) & s.mask[ch + 2])];
            tap[ch] = a + (b - a) * frac;
        }
        line[2u * w] = ClipFeedback(RoundDenormal(tap[0] * s.feedback[0] + e[0]));
        line[2u * w + 1u] = ClipFeedback(RoundDenormal(tap[1] * s.feedback[1] + e[1]));

        float y[2];
        for (int ch = 0; ch < 2; ++ch)
            y[ch] = (mixLevel * s.mix[ch] * (tap[ch] - e[ch]) + kFxDryGain * e[ch]) * kOutputGain;
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(x[0], y[0], wet), WetDryMix(x[1], y[1], wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = mixLevel;
    c.smoothed[2] = inputLevel;
}

void CVpfxFIXDLY1Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxFIXDLY1Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}

// ---- members

// The stereo and ping-pong delays: one delay time through the L/R factors and
// one feedback for both sides; the second time and feedback are ignored.
float CVpfxFIXDLY1Dsp::setLinkedParameter(int index, float x, int sampleOffset)
{
    if (!isOwn(index))
        return CVpfxFIXDLY1Dsp::setParameter(index, x, sampleOffset);
    const int v = normalizedToValue(index, x);
    switch (index) {
    case 23:
        delayTime_ = v;
        pushFactorTaps(sampleOffset);
        return storeOwn(index, v);
    case 26:
        feedbackValue_ = v;
        pushFeedback(0, v, sampleOffset);
        pushFeedback(1, v, sampleOffset);
        return storeOwn(index, v);
    case 24:
    case 27: return ignoreOwn(index);
    default: return setOwn(index, v, sampleOffset);
    }
}

float CVpfx015Dsp::setParameter(int index, float x, int sampleOffset)
{
    return setLinkedParameter(index, x, sampleOffset);
}

namespace {

bool StereoHides(int index)
{
    return index == 21 || index == 22 || index == 24 || index == 27 || index == 28 || index == 29;
}

bool DualHides(int index) { return IsRouteParam(index) || index == 20 || index == 25 || index == 28 || index == 29; }

}  // namespace

void CVpfx015Dsp::getParameterDisplay(int index, char* text, float x) const
{
    if (StereoHides(index))
        CopyFxText("N/A", text);
    else
        CVpfxFIXDLY1Dsp::getParameterDisplay(index, text, x);
}

void CVpfx015Dsp::getParameterName(int index, char* text) const
{
    if (isOwn(index))
        CopyFxText(kStereoNames[index - 20], text);
    else
        CVpfxFIXDLY1Dsp::getParameterName(index, text);
}

float CVpfx016Dsp::setParameter(int index, float x, int sampleOffset)
{
    return setLinkedParameter(index, x, sampleOffset);
}

void CVpfx016Dsp::getParameterDisplay(int index, char* text, float x) const
{
    if (StereoHides(index))
        CopyFxText("N/A", text);
    else
        CVpfxFIXDLY1Dsp::getParameterDisplay(index, text, x);
}

void CVpfx016Dsp::getParameterName(int index, char* text) const
{
    if (isOwn(index))
        CopyFxText(kStereoNames[index - 20], text);
    else
        CVpfxFIXDLY1Dsp::getParameterName(index, text);
}

float CVpfx017Dsp::setParameter(int index, float x, int sampleOffset)
{
    if (index == 25)
        return ignoreOwn(index);
    return CVpfxFIXDLY1Dsp::setParameter(index, x, sampleOffset);
}

void CVpfx017Dsp::getParameterDisplay(int index, char* text, float x) const
{
    if (DualHides(index))
        CopyFxText("N/A", text);
    else
        CVpfxFIXDLY1Dsp::getParameterDisplay(index, text, x);
}

void CVpfx017Dsp::getParameterName(int index, char* text) const
{
    if (isOwn(index))
        CopyFxText(kDualNames[index - 20], text);
    else if (IsRouteParam(index))
        CopyFxText("(Reserved)", text);
    else
        CVpfxFIXDLY1Dsp::getParameterName(index, text);
}

bool CVpfxFIXDLY1Dsp::silentStateDigest(std::uint64_t& digest) const
{
    // The glide only moves the read taps, and those read one value anywhere.
    if (!RingIsConstant(line_, 2, kFrames))
        return false;
    State image = *state_;
    image.modSmoothed = 0.0f;
    image.modPosition = 0;
    image.glideCounter = 0;
    image.writeIndex = 0;
    digest = commonDigest(Digest(Digest(0, &image, sizeof image), line_, 2 * sizeof(float)));
    return true;
}

void CVpfxFIXDLY1Dsp::skipSilence(int sampleCount)
{
    State& s = *state_;
    for (int i = 0; i < sampleCount; ++i)
        (void)Glide(s);
    s.writeIndex -= static_cast<std::uint32_t>(sampleCount);
}

CVpfxDsp::TailResult CVpfxFIXDLY1Dsp::clearTailWithin(float limit)
{
    return ClearDelayTail(*state_, line_, 2 * kFrames, limit);
}
