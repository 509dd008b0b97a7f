#include "CVpfxRVBDLYDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[7] = {"Dry/Wet Mix", "Delay Time", "Feedback", "Dry/Wet Mix", "Pre Delay", "Decay Time", "HF Damping"};
const char* const kLabels[7] = {"", "mS", "", "", "mS", "", ""};

const FxDelayReverbTypeData& DataOf(int type)
{
    if (type < 39)
        type = 39;
    if (type > 40)
        type = 40;
    return FxDelayReverbTypes[type - 39];
}

int Row(int v)
{
    const int j = (v * 164) >> 10;
    return j < 0 ? 0 : (j > 15 ? 15 : j);
}

// Tap of an offset o (1/100 ms) behind a pre-delay of p samples.
std::int32_t TapOf(std::int32_t p, float o)
{
    return p - static_cast<std::int32_t>((o * 31.25f + 100.0f) * -0.01f);
}

CVpfxRVBDLYDsp::State MakeTemplate(const FxDelayReverbTypeData& d)
{
    CVpfxRVBDLYDsp::State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 3; ++k) {
        s.apCoef[k] = FxDelayReverbShared[k];
        s.apDelay[k] = d.allpassDelay[k];
    }
    s.erGain[0] = d.erGain[0];
    s.erGain[1] = d.erGain[1];
    for (int k = 0; k < 4; ++k) {
        s.outTapGain[k] = d.outTapGain[k];
        s.combDelay[k] = d.combDelay[k];
        s.outTapDelay[k] = d.outTapDelay[k];
        s.preMask[k] = CVpfxRVBDLYDsp::kPreFloats - 1;
        s.apMask[k] = CVpfxRVBDLYDsp::kDiffuserFloats / 4 - 1;
        s.combMask[k] = CVpfxRVBDLYDsp::kCombFloats / 4 - 1;
    }
    s.erFbTap = 1;
    s.f1Zero = FxDelayReverbShared[3];
    s.f1Pole = FxDelayReverbShared[4];
    s.f1Gain = FxDelayReverbShared[5];
    s.f2Zero = d.filter2[0];
    s.f2Pole = d.filter2[1];
    s.f2Gain = d.filter2[2];
    s.revInGain = 1.0f;
    return s;
}

}  // namespace

CVpfxRVBDLYDsp::CVpfxRVBDLYDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type, DataOf(type).params, kOwnParams, kNames, kLabels),
      data_(&DataOf(type)), template_(MakeTemplate(*data_))
{
    reserveDryWet(true);
    loadOwnDefaults();
    placeState();
    common().inputGain[0] = common().inputGain[1] = 1.0f;
}

void CVpfxRVBDLYDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    pre_ = b->delay;
    diffuser_ = pre_ + kPreFloats;
    comb_ = diffuser_ + kDiffuserFloats;
    delay_ = comb_ + kCombFloats;
}

void CVpfxRVBDLYDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    common().inputGain[0] = common().inputGain[1] = 1.0f;
}

void CVpfxRVBDLYDsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    reset();
}

void CVpfxRVBDLYDsp::reset()
{
    CVpfxDsp::reset();
    std::memset(pre_, 0, (kPreFloats + kDiffuserFloats + kCombFloats + kDelayFloats) * sizeof(float));
    State& s = *state_;
    s.f1PrevIn = s.f1PrevOut = 0.0f;
    s.cleared62[0] = s.cleared62[1] = 0.0f;
}

float CVpfxRVBDLYDsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20: pushEvent(sampleOffset, &s.mixA, static_cast<float>(FxDryWetCurve[v - 1 < 0 ? 0 : (v > 11 ? 10 : v - 1)]) / 512.0f); break;
    case 21: pushEventInt(sampleOffset, &s.delaySamples, 1 + static_cast<std::int32_t>(31.25f * static_cast<float>(v))); break;
    case 22: pushEvent(sampleOffset, &s.feedbackA, Coef9(static_cast<float>(v) / 100.0f) * -kFxPoleScale); break;
    case 23: pushEvent(sampleOffset, &s.mixB, FxDryWetLevelAt(static_cast<float>(v) * 0.1f)); break;
    case 24: {
        const auto p = static_cast<std::int32_t>(31.25f * static_cast<float>(v));
        for (int k = 0; k < 3; ++k)
            pushEventInt(sampleOffset, &s.preTap[k], TapOf(p, data_->tapOffset[k]));
        break;
    }
    case 25: {
        const int j = Row(v);
        for (int k = 0; k < 4; ++k)
            pushEvent(sampleOffset, &s.decay[k], data_->decay[k][j]);
        break;
    }
    case 26: {
        const int j = Row(v);
        for (int k = 0; k < 4; ++k)
            pushEvent(sampleOffset, &s.damp[k], data_->damping[k][j]);
        for (int k = 0; k < 4; ++k)
            pushEvent(sampleOffset, &s.combInGain[k], (kFxCoefMax - data_->damping[k][j]) * kFxPoleScale);
        break;
    }
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfxRVBDLYDsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 1, 11, text);
    else if (index == 23)
        FormatFxMix(v, 0, 100, text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfxRVBDLYDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const P = pre_;
    float* const D = diffuser_;
    float* const C = comb_;
    float* const L = delay_;
    float* inA = in[channel];
    float* inB = in[channel + 1];
    float* outA = out[channel];
    float* outB = out[channel + 1];
    float wet = c.smoothed[0];
    static constexpr int kSumOrder[4] = {1, 0, 2, 3};

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float xA = FlushTinyInput(inA[i]);
        const float xB = FlushTinyInput(inB[i]);
        const std::uint32_t v = s.writeIndex;
        s.writeIndex = v - 1u;
        const std::uint32_t pm = s.preMask[0];
        auto pre = [&](std::int32_t d) { return P[(v + static_cast<std::uint32_t>(d)) & pm]; };
        auto lane = [&](int k, std::int32_t d) -> float& {
            return D[4u * ((v + static_cast<std::uint32_t>(d)) & s.apMask[k]) + static_cast<std::uint32_t>(k)];
        };
        auto comb = [&](int k, std::int32_t d) -> float& {
            return C[4u * ((v + static_cast<std::uint32_t>(d)) & s.combMask[k]) + static_cast<std::uint32_t>(k)];
        };

        // The two input filters; the second reads its own output one sample back.
        const float oldOut = s.f1PrevOut;
        const float m = RoundDenormal((xB + s.f1Zero * s.f1PrevIn) * s.f1Gain + s.f1Pole * s.f1PrevOut);
        s.f1PrevIn = xB;
        s.f1PrevOut = m;
        const float l = RoundDenormal((m + s.f2Zero * oldOut) * s.f2Gain + s.f2Pole * pre(s.erFbTap));
        P[v & pm] = l;

        const float er = pre(s.preTap[2]) * s.erGain[1] + pre(s.preTap[1]) * s.erGain[0];

        const float d1 = lane(0, s.apDelay[0]);
        const float h = RoundDenormal(pre(s.preTap[0]) * s.revInGain - d1 * s.apCoef[0]);
        lane(0, 0) = h;
        const float y1 = h * s.apCoef[0] + d1;

        const float d2 = lane(1, s.apDelay[1]);
        float sum = 0.0f;
        for (int n : kSumOrder)
            sum += comb(n, s.outTapDelay[n]) * s.outTapGain[n];
        const float g = RoundDenormal(sum - d2 * s.apCoef[1]);
        lane(1, 0) = g;
        const float r = g * s.apCoef[1] + d2;

        const float d3 = lane(2, s.apDelay[2]);
        const float f = RoundDenormal(y1 - d3 * s.apCoef[2]);
        lane(2, 0) = f;
        const float y2 = f * s.apCoef[2] + d3;

        float fresh[4];
        for (int k = 0; k < 4; ++k) {
            const float cin = ClipFeedback(comb(k, s.combDelay[k]) * s.decay[k] + y2);
            fresh[k] = RoundDenormal(s.damp[k] * comb(k, 1) + cin * s.combInGain[k]);
        }
        for (int k = 0; k < 4; ++k)
            comb(k, 0) = fresh[k];

        const float a = L[(v + static_cast<std::uint32_t>(s.delaySamples)) & (kDelayFloats - 1u)];
        L[v & (kDelayFloats - 1u)] = RoundDenormal(a * s.feedbackA + xA);

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        const float oA = RoundDenormal(ClipUnit(wet * s.mixA * (a - xA) + xA * kFxDryGain));
        const float oB = RoundDenormal(ClipUnit(wet * s.mixB * (er + r - xB) + xB * kFxDryGain));
        StoreFrame<Accumulate>(outA, outB, i, oA, oB);
    }
    c.smoothed[0] = wet;
}

void CVpfxRVBDLYDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxRVBDLYDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
