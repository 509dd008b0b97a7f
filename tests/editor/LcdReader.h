// Reading a page back as a user reads it: the text drawn in LCD cells, found
// by matching each cell against every LCD font strip of the art (the eight
// intensities, plain, with unlit dots ("WG") and inverted), and pixel probes
// for the lines and graphs pages draw.
//
// A cell matches a glyph when the glyph blended over the cell's ground gives
// the cell's pixels (within 2 per channel), on the page or on the screen where
// the page's layer is composed over the panel; the ground is the cell's colour
// where the glyph is transparent. A cell of ground only reads as a blank, one
// that matches nothing as '?'.
#pragma once

#include "editor/core/CVPLayerBase.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lcdreader {

// The cell size: the small fonts' 6 x 9 or the big fonts' 12 x 18 (the upper
// LCD's bank, number and name).
enum class Cell { Small, Big };

// length cells from pixel (x, y) of picture (a page's offscreen or a window
// screenshot). The fonts come from bitmaps (a page's shared-bitmap table) or,
// when it is null, from the art registered in the process (the plug-in DLL's
// resources on Windows).
std::string ReadCells(const CBrnBmp& picture, int x, int y, int length, Cell cell = Cell::Small,
                      CBrnBmp* const* bitmaps = nullptr);

// From pixel (x, y) of an attached page's offscreen.
inline std::string ReadLcdAt(const CVPLayerBase* page, int x, int y, int length, Cell cell = Cell::Small)
{
    if (page == nullptr || page->GetOffscreen() == nullptr)
        return {};
    return ReadCells(*page->GetOffscreen()->GetBitmap(), x, y, length, cell, page->GetBitmaps());
}

// On the lower pages' character grid (rows 12 pixels apart from y 29, columns
// 6 pixels apart from x 4: where CVPLayerLowerLcd::DrawLcdText draws).
inline std::string ReadLcd(const CVPLayerBase* page, int row, int column, int length)
{
    return ReadLcdAt(page, column * 6 + 4, row * 12 + 29, length);
}

// --- Pixel probes (colours compared without alpha) --------------------------------

// Pixels of colour in the rectangle.
int CountColour(const CBrnBmp& picture, int x, int y, int width, int height, std::uint32_t colour);
// Every pixel from (x0, y) to (x1, y) inclusive is colour (a horizontal line).
bool IsHorizontalLine(const CBrnBmp& picture, int x0, int x1, int y, std::uint32_t colour);
// Every pixel from (x, y0) to (x, y1) inclusive is colour (a vertical line).
bool IsVerticalLine(const CBrnBmp& picture, int x, int y0, int y1, std::uint32_t colour);
// A graph's trace: for each column from x to x + width - 1, the topmost row in
// y .. y + height - 1 holding colour, or -1 where the column has none.
std::vector<int> GraphTrace(const CBrnBmp& picture, int x, int y, int width, int height, std::uint32_t colour);

}  // namespace lcdreader
