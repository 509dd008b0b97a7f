#include "CVpfxMODDLYDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[10] = {"[F]Delay Time", "[F]Lfo Rate",    "[F]Depth",    "[F]Feedback", "[D]Dry/Wet Mix",
                                "[D]Delay Time", "[D]Fsw Sample", "[D]Feedback", "Low EQ",      "High EQ"};
const char* const kLabels[10] = {"mS", "Hz", "", "", "", "mS", "", "", "dB", "dB"};
constexpr float kFeedbackScale = 0.966796875f * 0.966796875f;  // (495/512)^2

const FxModDelayTypeData& DataOf(int type) { return FxModDelayTypes[type >= 38 ? 1 : 0]; }

CVpfxMODDLYDsp::State MakeTemplate(const FxModDelayTypeData& d)
{
    CVpfxMODDLYDsp::State s;
    std::memset(&s, 0, sizeof s);
    for (std::uint32_t& m : s.mask)
        m = CVpfxMODDLYDsp::kFrames - 1;
    s.direct[0] = s.direct[1] = d.directLevel;
    s.phaseScale = 1.0f / 8192.0f;
    s.rightPhase = 96;
    return s;
}

std::int32_t Frames(int ms) { return static_cast<std::int32_t>(31.25f * static_cast<float>(ms)); }

float Triangle(std::uint32_t n, float f)
{
    const float a = static_cast<float>(FxWaveTables[2][n]);
    const float b = static_cast<float>(FxWaveTables[2][n + 1u]);
    return (a + (b - a) * f) / 512.0f;
}

}  // namespace

CVpfxMODDLYDsp::CVpfxMODDLYDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type, DataOf(type).params, kOwnParams, kNames, kLabels),
      data_(&DataOf(type)), template_(MakeTemplate(*data_))
{
    reserveDryWet(true);
    loadOwnDefaults();
    placeState();
    initValues();
}

void CVpfxMODDLYDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    ring_ = b->delay;
}

void CVpfxMODDLYDsp::initValues()
{
    enableValue_ = data_->params[6].def;
    common().inputGain[0] = 1.0f;
    common().inputGain[1] = 1.0f;
}

void CVpfxMODDLYDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    initValues();
}

void CVpfxMODDLYDsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    reset();
}

// The LFO phase and the write index keep their values.
void CVpfxMODDLYDsp::reset()
{
    CVpfxDsp::reset();
    std::memset(ring_, 0, kLanes * kFrames * sizeof(float));
    State& s = *state_;
    s.lowIn = s.lowOut = s.highOut = 0.0f;
}

// Enabled and off, the footswitch freezes what the [D] line holds.
void CVpfxMODDLYDsp::pushSampleLevel(int sampleOffset)
{
    const float m = enableValue_ == 0 || common().footswitch != 0 ? kFxCoefMax : 0.0f;
    pushEvent(sampleOffset, &common().target[1], FxSmoothTarget(m));
}

void CVpfxMODDLYDsp::commonChanged(int index, int sampleOffset)
{
    if (index == 2)
        pushSampleLevel(sampleOffset);
}

float CVpfxMODDLYDsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
        for (int t = 0; t < 4; ++t)
            pushEventInt(sampleOffset, &s.fOffset[t], Frames(v) + 1 + (t >> 1));
        break;
    case 21: pushEventInt(sampleOffset, &s.increment, FxLfoIncrements[(v < 1 ? 1 : (v > 100 ? 100 : v)) - 1]); break;
    case 22: {
        float d = static_cast<float>(v) / 100.0f;
        d = d > kFxCoefMax ? kFxCoefMax : d;
        pushEvent(sampleOffset, &s.depth[0], d * 256.0f);
        pushEvent(sampleOffset, &s.depth[1], d * 256.0f);
        break;
    }
    case 23:
    case 27: {
        float* fb = index == 23 ? s.fFeedback : s.dFeedback;
        const float g = Coef9(static_cast<float>(v) / 100.0f) * kFeedbackScale;
        pushEvent(sampleOffset, &fb[0], g);
        pushEvent(sampleOffset, &fb[1], g);
        break;
    }
    case 24: {
        const float t = FxDryWetLevelAt(static_cast<float>(v) / 10.0f);
        for (int ch = 0; ch < 2; ++ch) {
            pushEvent(sampleOffset, &s.dMix[ch], t);
            pushEvent(sampleOffset, &s.fMix[ch], kFxCoefMax - t);
        }
        break;
    }
    case 25:
        pushEventInt(sampleOffset, &s.dOffset[0], Frames(v) + 1);
        pushEventInt(sampleOffset, &s.dOffset[1], Frames(v) + 1);
        break;
    case 26:
        enableValue_ = v;
        pushSampleLevel(sampleOffset);
        break;
    case 28: pushShelf(false, v, &s.lowZero, &s.lowPole, &s.lowGain, 1, sampleOffset); break;
    case 29: pushShelf(true, v, &s.highZero, &s.highPole, &s.highGain, 1, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfxMODDLYDsp::ownDisplay(int index, int v, char* text) const
{
    switch (index) {
    case 21: FormatLfoRate(v, text); return;
    case 24: FormatFxMix(v, 0, 100, text); return;
    case 26: CopyFxText(v != 0 ? "ENABLE" : "DISABLE", text); return;
    default: FormatFxInt(v, text); return;
    }
}

template <bool Accumulate>
void CVpfxMODDLYDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = ring_;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float level = c.smoothed[1];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};

        const float sum = x[0] + x[1];
        const float e = ShelfPair(sum, s.lowIn, s.lowOut, s.highOut, s.lowZero, s.lowGain, s.lowPole, s.highZero, s.highGain,
                                  s.highPole);

        s.phase = s.phase + static_cast<std::uint32_t>(s.increment);
        const std::uint32_t pi = (s.phase >> 13) & 127u;
        const std::uint32_t pj = (pi + static_cast<std::uint32_t>(s.rightPhase)) & 127u;
        const float f = static_cast<float>(s.phase & 8191u) * s.phaseScale;
        const float mod[2] = {Triangle(pi, f) * s.depth[0], Triangle(pj, f) * s.depth[1]};

        const std::uint32_t w = s.writeIndex & (kFrames - 1u);
        s.writeIndex = s.writeIndex - 1u;
        float fOut[2];
        for (int ch = 0; ch < 2; ++ch) {
            const auto whole = static_cast<std::int32_t>(mod[ch]);
            const float frac = mod[ch] - static_cast<float>(whole);
            const std::uint32_t base = w + static_cast<std::uint32_t>(whole);
            const std::uint32_t lane = static_cast<std::uint32_t>(ch);
            const float a = ring[kLanes * ((base + static_cast<std::uint32_t>(s.fOffset[ch])) & s.mask[ch]) + lane];
            const float b = ring[kLanes * ((base + static_cast<std::uint32_t>(s.fOffset[ch + 2])) & s.mask[ch + 2]) + lane];
            const float tap = a + (b - a) * frac;
            ring[kLanes * w + lane] = ClipFeedback(RoundDenormal(tap * s.fFeedback[ch] + e));
            fOut[ch] = tap + e * s.direct[ch];
        }

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        level = SmoothTowards(level, c.smoothCoef[1], c.target[1]);

        float y[2];
        for (int ch = 0; ch < 2; ++ch) {
            const std::uint32_t lane = 2u + static_cast<std::uint32_t>(ch);
            const float d = ring[kLanes * ((w + static_cast<std::uint32_t>(s.dOffset[ch])) & s.mask[ch]) + lane];
            // With the level at 0 the line only recirculates what it holds.
            ring[kLanes * w + lane] = RoundDenormal(level * (ClipFeedback(d * s.dFeedback[ch] + fOut[ch]) - d) + kFxDryGain * d);
            y[ch] = s.dMix[ch] * d + s.fMix[ch] * fOut[ch];
        }
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(x[0], y[0], wet), WetDryMix(x[1], y[1], wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = level;
}

void CVpfxMODDLYDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxMODDLYDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
