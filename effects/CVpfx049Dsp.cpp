#include "CVpfx049Dsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxTables.h"
#include "ValueScaling.h"

#include <cstring>
#include <new>

namespace {

const char* const kNames[6] = {"Control Source", "Sensitivity", "Comp Ratio", "Comp Thresh", "Gate Thresh", "Output Level"};
const char* const kSources[7] = {"NORMAL", "BUS A+B", "BUS C+D", "BUS A", "BUS B", "BUS C", "BUS D"};
constexpr float kGateDecay = 0.966796875f;  // 495/512
constexpr float kOutputScale = 14.0f;

CVpfx049Dsp::State MakeImage()
{
    CVpfx049Dsp::State s;
    std::memset(&s, 0, sizeof s);
    s.detFb1 = s.detFb2 = 255.0f / 512.0f;
    s.unused18[0] = s.unused18[1] = 255.0f / 512.0f;
    s.gainOffsetA = -kFxCoefMax;
    s.gainFeedback = -kFxCoefMax;
    s.gateScale = 1.0f;
    s.detScale = 1.0f / 512.0f;
    s.envCoef = 1.0f / 512.0f;
    return s;
}

const CVpfx049Dsp::State kImage = MakeImage();

float AndMask(float x, std::int32_t mask)
{
    const std::uint32_t bits = FxFloatBits(x) & static_cast<std::uint32_t>(mask);
    float r;
    std::memcpy(&r, &bits, sizeof r);
    return r;
}

float Fabs(float x) { return x < 0.0f ? -x : x; }

}  // namespace

CVpfx049Dsp::CVpfx049Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxFamilyDsp(block, queue, 49, FxCompressorParams, kOwnParams, kNames, nullptr)
{
    reserveDryWet();
    loadOwnDefaults();
    placeState();
}

void CVpfx049Dsp::placeState()
{
    state_ = familyState<State>();
    common().inputGain[0] = common().inputGain[1] = 1.0f;
}

void CVpfx049Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
}

void CVpfx049Dsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(kImage);
    placeState();
    reset();
}

void CVpfx049Dsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    s.det1 = s.det2 = 0.0f;
    s.cleared[0] = s.cleared[1] = 0.0f;
    s.envelope = s.gain = s.gate = 0.0f;
}

float CVpfx049Dsp::setOwn(int index, int v, int sampleOffset)
{
    const float f = static_cast<float>(v);
    State& s = *state_;
    switch (index) {
    case 20: {
        // in L, in R, then the first and the second mask of A to D
        std::int32_t masks[10] = {};
        if (v == 0) {
            masks[0] = masks[1] = -1;
        } else if (v <= 2) {
            const int first = v == 1 ? 0 : 2;
            masks[2 + first] = -1;
            masks[6 + first + 1] = -1;
        } else {
            masks[2 + v - 3] = masks[6 + v - 3] = -1;
        }
        std::int32_t* words[10] = {&s.maskIn[0],   &s.maskIn[1],   &s.maskBus1[0], &s.maskBus1[1], &s.maskBus1[2],
                                   &s.maskBus1[3], &s.maskBus2[0], &s.maskBus2[1], &s.maskBus2[2], &s.maskBus2[3]};
        for (int k = 0; k < 10; ++k)
            pushEventInt(sampleOffset, words[k], masks[k]);
        break;
    }
    case 21: pushEvent(sampleOffset, &s.sensitivity, Coef9(f * 0.01f)); break;
    case 22: pushEvent(sampleOffset, &s.ratio, Coef9((100.0f - f) * 0.01f)); break;
    case 23: pushEvent(sampleOffset, &s.threshold, Coef9(f * 0.01f)); break;
    case 24: pushEvent(sampleOffset, &s.gateOffset, (1.0f - f) / 512.0f); break;
    case 25: pushEvent(sampleOffset, &s.outputLevel, Coef9(f * 0.01f) * kOutputScale); break;
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfx049Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        CopyFxText(kSources[v], text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfx049Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        float bus[4];
        for (int b = 0; b < 4; ++b)
            bus[b] = FlushTinyInput(in[4 + b][i]);
        const float xL = inL[i];
        const float xR = inR[i];

        float sum = AndMask(xL, s.maskIn[0]) + AndMask(xR, s.maskIn[1]);
        for (int b = 0; b < 4; ++b)
            sum += AndMask(bus[b], s.maskBus1[b]);
        for (int b = 0; b < 4; ++b)
            sum += AndMask(bus[b], s.maskBus2[b]);

        const float d = RoundDenormal(Fabs(sum * s.detScale) * s.sensitivity + s.detFb1 * s.det1 + s.detFb2 * s.det2);
        s.det2 = s.det1;
        s.det1 = d;
        const float e = RoundDenormal(d + (s.envelope - d) * s.envCoef);
        s.envelope = e;

        // Detection above full scale counts as full scale here: past twice
        // full scale the recurrence's factor drops below -1 and the gain
        // would swing between signs every sample instead of settling. The
        // gain itself stays between 0 and its ceiling.
        const float eg = e > 1.0f ? 1.0f : e;
        float g = RoundDenormal((eg + s.gainOffsetA) * s.gainFeedback * s.gain + s.threshold + (eg + s.gainOffsetB) * s.ratio);
        g = g > kGainCeiling ? kGainCeiling : (g < 0.0f ? 0.0f : g);
        s.gain = g;

        const float x = (e + s.gateOffset) * s.gateScale;
        float q = RoundDenormal(2.0f * (x + Fabs(x)) + kGateDecay * s.gate);
        q = q > kGainCeiling ? kGainCeiling : q;
        s.gate = q;

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        const float gain = g * (q * s.outputLevel);
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(xL, gain * xL, wet), WetDryMix(xR, gain * xR, wet));
    }
    c.smoothed[0] = wet;
}

void CVpfx049Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx049Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
