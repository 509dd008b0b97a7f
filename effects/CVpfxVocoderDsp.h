// Base of the vocoder families (types 50 to 55): bus selection and
// sensitivity of modulator and carrier, the sibilance level with its
// modulation route 1, the reserved Dry/Wet route and the texts they share.
// The families keep their own state layouts and signal paths.
#pragma once

#include "CVpfxFamilyDsp.h"
#include "FxDspBlocks.h"

#include <cstdint>
#include <cstring>

class CVpfxVocoderDsp : public CVpfxFamilyDsp {
public:
    static constexpr int kSibilanceDelay = 64;

    float getParameterDefault(int index) const override;

protected:
    // rows and names of the own parameters 20 up; 20 to 24 are the
    // modulator bus and sensitivity, carrier bus and sensitivity, sibilance.
    CVpfxVocoderDsp(FxWorkBlock* block, QueueSource queue, int effectType, const FxParamRow* rows, int ownCount,
                    const char* const* names);

    // The family's state words of the bus and sensitivity parameters.
    struct InputWords {
        std::int32_t* modMask;
        std::int32_t* carMask;
        float* modSens;
        float* carSens;
    };
    virtual InputWords inputWords() = 0;
    // Own parameters past the sibilance (25 up); value v, already quantised.
    virtual void pushFamilyParameter(int, int, int) {}
    // Unity input gain and the default sibilance; for placing the state.
    void placeCommon();
    void commonChanged(int index, int sampleOffset) override;
    float setOwn(int index, int v, int sampleOffset) override;
    void ownDisplay(int index, int v, char* text) const override;

    static float AndMask(float x, std::int32_t mask)
    {
        const std::uint32_t bits = FxFloatBits(x) & static_cast<std::uint32_t>(mask);
        float r;
        std::memcpy(&r, &bits, sizeof r);
        return r;
    }
    static float Fabs(float x) { return x < 0.0f ? -x : x; }
    // The selected bus of four (the masks select one) in a fixed order.
    static float MaskedBus(const float bus[4], const std::int32_t mask[4])
    {
        return AndMask(bus[1], mask[1]) + AndMask(bus[0], mask[0]) + AndMask(bus[2], mask[2]) + AndMask(bus[3], mask[3]);
    }
    // Writes the differenced modulator m and carrier cr into ring pair
    // `slot` and moves their histories on.
    template <class State>
    static void WriteDifferences(State& s, float* ring, std::uint32_t slot, float m, float cr)
    {
        ring[2u * slot] = s.diffCoef[0] * m + s.diffCoef[2] * s.modIn1;
        ring[2u * slot + 1u] = s.diffCoef[1] * cr + s.diffCoef[3] * s.carIn1;
        s.modIn1 = s.modIn;
        s.modIn = m;
        s.carIn1 = s.carIn;
        s.carIn = cr;
    }
    static void ReadBuses(float** in, int i, float bus[4])
    {
        for (int b = 0; b < 4; ++b)
            bus[b] = FlushTinyInput(in[4 + b][i]);
    }

private:
    void pushSibilanceTarget(int sampleOffset);

    int sibilance_ = 0;
};
