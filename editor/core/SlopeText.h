// The keyboard slope's text: the slope parameter (-100..100) shown as a
// factor -2.00 .. +2.00 in steps of 0.02. Both directions ignore the process
// locale, so a host running under a decimal-comma locale still reads "1.5".
#pragma once

#include <cstddef>

// "+1.00" for 50, "-0.02" for -1, "+0.00" for 0, "+2.00" for 100.
void FormatSlope(int value, char* dest, std::size_t size);
// The slope of a typed factor: the text's value times 100, truncated toward
// zero, clamped to -200..200 and halved toward zero. A text without a number
// gives 0; digits after the second decimal are ignored.
int SlopeFromText(const char* text);
