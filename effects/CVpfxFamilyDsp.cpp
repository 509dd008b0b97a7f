#include "CVpfxFamilyDsp.h"

#include "FxDisplay.h"
#include "FxDspBlocks.h"
#include "FxToneParams.h"
#include "ValueScaling.h"

namespace {

bool IsDryWetRoute(int index) { return index >= 3 && index <= 6; }

}  // namespace

CVpfxFamilyDsp::CVpfxFamilyDsp(FxWorkBlock* block, QueueSource queue, int effectType, const FxParamRow* rows,
                               int ownCount, const char* const* names, const char* const* labels)
    : CVpfxDsp(block, queue, effectType), rows_(rows),
      ownCount_(ownCount < 0 ? 0 : (ownCount > kMaxOwnParams ? kMaxOwnParams : ownCount)), names_(names), labels_(labels)
{
}

void CVpfxFamilyDsp::loadOwnDefaults()
{
    for (int i = 0; i < ownCount_; ++i)
        params_[i] = getParameterDefault(kFirstOwn + i);
}

float CVpfxFamilyDsp::storeOwn(int index, int v)
{
    params_[index - kFirstOwn] = valueToNormalized(index, v);
    return params_[index - kFirstOwn];
}

float CVpfxFamilyDsp::setParameter(int index, float x, int sampleOffset)
{
    if (index < kFirstOwn) {
        const float set = CVpfxDsp::setParameter(index, x, sampleOffset);
        commonChanged(index, sampleOffset);
        return set;
    }
    if (!isOwn(index))
        return x;
    return setOwn(index, normalizedToValue(index, x), sampleOffset);
}

float CVpfxFamilyDsp::setOwn(int index, int v, int) { return storeOwn(index, v); }

float CVpfxFamilyDsp::valueToNormalized(int index, int value) const
{
    if (index < kFirstOwn)
        return CVpfxDsp::valueToNormalized(index, value);
    if (!isOwn(index))
        return 0.0f;
    const FxParamRow& r = row(index);
    return ValueToNormalized(static_cast<float>(value), r.min, r.max);
}

int CVpfxFamilyDsp::normalizedToValue(int index, float x) const
{
    if (index < kFirstOwn)
        return CVpfxDsp::normalizedToValue(index, x);
    if (!isOwn(index))
        return 0;
    const FxParamRow& r = row(index);
    return NormalizedToIndex(x, r.max - r.min + 1, r.min);
}

float CVpfxFamilyDsp::getParameter(int index) const
{
    if (index < kFirstOwn)
        return CVpfxDsp::getParameter(index);
    return isOwn(index) ? params_[index - kFirstOwn] : 0.0f;
}

float CVpfxFamilyDsp::getParameterDefault(int index) const
{
    if (index == 3 && dryWetDefault_ >= 0)
        return ValueToNormalized(static_cast<float>(dryWetDefault_), 0.0f, 100.0f);
    if (index < kFirstOwn)
        return CVpfxDsp::getParameterDefault(index);
    if (!isOwn(index))
        return 0.0f;
    return valueToNormalized(index, row(index).def);
}

void CVpfxFamilyDsp::getParameterLabel(int index, char* text) const
{
    if (index < kFirstOwn)
        CVpfxDsp::getParameterLabel(index, text);
    else
        CopyFxText(labels_ != nullptr && isOwn(index) ? labels_[index - kFirstOwn] : "", text);
}

void CVpfxFamilyDsp::getParameterDisplay(int index, char* text, float x) const
{
    if (reservedDryWetValue_ && IsDryWetRoute(index))
        CopyFxText("N/A", text);
    else if (index < kFirstOwn || !isOwn(index))
        CVpfxDsp::getParameterDisplay(index, text, x);
    else if (text != nullptr)
        ownDisplay(index, normalizedToValue(index, x), text);
}

void CVpfxFamilyDsp::ownDisplay(int, int v, char* text) const { FormatFxInt(v, text); }

void CVpfxFamilyDsp::getParameterName(int index, char* text) const
{
    if (reservedDryWetName_ && IsDryWetRoute(index))
        CopyFxText("(Reserved)", text);
    else if (FormatFxRouteName(index, route1_, route2_, text))
        return;
    else if (index < kFirstOwn)
        CVpfxDsp::getParameterName(index, text);
    else
        CopyFxText(names_ != nullptr && isOwn(index) ? names_[index - kFirstOwn] : "", text);
}

void CVpfxFamilyDsp::pushShelf(bool high, int v, float* zero, float* pole, float* gain, int channels, int sampleOffset)
{
    float p, q, r;
    if (high)
        CalcHighShelfCoefs(p, q, r, v, kFxEqCorner1kHz);
    else
        CalcLowShelfCoefs(p, q, r, v, kFxEqCorner1kHz);
    for (int ch = 0; ch < channels; ++ch) {
        pushEvent(sampleOffset, &zero[ch], q);
        pushEvent(sampleOffset, &pole[ch], p * kFxPoleScale);
        pushEvent(sampleOffset, &gain[ch], r + 1.0f);
    }
}

void CVpfxFamilyDsp::pushMixLevel(int mixValue, int sampleOffset)
{
    FxCommonArea& c = common();
    float x = FxDryWetLevelAt(static_cast<float>(mixValue) / 10.0f) + routeAmountFactor(1) * kFxModScale * c.dmodEffective[1];
    x = x < 0.0f ? 0.0f : (x > kFxCoefMax ? kFxCoefMax : x);
    pushEvent(sampleOffset, &c.target[1], 0.005f * x + kFxDenormalGuard);
}

void CVpfxFamilyDsp::pushInputLevel(int sampleOffset)
{
    FxCommonArea& c = common();
    float x = kFxCoefMax;
    if (c.dmodSource[2] != 0) {
        const float f = routeAmountFactor(2);
        const float value = c.dmodEffective[2];
        x += f > 0.0f ? f * kFxModScale * (value - 1.0f) : f * kFxModScale * value;
    }
    pushEvent(sampleOffset, &c.target[2], 0.005f * x + kFxDenormalGuard);
}
