#include "FxDisplay.h"

#include "FxTables.h"

#include <charconv>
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

// Always a decimal point: printf would follow the process locale, which a host
// may have set to a decimal comma.
void FormatFxFixed(float value, int decimals, const char* suffix, char* text)
{
    if (text == nullptr)
        return;
    char digits[kFxTextLength];
    const auto r = std::to_chars(digits, digits + sizeof digits - 1, static_cast<double>(value), std::chars_format::fixed,
                                 decimals);
    if (r.ec != std::errc()) {
        CopyFxText(" Huge!  ", text);
        return;
    }
    *r.ptr = '\0';
    std::snprintf(text, kFxTextLength, "%s%s", digits, suffix);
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
        FormatFxFixed(FxLfoRates[index - 1], 2, "", text);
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
