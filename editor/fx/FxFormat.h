// The effect page's formatters and parsers: values to the LCD texts of the
// panels, typed text to values. Every table lookup is bounded: a value the
// table does not cover shows "err". Decimal text is read without the process
// locale (a '.' is always the decimal point).
#pragma once

#include <cstddef>

// Room for any text a panel or the page shows, with its terminator.
inline constexpr std::size_t kFxTextSize = 48;

// Modulation source 0..14, six wide, left- or right-aligned; "err" otherwise.
void FormatFxModSource(int value, char* text, std::size_t size, bool rightAligned);
// Mix 0..10 ("DRY".."WET"); "err" otherwise.
void FormatFxMix(int value, char* text, std::size_t size);
// 0 "DISABLE", 1 " ENABLE"; "err" otherwise.
void FormatFxEnable(int value, char* text, std::size_t size);
// Bus 0..3 "A".."D"; "err" otherwise.
void FormatFxBus(int value, char* text, std::size_t size);
// Entry index of a text table; "err" outside it.
template <typename Table>
void FormatFxEntry(const Table& table, int index, char* text, std::size_t size);

// Typed text as a decimal integer: leading blanks and one sign, then digits up
// to the first other character; 0 without a digit. Saturates far outside int.
int FxIntegerFromText(const char* text);
// Typed text as a decimal fraction ("1.6", " 2.", "-.5"); 0 without a digit.
double FxDecimalFromText(const char* text);

// The LFO rate index for a rate x in Hz: the last entry of LfoRateTexts whose
// rate is at most x + 0.0005 (entry 0 counting as 0.0005); -1 for a negative
// x, 101 when every entry is at most that. Callers clamp.
int LfoRateFromText(double x);
// The EqFrequencyTable entry for x typed in the unit a field shows: shown is
// the table entry the field shows now (with the upper-band flag, the stored
// value + 9); entries 0..16 show Hz, 17..29 kHz. The last searched entry
// (0..29, or 9..27 with the flag) not above x, at least the first; the first
// for a shown entry outside the table.
int EqFrequencyIndex(double x, int shown, bool upperBand);

template <typename Table>
void FormatFxEntry(const Table& table, int index, char* text, std::size_t size)
{
    const char* s = index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)]
                                                                               : "err";
    if (size == 0)
        return;
    std::size_t n = 0;
    for (; s[n] != '\0' && n + 1 < size; ++n)
        text[n] = s[n];
    text[n] = '\0';
}
