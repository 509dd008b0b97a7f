// The GUI's only image type: a 32-bit ARGB bitmap in plain memory (alpha in
// bits 24-31, then red, green, blue; in memory blue, green, red, alpha), rows
// top to bottom. Filled from PNG data (the library's "PNG" resources, memory
// or a file), from a BMP resource, or created empty as a drawing target.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

using ARGB = std::uint32_t;

class CBrnBmp {
public:
    // Largest bitmap Create makes, per side and in pixels.
    static constexpr int kMaxSide = 16384;
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;
    // Largest image a PNG may claim (a side, and in pixels); anything larger is
    // refused before decoding. Tall strips of frames need the long side.
    static constexpr int kMaxPngSide = 8192;
    static constexpr std::int64_t kMaxPngPixels = std::int64_t{4096} * 1024;

    CBrnBmp();
    CBrnBmp(const CBrnBmp&) = delete;
    CBrnBmp& operator=(const CBrnBmp&) = delete;
    virtual ~CBrnBmp();

    // A new bitmap of that size, every pixel 0x00000000; false (and empty) when
    // a side is not positive or the size is beyond the bounds above.
    virtual bool Create(int width, int height);
    // A BMP resource of the library by name (uncompressed 8, 24 or 32 bits).
    virtual bool LoadBMP(const char* name);
    // A "PNG" resource of the library by name.
    virtual bool LoadPNG(const char* name);
    // Decodes PNG data of `size` bytes; never reads past them.
    virtual bool LoadPNGFromMemory(const unsigned char* data, std::size_t size);
    // Reads a PNG file, into the caller's buffer when it is given and large enough.
    virtual bool LoadPNGFromFile(const char* path, void* buffer, std::size_t bufferSize);
    virtual void Release();

    bool Resize(int width, int height);

    // Pixels stay where they are while the bitmap lives: a lock only counts.
    // Null (and no count) for an empty bitmap.
    std::uint32_t* LockBits();
    void UnlockBits();
    int GetLockCount() const { return lockCount_.load(); }

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    // Bytes from one row to the next.
    int GetStride() const { return width_ * 4; }
    bool IsEmpty() const { return pixels_ == nullptr; }

    // Direct pixel rows for the drawing code (null when empty).
    std::uint32_t* Row(int y) { return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_); }
    const std::uint32_t* Row(int y) const
    {
        return pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }
    // Checked single-pixel access: 0 outside, writes outside are ignored.
    ARGB GetPixel(int x, int y) const;
    void SetPixel(int x, int y, ARGB colour);

    // Fills this bitmap with a tinted copy of the same-sized rectangle of
    // source at (sx, sy): each channel scaled by the colour's channel / 256.
    // Pixels whose source lies outside the source bitmap become 0.
    void CopyTinted(ARGB colour, const CBrnBmp* source, int sx, int sy);

private:
    // Takes over a decoded image (used by the loaders).
    void Adopt(std::unique_ptr<std::uint32_t[]> pixels, int width, int height);

    int width_ = 0;
    int height_ = 0;
    std::atomic<int> lockCount_{0};
    std::unique_ptr<std::uint32_t[]> pixels_;
};
