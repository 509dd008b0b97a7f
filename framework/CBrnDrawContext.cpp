#include "CBrnDrawContext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace {

// Degrees per radian as the drawing code has always rounded it.
constexpr float kDegreesPerRadian = 57.2957763671875f;
constexpr float kFullTurn = 6.2831855f;

// Rectangle overloads pass (left, top, right - left, bottom - top).
int Span(std::int32_t from, std::int32_t to)
{
    const std::int64_t d = static_cast<std::int64_t>(to) - from;
    return static_cast<int>(std::clamp<std::int64_t>(d, INT_MIN, INT_MAX));
}

}  // namespace

CBrnDrawContext::CBrnDrawContext(CBrnBmp* target) { SetTarget(target, false); }

CBrnDrawContext::~CBrnDrawContext() = default;

void CBrnDrawContext::SetTarget(CBrnBmp* target, bool offscreen)
{
    target_ = target;
    offscreen_ = offscreen;
}

void CBrnDrawContext::SetPenColor(ARGB colour)
{
    penColour_ = colour;
    penDrawColour_ = colour;
}

void CBrnDrawContext::SetPenWidth(float width) { penWidth_ = width; }

void CBrnDrawContext::SetFillColor(ARGB colour)
{
    fillColour_ = colour;
    brushColour_ = colour;
}

void CBrnDrawContext::MoveTo(int x, int y) { MoveTo(static_cast<float>(x), static_cast<float>(y)); }

void CBrnDrawContext::MoveTo(float x, float y)
{
    currentX_ = x;
    currentY_ = y;
}

void CBrnDrawContext::LineTo(int x, int y) { LineTo(static_cast<float>(x), static_cast<float>(y)); }

void CBrnDrawContext::LineTo(float x, float y)
{
    const double x0 = currentX_, y0 = currentY_, x1 = x, y1 = y;
    MoveTo(x, y);
    if (target_ == nullptr || target_->IsEmpty() || !std::isfinite(penWidth_))
        return;
    // A pen of width 0 or less draws one pixel wide; caps are flat.
    const double half = (penWidth_ > 0.0f ? penWidth_ : 1.0f) * 0.5;
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (!(length > 0.0) || !std::isfinite(length))
        return;
    const double nx = -dy / length * half, ny = dx / length * half;
    const double quad[8] = {x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny};
    rasterizer_.Begin(target_->GetWidth(), target_->GetHeight());
    rasterizer_.AddPolygon(quad, 4);
    rasterizer_.Render(target_, penDrawColour_, VectorPaint());
}

void CBrnDrawContext::EraseRect(const BrnRect& rect)
{
    EraseRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
              static_cast<float>(Span(rect.left, rect.right)), static_cast<float>(Span(rect.top, rect.bottom)));
}

void CBrnDrawContext::EraseRect(int x, int y, int w, int h)
{
    EraseRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void CBrnDrawContext::EraseRect(float x, float y, float w, float h) { ClearRect(x, y, w, h); }

void CBrnDrawContext::FillRect(const BrnRect& rect)
{
    FillRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
             static_cast<float>(Span(rect.left, rect.right)), static_cast<float>(Span(rect.top, rect.bottom)));
}

void CBrnDrawContext::FillRect(int x, int y, int w, int h)
{
    FillRectDirect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void CBrnDrawContext::FillRect(float x, float y, float w, float h)
{
    if (target_ == nullptr)
        return;
    const double left = static_cast<double>(x) - 0.5, top = static_cast<double>(y) - 0.5;
    CBrnRasterizer::FillRect(target_, left, top, left + w, top + h, brushColour_, VectorPaint());
}

void CBrnDrawContext::FillRectDirect(float x, float y, float w, float h)
{
    if (target_ == nullptr)
        return;
    const double left = static_cast<double>(x) - 0.5, top = static_cast<double>(y) - 0.5;
    CBrnRasterizer::FillRect(target_, left, top, left + w, top + h, brushColour_, VectorPaint());
}

void CBrnDrawContext::DrawRect(const BrnRect& rect)
{
    DrawRect(static_cast<float>(rect.left), static_cast<float>(rect.top),
             static_cast<float>(Span(rect.left, rect.right)), static_cast<float>(Span(rect.top, rect.bottom)));
}

void CBrnDrawContext::DrawRect(int x, int y, int w, int h)
{
    DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
}

void CBrnDrawContext::DrawRect(float x, float y, float w, float h)
{
    if (target_ == nullptr || !std::isfinite(penWidth_))
        return;
    // The outline of (x, y, w - 1, h - 1) lies on the rectangle's outermost pixels.
    const double rw = static_cast<double>(w) - 1.0, rh = static_cast<double>(h) - 1.0;
    if (!(rw >= 0.0) || !(rh >= 0.0))
        return;
    const double half = (penWidth_ > 0.0f ? penWidth_ : 1.0f) * 0.5;
    const double outer[4] = {x - half, y - half, x + rw + half, y + rh + half};
    const double inner[4] = {x + half, y + half, x + rw - half, y + rh - half};
    CBrnRasterizer::FrameRect(target_, outer, inner, penDrawColour_, VectorPaint());
}

void CBrnDrawContext::FillCircle(float cx, float cy, float r) { FillPie(cx, cy, r, 0.0f, kFullTurn, false); }

void CBrnDrawContext::DrawCircle(float cx, float cy, float r) { DrawArc(cx, cy, r, 0.0f, kFullTurn, false); }

namespace {

// Start and sweep in degrees of the start-to-end forms.
void StartEndDegrees(float start, float end, bool clockwise, double* startDeg, double* sweepDeg)
{
    const float s = start * kDegreesPerRadian;
    float sweep = end * kDegreesPerRadian - s;
    if (!clockwise)
        sweep = -sweep;
    *startDeg = s;
    *sweepDeg = sweep;
}

// Start and sweep in degrees of the sweep forms: the start is mirrored and
// brought into [0, 360).
bool SweepDegrees(float start, float sweep, double* startDeg, double* sweepDeg)
{
    float s = 360.0f - start * kDegreesPerRadian;
    if (!std::isfinite(s))
        return false;
    s = std::fmod(s, 360.0f);
    if (s < 0.0f)
        s += 360.0f;
    if (s >= 360.0f)
        s -= 360.0f;
    *startDeg = s;
    *sweepDeg = sweep * kDegreesPerRadian;
    return true;
}

// Centre and radius of the circle inscribed in the square (cx - r, cy - r) of
// side 2r + 1, shifted by half a pixel up and left for the sweep forms.
bool CircleOf(float cx, float cy, float r, bool shifted, double* ex, double* ey, double* radius)
{
    float left = cx - r, top = cy - r;
    if (shifted) {
        left -= 0.5f;
        top -= 0.5f;
    }
    const float side = 2.0f * r + 1.0f;
    if (!(side > 0.0f) || !std::isfinite(side) || !std::isfinite(left) || !std::isfinite(top))
        return false;
    *radius = side * 0.5;
    *ex = left + *radius;
    *ey = top + *radius;
    return true;
}

}  // namespace

void CBrnDrawContext::Pie(float cx, float cy, float r, double startDeg, double sweepDeg, bool shifted, ARGB colour,
                          CBrnRasterizer::Paint paint)
{
    double ex, ey, radius;
    if (target_ == nullptr || target_->IsEmpty() || !std::isfinite(startDeg) || !std::isfinite(sweepDeg) ||
        sweepDeg == 0.0 || !CircleOf(cx, cy, r, shifted, &ex, &ey, &radius))
        return;
    std::vector<double> xy;
    if (std::fabs(sweepDeg) < 360.0) {
        xy.push_back(ex);
        xy.push_back(ey);
    }
    CBrnRasterizer::AppendArc(&xy, ex, ey, radius, startDeg, sweepDeg);
    rasterizer_.Begin(target_->GetWidth(), target_->GetHeight());
    rasterizer_.AddPolygon(xy.data(), static_cast<int>(xy.size() / 2));
    rasterizer_.Render(target_, colour, paint);
}

void CBrnDrawContext::Arc(float cx, float cy, float r, double startDeg, double sweepDeg, bool shifted)
{
    double ex, ey, radius;
    if (target_ == nullptr || target_->IsEmpty() || !std::isfinite(startDeg) || !std::isfinite(sweepDeg) ||
        sweepDeg == 0.0 || !std::isfinite(penWidth_) || !CircleOf(cx, cy, r, shifted, &ex, &ey, &radius))
        return;
    const double half = (penWidth_ > 0.0f ? penWidth_ : 1.0f) * 0.5;
    const double outer = radius + half, inner = radius - half;
    rasterizer_.Begin(target_->GetWidth(), target_->GetHeight());
    std::vector<double> xy;
    CBrnRasterizer::AppendArc(&xy, ex, ey, outer, startDeg, sweepDeg);
    const bool full = std::fabs(sweepDeg) >= 360.0;
    if (full) {
        // A ring: the outer circle one way, the inner the other.
        rasterizer_.AddPolygon(xy.data(), static_cast<int>(xy.size() / 2));
        xy.clear();
        if (inner > 0.0) {
            CBrnRasterizer::AppendArc(&xy, ex, ey, inner, startDeg + sweepDeg, -sweepDeg);
            rasterizer_.AddPolygon(xy.data(), static_cast<int>(xy.size() / 2));
        }
    } else {
        // A band with flat ends: out along the outer edge, back along the inner one.
        if (inner > 0.0) {
            CBrnRasterizer::AppendArc(&xy, ex, ey, inner, startDeg + sweepDeg, -sweepDeg);
        } else {
            xy.push_back(ex);
            xy.push_back(ey);
        }
        rasterizer_.AddPolygon(xy.data(), static_cast<int>(xy.size() / 2));
    }
    rasterizer_.Render(target_, penDrawColour_, VectorPaint());
}

void CBrnDrawContext::FillPieSweep(float cx, float cy, float r, float start, float sweep)
{
    double s, w;
    if (SweepDegrees(start, sweep, &s, &w))
        Pie(cx, cy, r, s, w, true, brushColour_, VectorPaint());
}

void CBrnDrawContext::FillPie(float cx, float cy, float r, float start, float end, bool clockwise)
{
    double s, w;
    StartEndDegrees(start, end, clockwise, &s, &w);
    Pie(cx, cy, r, s, w, false, brushColour_, VectorPaint());
}

void CBrnDrawContext::DrawArcSweep(float cx, float cy, float r, float start, float sweep)
{
    double s, w;
    if (SweepDegrees(start, sweep, &s, &w))
        Arc(cx, cy, r, s, w, true);
}

void CBrnDrawContext::DrawArc(float cx, float cy, float r, float start, float end, bool clockwise)
{
    double s, w;
    StartEndDegrees(start, end, clockwise, &s, &w);
    Arc(cx, cy, r, s, w, false);
}

void CBrnDrawContext::ClearPieSweep(float cx, float cy, float r, float start, float sweep)
{
    double s, w;
    if (SweepDegrees(start, sweep, &s, &w))
        Pie(cx, cy, r, s, w, true, 0, CBrnRasterizer::Paint::kClear);
}

void CBrnDrawContext::ClearPie(float cx, float cy, float r, float start, float end, bool clockwise)
{
    double s, w;
    StartEndDegrees(start, end, clockwise, &s, &w);
    Pie(cx, cy, r, s, w, false, 0, CBrnRasterizer::Paint::kClear);
}

void CBrnDrawContext::DrawBitmap(const BrnRect& rect, const CBrnBmp* bmp, int sx, int sy)
{
    DrawBitmap(rect.left, rect.top, Span(rect.left, rect.right), Span(rect.top, rect.bottom), bmp, sx, sy);
}

void CBrnDrawContext::DrawBitmap(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy)
{
    Win32CopyBmp(x, y, w, h, bmp, sx, sy);
}

void CBrnDrawContext::DrawBitmapAlpha(const BrnRect& rect, const CBrnBmp* bmp, float opacity, int sx, int sy)
{
    DrawBitmapAlpha(rect.left, rect.top, Span(rect.left, rect.right), Span(rect.top, rect.bottom), bmp, opacity, sx,
                    sy);
}

void CBrnDrawContext::DrawBitmapAlpha(int x, int y, int w, int h, const CBrnBmp* bmp, float opacity, int sx, int sy)
{
    Win32CopyBmpAlpha(x, y, w, h, bmp, opacity, sx, sy);
}

void CBrnDrawContext::LightenBitmap(int, int, int, int, const CBrnBmp*, int, int) {}

void CBrnDrawContext::ClearRect(float x, float y, float w, float h)
{
    // The screen has no transparency: erased pixels are opaque white.
    if (target_ == nullptr || target_->IsEmpty())
        return;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return;
    // Whole pixels (x, y) to (x + w, y + h), clipped in double precision.
    const double ix = std::trunc(static_cast<double>(x)), iy = std::trunc(static_cast<double>(y));
    const double x0 = std::max(0.0, ix), y0 = std::max(0.0, iy);
    const double x1 = std::min<double>(target_->GetWidth(), ix + std::trunc(static_cast<double>(w)));
    const double y1 = std::min<double>(target_->GetHeight(), iy + std::trunc(static_cast<double>(h)));
    if (!(x1 > x0) || !(y1 > y0))
        return;
    for (int row = static_cast<int>(y0); row < static_cast<int>(y1); ++row) {
        std::uint32_t* p = target_->Row(row);
        for (int col = static_cast<int>(x0); col < static_cast<int>(x1); ++col)
            p[col] = 0xFFFFFFFFu;
    }
}

void CBrnDrawContext::Win32CopyBmp(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy)
{
    // The screen copy: the part of (sx, sy, w, h) inside the bitmap, without
    // alpha, and black where the rectangle lies left of or above the bitmap.
    if (target_ == nullptr || target_->IsEmpty() || bmp == nullptr || bmp->IsEmpty() || w <= 0 || h <= 0)
        return;
    const std::int64_t cw = std::min<std::int64_t>(w, static_cast<std::int64_t>(bmp->GetWidth()) - sx);
    const std::int64_t ch = std::min<std::int64_t>(h, static_cast<std::int64_t>(bmp->GetHeight()) - sy);
    const std::int64_t i0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(x));
    const std::int64_t i1 = std::min<std::int64_t>(cw, static_cast<std::int64_t>(target_->GetWidth()) - x);
    const std::int64_t j0 = std::max<std::int64_t>(0, -static_cast<std::int64_t>(y));
    const std::int64_t j1 = std::min<std::int64_t>(ch, static_cast<std::int64_t>(target_->GetHeight()) - y);
    for (std::int64_t j = j0; j < j1; ++j) {
        std::uint32_t* dst = target_->Row(static_cast<int>(y + j));
        const std::int64_t srcY = sy + j;
        const bool rowInside = srcY >= 0 && srcY < bmp->GetHeight();
        for (std::int64_t i = i0; i < i1; ++i) {
            const std::int64_t srcX = sx + i;
            std::uint32_t pixel = 0;
            if (rowInside && srcX >= 0 && srcX < bmp->GetWidth())
                pixel = bmp->Row(static_cast<int>(srcY))[srcX];
            dst[x + i] = pixel | 0xFF000000u;
        }
    }
}

void CBrnDrawContext::Win32CopyBmpAlpha(int x, int y, int w, int h, const CBrnBmp* bmp, float, int sx, int sy)
{
    Win32CopyBmp(x, y, w, h, bmp, sx, sy);
}

void CBrnDrawContext::DrawCellText(int x, int y, const char* text, int length, const CBrnBmp* font, int cellWidth,
                                   int cellHeight)
{
    if (text == nullptr || font == nullptr || font->IsEmpty() || length <= 0)
        return;
    if (cellWidth == 0)
        cellWidth = font->GetWidth();
    if (cellHeight == 0)
        cellHeight = font->GetHeight() / 128;
    if (cellWidth <= 0 || cellHeight <= 0)
        return;
    std::int64_t penX = x;
    for (int i = 0; i < length && text[i] != '\0'; ++i) {
        if (penX > INT_MAX)
            break;
        const int code = static_cast<unsigned char>(text[i]);
        // Codes of 128 and above have no glyph; they only take their cell.
        if (code < 128) {
            const std::int64_t sourceY = static_cast<std::int64_t>(cellHeight) * code;
            if (sourceY <= INT_MAX)
                DrawBitmap(static_cast<int>(penX), y, cellWidth, cellHeight, font, 0, static_cast<int>(sourceY));
        }
        penX += cellWidth;
    }
}

void CBrnDrawContext::DrawFontText(int x, int y, const char* text, int maxWidth, const BitmapFontRecord* font,
                                   ARGB colour)
{
    if (text == nullptr || font == nullptr || font->bitmap.IsEmpty() || font->height <= 0)
        return;
    CBrnBmp glyph;
    if (!glyph.Create(font->bitmap.GetWidth(), font->height))
        return;
    std::int64_t penX = x;
    std::int64_t remaining = maxWidth;
    for (const char* p = text; *p != '\0'; ++p) {
        const int code = static_cast<unsigned char>(*p);
        if (code >= 128)
            continue;
        if (penX < INT_MIN || penX > INT_MAX)
            break;
        glyph.CopyTinted(colour, &font->bitmap, 0, static_cast<int>(std::min<std::int64_t>(
                                                       INT_MAX, static_cast<std::int64_t>(font->height) * code)));
        const std::int64_t w = std::min<std::int64_t>(remaining, font->width[code]);
        if (w > 0)
            DrawBitmap(static_cast<int>(penX), y, static_cast<int>(w), font->height, &glyph, 0, 0);
        penX += font->advance[code];
        remaining -= font->advance[code];
        if (remaining < 1)
            break;
    }
}

int GetBitmapTextWidth(const BitmapFontRecord* font, const char* text)
{
    if (font == nullptr || text == nullptr)
        return 0;
    std::int64_t width = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        const int code = static_cast<unsigned char>(*p);
        if (code < 128)
            width += font->advance[code];
    }
    return static_cast<int>(std::clamp<std::int64_t>(width, INT_MIN, INT_MAX));
}
