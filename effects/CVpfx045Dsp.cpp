#include "CVpfx045Dsp.h"

#include "CVpfxPHASERDsp.h"
#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxTables.h"
#include "FxToneParams.h"
#include "ValueScaling.h"

#include <cstring>
#include <new>

static_assert(offsetof(FxWorkBlock, familyState) % alignof(CVpfx045Dsp::State) == 0);

namespace {

constexpr int kOwn = 7;  // parameters 20 to 26

const char* const kLabels[kOwn] = {"", "mS", "", "", "Hz", "", ""};
const char* const kNames[kOwn] = {"Dry/Wet Mix", "Delay Time", "Feedback", "Center", "Lfo Rate", "Lfo Depth", "Feedback"};

float DepthOf(int lfoDepth)
{
    const float d = static_cast<float>(lfoDepth) / 100.0f;
    return d > CVpfx045Dsp::kDepthTop ? CVpfx045Dsp::kDepthTop : d;
}

}  // namespace

CVpfx045Dsp::CVpfx045Dsp(FxWorkBlock* block, QueueSource queue)
    : CVpfxFamilyDsp(block, queue, 45, FxDelayPhaserParams, kOwn, kNames, kLabels)
{
    reserveDryWet();
    loadOwnDefaults();
    place();
}

// The phaser's input is scaled down by 8 on the way in and up by the
// chain's output gain on the way out.
void CVpfx045Dsp::place()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    state_->ring = b->delay;
    state_->waveTables = FxWaveTables;
    common().inputGain[0] = 1.0f;
    common().inputGain[1] = 0.125f;
    center_ = row(23).def;
    depth_ = DepthOf(row(25).def);
}

void CVpfx045Dsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    place();
}

// The LFO phase and increment start at 0 until the parameters are sent.
void CVpfx045Dsp::reinit()
{
    CVpfxDsp::reinit();
    State s;
    std::memset(&s, 0, sizeof s);
    s.mixB = 0.5f;
    s.phaserGain = 8.0f;
    s.phaseScale = 1.0f / 8192.0f;
    s.ring = workBlock()->delay;
    s.waveTables = FxWaveTables;
    std::memcpy(state_, &s, sizeof s);
    reset();
}

// The write position and the LFO phase run on. The ring is found from the
// work block itself, never from a state word another family may have left.
void CVpfx045Dsp::reset()
{
    CVpfxDsp::reset();
    State& s = *state_;
    std::memset(workBlock()->delay, 0, kFrames * sizeof(float));
    s.lastPhase = 0.0f;
    for (float& w : s.apState)
        w = 0.0f;
}

// The centre coefficient, kept above -0.9765625 whatever the depth.
void CVpfx045Dsp::pushOffset(int sampleOffset)
{
    float o = static_cast<float>(100 - center_) / 100.0f;
    if (o > kDepthTop - depth_)
        o = kDepthTop - depth_;
    pushEvent(sampleOffset, &state_->apOffset, -o);
}

float CVpfx045Dsp::setOwn(int index, int v, int sampleOffset)
{
    const float f = static_cast<float>(v) / 100.0f;
    State& s = *state_;
    switch (index) {
    case 20: pushEvent(sampleOffset, &s.mixA, static_cast<float>(FxDryWetCurve[v - 1]) / 512.0f); break;
    case 21: pushEventInt(sampleOffset, &s.delaySamples, static_cast<std::int32_t>(static_cast<float>(v) * 31.25f) + 1); break;
    case 22: pushEvent(sampleOffset, &s.feedbackA, Coef9(f) * -kFxPoleScale); break;
    case 23:
        center_ = v;
        pushOffset(sampleOffset);
        break;
    case 24: pushEventInt(sampleOffset, &s.phaseInc, FxLfoIncrements[v - 1]); break;
    case 25:
        depth_ = DepthOf(v);
        pushEvent(sampleOffset, &s.apDepth, -depth_);
        pushOffset(sampleOffset);
        break;
    case 26: pushEvent(sampleOffset, &s.feedbackB, Coef9(f)); break;
    default: break;
    }
    return storeOwn(index, v);
}

void CVpfx045Dsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20)
        FormatFxMix(v, 1, 11, text);
    else if (index == 24)
        FormatLfoRate(v, text);
    else
        FormatFxInt(v, text);
}

template <bool Accumulate>
void CVpfx045Dsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const ring = workBlock()->delay;
    float* inA = in[channel];
    float* inB = in[channel + 1];
    float* outA = out[channel];
    float* outB = out[channel + 1];
    float w = c.smoothed[0];

    // The chain's states, its last output, the LFO phase and the write index
    // stay in registers through the block (no event targets them).
    float apState[kStages];
    for (int j = 0; j < kStages; ++j)
        apState[j] = s.apState[j];
    float lastPhase = s.lastPhase;
    std::uint32_t phase = s.phase;
    std::uint32_t writeIndex = s.writeIndex;
    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float xA = FlushTinyInput(inA[i]);
        const float xB = FlushTinyInput(inB[i]);

        phase += static_cast<std::uint32_t>(s.phaseInc);
        const float t = CVpfxPHASERDsp::TriangleAt(phase, s.phaseScale);
        const float k = Coef9(t * s.apDepth + s.apOffset);

        const std::uint32_t v = writeIndex;
        writeIndex = v - 1u;
        const float tap = ring[(v + static_cast<std::uint32_t>(s.delaySamples)) & (kFrames - 1)];
        ring[v & (kFrames - 1)] = ClipFeedback(RoundDenormal(xA * c.inputGain[0] + tap * s.feedbackA));

        float y = ClipFeedback(RoundDenormal(xB * c.inputGain[1] + lastPhase * s.feedbackB));
        for (float& state : apState)
            y = CVpfxPHASERDsp::AllpassStage(y, state, k);
        lastPhase = y;

        w = SmoothTowards(w, c.smoothCoef[0], c.target[0]);
        const float a = RoundDenormal(ClipUnit(w * s.mixA * (tap - xA) + xA * kFxDryGain));
        const float b = RoundDenormal(ClipUnit(w * s.mixB * (y * s.phaserGain - xB) + xB * kFxDryGain));
        StoreFrame<Accumulate>(outA, outB, i, a, b);
    }
    for (int j = 0; j < kStages; ++j)
        s.apState[j] = apState[j];
    s.lastPhase = lastPhase;
    s.phase = phase;
    s.writeIndex = writeIndex;
    c.smoothed[0] = w;
}

void CVpfx045Dsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfx045Dsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}
