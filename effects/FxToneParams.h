// Parameter conversions, defaults and texts shared by the tone and
// modulation effects, read from each type's row of FxToneTypes.
#pragma once

#include "FxTables.h"

// The row of an effect type of FxToneTypes (the first row for another type).
const FxToneTypeData& FxToneTypeOf(int type);
bool FxToneIsOwn(const FxToneTypeData& d, int index);
float FxToneToNormalized(const FxToneTypeData& d, int index, int value);  // 0 outside 20 up
int FxToneToValue(const FxToneTypeData& d, int index, float x);
// Defaults of the own parameters and of the Dry/Wet and DMod2/DMod3 source
// and amount words; other common parameters: -1 (the base's).
float FxToneDefault(const FxToneTypeData& d, int index);
// "DRY" at lo, "WET" at hi, else hi - v "/" v - lo.
void FormatFxMix(int value, int lo, int hi, char* text);
// The modulation-route names "<prefix> Src", "<prefix> Amt", "<prefix> Value"
// of parameters 8 to 10 (route 1) and 12 to 14 (route 2); false elsewhere or
// for a null prefix.
bool FormatFxRouteName(int index, const char* route1, const char* route2, char* text);
