#include "LcdReader.h"

#include "editor/core/CVPPanelLayout.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/GuiTestRig.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace lcdreader {
namespace {

using L = CVPPanelLayout;

constexpr int kTolerance = 2;
// How far the ground may shade from one row of a cell to the next.
constexpr int kShadePerRow = 4;

bool Near(std::uint32_t a, std::uint32_t b, int tolerance = kTolerance)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance)
            return false;
    }
    return true;
}

// The shared-bitmap indexes of the fonts of one cell size, in the order a
// match is looked for.
std::vector<int> FontIndexes(Cell cell)
{
    if (cell == Cell::Big)
        return {L::kLcdCharBig, L::kLcdCharBigInvert};
    std::vector<int> out;
    for (int base : {L::kLcdChar0, L::kLcdChar0WG, L::kLcdChar0Invert})
        for (int i = 0; i < 8; ++i)
            out.push_back(base + i);
    return out;
}

// The art's fonts loaded by name once per process, indexed like the shared table.
CBrnBmp* const* RegisteredFonts()
{
    static std::once_flag once;
    static std::vector<std::unique_ptr<CBrnBmp>> owned(L::kBitmapCount);
    static std::vector<CBrnBmp*> table(L::kBitmapCount, nullptr);
    std::call_once(once, [] {
        editortest::ArtModule art;
        for (Cell cell : {Cell::Small, Cell::Big})
            for (int index : FontIndexes(cell)) {
                auto bmp = std::make_unique<CBrnBmp>();
                if (bmp->LoadPNG(L::Bitmaps()[static_cast<std::size_t>(index)].name)) {
                    table[static_cast<std::size_t>(index)] = bmp.get();
                    owned[static_cast<std::size_t>(index)] = std::move(bmp);
                }
            }
    });
    return table.data();
}

// Does glyph code of font give the cell at (x, y)? The ground may shade from
// row to row (the screen's backlit LCD art): each row has its own, the cell's
// colour where the glyph is transparent in that row (a row without such a
// pixel takes the nearest row's).
bool Matches(const CBrnBmp& picture, int x, int y, const CBrnBmp& font, int code, int w, int h)
{
    const int top = code * h;
    std::vector<int> groundRow(static_cast<std::size_t>(h), -1);
    std::vector<std::uint32_t> ground(static_cast<std::size_t>(h), 0);
    bool any = false;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            if ((font.GetPixel(i, top + j) >> 24) != 0)
                continue;
            const std::uint32_t p = picture.GetPixel(x + i, y + j);
            if (groundRow[static_cast<std::size_t>(j)] < 0) {
                groundRow[static_cast<std::size_t>(j)] = j;
                ground[static_cast<std::size_t>(j)] = p;
                any = true;
            } else if (!Near(p, ground[static_cast<std::size_t>(j)])) {
                return false;
            }
        }
    // A shade, not a stroke: rows with ground change little from row to row.
    for (int j = 0, last = -1; j < h; ++j) {
        if (groundRow[static_cast<std::size_t>(j)] != j)
            continue;
        if (last >= 0 && !Near(ground[static_cast<std::size_t>(j)], ground[static_cast<std::size_t>(last)],
                               kShadePerRow * (j - last)))
            return false;
        last = j;
    }
    if (any)
        for (int j = 0; j < h; ++j) {
            if (groundRow[static_cast<std::size_t>(j)] == j)
                continue;
            int best = -1;
            for (int k = 0; k < h; ++k)
                if (groundRow[static_cast<std::size_t>(k)] == k && (best < 0 || std::abs(k - j) < std::abs(best - j)))
                    best = k;
            ground[static_cast<std::size_t>(j)] = ground[static_cast<std::size_t>(best)];
        }
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            const std::uint32_t g = font.GetPixel(i, top + j);
            const std::uint32_t alpha = g >> 24;
            if (alpha == 0)
                continue;
            // Partly covered pixels need the ground; a glyph that covers its
            // whole cell is compared where it is opaque.
            if (alpha != 255 && !any)
                continue;
            // Drawn onto the ground, or (on the screen) into a clear layer
            // that is then composed over the ground.
            const std::uint32_t p = picture.GetPixel(x + i, y + j);
            const std::uint32_t under = ground[static_cast<std::size_t>(j)] | 0xFF000000u;
            if (alpha == 255 ? !Near(p, g)
                             : !Near(p, guitest::Blend(g, under)) &&
                                   !Near(p, guitest::Blend(guitest::Blend(g, 0), under)))
                return false;
        }
    return true;
}

bool Inside(const CBrnBmp& picture, int x, int y, int w, int h)
{
    return x >= 0 && y >= 0 && x + w <= picture.GetWidth() && y + h <= picture.GetHeight();
}

}  // namespace

std::string ReadCells(const CBrnBmp& picture, int x, int y, int length, Cell cell, CBrnBmp* const* bitmaps)
{
    const L::Point size = cell == Cell::Big ? L::kFontCellBig : L::kFontCell;
    if (bitmaps == nullptr)
        bitmaps = RegisteredFonts();
    const std::vector<int> fonts = FontIndexes(cell);
    std::string text;
    for (int n = 0; n < length; ++n) {
        const int cx = x + n * size.x;
        if (!Inside(picture, cx, y, size.x, size.y)) {
            text += '?';
            continue;
        }
        char found = '?';
        // Printable codes first (the blank, code 32, reads a cell of ground
        // only); the control codes hold symbols.
        for (int k = 0; k < 128 && found == '?'; ++k) {
            const int code = (k + 32) % 128;
            for (int index : fonts) {
                const CBrnBmp* font = bitmaps[index];
                if (font == nullptr || font->GetWidth() != size.x || font->GetHeight() != size.y * L::kFontCells)
                    continue;
                if (Matches(picture, cx, y, *font, code, size.x, size.y)) {
                    found = static_cast<char>(code);
                    break;
                }
            }
        }
        text += found;
    }
    return text;
}

int CountColour(const CBrnBmp& picture, int x, int y, int width, int height, std::uint32_t colour)
{
    int n = 0;
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i)
            n += Inside(picture, i, j, 1, 1) && ((picture.GetPixel(i, j) ^ colour) & 0x00FFFFFFu) == 0;
    return n;
}

bool IsHorizontalLine(const CBrnBmp& picture, int x0, int x1, int y, std::uint32_t colour)
{
    if (x1 < x0)
        std::swap(x0, x1);
    return CountColour(picture, x0, y, x1 - x0 + 1, 1, colour) == x1 - x0 + 1;
}

bool IsVerticalLine(const CBrnBmp& picture, int x, int y0, int y1, std::uint32_t colour)
{
    if (y1 < y0)
        std::swap(y0, y1);
    return CountColour(picture, x, y0, 1, y1 - y0 + 1, colour) == y1 - y0 + 1;
}

std::vector<int> GraphTrace(const CBrnBmp& picture, int x, int y, int width, int height, std::uint32_t colour)
{
    std::vector<int> trace;
    for (int i = x; i < x + width; ++i) {
        int top = -1;
        for (int j = y; j < y + height && top < 0; ++j)
            if (CountColour(picture, i, j, 1, 1, colour) == 1)
                top = j;
        trace.push_back(top);
    }
    return trace;
}

}  // namespace lcdreader
