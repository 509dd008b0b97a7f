#include "FxToneParams.h"

#include "FxDisplay.h"
#include "ValueScaling.h"

#include <cstdio>

const FxToneTypeData& FxToneTypeOf(int type)
{
    for (const FxToneTypeData& d : FxToneTypes)
        if (d.type == type)
            return d;
    return FxToneTypes[0];
}

bool FxToneIsOwn(const FxToneTypeData& d, int index) { return index >= 20 && index < 20 + d.paramCount; }

float FxToneToNormalized(const FxToneTypeData& d, int index, int value)
{
    if (!FxToneIsOwn(d, index))
        return 0.0f;
    const FxParamRow& r = d.params[index - 20];
    return ValueToNormalized(static_cast<float>(value), r.min, r.max);
}

int FxToneToValue(const FxToneTypeData& d, int index, float x)
{
    if (!FxToneIsOwn(d, index))
        return 0;
    const FxParamRow& r = d.params[index - 20];
    return NormalizedToIndex(x, r.max - r.min + 1, r.min);
}

float FxToneDefault(const FxToneTypeData& d, int index)
{
    if (index == 3)
        return 1.0f;
    if (index == 8 || index == 12)
        return static_cast<float>(d.dmodSource[index == 8 ? 1 : 2]) / 14.0f;
    if (index == 9 || index == 13) {
        const FxParamRow& r = d.dmodAmount[index == 9 ? 1 : 2];
        return ValueToNormalized(static_cast<float>(r.def), r.min, r.max);
    }
    if (index < 20)
        return -1.0f;
    return FxToneIsOwn(d, index) ? FxToneToNormalized(d, index, d.params[index - 20].def) : 0.0f;
}

void FormatFxMix(int value, int lo, int hi, char* text)
{
    if (text == nullptr)
        return;
    if (value <= lo)
        CopyFxText("DRY", text);
    else if (value >= hi)
        CopyFxText("WET", text);
    else
        std::snprintf(text, kFxTextLength, "%d/%d", hi - value, value - lo);
}

bool FormatFxRouteName(int index, const char* route1, const char* route2, char* text)
{
    static const char* const kSuffixes[3] = {"Src", "Amt", "Value"};
    const char* prefix = nullptr;
    if (index >= 8 && index <= 10)
        prefix = route1;
    else if (index >= 12 && index <= 14)
        prefix = route2;
    if (prefix == nullptr)
        return false;
    if (text != nullptr)
        std::snprintf(text, kFxTextLength, "%s %s", prefix, kSuffixes[(index - 8) % 4]);
    return true;
}
