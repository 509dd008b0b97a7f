#include "CBrnOffscreenContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "SystemServices.h"

namespace {

struct Blit {
    int x, y, w, h, sx, sy;
};

// Clips a bitmap operation to both bitmaps: negative positions move the other
// side along, and whatever reaches past either bitmap is cut, never wrapped.
bool ClipBlit(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::int64_t sx, std::int64_t sy,
              const CBrnBmp& dst, const CBrnBmp& src, Blit* out)
{
    if (x < 0) {
        w += x;
        sx -= x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        sy -= y;
        y = 0;
    }
    if (sx < 0) {
        w += sx;
        x -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        y -= sy;
        sy = 0;
    }
    if (x + w > dst.GetWidth())
        w = dst.GetWidth() - x;
    if (sx + w > src.GetWidth())
        w = src.GetWidth() - sx;
    if (y + h > dst.GetHeight())
        h = dst.GetHeight() - y;
    if (sy + h > src.GetHeight())
        h = src.GetHeight() - sy;
    if (w <= 0 || h <= 0)
        return false;
    *out = {static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h), static_cast<int>(sx),
            static_cast<int>(sy)};
    return true;
}

// The integer source-over blend of the layers: channels widened to 16 bits as
// c * 256 + 255; a transparent source is blended too.
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t s, std::uint32_t sa)
{
    const std::uint32_t a = sa * 256 + 255;
    const std::uint32_t inv = 0xFFFFu - a;
    const std::uint32_t b = (((s & 0xFF) * 256 + 255) * a + ((d & 0xFF) * 256 + 255) * inv) >> 24;
    const std::uint32_t g = (((s >> 8 & 0xFF) * 256 + 255) * a + ((d >> 8 & 0xFF) * 256 + 255) * inv) >> 24;
    const std::uint32_t r = (((s >> 16 & 0xFF) * 256 + 255) * a + ((d >> 16 & 0xFF) * 256 + 255) * inv) >> 24;
    const std::uint32_t alpha = std::min<std::uint32_t>(255, (d >> 24) + sa + 1);
    return alpha << 24 | r << 16 | g << 8 | b;
}

// Source alpha scaled by the opacity and truncated, in single precision.
inline std::uint32_t ScaledAlpha(std::uint32_t sa, float opacity)
{
    const float v = static_cast<float>(sa) * opacity;
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<std::uint32_t>(v);
}

}  // namespace

CBrnOffscreenContext::CBrnOffscreenContext(int width, int height)
{
    if (!bitmap_.Create(width, height)) {
        ShowMessageBoxNoOwner("Failed to create offscreen bitmap.", "BRN Error", 0, 0);
        return;
    }
    SetTarget(&bitmap_, true);
    ownsBitmap_ = true;
}

CBrnOffscreenContext::~CBrnOffscreenContext()
{
    if (ownsBitmap_)
        bitmap_.Release();
}

bool CBrnOffscreenContext::Resize(int width, int height)
{
    if (!bitmap_.Resize(width, height)) {
        Trace("Failed to resize.");
        return false;
    }
    SetTarget(&bitmap_, true);
    ownsBitmap_ = true;
    return true;
}

void CBrnOffscreenContext::Win32CopyBmp(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy)
{
    Blit b;
    if (bmp == nullptr || bmp->IsEmpty() || bitmap_.IsEmpty() || !ClipBlit(x, y, w, h, sx, sy, bitmap_, *bmp, &b))
        return;
    for (int j = 0; j < b.h; ++j) {
        std::uint32_t* dst = bitmap_.Row(b.y + j) + b.x;
        const std::uint32_t* src = bmp->Row(b.sy + j) + b.sx;
        for (int i = 0; i < b.w; ++i) {
            const std::uint32_t s = src[i];
            const std::uint32_t sa = s >> 24;
            // An opaque source comes out exactly as it is.
            dst[i] = sa == 255 ? s : BlendPixel(dst[i], s, sa);
        }
    }
}

void CBrnOffscreenContext::Win32CopyBmpAlpha(int x, int y, int w, int h, const CBrnBmp* bmp, float opacity, int sx,
                                             int sy)
{
    Blit b;
    if (bmp == nullptr || bmp->IsEmpty() || bitmap_.IsEmpty() || !ClipBlit(x, y, w, h, sx, sy, bitmap_, *bmp, &b))
        return;
    for (int j = 0; j < b.h; ++j) {
        std::uint32_t* dst = bitmap_.Row(b.y + j) + b.x;
        const std::uint32_t* src = bmp->Row(b.sy + j) + b.sx;
        for (int i = 0; i < b.w; ++i) {
            const std::uint32_t sa = ScaledAlpha(src[i] >> 24, opacity);
            dst[i] = BlendPixel(dst[i], src[i], sa);
        }
    }
}

void CBrnOffscreenContext::LightenBitmap(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy)
{
    Blit b;
    if (bmp == nullptr || bmp->IsEmpty() || bitmap_.IsEmpty() || !ClipBlit(x, y, w, h, sx, sy, bitmap_, *bmp, &b))
        return;
    for (int j = 0; j < b.h; ++j) {
        std::uint32_t* dst = bitmap_.Row(b.y + j) + b.x;
        const std::uint32_t* src = bmp->Row(b.sy + j) + b.sx;
        for (int i = 0; i < b.w; ++i) {
            const std::uint32_t s = src[i];
            if ((s >> 24) == 0)
                continue;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8)
                out |= std::max(s >> shift & 0xFF, dst[i] >> shift & 0xFF) << shift;
            dst[i] = out;
        }
    }
}

void CBrnOffscreenContext::ClearRect(float x, float y, float w, float h)
{
    if (bitmap_.IsEmpty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h))
        return;
    // Whole pixels, clipped in double precision so that no size overflows.
    double ix = std::trunc(static_cast<double>(x)), iy = std::trunc(static_cast<double>(y));
    double iw = std::trunc(static_cast<double>(w)), ih = std::trunc(static_cast<double>(h));
    if (ix < 0.0) {
        iw += ix;
        ix = 0.0;
    }
    if (iy < 0.0) {
        ih += iy;
        iy = 0.0;
    }
    iw = std::min(iw, bitmap_.GetWidth() - ix);
    ih = std::min(ih, bitmap_.GetHeight() - iy);
    if (!(iw >= 1.0) || !(ih >= 1.0))
        return;
    const int left = static_cast<int>(ix), top = static_cast<int>(iy);
    const int width = static_cast<int>(iw), height = static_cast<int>(ih);
    for (int row = top; row < top + height; ++row)
        std::memset(bitmap_.Row(row) + left, 0, static_cast<std::size_t>(width) * 4);
}

void CBrnOffscreenContext::ScrollRect(const BrnRect& rect, int dx, int dy)
{
    if (bitmap_.IsEmpty())
        return;
    const std::int64_t width = bitmap_.GetWidth(), height = bitmap_.GetHeight();
    std::int64_t left = std::max<std::int64_t>(0, rect.left), top = std::max<std::int64_t>(0, rect.top);
    std::int64_t right = std::min<std::int64_t>(width, rect.right);
    std::int64_t bottom = std::min<std::int64_t>(height, rect.bottom);
    // Shorten the source where its destination would leave the bitmap.
    left = std::max<std::int64_t>(left, -static_cast<std::int64_t>(dx));
    right = std::min<std::int64_t>(right, width - dx);
    top = std::max<std::int64_t>(top, -static_cast<std::int64_t>(dy));
    bottom = std::min<std::int64_t>(bottom, height - dy);
    if (right <= left || bottom <= top)
        return;
    const std::size_t bytes = static_cast<std::size_t>(right - left) * 4;
    auto moveRow = [&](std::int64_t row) {
        std::memmove(bitmap_.Row(static_cast<int>(row + dy)) + left + dx, bitmap_.Row(static_cast<int>(row)) + left,
                     bytes);
    };
    if (dy < 0) {
        for (std::int64_t row = top; row < bottom; ++row)
            moveRow(row);
    } else {
        for (std::int64_t row = bottom - 1; row >= top; --row)
            moveRow(row);
    }
}

void CBrnOffscreenContext::DrawTo(CBrnDrawContext* target, int x, int y, int w, int h, int sx, int sy)
{
    if (target != nullptr)
        target->DrawBitmap(x, y, w, h, &bitmap_, sx, sy);
}

void CBrnOffscreenContext::DrawAllTo(CBrnDrawContext* target)
{
    DrawTo(target, 0, 0, bitmap_.GetWidth(), bitmap_.GetHeight(), 0, 0);
}
