// Writes a bitmap as an 8-bit RGBA PNG (the art generator's output, test
// images and screenshots). Failures are reported by result, never thrown.
#pragma once

#include <vector>

#include "CBrnBmp.h"

class CBrnPngWriter {
public:
    // The PNG bytes of the whole bitmap; false (out unchanged) for an empty
    // bitmap or a failure of the encoder.
    static bool Encode(const CBrnBmp& bitmap, std::vector<unsigned char>* out);
    // Encodes and writes the file; false when either fails.
    static bool Save(const CBrnBmp& bitmap, const char* path);
};
