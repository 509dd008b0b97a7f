// The storage and size of a grid of character cells, shared by the static
// and the editable text. Cells default to the font's glyph (128 glyphs
// stacked), a side left at 0 comes from the cells, and a grid too large to
// hold is refused before anything is kept.
#pragma once

#include "CBrnCtrlCharStaticText.h"

#include <memory>

class CBrnCharGrid {
public:
    // False without a record or a font, with fewer than one column or line,
    // or when the grid is too large. Otherwise the record head comes back
    // sized, with the cell size and the zeroed text: (columns + sparePerLine)
    // bytes a line.
    static bool Prepare(const BrnCharTextParam* param, int sparePerLine, BrnControlParam& head, int& cellWidth,
                        int& cellHeight, std::unique_ptr<char[]>& text);
};
