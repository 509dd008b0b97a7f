#include "CVpfx024Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[6] = {"Footswitch", "Delay Left", "Delay Right", "Lfo Rate", "Lfo Depth", "Split Point"};
const char* const kLabels[6] = {"", "mS", "mS", "Hz", "", "Hz"};
constexpr float kSplitOut = 495.0f / 512.0f;
constexpr int kAftertouch = 2;

CVpfx024Dsp::State MakeTemplate()
{
    CVpfx024Dsp::State s;
    std::memset(&s, 0, sizeof s);
    s.splitIn[0] = s.splitIn[1] = kFxCoefMax;
    s.splitIn[2] = s.splitIn[3] = -kFxCoefMax;
    s.splitOut[0] = s.splitOut[1] = kSplitOut;
    s.splitOut[2] = s.splitOut[3] = -kSplitOut;
    s.phaseScale[0] = s.phaseScale[1] = 1.0f / 16384.0f;
    s.phaseMask[0] = s.phaseMask[1] = 32767;
    s.stage2Coef[0] = s.stage2Coef[1] = kFxModScale;
    for (int t = 0; t < 4; ++t) {
        s.tapMask[t] = CVpfx024Dsp::kFrames - 1;
        s.interpStep[t] = 1;
    }
    s.tickPeriod = 94;
    s.tickCoef = 0.0625f;
    return s;
}

std::int32_t Frames(int ms) { return static_cast<std::int32_t>(31.25f * static_cast<float>(ms)); }

}  // namespace

CVpfx024Dsp::CVpfx024Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxFamilyDsp(block, queue, 24, FxHarmonicChorusParams, kOwnParams, kNames, kLabels),
      template_(MakeTemplate())
{
    reserveDryWet();
    setRouteNames("Lfo Rate", "Lfo Depth");
    loadOwnDefaults();
    placeState();
    initValues();
}

void CVpfx024Dsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    line_ = b->delay;
}

// The band split runs on half the input.
void CVpfx024Dsp::initValues()
{
    common().inputGain[0] = 0.5f;
    common().inputGain[1] = 0.5f;
    enableValue_ = row(20).def;
    rateIncrement_ = FxLfoIncrements[row(23).def - 1];
    depthValue_ = static_cast<float>(row(24).def) / 100.0f;
}

void CVpfx024Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    initValues();
}

void CVpfx024Dsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    reset();
}

// The phase, the tick counter and the write index keep their values.
void CVpfx024Dsp::reset()
{
    CVpfxDsp::reset();
    std::memset(line_, 0, 2 * kFrames * sizeof(float));
    State& s = *state_;
    for (int ch = 0; ch < 2; ++ch)
        s.inPrev[ch] = s.lowPrev[ch] = s.stage1[ch] = s.stage2[ch] = 0.0f;
}

void CVpfx024Dsp::pushIncrement(int sampleOffset)
{
    const FxCommonArea& c = common();
    const float mod = 512.0f * routeAmountFactor(1) * kFxModScale * c.dmodEffective[1];
    std::int32_t inc = rateIncrement_ + static_cast<std::int32_t>(mod);
    if (inc < 0)
        inc = 0;
    pushEventInt(sampleOffset, &state_->increment, inc);
}

void CVpfx024Dsp::pushDepths(int sampleOffset)
{
    float d = routeAmountFactor(2) * kFxModScale * common().dmodEffective[2] + depthValue_;
    d = d < 0.0f ? 0.0f : (d > kFxCoefMax ? kFxCoefMax : d);
    pushEvent(sampleOffset, &state_->depth[0], d * 256.0f);
    pushEvent(sampleOffset, &state_->depth[1], d * 256.0f);
}

// Enabled and off, the footswitch takes the wet level to 0.
void CVpfx024Dsp::applyFootswitch(int sampleOffset)
{
    const float s = enableValue_ == 0 || common().footswitch != 0 ? 1.0f : 0.0f;
    setParameter(3, s, sampleOffset);
}

void CVpfx024Dsp::commonChanged(int index, int sampleOffset)
{
    if (index == 2)
        applyFootswitch(sampleOffset);
    else if (index >= 8 && index <= 10)
        pushIncrement(sampleOffset);
    else if (index >= 12 && index <= 14)
        pushDepths(sampleOffset);
}

float CVpfx024Dsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    storeOwn(index, v);
    switch (index) {
    case 20:
        enableValue_ = v;
        applyFootswitch(sampleOffset);
        break;
    case 21:
        pushEventInt(sampleOffset, &s.tapOffset[0], Frames(v) + 1);
        pushEventInt(sampleOffset, &s.tapOffset[1], Frames(v) + 1);
        break;
    case 22:
        pushEventInt(sampleOffset, &s.tapOffset[2], Frames(v) + 2);
        pushEventInt(sampleOffset, &s.tapOffset[3], Frames(v) + 1);
        break;
    case 23:
        rateIncrement_ = FxLfoIncrements[(v < 1 ? 1 : (v > 100 ? 100 : v)) - 1];
        pushIncrement(sampleOffset);
        break;
    case 24:
        depthValue_ = static_cast<float>(v) / 100.0f;
        pushDepths(sampleOffset);
        break;
    case 25: {
        const float c = static_cast<float>(FxHarmonicSplit[v < 0 ? 0 : (v > 18 ? 18 : v)]) / 512.0f;
        const float lanes[4] = {c, c, c, c};
        pushEvent4(sampleOffset, s.split, lanes);
        break;
    }
    default: break;
    }
    return ownValue(index);
}

float CVpfx024Dsp::getParameterDefault(int index) const
{
    switch (index) {
    case 8:
    case 12: return ValueToNormalized(static_cast<float>(kAftertouch), 0.0f, 15.0f);
    case 9: return ValueToNormalized(7.0f, -15.0f, 15.0f);
    case 13: return ValueToNormalized(-7.0f, -15.0f, 15.0f);
    default: break;
    }
    return CVpfxFamilyDsp::getParameterDefault(index);
}

void CVpfx024Dsp::ownDisplay(int index, int v, char* text) const
{
    switch (index) {
    case 20: CopyFxText(v != 0 ? "ENABLE" : "DISABLE", text); return;
    case 23: FormatLfoRate(v, text); return;
    case 25: {
        const float hz = FxHarmonicSplitHz[v < 0 ? 0 : (v > 18 ? 18 : v)];
        // A decimal point whatever the host's locale.
        if (v < 8)
            FormatFxFixed(hz, 1, "", text);
        else
            FormatFxFixed(hz / 1000.0f, 2, "K", text);
        return;
    }
    default: FormatFxInt(v, text); return;
    }
}

template <bool Accumulate>
void CVpfx024Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const line = line_;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};

        // The LFO moves once every 95 samples; two smoothing stages round its corners.
        float coef = 0.0f;
        if (s.tickCounter == s.tickPeriod) {
            s.tickCounter = 0;
            s.phase = s.phase + static_cast<std::uint32_t>(s.increment);
            coef = s.tickCoef;
        } else {
            ++s.tickCounter;
        }
        const std::uint32_t quarter = 8192u;
        const std::uint32_t ph[2] = {s.phase, s.phase - quarter};
        float mod[2];
        for (int ch = 0; ch < 2; ++ch) {
            const float p = static_cast<float>(ph[ch] & static_cast<std::uint32_t>(s.phaseMask[ch])) * s.phaseScale[ch];
            const float d = p - 1.0f;
            const float t = (d < 0.0f ? -d : d) * s.depth[ch];
            s.stage1[ch] = RoundDenormal(s.stage1[ch] + (t - s.stage1[ch]) * coef);
            s.stage2[ch] = RoundDenormal(s.stage1[ch] + (s.stage2[ch] - s.stage1[ch]) * s.stage2Coef[ch]);
            mod[ch] = s.stage2[ch];
        }

        const std::uint32_t k = s.writeIndex;
        const std::uint32_t w = k & s.tapMask[0];
        const std::uint32_t prev = (k + 1u) & s.tapMask[0];
        float low[2], high[2];
        for (int ch = 0; ch < 2; ++ch) {
            const float xs = x[ch] * c.inputGain[ch];
            const float a = xs + s.splitIn[ch] * s.inPrev[ch];
            const float b = xs + s.splitIn[2 + ch] * s.inPrev[ch];
            s.inPrev[ch] = xs;
            const float lowFeed = RoundDenormal(s.lowPrev[ch] * kFxPoleScale);
            const float highFeed = RoundDenormal(line[2u * prev + static_cast<std::uint32_t>(ch)] * kFxPoleScale);
            low[ch] = a + s.split[ch] * (s.splitOut[ch] * a + lowFeed);
            high[ch] = b + s.split[2 + ch] * (s.splitOut[2 + ch] * b + highFeed);
            s.lowPrev[ch] = low[ch];
            line[2u * w + static_cast<std::uint32_t>(ch)] = high[ch];
        }
        s.writeIndex = k - 1u;

        float tap[4];
        for (int t = 0; t < 4; ++t) {
            const float m = mod[t >> 1];
            const auto whole = static_cast<std::int32_t>(m);
            const float frac = m - static_cast<float>(whole);
            const std::uint32_t lane = static_cast<std::uint32_t>(t & 1);
            const std::uint32_t pos = k + static_cast<std::uint32_t>(s.tapOffset[t]) + static_cast<std::uint32_t>(whole);
            const float a = line[2u * (pos & s.tapMask[t]) + lane];
            const float b = line[2u * ((pos + static_cast<std::uint32_t>(s.interpStep[t])) & s.tapMask[t]) + lane];
            tap[t] = a + (b - a) * frac;
        }
        const float wetL = low[0] + high[0] + tap[0] + tap[2];
        const float wetR = low[1] + high[1] + tap[1] + tap[3];

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(x[0], wetL, wet), WetDryMix(x[1], wetR, wet));
    }
    c.smoothed[0] = wet;
}

void CVpfx024Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx024Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
