#include "CVpfxPANDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxTables.h"
#include "FxToneParams.h"
#include "ValueScaling.h"

#include <cstring>
#include <new>

namespace {

constexpr int kBump = 0;  // FxWaveTables entry
constexpr int kOwn = 5;   // parameters 20 to 24

const char* const kLabels[kOwn] = {"", "Hz", "", "dB", "dB"};
const char* const kNames[kOwn] = {"Dry/Wet Mix", "Lfo Rate", "Lfo Depth", "Low EQ", "High EQ"};

int EntryOf(int type) { return type == 35 ? 1 : 0; }

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Bump value at table index k (any integer; wrapped) plus the fraction f of
// the step to the next entry.
float BumpAt(std::uint32_t k, float f)
{
    const std::int16_t* b = FxWaveTables[kBump];
    const std::uint32_t i = k & 127u;
    const float a = static_cast<float>(b[i]);
    return (a + (static_cast<float>(b[i + 1]) - a) * f) / 512.0f;
}

}  // namespace

CVpfxPANDsp::CVpfxPANDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type == 35 ? 35 : 34, FxStereoModParams, kOwn, kNames, kLabels),
      rightLead_(FxStereoModRightLead[EntryOf(type)])
{
    reserveDryWet();
    setRouteNames("Dry/Wet Mix", "Depth");
    loadOwnDefaults();
    loadDefaults();
}

void CVpfxPANDsp::loadDefaults()
{
    state_ = familyState<State>();
    mix_ = FxStereoModParams[0].def;
    depth_ = FxStereoModParams[2].def;
    common().inputGain[0] = common().inputGain[1] = 1.0f;
}

void CVpfxPANDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    loadDefaults();
}

// The LFO phase and increment start at 0 until Lfo Rate is sent.
void CVpfxPANDsp::reinit()
{
    CVpfxDsp::reinit();
    State s;
    std::memset(&s, 0, sizeof s);
    s.outGain[0] = s.outGain[1] = 4.0f;
    s.phaseScale = 1.0f / 8192.0f;
    s.phaseOffset = rightLead_;
    std::memcpy(state_, &s, sizeof s);
    reset();
}

// The LFO phase runs on.
void CVpfxPANDsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    for (int ch = 0; ch < 2; ++ch)
        s.xPrev[ch] = s.low[ch] = s.high[ch] = s.reserved26[ch] = 0.0f;
}

// Lane 1, the pan amount: the Mix's S-curve point plus DMod2.
void CVpfxPANDsp::updatePan(int sampleOffset)
{
    FxCommonArea& c = common();
    const float s = static_cast<float>(FxDryWetCurve[mix_ - 1]) / 512.0f;
    const float p = Clamp(s + routeAmountFactor(1) * kFxModScale * c.dmodEffective[1], 0.0f, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[1], (1.0f - c.smoothCoef[1]) * p + kFxDenormalGuard);
}

// Lane 2, the LFO depth: the linear level of Lfo Depth plus DMod3.
void CVpfxPANDsp::updateDepth(int sampleOffset)
{
    FxCommonArea& c = common();
    const float l = static_cast<float>(FxLinearLevelTable[depth_]) / 512.0f;
    const float d = Clamp(l + routeAmountFactor(2) * kFxModScale * c.dmodEffective[2], 0.0f, kFxCoefMax);
    pushEvent(sampleOffset, &c.target[2], (1.0f - c.smoothCoef[2]) * d + kFxDenormalGuard);
}

void CVpfxPANDsp::commonChanged(int index, int sampleOffset)
{
    if (index >= 8 && index <= 10)
        updatePan(sampleOffset);
    else if (index >= 12 && index <= 14)
        updateDepth(sampleOffset);
}

float CVpfxPANDsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
        mix_ = v;
        updatePan(sampleOffset);
        break;
    case 21: pushEventInt(sampleOffset, &s.phaseInc, FxLfoIncrements[v - 1]); break;
    case 22:
        depth_ = v;
        updateDepth(sampleOffset);
        break;
    case 23: pushShelf(false, v, s.lowB, s.lowA, s.lowG, 2, sampleOffset); break;
    case 24: pushShelf(true, v, s.highB, s.highA, s.highG, 2, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfxPANDsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 1, 11, text);
    else if (index == 21)
        FormatLfoRate(v, text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfxPANDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};

        for (int ch = 0; ch < 2; ++ch)
            ShelfPair(x[ch], s.xPrev[ch], s.low[ch], s.high[ch], s.lowB[ch], s.lowG[ch], s.lowA[ch], s.highB[ch], s.highG[ch],
                      s.highA[ch]);

        s.phase += static_cast<std::uint32_t>(s.phaseInc);
        const std::uint32_t k = (s.phase >> 13) & 127u;
        const float f = static_cast<float>(s.phase & 8191u) * s.phaseScale;
        const float bL = BumpAt(k, f);
        const float bR = BumpAt(k + static_cast<std::uint32_t>(s.phaseOffset), f);

        for (int lane = 0; lane < 3; ++lane)
            c.smoothed[lane] = SmoothTowards(c.smoothed[lane], c.smoothCoef[lane], c.target[lane]);
        const float w = c.smoothed[0];
        const float pan = c.smoothed[1];
        const float depth = c.smoothed[2];

        const float kk[2] = {bL * depth, bR * depth};
        float o[2];
        for (int ch = 0; ch < 2; ++ch) {
            const float own = s.high[ch];
            const float other = s.high[1 - ch];
            const float e = (((1.0f - kk[ch]) * own + kk[ch] * other - own) * pan + kFxDryGain * own) * s.outGain[ch];
            o[ch] = RoundDenormal(ClipUnit((e - x[ch]) * w + kFxDryGain * x[ch]));
        }
        StoreFrame<Accumulate>(outL, outR, i, o[0], o[1]);
    }
}

void CVpfxPANDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxPANDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
