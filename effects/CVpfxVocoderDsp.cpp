#include "CVpfxVocoderDsp.h"

#include "FxDisplay.h"
#include "ValueScaling.h"

namespace {

const char* const kBuses[4] = {"A", "B", "C", "D"};
constexpr int kSibilanceSrcDefault = 6;  // KEYDN
constexpr int kSibilanceAmtDefault = 8;
constexpr int kSibilanceParam = 24;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

CVpfxVocoderDsp::CVpfxVocoderDsp(FxWorkBlock* block, QueueSource queue, int effectType, const FxParamRow* rows,
                                 int ownCount, const char* const* names)
    : CVpfxFamilyDsp(block, queue, effectType, rows, ownCount, names)
{
    reserveDryWet();
    setRouteNames("Sibilance");
}

void CVpfxVocoderDsp::placeCommon()
{
    common().inputGain[0] = common().inputGain[1] = 1.0f;
    sibilance_ = row(kSibilanceParam).def;
}

void CVpfxVocoderDsp::pushSibilanceTarget(int sampleOffset)
{
    FxCommonArea& c = common();
    float v = routeAmountFactor(1) * (kFxModScale * c.dmodEffective[1]) +
              static_cast<float>(FxLinearLevelTable[Clamp(sibilance_, 0, 10)]) / 512.0f;
    v = v < 0.0f ? 0.0f : (v > kFxCoefMax ? kFxCoefMax : v);
    pushEvent(sampleOffset, &c.target[1], FxSmoothTarget(0.0625f * v));
}

void CVpfxVocoderDsp::commonChanged(int index, int sampleOffset)
{
    if (index >= 8 && index <= 10)
        pushSibilanceTarget(sampleOffset);
}

float CVpfxVocoderDsp::setOwn(int index, int v, int sampleOffset)
{
    const InputWords w = inputWords();
    switch (index) {
    case 20:
    case 22: {
        std::int32_t* masks = index == 20 ? w.modMask : w.carMask;
        for (int b = 0; b < 4; ++b)
            pushEventInt(sampleOffset, &masks[b], b == v ? -1 : 0);
        break;
    }
    case 21: pushEvent(sampleOffset, w.modSens, Coef9(static_cast<float>(v) * 0.01f)); break;
    case 23: pushEvent(sampleOffset, w.carSens, Coef9(static_cast<float>(v) * 0.01f)); break;
    case kSibilanceParam:
        sibilance_ = v;
        pushSibilanceTarget(sampleOffset);
        break;
    default: pushFamilyParameter(index, v, sampleOffset); break;
    }
    return storeOwn(index, v);
}

float CVpfxVocoderDsp::getParameterDefault(int index) const
{
    if (index == 3)
        return 1.0f;
    if (index == 8)
        return static_cast<float>(kSibilanceSrcDefault) / 15.0f;
    if (index == 9)
        return ValueToNormalized(static_cast<float>(kSibilanceAmtDefault), -15, 15);
    return CVpfxFamilyDsp::getParameterDefault(index);
}

void CVpfxVocoderDsp::ownDisplay(int index, int v, char* text) const
{
    if (index == 20 || index == 22)
        CopyFxText(kBuses[Clamp(v, 0, 3)], text);
    else
        FormatFxInt(v, text);
}
