#include "CVpfxREVDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstring>

namespace {

const char* const kNames[6] = {"Pre Delay", "Decay Time", "E/R Level", "HF Damping", "Low EQ", "High EQ"};
const char* const kLabels[6] = {"mS", "", "", "", "dB", "dB"};

const FxReverbTypeData& DataOf(int type)
{
    if (type < 1)
        type = 1;
    if (type > 9)
        type = 9;
    return FxReverbTypes[type - 1];
}

// The type's ranges and defaults as rows of the family base.
struct ReverbRows {
    FxParamRow rows[9][6];
    ReverbRows()
    {
        for (int t = 0; t < 9; ++t)
            for (int i = 0; i < 6; ++i)
                rows[t][i] = {FxReverbTypes[t].paramMin[i], FxReverbTypes[t].paramMax[i], FxReverbTypes[t].paramDefault[i]};
    }
};

const FxParamRow* RowsOf(int type)
{
    static const ReverbRows table;
    return table.rows[&DataOf(type) - FxReverbTypes];
}

int Row(int v)
{
    const int j = (164 * v) >> 10;
    return j < 0 ? 0 : (j > 15 ? 15 : j);
}

// Tap of a constant D (1/100 ms) behind a pre-delay of p samples.
std::int32_t TapOf(std::int32_t p, float d)
{
    const float scaled = (31.25f * d + 100.0f) * -0.01f;
    return p - static_cast<std::int32_t>(scaled);
}

}  // namespace

CVpfxREVDsp::State CVpfxREVDsp::MakeTemplate(const FxReverbTypeData& d)
{
    State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.allpass[k] = d.allpass[k];
        s.erGain[k] = d.erTemplate[k];
        s.tapCoef[2 * k] = d.tapCoefA[k];
        s.tapCoef[2 * k + 1] = d.tapCoefB[k];
        s.allpassDelay[k] = d.allpassDelay[k];
        s.lineLength[k] = d.lineLength[k];
        s.tapA[k] = d.tapA[k];
        s.tapB[k] = d.tapB[k];
        s.preMask[k] = 16383u;
        s.allpassMask[k] = 4095u;
        s.lineMask[k] = 8191u;
    }
    s.networkGain = 1.0f;
    s.writeIndex = 0;
    return s;
}

CVpfxREVDsp::CVpfxREVDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxStateFamilyDsp(block, queue, type, RowsOf(type), 6, kNames, kLabels, MakeTemplate(DataOf(type)),
                          DataOf(type).dryWetDefault, kPreRingFloats + kAllpassRingFloats + kLineRingFloats),
      data_(&DataOf(type))
{
}

void CVpfxREVDsp::reset()
{
    CVpfxDsp::reset();
    clearRingsAndShelf();
}

float CVpfxREVDsp::setOwn(int index, int v, int sampleOffset)
{
    storeOwn(index, v);
    State& s = *state_;
    switch (index) {
    case 20: {
        const auto p = static_cast<std::int32_t>(static_cast<float>(v) * 31.25f);
        for (int k = 0; k < 4; ++k)
            pushEventInt(sampleOffset, &s.preTap[k], TapOf(p, data_->tapDelay[k]));
        break;
    }
    case 21: {
        const int j = Row(v);
        for (int k = 0; k < 4; ++k)
            pushEvent(sampleOffset, &s.feedback[k], static_cast<float>(data_->decay[k][j]) / 512.0f);
        break;
    }
    case 22: {
        const int level = v < 0 ? 0 : (v > 10 ? 10 : v);
        const float f = static_cast<float>(FxErLevelCurve[level]) / 512.0f;
        auto gain = [f](float g) { return (511.0f * g + 1000.0f) * f * 0.001f * (1.0f / 512.0f); };
        const float centre = gain(data_->erGain[0]);
        pushEvent(sampleOffset, &s.erGain[0], centre);
        pushEvent(sampleOffset, &s.erGain[1], centre);
        pushEvent(sampleOffset, &s.erGain[2], gain(data_->erGain[1]));
        pushEvent(sampleOffset, &s.erGain[3], gain(data_->erGain[2]));
        break;
    }
    case 23: {
        const int j = Row(v);
        for (int k = 0; k < 4; ++k) {
            const float a = static_cast<float>(data_->damping[k][j]) / 512.0f;
            pushEvent(sampleOffset, &s.dampA[k], a);
            pushEvent(sampleOffset, &s.dampB[k], (kFxCoefMax - a) * kFxPoleScale);
        }
        break;
    }
    case 24:
    case 25: pushInputShelf(index == 25, v, sampleOffset); break;
    default: break;
    }
    return ownValue(index);
}

template <bool Accumulate>
void CVpfxREVDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const P = ring_;
    float* const A = ring_ + kPreRingFloats;
    float* const F = A + kAllpassRingFloats;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float xl = FlushTinyInput(inL[i]);
        const float xr = FlushTinyInput(inR[i]);
        const std::uint32_t w = s.writeIndex;
        s.writeIndex = w - 1u;

        // Input shelves; P[1] is the previous sample's h.
        const std::uint32_t pm = s.preMask[0];
        ShelveInto(s, P, w, pm, xl + xr);

        const float n = P[(w + static_cast<std::uint32_t>(s.preTap[0])) & pm] * s.networkGain;
        const float eC = P[(w + static_cast<std::uint32_t>(s.preTap[1])) & pm] * s.erGain[0];
        const float eL = P[(w + static_cast<std::uint32_t>(s.preTap[2])) & pm] * s.erGain[2];
        const float eR = P[(w + static_cast<std::uint32_t>(s.preTap[3])) & pm] * s.erGain[3];

        auto line = [&](int k, std::int32_t d) {
            return F[4u * ((w + static_cast<std::uint32_t>(d)) & s.lineMask[k]) + static_cast<std::uint32_t>(k)];
        };
        const float sA = line(0, s.tapA[0]) * s.tapCoef[0] + line(1, s.tapA[1]) * s.tapCoef[2] +
                         line(2, s.tapA[2]) * s.tapCoef[4] + line(3, s.tapA[3]) * s.tapCoef[6];
        const float sB = line(0, s.tapB[0]) * s.tapCoef[1] + line(1, s.tapB[1]) * s.tapCoef[3] +
                         line(2, s.tapB[2]) * s.tapCoef[5] + line(3, s.tapB[3]) * s.tapCoef[7];

        // Allpasses: 0 and 1 in series on the late input, 2 left, 3 right.
        auto apIndex = [&](int k, std::uint32_t d) { return 4u * ((w + d) & s.allpassMask[k]) + static_cast<std::uint32_t>(k); };
        const float z0 = A[apIndex(0, static_cast<std::uint32_t>(s.allpassDelay[0]))];
        const float z1 = A[apIndex(1, static_cast<std::uint32_t>(s.allpassDelay[1]))];
        const float z2 = A[apIndex(2, static_cast<std::uint32_t>(s.allpassDelay[2]))];
        const float z3 = A[apIndex(3, static_cast<std::uint32_t>(s.allpassDelay[3]))];
        const float u0 = RoundDenormal(n - s.allpass[0] * z0);
        const float u2 = RoundDenormal(sA - s.allpass[2] * z2);
        const float u3 = RoundDenormal(sB - s.allpass[3] * z3);
        A[apIndex(0, 0u)] = u0;
        A[apIndex(2, 0u)] = u2;
        A[apIndex(3, 0u)] = u3;
        const float o0 = s.allpass[0] * u0 + z0;
        const float o2 = s.allpass[2] * u2 + z2;
        const float o3 = s.allpass[3] * u3 + z3;
        const float u1 = RoundDenormal(o0 - s.allpass[1] * z1);
        A[apIndex(1, 0u)] = u1;
        const float o1 = s.allpass[1] * u1 + z1;

        const float wetL = eL + eC + o2;
        const float wetR = eR + eC + o3;
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        const float l = WetDryMix(xl, wetL, wet);
        const float r = WetDryMix(xr, wetR, wet);
        StoreFrame<Accumulate>(outL, outR, i, l, r);

        // Damped feedback lines; F_k[1] is what line k wrote one sample earlier.
        for (int k = 0; k < 4; ++k) {
            const std::uint32_t m = s.lineMask[k];
            const auto lane = static_cast<std::uint32_t>(k);
            const float x = ClipFeedback(F[4u * ((w + static_cast<std::uint32_t>(s.lineLength[k])) & m) + lane] * s.feedback[k] + o1);
            const float yk = RoundDenormal(s.dampA[k] * F[4u * ((w + 1u) & m) + lane] + s.dampB[k] * x);
            F[4u * (w & m) + lane] = yk;
        }
    }
    c.smoothed[0] = wet;
}

void CVpfxREVDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxREVDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
