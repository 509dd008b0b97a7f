// The static creation row of a value field (CBrnCtrlCharEditText): every value
// field of the patch pages, the effect page and its panels comes from one row
// of a page's table. The table's rows leave both fonts null; the page names
// them by shared-bitmap index in two tables of its own (one entry per row) and
// CreateValueField puts them in.
#pragma once

#include <cstdint>

class CBrnBmp;
class CBrnControlListener;
class CBrnCtrlCharEditText;
class CBrnWindowLayer;
struct BrnCharEditParam;

struct ValueFieldRow {
    int x, y;                    // top-left corner in layer pixels
    int width, height;           // 0: columns x cell width, lines x cell height
    CBrnBmp* font;               // null in the static table
    CBrnBmp* background;         // drawn behind the text when present
    int backgroundX, backgroundY;  // origin in the background bitmap
    int cellWidth, cellHeight;   // 0: the font's width and its height / 128
    int lines, columns;          // text size in cells, both at least 1
    int min, max;                // control range in control units
    int step;                    // control units per pixel of vertical drag
    CBrnBmp* editFont;           // null in the static table
    std::uint32_t colour;        // colour word (ARGB), kept by the field
    std::uint32_t backColour;    // fill behind the text without a background; 0: none

    // The framework's creation record of this row.
    BrnCharEditParam ToParam() const;
};

// Create, add, show, listen: copies row, puts in font and editFont (the page's
// shared bitmaps of the row's two index-table entries, e.g. GetBitmap(index)),
// moves it down by yOffset (y and the background origin's y: the effect
// panels' slot offset), creates field with id and index, adds it to layer (not
// drawn yet: the page's redraw draws it), shows it and sets its listener.
// False, with the field not added, when creation fails (no font, fewer than
// one line or column: see CBrnCtrlCharEditText::Create) or the layer refuses it.
//
//   for (int i = 0; i < kFieldCount; ++i)
//       if (!CreateValueField(&fields_[i], kRows[i], GetBitmap(kFonts[i]), GetBitmap(kEditFonts[i]),
//                             kFieldId, i, this, this))
//           return false;
bool CreateValueField(CBrnCtrlCharEditText* field, const ValueFieldRow& row, CBrnBmp* font, CBrnBmp* editFont,
                      std::int32_t id, std::int32_t index, CBrnWindowLayer* layer, CBrnControlListener* listener,
                      int yOffset = 0);
