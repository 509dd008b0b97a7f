// The texts of the performance edit page's value fields: each field row's
// setting as the LCD shows it, and a typed key name read back. Every
// formatter writes into the caller's buffer only, terminated, never past size.
#pragma once

#include "PerfEditFields.h"

#include <cstddef>

namespace perfedit {

// Key 0..127 right-aligned in eight cells: pitch, then the octave as one cell
// (octave -1 is the single "-1" glyph); "err" for any other value.
void FormatNoteName(int key, char* out, std::size_t size);
// The effect bus: a named bus, or the A/B split of 1..99; "err" otherwise.
void FormatBusText(int value, char* out, std::size_t size);
// A row's setting (the parameter's bit field for the choice rows) as its field shows it.
void FormatField(const FieldRow& row, int value, char* out, std::size_t size);
// A typed key: a non-zero number as it is, blanks and zeroes as 0, else the
// name in the last three of eight characters; anything else 0.
int KeyFromText(const char* text);

}  // namespace perfedit
