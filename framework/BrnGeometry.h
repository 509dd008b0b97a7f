// Helpers on rectangles (BrnRect) and points of the GUI toolkit.
#pragma once

#include "BrnRect.h"

#include <algorithm>
#include <cstdint>

struct BrnPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

inline void RectSet(BrnRect* r, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    r->left = left;
    r->top = top;
    r->right = right;
    r->bottom = bottom;
}
// Bounding rectangle; an empty rectangle takes part like any other.
inline void RectUnion(BrnRect* out, const BrnRect& a, const BrnRect& b)
{
    const BrnRect u{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                    std::max(a.bottom, b.bottom)};
    *out = u;
}
inline std::int32_t RectWidth(const BrnRect& r) { return r.right - r.left; }
inline std::int32_t RectHeight(const BrnRect& r) { return r.bottom - r.top; }
inline bool RectEquals(const BrnRect& a, const BrnRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PointSet(BrnPoint* p, std::int32_t x, std::int32_t y)
{
    p->x = x;
    p->y = y;
}
