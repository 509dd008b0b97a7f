#include "FxDisplay.h"

#include "FxTables.h"

#include <cstdio>
#include <cstring>

const char* const FxModSourceNames[15] = {"NONE", "WHEEL", "AT",     "VEL",    "KEY",   "ENV",   "KEYDN", "FSW",
                                          "FSWTOG", "PEDAL", "MIDI 1", "MIDI 2", "WH+AT", "JOY-X", "JOY-Y"};

namespace {

void Cut8(char* text) { text[8] = '\0'; }

}  // namespace

void CopyFxText(const char* source, char* text)
{
    if (text == nullptr)
        return;
    std::snprintf(text, kFxTextLength, "%s", source);
}

void FormatFxInt(long value, char* text)
{
    if (text == nullptr)
        return;
    if (value > 99999999L) {
        CopyFxText(" Huge!  ", text);
        return;
    }
    std::snprintf(text, kFxTextLength, "%7ld", value);
    Cut8(text);
}

void FormatLfoRate(int index, char* text)
{
    if (text == nullptr)
        return;
    if (index > 100)
        CopyFxText(" Huge!  ", text);
    else if (index < 0)
        CopyFxText(" Negative! ", text);
    else if (index == 0)
        CopyFxText("FIXED", text);
    else {
        std::snprintf(text, kFxTextLength, "%.2f", static_cast<double>(FxLfoRates[index - 1]));
        Cut8(text);
    }
}

const char* FxEffectTypeName(int type)
{
    if (type < 0)
        type = 0;
    if (type >= kFxEffectTypes)
        type = kFxEffectTypes - 1;
    return FxEffectTypeNames[type];
}
