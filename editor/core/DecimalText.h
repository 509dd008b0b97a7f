// Decimal fractions typed into the pages (tunings and the like), read the same
// way whatever numeric locale the host process has set: the decimal point is
// always ".".
#pragma once

// Leading blanks, an optional sign, then digits with an optional "." and
// fraction, up to the first character that does not belong; text that starts
// with no number (null included) reads as 0.
double DecimalFromText(const char* text);
