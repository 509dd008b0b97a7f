// Base of the reflection families (early reflections and gated reverbs): a
// delay line read at 25 weighted taps, the reflection pattern stretched by the
// Decay Time and moved by the Pre Delay, then two diffusing allpasses in
// series and one allpass per output channel. State opens with the Lines
// words; the families differ in what enters the line and in a gate.
#pragma once

#include "CVpfxStateFamilyDsp.h"
#include "FxDspBlocks.h"
#include "FxTables.h"

#include <cstdint>
#include <cstring>

struct FxReflectionLines {
    static constexpr int kTaps = 25;
    float allpass[4];  // c0..c3
    float gain[kTaps];
    float spare0[3];
    std::uint32_t reflectionMask[4];
    std::uint32_t allpassMask[4];
    std::int32_t tap[kTaps];
    std::int32_t spare1[3];
    std::int32_t allpassDelay[4];
};

template <class State>
class CVpfxReflectionDsp : public CVpfxStateFamilyDsp<State> {
    using Base = CVpfxStateFamilyDsp<State>;

public:
    static constexpr int kTaps = FxReflectionLines::kTaps;
    static constexpr std::int32_t kMaxTap = 31259;
    static constexpr int kReflectionRingFloats = 32768;
    static constexpr int kAllpassRingFloats = 4 * 1024;

    // Reflection j behind a pre-delay and a decay time (ms, ms x 10).
    static std::int32_t ReflectionTap(float preDelay, float decayTime, int j)
    {
        const auto t = static_cast<std::int32_t>((decayTime * FxReflectionTimes[j] + preDelay) * 31.25f) + 1;
        return t > kMaxTap ? kMaxTap : t;
    }
    // Allpass k's delay for a decay time.
    static std::int32_t ReflectionAllpassDelay(int decayTime, int k)
    {
        return 1 - static_cast<std::int32_t>(FxReflectionAllpassFactors[k] * static_cast<float>(decayTime) * -31.25f);
    }
    // The state a reinit loads: allpass coefficients, masks and the type's
    // gains; taps and delays 0 until the parameters arrive.
    static State MakeTemplate(const FxReflectionTypeData& d)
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

    void attachWorkBlock(FxWorkBlock* block) override
    {
        Base::attachWorkBlock(block);
        preDelay_ = static_cast<float>(data_->params[0].def);
        decayTime_ = static_cast<float>(data_->params[1].def);
    }

    const float* reflectionRing() const { return this->ring_; }

protected:
    CVpfxReflectionDsp(FxWorkBlock* block, CVpfxDsp::QueueSource queue, int type, const FxReflectionTypeData& data,
                       const char* const* names, const char* const* labels, const State& image)
        : Base(block, queue, type, data.params, 4, names, labels, image, data.dryWetDefault,
               kReflectionRingFloats + kAllpassRingFloats),
          data_(&data)
    {
    }

    float* allpassRing() const { return this->ring_ + kReflectionRingFloats; }

    // Pre Delay (20) and Decay Time (21) move the taps, the decay time also
    // the allpass delays; false for other parameters.
    bool setTimes(int index, int v, int sampleOffset)
    {
        if (index == 20) {
            preDelay_ = static_cast<float>(v);
            pushTaps(sampleOffset);
            return true;
        }
        if (index != 21)
            return false;
        decayTime_ = static_cast<float>(v);
        pushTaps(sampleOffset);
        for (int k = 0; k < 4; ++k)
            this->pushEventInt(sampleOffset, &this->state_->allpassDelay[k], ReflectionAllpassDelay(v, k));
        return true;
    }

    // The weighted taps of the line E at write index w (inlined: per sample).
    __attribute__((always_inline)) static float Reflect(const State& s, const float* E, std::uint32_t w, std::uint32_t mask)
    {
        float refl = s.gain[0] * E[(w + static_cast<std::uint32_t>(s.tap[0])) & mask];
        for (int j = 1; j < kTaps; ++j)
            refl += s.gain[j] * E[(w + static_cast<std::uint32_t>(s.tap[j])) & mask];
        return refl;
    }

    // The allpasses over refl at write index w (lanes of A interleaved by 4);
    // Gated scales the diffused signal by g before the output allpasses.
    template <bool Gated>
    __attribute__((always_inline)) static void Diffuse(const State& s, float* A, std::uint32_t w, float refl, float g, float& wetL, float& wetR)
    {
        auto apIndex = [&](int k, std::uint32_t d) { return 4u * ((w + d) & s.allpassMask[k]) + static_cast<std::uint32_t>(k); };
        const float z0 = A[apIndex(0, static_cast<std::uint32_t>(s.allpassDelay[0]))];
        const float z1 = A[apIndex(1, static_cast<std::uint32_t>(s.allpassDelay[1]))];
        const float z2 = A[apIndex(2, static_cast<std::uint32_t>(s.allpassDelay[2]))];
        const float z3 = A[apIndex(3, static_cast<std::uint32_t>(s.allpassDelay[3]))];
        const float u0 = RoundDenormal(refl - s.allpass[0] * z0);
        const float o0 = s.allpass[0] * u0 + z0;
        const float u1 = RoundDenormal(o0 - s.allpass[1] * z1);
        float o1 = s.allpass[1] * u1 + z1;
        if constexpr (Gated)
            o1 = o1 * g;
        const float u2 = RoundDenormal(o1 - s.allpass[2] * z2);
        const float u3 = RoundDenormal(o1 - s.allpass[3] * z3);
        A[apIndex(0, 0u)] = u0;
        A[apIndex(1, 0u)] = u1;
        A[apIndex(2, 0u)] = u2;
        A[apIndex(3, 0u)] = u3;
        wetL = s.allpass[2] * u2 + z2;
        wetR = s.allpass[3] * u3 + z3;
    }

    const FxReflectionTypeData* data_;

private:
    void pushTaps(int sampleOffset)
    {
        for (int j = 0; j < kTaps; ++j)
            this->pushEventInt(sampleOffset, &this->state_->tap[j], ReflectionTap(preDelay_, decayTime_, j));
    }

    float preDelay_ = 0.0f;
    float decayTime_ = 0.0f;
};
