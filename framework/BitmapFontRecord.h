// A proportional bitmap font: 128 glyph rows of `height` pixels in one bitmap,
// each glyph `width` pixels wide from the left of its row, the pen moving by
// `advance` after it.
#pragma once

#include <cstdint>

#include "CBrnBmp.h"

struct BitmapFontRecord {
    CBrnBmp bitmap;
    std::int32_t width[128] = {};
    std::int32_t advance[128] = {};
    std::int32_t height = 0;
};
