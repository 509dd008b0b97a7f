// The PNG decoder on arbitrary bytes, read from a buffer of exactly their
// length: a refused image leaves the bitmap empty, an accepted one stays
// within the size bounds and can be blended and tinted at any clipping.
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CBrnBmp bmp;
    if (!bmp.LoadPNGFromMemory(data, size)) {
        if (!bmp.IsEmpty() || bmp.GetWidth() != 0 || bmp.GetHeight() != 0)
            __builtin_trap();
        return 0;
    }
    if (bmp.GetWidth() <= 0 || bmp.GetHeight() <= 0 || bmp.GetWidth() > CBrnBmp::kMaxPngSide ||
        bmp.GetHeight() > CBrnBmp::kMaxPngSide ||
        static_cast<std::int64_t>(bmp.GetWidth()) * bmp.GetHeight() > CBrnBmp::kMaxPngPixels)
        __builtin_trap();
    CBrnOffscreenContext ctx(24, 24);
    ctx.DrawBitmap(-5, -3, bmp.GetWidth(), bmp.GetHeight(), &bmp, 0, 0);
    ctx.DrawBitmapAlpha(3, 2, 40, 40, &bmp, 0.5f, bmp.GetWidth() - 7, -1);
    CBrnBmp tinted;
    if (tinted.Create(8, 8))
        tinted.CopyTinted(0x80FF40C0u, &bmp, bmp.GetWidth() - 4, bmp.GetHeight() - 4);
    ctx.DrawCellText(0, 0, "\x01\x7f\x80", 3, &bmp, 0, 0);
    return 0;
}
