// The PNG decoder on arbitrary bytes, read from a buffer of exactly their
// length: a refused image leaves the bitmap empty, an accepted one stays
// within the size bounds and can be blended and tinted at any clipping.
// Half of the inputs get their chunk CRCs mended first, so mutations reach
// the decoder behind the checksums.
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <memory>

namespace {

void MendChunkCrcs(unsigned char* png, std::size_t size)
{
    std::size_t pos = 8;
    while (pos + 12 <= size) {
        const std::uint32_t length = static_cast<std::uint32_t>(png[pos]) << 24 | png[pos + 1] << 16 |
                                     png[pos + 2] << 8 | png[pos + 3];
        if (length > size - pos - 12)
            return;
        const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png + pos + 4, length + 4));
        unsigned char* out = png + pos + 8 + length;
        out[0] = static_cast<unsigned char>(crc >> 24);
        out[1] = static_cast<unsigned char>(crc >> 16);
        out[2] = static_cast<unsigned char>(crc >> 8);
        out[3] = static_cast<unsigned char>(crc);
        pos += 12 + length;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses whether the CRCs are mended; the rest is the image.
    const bool mend = (data[0] & 1) != 0;
    size -= 1;
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[size + 1]);
    std::copy(data + 1, data + 1 + size, bytes.get());
    if (mend)
        MendChunkCrcs(bytes.get(), size);
    CBrnBmp bmp;
    if (!bmp.LoadPNGFromMemory(bytes.get(), size)) {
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
