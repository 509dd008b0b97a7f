#include "CVpfxVCDRDsp.h"

#include "FxDspBlocks.h"

#include <cstring>
#include <new>

namespace {

const char* const kNames[5] = {"Modulator Bus", "Sensitivity", "Carrier Bus", "Sensitivity", "Sibilance"};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

CVpfxVCDRDsp::State MakeImage(const FxVocoderBands& b)
{
    CVpfxVCDRDsp::State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.bandWeight[k] = (k & 1) != 0 ? -0.875f : 0.875f;
        s.carB[k] = s.modB[k] = b.gain[k];
        s.bandA1[k] = b.a1[k];
        s.bandA2[k] = b.a2[k];
        s.rectGain[k] = 0.25f;
        s.envDecay[k] = 0.99609375f;
    }
    s.diffCoef[0] = s.diffCoef[1] = 0.25f;
    s.diffCoef[2] = s.diffCoef[3] = -0.25f;
    return s;
}

}  // namespace

CVpfxVCDRDsp::CVpfxVCDRDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxVocoderDsp(block, queue, Clamp(type, 50, 53), FxVocoderParams, kOwnParams, kNames),
      bands_(&FxVocoderBandSets[Clamp(type, 50, 53) - 50]), image_(MakeImage(*bands_))
{
    loadOwnDefaults();
    placeState();
}

void CVpfxVCDRDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    state_->ring = b->delay;
    placeCommon();
}

void CVpfxVCDRDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
}

void CVpfxVCDRDsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(image_);
    state_->ring = workBlock()->delay;
    reset();
}

// The ring index keeps its value.
void CVpfxVCDRDsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    std::memset(s.ring, 0, 2 * kRingPairs * sizeof(float));
    s.modIn = s.carIn = s.modIn1 = s.carIn1 = 0.0f;
    for (int k = 0; k < 4; ++k)
        s.modY1[k] = s.modY2[k] = s.carY1[k] = s.carY2[k] = s.env[k] = 0.0f;
    s.unused68[1] = 0.0f;
}

template <bool Accumulate>
void CVpfxVCDRDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = s.ring;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float sib = c.smoothed[1];
    constexpr std::uint32_t kMask = kRingPairs - 1;

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        float bus[4];
        ReadBuses(in, i, bus);
        const float m = MaskedBus(bus, s.modMask) * s.modSens;
        const float cr = MaskedBus(bus, s.carMask) * s.carSens;

        const std::uint32_t k = s.ringIndex;
        WriteDifferences(s, ring, k & kMask, m, cr);
        s.ringIndex = k - 1u;
        const float dm = ring[2u * ((k + 1u) & kMask)];
        const float dc = ring[2u * ((k + 1u) & kMask) + 1u];
        const float ds = ring[2u * ((k - static_cast<std::uint32_t>(kSibilanceDelay)) & kMask)];

        float e[4];
        for (int b = 0; b < 4; ++b) {
            const float y = RoundDenormal(dm * s.modB[b] + s.bandA2[b] * s.modY2[b] + s.bandA1[b] * s.modY1[b]);
            s.modY2[b] = s.modY1[b];
            s.modY1[b] = y;
            e[b] = RoundDenormal(Fabs(y * s.rectGain[b]) + s.envDecay[b] * s.env[b]);
            s.env[b] = e[b];
        }
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        sib = SmoothTowards(sib, c.smoothCoef[1], c.target[1]);
        float u = 0.0f;
        for (int b = 0; b < 4; ++b) {
            const float z = RoundDenormal(dc * s.carB[b] + s.bandA2[b] * s.carY2[b] + s.bandA1[b] * s.carY1[b]);
            s.carY2[b] = s.carY1[b];
            s.carY1[b] = z;
            u += z * (e[b] * s.bandWeight[b]);
        }
        u -= ds * sib;
        const float voc = 4.0f * u;
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(inL[i], voc, wet), WetDryMix(inR[i], voc, wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = sib;
}

void CVpfxVCDRDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxVCDRDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
