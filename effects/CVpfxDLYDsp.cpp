#include "CVpfxDLYDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kChorusNames[11] = {"(Reserved)", "Footswitch", "Delay Left", "(Reserved)", "Delay Right", "Lfo Rate",
                                      "Lfo Depth",  "Lfo Shape",  "(Reserved)", "Low EQ",     "High EQ"};
const char* const kComboNames[11] = {"[A]Dry/Wet Mix", "(Reserved)",    "[A]Delay Time", "[A]Feedback",
                                     "[B]Delay Time",  "[B]Lfo Rate",   "[B]Lfo Depth",  "(Reserved)",
                                     "[B]Feedback",    "(Reserved)",    "(Reserved)"};
const char* const kChorusLabels[11] = {"", "", "mS", "", "mS", "Hz", "", "", "", "dB", "dB"};
constexpr float kHalf = 0.5f;
constexpr float kComboInput = 361.0f / 512.0f;
constexpr std::int32_t kTriangleSelect = 2 * 129;

const FxChorusTypeData& DataOf(int type)
{
    switch (type) {
    case 22: return FxChorusTypes[1];
    case 23: return FxChorusTypes[2];
    case 41: return FxChorusTypes[3];
    case 42: return FxChorusTypes[4];
    default: return FxChorusTypes[0];
    }
}

CVpfxDLYDsp::State MakeTemplate(const FxChorusTypeData& d)
{
    CVpfxDLYDsp::State s;
    std::memset(&s, 0, sizeof s);
    for (std::uint32_t& m : s.mask)
        m = CVpfxDLYDsp::kFrames - 1;
    s.readStraight = d.readStraight;
    s.outputGain = 4.0f;
    s.phaseScale = 1.0f / 8192.0f;
    s.rightPhase = d.rightPhase;
    return s;
}

std::int32_t TapFrames(int ms) { return 1 + static_cast<std::int32_t>(31.25f * static_cast<float>(ms)); }

// floor(x / 16), the same on every compiler.
std::int32_t FloorDiv16(std::int32_t x) { return x >= 0 ? x / 16 : -((15 - x) / 16); }

// One interpolated point of a 129-entry wave table, 0 to about 1.
float WavePoint(const std::int16_t* t, std::uint32_t n, float f)
{
    const float a = static_cast<float>(t[n]);
    const float b = static_cast<float>(t[n + 1u]);
    return (a + (b - a) * f) / 512.0f;
}

}  // namespace

CVpfxDLYDsp::CVpfxDLYDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type, DataOf(type).params, kOwnParams, kChorusNames, kChorusLabels),
      data_(&DataOf(type)), template_(MakeTemplate(*data_))
{
    reserveDryWet();
    setRouteNames("Lfo Rate");
    loadOwnDefaults();
    placeState();
    initValues();
}

void CVpfxDLYDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    line_ = b->delay;
}

void CVpfxDLYDsp::initValues()
{
    rateValue_ = data_->params[5].def;
    enableValue_ = data_->params[1].def;
    common().inputGain[0] = 1.0f;
    common().inputGain[1] = 1.0f;
}

void CVpfxDLYDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    initValues();
}

void CVpfxDLYDsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    reset();
}

// The LFO phase and the write index keep their values.
void CVpfxDLYDsp::reset()
{
    CVpfxDsp::reset();
    std::memset(line_, 0, 2 * kFrames * sizeof(float));
    State& s = *state_;
    for (int ch = 0; ch < 2; ++ch)
        s.lowIn[ch] = s.lowOut[ch] = s.highOut[ch] = 0.0f;
}

void CVpfxDLYDsp::pushLevels(float a, float b, float c, int sampleOffset)
{
    FxCommonArea& cm = common();
    pushEvent(sampleOffset, &cm.target[1], FxSmoothTarget(a));
    pushEvent(sampleOffset, &cm.target[2], FxSmoothTarget(b));
    pushEvent(sampleOffset, &cm.target[3], FxSmoothTarget(c));
}

// Enabled and off, the outputs carry the equalised input alone.
void CVpfxDLYDsp::pushFootswitchLevels(int sampleOffset)
{
    const float s = enableValue_ == 0 || common().footswitch != 0 ? kHalf : 0.0f;
    pushLevels(kFxDryGain - s, s, s, sampleOffset);
}

void CVpfxDLYDsp::pushDepth(int side, int v, int sampleOffset)
{
    float d = static_cast<float>(v) / 100.0f;
    if (d > kFxCoefMax)
        d = kFxCoefMax;
    pushEvent(sampleOffset, &state_->depth[side], d * 256.0f);
}

void CVpfxDLYDsp::pushIncrement(int sampleOffset)
{
    const FxCommonArea& c = common();
    const int rate = rateValue_ < 1 ? 1 : (rateValue_ > 100 ? 100 : rateValue_);
    const std::int32_t value = NormalizedToIndex(c.dmodEffective[1], 128, 0);
    const std::int32_t amount = NormalizedToIndex(c.dmodAmount[1], 31, -15);
    std::int32_t inc = FxLfoIncrements[rate - 1] + FloorDiv16(value * amount);
    if (inc < 0)
        inc = 0;
    pushEventInt(sampleOffset, &state_->increment, inc);
}

float CVpfxDLYDsp::ignoreOwn(int index)
{
    return setOwnValue(index, 0.0f);
}

void CVpfxDLYDsp::commonChanged(int index, int sampleOffset)
{
    if (index == 2)
        pushFootswitchLevels(sampleOffset);
    else if (index >= 8 && index <= 10)
        pushIncrement(sampleOffset);
}

float CVpfxDLYDsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20: return ignoreOwn(index);
    case 21:
        enableValue_ = v;
        pushFootswitchLevels(sampleOffset);
        break;
    case 22: pushEventInt(sampleOffset, &s.tapOffset[0], TapFrames(v)); break;
    case 24: pushEventInt(sampleOffset, &s.tapOffset[1], TapFrames(v)); break;
    case 23:
    case 28:  // the feedback's sign is inverted
        pushEvent(sampleOffset, &s.feedback[index == 23 ? 0 : 1], -Coef9(static_cast<float>(v) / 100.0f));
        break;
    case 25:
        rateValue_ = v;
        pushIncrement(sampleOffset);
        break;
    case 26:
        pushDepth(0, v, sampleOffset);
        pushDepth(1, v, sampleOffset);
        break;
    case 27: {
        pushEventInt(sampleOffset, &s.waveSelect, v < 0 ? kTriangleSelect : 0);
        const float shape = static_cast<float>((v < 0 ? -v - 11 : v - 10) * 16) / 512.0f;
        pushEvent(sampleOffset, &s.shape[0], shape);
        pushEvent(sampleOffset, &s.shape[1], shape);
        break;
    }
    case 29: pushShelf(false, v, s.lowZero, s.lowPole, s.lowGain, 2, sampleOffset); break;
    case 30: pushShelf(true, v, s.highZero, s.highPole, s.highGain, 2, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfxDLYDsp::ownDisplay(int index, int v, char* text) const
{
    switch (index) {
    case 20:
    case 23:
    case 28: CopyFxText("N/A", text); return;
    case 21: CopyFxText(v != 0 ? "ENABLE" : "DISABLE", text); return;
    case 25: FormatLfoRate(v, text); return;
    case 27:
        if (v < 0)
            std::snprintf(text, kFxTextLength, "TRIANGLE %d", -v - 11);
        else
            std::snprintf(text, kFxTextLength, "SINE %d", v - 10);
        return;
    default: FormatFxInt(v, text); return;
    }
}

template <bool Accumulate>
void CVpfxDLYDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const line = line_;
    const std::int16_t* const waves = &FxWaveTables[0][0];
    const std::int16_t* const hump = FxWaveTables[1];
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float levelA = c.smoothed[1];
    float levelB = c.smoothed[2];
    float levelC = c.smoothed[3];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};

        float e[2];
        for (int ch = 0; ch < 2; ++ch)
            e[ch] = ShelfPairOf(s, ch, x[ch]);

        s.phase = s.phase + static_cast<std::uint32_t>(s.increment);
        const std::uint32_t pi = (s.phase >> 13) & 127u;
        const std::uint32_t pj = (pi + static_cast<std::uint32_t>(s.rightPhase)) & 127u;
        const float f = static_cast<float>(s.phase & 8191u) * s.phaseScale;
        const std::int16_t* const wave = waves + (static_cast<std::uint32_t>(s.waveSelect) & 511u);
        const float mod[2] = {(WavePoint(wave, pi, f) + s.shape[0] * WavePoint(hump, pi, f)) * s.depth[0],
                              (WavePoint(wave, pj, f) + s.shape[1] * WavePoint(hump, pj, f)) * s.depth[1]};

        const std::uint32_t k = s.writeIndex;
        s.writeIndex = k - 1u;
        // Straight: the left tap reads the left column; crossed: the right one.
        const std::uint32_t crossed = static_cast<std::uint32_t>(s.readStraight) != 0u ? 0u : 1u;
        float tap[2];
        for (int ch = 0; ch < 2; ++ch) {
            const auto whole = static_cast<std::int32_t>(mod[ch]);
            const float frac = mod[ch] - static_cast<float>(whole);
            const std::uint32_t t = k + static_cast<std::uint32_t>(s.tapOffset[ch]) + static_cast<std::uint32_t>(whole);
            const std::uint32_t col = static_cast<std::uint32_t>(ch) ^ crossed;
            const float a = line[2u * (t & s.mask[ch]) + col];
            const float b = line[2u * ((t + 1u) & s.mask[ch + 2]) + col];
            tap[ch] = a + (b - a) * frac;
        }
        const std::uint32_t w = k & s.mask[0];
        line[2u * w] = ClipFeedback(RoundDenormal(tap[0] * s.feedback[0] + e[0]));
        line[2u * w + 1u] = ClipFeedback(RoundDenormal(tap[1] * s.feedback[1] + e[1]));

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        levelA = SmoothTowards(levelA, c.smoothCoef[1], c.target[1]);
        levelB = SmoothTowards(levelB, c.smoothCoef[2], c.target[2]);
        levelC = SmoothTowards(levelC, c.smoothCoef[3], c.target[3]);

        const float yL = ((kFxDryGain - levelB) * e[0] + levelB * tap[0]) * s.outputGain;
        const float yR = (levelA * e[1] + levelC * tap[1]) * s.outputGain;
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(x[0], yL, wet), WetDryMix(x[1], yR, wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = levelA;
    c.smoothed[2] = levelB;
    c.smoothed[3] = levelC;
}

void CVpfxDLYDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxDLYDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}

// ---- delay/chorus and delay/flanger

float CVpfxDLYComboDsp::setParameter(int index, float x, int sampleOffset)
{
    if (!isOwn(index))
        return CVpfxDLYDsp::setParameter(index, x, sampleOffset);
    const int v = normalizedToValue(index, x);
    switch (index) {
    case 20: {
        const int entry = v < 1 ? 1 : (v > 11 ? 11 : v);
        const float b = static_cast<float>(FxDryWetCurve[entry - 1]) / 512.0f;
        pushLevels(kComboInput, b, effectType() == 42 ? -kComboInput : kComboInput, sampleOffset);
        return storeOwn(index, v);
    }
    case 21: return ignoreOwn(index);
    case 26:
        pushDepth(1, v, sampleOffset);
        return storeOwn(index, v);
    default: return CVpfxDLYDsp::setParameter(index, x, sampleOffset);
    }
}

void CVpfxDLYComboDsp::getParameterLabel(int index, char* text) const
{
    if (index == 29 || index == 30)
        CopyFxText("", text);
    else
        CVpfxFamilyDsp::getParameterLabel(index, text);
}

void CVpfxDLYComboDsp::getParameterDisplay(int index, char* text, float x) const
{
    if (text == nullptr)
        return;
    const int v = normalizedToValue(index, x);
    if ((index >= 8 && index <= 10) || index == 21 || index == 27 || index == 29 || index == 30)
        CopyFxText("N/A", text);
    else if (index == 20)
        FormatFxMix(v, 1, 11, text);
    else if (index == 23 || index == 28)
        FormatFxInt(v, text);
    else
        CVpfxDLYDsp::getParameterDisplay(index, text, x);
}

void CVpfxDLYComboDsp::getParameterName(int index, char* text) const
{
    if (index >= 8 && index <= 10)
        CopyFxText("(Reserved)", text);
    else if (isOwn(index))
        CopyFxText(kComboNames[index - 20], text);
    else
        CVpfxDLYDsp::getParameterName(index, text);
}

bool CVpfxDLYDsp::silentStateDigest(std::uint64_t& digest) const
{
    // The LFO only moves the read taps, and those read one value anywhere.
    if (!RingIsConstant(line_, 2, kFrames))
        return false;
    State image = *state_;
    image.phase = 0;
    image.writeIndex = 0;
    digest = commonDigest(Digest(Digest(0, &image, sizeof image), line_, 2 * sizeof(float)));
    return true;
}

void CVpfxDLYDsp::skipSilence(int sampleCount)
{
    State& s = *state_;
    const auto n = static_cast<std::uint32_t>(sampleCount);
    s.phase += n * static_cast<std::uint32_t>(s.increment);
    s.writeIndex -= n;
}

CVpfxDsp::TailResult CVpfxDLYDsp::clearTailWithin(float limit)
{
    return ClearDelayTail(*state_, line_, 2 * kFrames, limit);
}
