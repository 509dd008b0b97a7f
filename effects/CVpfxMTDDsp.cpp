#include "CVpfxMTDDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char* const kNames[6] = {"Dry/Wet Mix", "Delay Time 1", "Delay Time 2", "Feedback", "Low EQ", "High EQ"};
const char* const kLabels[6] = {"", "mS", "mS", "", "dB", "dB"};
const char* const kRouteWords[2] = {"Dry/Wet Mix", "Input Level"};

const FxMultiTapTypeData& DataOf(int type)
{
    if (type < 18)
        type = 18;
    if (type > 20)
        type = 20;
    return FxMultiTapTypes[type - 18];
}

CVpfxMTDDsp::State MakeTemplate(const FxMultiTapTypeData& d)
{
    CVpfxMTDDsp::State s;
    std::memset(&s, 0, sizeof s);
    s.outputGain[0] = s.outputGain[1] = 4.0f;  // undoes the two shelves' 1/4
    s.mask[0] = s.mask[1] = CVpfxMTDDsp::kFrames - 1;
    s.writeStraight = d.writeStraight;
    s.secondStraight = d.secondStraight;
    return s;
}

}  // namespace

CVpfxMTDDsp::CVpfxMTDDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type, DataOf(type).params, kOwnParams, kNames, kLabels),
      data_(&DataOf(type)), template_(MakeTemplate(*data_))
{
    reserveDryWet();
    setRouteNames(kRouteWords[0], kRouteWords[1]);
    loadOwnDefaults();
    placeState();
    common().inputGain[0] = common().inputGain[1] = 1.0f;
    mixValue_ = data_->params[0].def;
}

void CVpfxMTDDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    line_ = b->delay;
}

void CVpfxMTDDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    common().inputGain[0] = common().inputGain[1] = 1.0f;
    mixValue_ = data_->params[0].def;
}

void CVpfxMTDDsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    reset();
}

// The write index keeps its value.
void CVpfxMTDDsp::reset()
{
    CVpfxDsp::reset();
    std::memset(line_, 0, 2 * kFrames * sizeof(float));
    State& s = *state_;
    for (int ch = 0; ch < 2; ++ch)
        s.lowIn[ch] = s.lowOut[ch] = s.highOut[ch] = 0.0f;
}

void CVpfxMTDDsp::commonChanged(int index, int sampleOffset)
{
    if (index >= 8 && index <= 10)
        pushMixLevel(mixValue_, sampleOffset);
    else if (index >= 12 && index <= 14)
        pushInputLevel(sampleOffset);
}

float CVpfxMTDDsp::setOwn(int index, int v, int sampleOffset)
{
    State& s = *state_;
    switch (index) {
    case 20:
        mixValue_ = v;
        pushMixLevel(mixValue_, sampleOffset);
        break;
    case 21: pushEventInt(sampleOffset, &s.secondTap, 1 + static_cast<std::int32_t>(31.25f * static_cast<float>(v))); break;
    case 22: pushEventInt(sampleOffset, &s.feedbackTap, 1 + static_cast<std::int32_t>(31.25f * static_cast<float>(v))); break;
    case 23: {
        const float g = Coef9(static_cast<float>(v) / 100.0f);
        pushEvent(sampleOffset, &s.feedback[0], g);
        pushEvent(sampleOffset, &s.feedback[1], g);
        break;
    }
    case 24: pushShelf(false, v, s.lowZero, s.lowPole, s.lowGain, 2, sampleOffset); break;
    case 25: pushShelf(true, v, s.highZero, s.highPole, s.highGain, 2, sampleOffset); break;
    default: break;
    }
    return storeOwn(index, v);
}

template <bool Accumulate>
void CVpfxMTDDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const line = line_;
    float* inL = in[channel];
    float* inR = in[channel + 1];
    float* outL = out[channel];
    float* outR = out[channel + 1];
    float wet = c.smoothed[0];
    float mixLevel = c.smoothed[1];
    float inputLevel = c.smoothed[2];

    for (int i = 0; i < sampleCount; ++i) {
        applyDueEvents(i);
        const float x[2] = {FlushTinyInput(inL[i]), FlushTinyInput(inR[i])};
        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        mixLevel = SmoothTowards(mixLevel, c.smoothCoef[1], c.target[1]);
        inputLevel = SmoothTowards(inputLevel, c.smoothCoef[2], c.target[2]);

        float e[2];
        for (int ch = 0; ch < 2; ++ch)
            e[ch] = ShelfPairOf(s, ch, inputLevel * x[ch]);

        const std::uint32_t k = s.writeIndex;
        s.writeIndex = k - 1u;
        const std::uint32_t w = k & s.mask[0];
        const std::uint32_t a = (k + static_cast<std::uint32_t>(s.feedbackTap)) & s.mask[0];
        const std::uint32_t b = (k + static_cast<std::uint32_t>(s.secondTap)) & s.mask[1];
        const float aTap[2] = {line[2u * a], line[2u * a + 1u]};
        const float fL = ClipFeedback(RoundDenormal(aTap[0] * s.feedback[0] + e[0]));
        const float fR = ClipFeedback(RoundDenormal(aTap[1] * s.feedback[1] + e[1]));
        line[2u * w] = FxSelect(s.writeStraight, fL, fR);
        line[2u * w + 1u] = FxSelect(s.writeStraight, fR, fL);
        const float bTap[2] = {FxSelect(s.secondStraight, line[2u * b], line[2u * b + 1u]),
                               FxSelect(s.secondStraight, line[2u * b + 1u], line[2u * b])};

        float y[2];
        for (int ch = 0; ch < 2; ++ch)
            y[ch] = ((bTap[ch] + aTap[ch] - e[ch]) * mixLevel + kFxDryGain * e[ch]) * s.outputGain[ch];
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(x[0], y[0], wet), WetDryMix(x[1], y[1], wet));
    }
    c.smoothed[0] = wet;
    c.smoothed[1] = mixLevel;
    c.smoothed[2] = inputLevel;
}

void CVpfxMTDDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxMTDDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}

bool CVpfxMTDDsp::silentStateDigest(std::uint64_t& digest) const
{
    if (!RingIsConstant(line_, 2, kFrames))
        return false;
    State image = *state_;
    image.writeIndex = 0;
    digest = commonDigest(Digest(Digest(0, &image, sizeof image), line_, 2 * sizeof(float)));
    return true;
}

void CVpfxMTDDsp::skipSilence(int sampleCount) { state_->writeIndex -= static_cast<std::uint32_t>(sampleCount); }

CVpfxDsp::TailResult CVpfxMTDDsp::clearTailWithin(float limit)
{
    return ClearDelayTail(*state_, line_, 2 * kFrames, limit);
}
