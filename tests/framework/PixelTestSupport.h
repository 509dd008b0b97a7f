// Helpers of the pixel tests: PNG data in every form libpng writes, the
// formulas of the bitmap blend, and comparison with checked-in golden images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/CBrnBmp.h"

namespace pixeltest {

struct RawPng {
    int width = 1;
    int height = 1;
    int colourType = 2;  // PNG colour type: 0 gray, 2 RGB, 3 palette, 4 gray+alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<unsigned char> rows;         // packed samples, height rows of the PNG's row size, big-endian 16-bit
    std::vector<unsigned char> paletteRgb;   // 3 bytes an entry
    std::vector<unsigned char> paletteAlpha; // tRNS for a palette image
    bool grayOrRgbKey = false;               // tRNS colour key for gray or RGB images
    unsigned keyGray = 0, keyRed = 0, keyGreen = 0, keyBlue = 0;
};
// Encodes with libpng; an empty vector when libpng refuses.
std::vector<unsigned char> EncodePng(const RawPng& png);

// A PNG chunk (length, type, data, CRC) for hand-made files.
void AppendChunk(std::vector<unsigned char>* out, const char type[4], const std::vector<unsigned char>& data);

// The integer source-over blend and its opacity form, written from the formulas.
std::uint32_t ExpectedBlend(std::uint32_t dst, std::uint32_t src);
std::uint32_t ExpectedBlendAlpha(std::uint32_t dst, std::uint32_t src, float opacity);

// A fixed-cell test font: 128 cells of cellWidth x cellHeight; pixel (x, y) of
// the cell of code c is opaque `ink` where GlyphBit says so, else 0x00000000.
bool GlyphBit(int code, int x, int y);
void MakeCellFont(CBrnBmp* font, int cellWidth, int cellHeight, std::uint32_t ink);

// Compares with tests/framework/golden/<name>.png. On a difference the actual
// and expected images and a map of differing pixels are written beside the
// build, and the message says where. With CALDERAPHON_UPDATE_GOLDEN=1 the
// golden file is written instead.
bool MatchesGolden(const CBrnBmp& actual, const std::string& name, std::string* message);

// Folder for files a failing test leaves for a person to look at.
std::string FailureFolder();
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace pixeltest
