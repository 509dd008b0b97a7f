#include "CVpfxERDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "ValueScaling.h"

#include <cstring>
#include <new>

namespace {

const char* const kNames[4] = {"Pre Delay", "Decay Time", "Low EQ", "High EQ"};
const char* const kLabels[4] = {"mS", "mS x 10", "dB", "dB"};

const FxReflectionTypeData& DataOf(int type)
{
    if (type < 10)
        type = 10;
    if (type > 12)
        type = 12;
    return FxReflectionTypes[type - 10];
}

}  // namespace

std::int32_t CVpfxERDsp::ReflectionTap(float preDelay, float decayTime, int j)
{
    const auto t = static_cast<std::int32_t>((decayTime * FxReflectionTimes[j] + preDelay) * 31.25f) + 1;
    return t > kMaxTap ? kMaxTap : t;
}

std::int32_t CVpfxERDsp::ReflectionAllpassDelay(int decayTime, int k)
{
    return 1 - static_cast<std::int32_t>(FxReflectionAllpassFactors[k] * static_cast<float>(decayTime) * -31.25f);
}

CVpfxERDsp::State CVpfxERDsp::MakeTemplate(const FxReflectionTypeData& d)
{
    State s;
    std::memset(&s, 0, sizeof s);
    for (int k = 0; k < 4; ++k) {
        s.allpass[k] = FxReflectionAllpass[k];
        s.reflectionMask[k] = kReflectionRingFloats - 1;
        s.allpassMask[k] = kAllpassRingFloats / 4 - 1;
    }
    for (int j = 0; j < kTaps; ++j)
        s.gain[j] = d.gains[j];
    return s;
}

CVpfxERDsp::CVpfxERDsp(FxWorkBlock* block, QueueSource queue, int type)
    : CVpfxFamilyDsp(block, queue, type, DataOf(type).params, 4, kNames, kLabels),
      data_(&DataOf(type)), template_(MakeTemplate(*data_))
{
    setDryWetDefault(data_->dryWetDefault);
    loadOwnDefaults();
    placeState();
}

void CVpfxERDsp::placeState()
{
    FxWorkBlock* b = workBlock();
    state_ = familyState<State>();
    ring_ = b->delay;
    allpassRing_ = ring_ + kReflectionRingFloats;
}

void CVpfxERDsp::attachWorkBlock(FxWorkBlock* block)
{
    CVpfxDsp::attachWorkBlock(block);
    placeState();
    common().inputGain[0] = 1.0f;
    common().inputGain[1] = 1.0f;
    preDelay_ = static_cast<float>(data_->params[0].def);
    decayTime_ = static_cast<float>(data_->params[1].def);
}

void CVpfxERDsp::reinit()
{
    CVpfxDsp::reinit();
    loadFamilyState(template_);
    placeState();
    reset();
}

void CVpfxERDsp::reset()
{
    CVpfxDsp::reset();
    std::memset(ring_, 0, (kReflectionRingFloats + kAllpassRingFloats) * sizeof(float));
    state_->x1 = 0.0f;
    state_->y1 = 0.0f;
    state_->stateSpare[0] = 0.0f;
    state_->stateSpare[1] = 0.0f;
}

void CVpfxERDsp::pushTaps(int sampleOffset)
{
    for (int j = 0; j < kTaps; ++j)
        pushEventInt(sampleOffset, &state_->tap[j], ReflectionTap(preDelay_, decayTime_, j));
}

float CVpfxERDsp::setOwn(int index, int v, int sampleOffset)
{
    storeOwn(index, v);
    State& s = *state_;
    switch (index) {
    case 20:
        preDelay_ = static_cast<float>(v);
        pushTaps(sampleOffset);
        break;
    case 21:
        decayTime_ = static_cast<float>(v);
        pushTaps(sampleOffset);
        for (int k = 0; k < 4; ++k)
            pushEventInt(sampleOffset, &s.allpassDelay[k], ReflectionAllpassDelay(v, k));
        break;
    case 22: pushShelf(false, v, &s.lowQ, &s.lowP, &s.lowR, 1, sampleOffset); break;
    case 23: pushShelf(true, v, &s.highQ, &s.highP, &s.highR, 1, sampleOffset); break;
    default: break;
    }
    return ownValue(index);
}

template <bool Accumulate>
void CVpfxERDsp::run(float** in, float** out, int sampleCount, int channel)
{
    State& s = *state_;
    FxCommonArea& c = common();
    float* const E = ring_;
    float* const A = allpassRing_;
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
        const std::uint32_t em = s.reflectionMask[0];

        // Input shelves; E[1] is the previous sample's h.
        float highPrev = E[(w + 1u) & em];
        const float h = ShelfPair(xl + xr, s.x1, s.y1, highPrev, s.lowQ, s.lowR, s.lowP, s.highQ, s.highR, s.highP);
        E[w & em] = h;

        float refl = s.gain[0] * E[(w + static_cast<std::uint32_t>(s.tap[0])) & em];
        for (int j = 1; j < kTaps; ++j)
            refl += s.gain[j] * E[(w + static_cast<std::uint32_t>(s.tap[j])) & em];

        auto apIndex = [&](int k, std::uint32_t d) { return 4u * ((w + d) & s.allpassMask[k]) + static_cast<std::uint32_t>(k); };
        const float z0 = A[apIndex(0, static_cast<std::uint32_t>(s.allpassDelay[0]))];
        const float z1 = A[apIndex(1, static_cast<std::uint32_t>(s.allpassDelay[1]))];
        const float z2 = A[apIndex(2, static_cast<std::uint32_t>(s.allpassDelay[2]))];
        const float z3 = A[apIndex(3, static_cast<std::uint32_t>(s.allpassDelay[3]))];
        const float u0 = RoundDenormal(refl - s.allpass[0] * z0);
        const float o0 = s.allpass[0] * u0 + z0;
        const float u1 = RoundDenormal(o0 - s.allpass[1] * z1);
        const float o1 = s.allpass[1] * u1 + z1;
        const float u2 = RoundDenormal(o1 - s.allpass[2] * z2);
        const float u3 = RoundDenormal(o1 - s.allpass[3] * z3);
        A[apIndex(0, 0u)] = u0;
        A[apIndex(1, 0u)] = u1;
        A[apIndex(2, 0u)] = u2;
        A[apIndex(3, 0u)] = u3;
        const float wetL = s.allpass[2] * u2 + z2;
        const float wetR = s.allpass[3] * u3 + z3;

        wet = SmoothTowards(wet, c.smoothCoef[0], c.target[0]);
        StoreFrame<Accumulate>(outL, outR, i, WetDryMix(xl, wetL, wet), WetDryMix(xr, wetR, wet));
    }
    c.smoothed[0] = wet;
}

void CVpfxERDsp::process(float** in, float** out, int sampleCount, int channel)
{
    run<true>(in, out, sampleCount, channel);
}

void CVpfxERDsp::processReplacing(float** in, float** out, int sampleCount, int channel)
{
    run<false>(in, out, sampleCount, channel);
}

bool CVpfxERDsp::silentStateDigest(std::uint64_t& digest) const
{
    if (!RingIsConstant(ring_, 1, kReflectionRingFloats) || !RingIsConstant(allpassRing_, 4, kAllpassRingFloats / 4))
        return false;
    State image = *state_;
    image.writeIndex = 0;
    const std::uint64_t h = Digest(Digest(0, &image, sizeof image), ring_, sizeof(float));
    digest = commonDigest(Digest(h, allpassRing_, 4 * sizeof(float)));
    return true;
}

void CVpfxERDsp::skipSilence(int sampleCount) { state_->writeIndex -= static_cast<std::uint32_t>(sampleCount); }

CVpfxDsp::TailResult CVpfxERDsp::clearTailWithin(float limit)
{
    constexpr std::size_t kRings = kReflectionRingFloats + kAllpassRingFloats;
    State& s = *state_;
    const float histories[] = {s.x1, s.y1};
    const TailResult t = TailOf(TailOf(histories, 2, limit), TailOf(ring_, kRings, limit));
    if (t == kTailCleared) {
        std::memset(ring_, 0, kRings * sizeof(float));
        s.x1 = s.y1 = 0.0f;
    }
    return t;
}
