#include "CVpfxVCDLYDsp.h"

#include "FxDspBlocks.h"

#include <cstring>
#include <new>

namespace {

const char* const kNames[9] = {"Modulator Bus", "Sensitivity",  "Carrier Bus", "Sensitivity", "Sibilance",
                               "Stereo Width",  "Delay Time",   "Feedback",    "Delay Level"};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

CVpfxVCDLYDsp::State MakeImage(int type)
{
    const FxVocoderBands& b1 = FxVocoderBandSets[FxVocoderDelayBandSets[2 * (type - 54)]];
    const FxVocoderBands& b2 = FxVocoderBandSets[FxVocoderDelayBandSets[2 * (type - 54) + 1]];
    CVpfxVCDLYDsp::State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.bandWeight1[k] = 0.875f;
        s.bandWeight2[k] = -0.875f;
        s.carB1[k] = s.modB1[k] = b1.gain[k];
        s.carB2[k] = s.modB2[k] = b2.gain[k];
        s.bandA1_1[k] = b1.a1[k];
        s.bandA1_2[k] = b2.a1[k];
        s.bandA2_1[k] = b1.a2[k];
        s.bandA2_2[k] = b2.a2[k];
        s.rectGain1[k] = s.rectGain2[k] = 0.25f;
        s.envDecay[k] = 0.99609375f;
    }
    s.diffCoef[0] = s.diffCoef[1] = 0.25f;
    s.diffCoef[2] = s.diffCoef[3] = -0.25f;
    return s;
}

// One band bank: y = x b + a2 y[n-2] + a1 y[n-1], history shifted.
inline float Band(float x, float b, float a1, float a2, float& y1, float& y2)
{
    const float y = RoundDenormal(x * b + a2 * y2 + a1 * y1);
    y2 = y1;
    y1 = y;
    return y;
}

}  // namespace

CVpfxVCDLYDsp::CVpfxVCDLYDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxVocoderDsp(block, queue, Clamp(type, 54, 55), FxVocoderDelayParams, kOwnParams, kNames),
      image_(MakeImage(Clamp(type, 54, 55)))
{
    loadOwnDefaults();
    placeState();
}

void CVpfxVCDLYDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    state_->ring = b->delay + kDiffRingOffset;
    state_->delayRing = b->delay + kDelayRingOffset;
    placeCommon();
}

void CVpfxVCDLYDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
}

void CVpfxVCDLYDsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(image_);
    state_->ring = workBlock()->delay + kDiffRingOffset;
    state_->delayRing = workBlock()->delay + kDelayRingOffset;
    reset();
}

// Parameters, the ring index and the delay length keep their values.
void CVpfxVCDLYDsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    std::memset(s.ring, 0, 2 * kDiffPairs * sizeof(float));
    std::memset(s.delayRing, 0, 2 * kDelayPairs * sizeof(float));
    s.modIn = s.carIn = s.modIn1 = s.carIn1 = 0.0f;
    for (int k = 0; k < 4; ++k) {
        s.modY1_1[k] = s.modY2_1[k] = s.modY1_2[k] = s.modY2_2[k] = 0.0f;
        s.carY1_1[k] = s.carY2_1[k] = s.carY1_2[k] = s.carY2_2[k] = 0.0f;
        s.env1[k] = s.env2[k] = 0.0f;
    }
    s.vocOut1 = s.vocOut2 = 0.0f;
    s.unused114[0] = s.unused114[1] = 0.0f;
    s.unused126[3] = 0.0f;
}

// Stereo width, delay time, feedback and delay level.
void CVpfxVCDLYDsp::pushFamilyParameter(int index, int v, int sampleOffset)
{
    const float f = static_cast<float>(v);
    State& s = *state_;
    auto pair = [&](float* words, float value) {
        pushEvent(sampleOffset, &words[0], value);
        pushEvent(sampleOffset, &words[1], value);
    };
    switch (index) {
    case 25: pair(s.width, static_cast<float>(FxLinearLevelTable[Clamp(10 - v, 0, 10)]) / 512.0f); break;
    case 26: pushEventInt(sampleOffset, &s.delaySamples, 1 + static_cast<std::int32_t>(31.25f * f)); break;
    case 27: pair(s.feedback, Coef9(f * 0.01f)); break;
    case 28: pair(s.delayLevel, Coef9(f * 0.01f)); break;
    default: break;
    }
}

template <bool Accumulate>
void CVpfxVCDLYDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = s.ring;
    float* const line = s.delayRing;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float sib = c.smoothed[1];
    constexpr std::uint32_t kDiffMask = kDiffPairs - 1;
    constexpr std::uint32_t kDelayMask = kDelayPairs - 1;

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        float bus[4];
        ReadBuses(in, i, bus);
        const float m = MaskedBus(bus, s.modMask) * s.modSens;
        const float cr = MaskedBus(bus, s.carMask) * s.carSens;

        const std::uint32_t k = s.ringIndex;
        WriteDifferences(s, ring, k & kDiffMask, m, cr);
        const float dm = ring[2u * ((k + 1u) & kDiffMask)];
        const float dc = ring[2u * ((k + 1u) & kDiffMask) + 1u];
        const float ds = ring[2u * ((k - static_cast<std::uint32_t>(kSibilanceDelay)) & kDiffMask)];

        float e1[4], e2[4];
        for (int b = 0; b < 4; ++b) {
            const float y = Band(dm, s.modB1[b], s.bandA1_1[b], s.bandA2_1[b], s.modY1_1[b], s.modY2_1[b]);
            e1[b] = s.env1[b] = RoundDenormal(Fabs(y * s.rectGain1[b]) + s.envDecay[b] * s.env1[b]);
        }
        for (int b = 0; b < 4; ++b) {
            const float y = Band(dm, s.modB2[b], s.bandA1_2[b], s.bandA2_2[b], s.modY1_2[b], s.modY2_2[b]);
            e2[b] = s.env2[b] = RoundDenormal(Fabs(y * s.rectGain2[b]) + s.envDecay[b] * s.env2[b]);
        }
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        sib = SmoothTowards(sib, c.smoothCoef[1], c.target[1]);
        float v1 = 0.0f, v2 = 0.0f;
        for (int b = 0; b < 4; ++b)
            v1 += Band(dc, s.carB1[b], s.bandA1_1[b], s.bandA2_1[b], s.carY1_1[b], s.carY2_1[b]) * (e1[b] * s.bandWeight1[b]);
        for (int b = 0; b < 4; ++b)
            v2 += Band(dc, s.carB2[b], s.bandA1_2[b], s.bandA2_2[b], s.carY1_2[b], s.carY2_2[b]) * (e2[b] * s.bandWeight2[b]);
        v1 += ds * sib;
        v2 += ds * sib;

        const float left = 4.0f * (v2 + s.vocOut1 * s.width[0]);
        const float right = 4.0f * (v1 + s.vocOut2 * s.width[1]);
        s.vocOut1 = v1;
        s.vocOut2 = v2;

        const std::uint32_t r = (k + static_cast<std::uint32_t>(s.delaySamples)) & kDelayMask;
        const float dl = line[2u * r];
        const float dr = line[2u * r + 1u];
        const float fl = RoundDenormal(dl * s.feedback[0] + left);
        const float fr = RoundDenormal(dr * s.feedback[1] + right);
        const std::uint32_t w = k & kDelayMask;
        line[2u * w] = fr;  // crossed: each echo changes side
        line[2u * w + 1u] = fl;
        s.ringIndex = k - 1u;

        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(inL[i], dl * s.delayLevel[0] + left, wet),
                               WetDryMix(inR[i], dr * s.delayLevel[1] + right, wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = sib;
}

void CVpfxVCDLYDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxVCDLYDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
