#include "CBrnBmp.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "SystemServices.h"

namespace {

// RT_BITMAP by its number, in the form both resource look-ups understand.
const char kBitmapResourceType[] = "#2";
// Files larger than this are not PNG images of ours.
constexpr std::uint64_t kMaxPngFileSize = 64u << 20;

bool SizeAllowed(std::int64_t width, std::int64_t height, std::int64_t maxSide, std::int64_t maxPixels)
{
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide && width * height <= maxPixels;
}

std::uint32_t ReadLE32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// ---- PNG decoding ----------------------------------------------------------
// libpng reports errors by longjmp: everything between setjmp and libpng's
// return lives in plain C data, so no C++ object is ever skipped.

struct PngSource {
    const unsigned char* data;
    std::size_t size;
    std::size_t position;
};

struct PngImage {
    std::uint32_t* pixels = nullptr;
    png_bytep* rows = nullptr;
    int width = 0;
    int height = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (source == nullptr || count > source->size - source->position)
        png_error(png, "the PNG data ends early");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

void FreeImage(PngImage* image)
{
    std::free(image->rows);
    image->rows = nullptr;
    delete[] image->pixels;
    image->pixels = nullptr;
}

// Every chunk that the header reading meets (those before the first image
// data) must lie within the data. The decoder sizes its buffer for an
// ancillary chunk from the length the chunk claims, whatever its limits say,
// so a 100-byte file claiming a 2 GB palette would cost 2 GB before it
// failed for want of data.
bool HeaderChunksFit(const unsigned char* data, std::size_t size)
{
    std::size_t pos = 8;
    while (pos + 8 <= size) {
        const std::uint32_t length = static_cast<std::uint32_t>(data[pos]) << 24 | static_cast<std::uint32_t>(data[pos + 1]) << 16 |
                                     static_cast<std::uint32_t>(data[pos + 2]) << 8 | data[pos + 3];
        if (length > size - pos - 8 || size - pos - 8 - length < 4)
            return false;
        if (std::memcmp(data + pos + 4, "IDAT", 4) == 0 || std::memcmp(data + pos + 4, "IEND", 4) == 0)
            return true;
        pos += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

bool DecodePng(const unsigned char* data, std::size_t size, PngImage* image)
{
    if (!HeaderChunksFit(data, size))
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source{data, size, 0};
    if (setjmp(png_jmpbuf(png))) {
        FreeImage(image);
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_user_limits(png, CBrnBmp::kMaxPngSide, CBrnBmp::kMaxPngSide);
    png_set_chunk_cache_max(png, 256);
    png_set_chunk_malloc_max(png, 8u << 20);
    png_set_read_fn(png, &source, ReadFromMemory);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    if (!SizeAllowed(width, height, CBrnBmp::kMaxPngSide, CBrnBmp::kMaxPngPixels))
        png_error(png, "the image is too large");

    // Every image arrives as 8-bit blue, green, red, alpha.
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand(png);
    if (depth > 8)
        png_set_strip_16(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if ((colourType & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "unexpected row layout");

    const std::size_t count = static_cast<std::size_t>(width) * height;
    image->pixels = new (std::nothrow) std::uint32_t[count];
    image->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (image->pixels == nullptr || image->rows == nullptr)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        image->rows[y] = reinterpret_cast<png_bytep>(image->pixels + static_cast<std::size_t>(y) * width);
    png_read_image(png, image->rows);

    std::free(image->rows);
    image->rows = nullptr;
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

CBrnBmp::CBrnBmp() = default;

CBrnBmp::~CBrnBmp() { Release(); }

void CBrnBmp::Release()
{
    pixels_.reset();
    width_ = 0;
    height_ = 0;
    lockCount_.store(0);
}

bool CBrnBmp::Create(int width, int height)
{
    Release();
    if (!SizeAllowed(width, height, kMaxSide, kMaxPixels))
        return false;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    std::unique_ptr<std::uint32_t[]> pixels(new (std::nothrow) std::uint32_t[count]);
    if (!pixels)
        return false;
    std::memset(pixels.get(), 0, count * sizeof(std::uint32_t));
    Adopt(std::move(pixels), width, height);
    return true;
}

bool CBrnBmp::Resize(int width, int height)
{
    Release();
    return Create(width, height);
}

void CBrnBmp::Adopt(std::unique_ptr<std::uint32_t[]> pixels, int width, int height)
{
    pixels_ = std::move(pixels);
    width_ = width;
    height_ = height;
    lockCount_.store(0);
}

std::uint32_t* CBrnBmp::LockBits()
{
    if (!pixels_)
        return nullptr;
    lockCount_.fetch_add(1);
    return pixels_.get();
}

void CBrnBmp::UnlockBits()
{
    int count = lockCount_.load();
    while (count > 0 && !lockCount_.compare_exchange_weak(count, count - 1)) {
    }
}

ARGB CBrnBmp::GetPixel(int x, int y) const
{
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    return Row(y)[x];
}

void CBrnBmp::SetPixel(int x, int y, ARGB colour)
{
    if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    Row(y)[x] = colour;
}

bool CBrnBmp::LoadPNGFromMemory(const unsigned char* data, std::size_t size)
{
    Release();
    if (data == nullptr || size == 0) {
        Trace("CBrnBmp::LoadPNGFromMemory() - no data");
        return false;
    }
    PngImage image;
    if (!DecodePng(data, size, &image)) {
        Trace("CBrnBmp::LoadPNGFromMemory() - the data is not a PNG image we can read");
        return false;
    }
    Adopt(std::unique_ptr<std::uint32_t[]>(image.pixels), image.width, image.height);
    return true;
}

bool CBrnBmp::LoadPNG(const char* name)
{
    Release();
    ResourceData resource{};
    if (name == nullptr || !LoadNamedResourceData("PNG", name, &resource)) {
        Trace("CBrnBmp::LoadPNG() - no such resource");
        return false;
    }
    const unsigned char* data = static_cast<const unsigned char*>(LockResourceData(resource));
    if (data == nullptr || resource.size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        Trace("CBrnBmp::LoadPNG() - not a PNG resource");
        return false;
    }
    return LoadPNGFromMemory(data, resource.size);
}

bool CBrnBmp::LoadPNGFromFile(const char* path, void* buffer, std::size_t bufferSize)
{
    Release();
    std::uint64_t size = 0;
    if (path == nullptr || !QueryFileSize(path, &size) || size == 0 || size > kMaxPngFileSize) {
        Trace("CBrnBmp::LoadPNGFromFile() - no usable file size");
        return false;
    }
    const std::size_t length = static_cast<std::size_t>(size);
    std::unique_ptr<unsigned char[]> own;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    if (bytes == nullptr || bufferSize < length) {
        own.reset(new (std::nothrow) unsigned char[length]);
        if (!own) {
            Trace("CBrnBmp::LoadPNGFromFile() - out of memory");
            return false;
        }
        bytes = own.get();
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        Trace("CBrnBmp::LoadPNGFromFile() - cannot open the file");
        return false;
    }
    const std::size_t got = std::fread(bytes, 1, length, file);
    std::fclose(file);
    if (got != length) {
        Trace("CBrnBmp::LoadPNGFromFile() - the file is shorter than its size");
        return false;
    }
    return LoadPNGFromMemory(bytes, length);
}

bool CBrnBmp::LoadBMP(const char* name)
{
    Release();
    ResourceData resource{};
    if (name == nullptr || !LoadNamedResourceData(kBitmapResourceType, name, &resource))
        return false;
    const unsigned char* data = static_cast<const unsigned char*>(LockResourceData(resource));
    const std::size_t size = resource.size;
    if (data == nullptr || size < 40)
        return false;
    const std::uint32_t headerSize = ReadLE32(data);
    const std::int32_t width = static_cast<std::int32_t>(ReadLE32(data + 4));
    const std::int32_t height = static_cast<std::int32_t>(ReadLE32(data + 8));
    const unsigned bitCount = static_cast<unsigned>(data[14]) | static_cast<unsigned>(data[15]) << 8;
    const std::uint32_t compression = ReadLE32(data + 16);
    const std::uint32_t coloursUsed = ReadLE32(data + 32);
    if (headerSize < 40 || headerSize > size || !Create(width, height))
        return false;

    const std::uint64_t w = static_cast<std::uint64_t>(width);
    std::uint64_t entries = 0, stride = 0;
    if (bitCount == 8 && compression == 0) {
        entries = coloursUsed == 0 ? 256 : coloursUsed;
        stride = (w + 3) & ~std::uint64_t{3};
    } else if (bitCount == 24 && compression == 0 && coloursUsed == 0) {
        stride = (3 * w + 3) & ~std::uint64_t{3};
    } else if (bitCount == 32 && compression == 0 && coloursUsed == 0) {
        stride = 4 * w;
    } else {
        return true;  // a form we do not read: the bitmap stays as created
    }
    const std::uint64_t start = headerSize + 4 * entries;
    if (entries > 256 || start > size || stride * static_cast<std::uint64_t>(height) > size - start) {
        Release();
        return false;
    }
    const unsigned char* palette = data + headerSize;
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = data + start + stride * static_cast<std::uint64_t>(height - 1 - y);
        std::uint32_t* dst = Row(y);
        for (int x = 0; x < width; ++x) {
            if (bitCount == 8) {
                const unsigned index = src[x];
                if (index >= entries) {
                    dst[x] = 0xFF000000u;
                    continue;
                }
                const unsigned char* e = palette + 4 * index;
                dst[x] = 0xFF000000u | static_cast<std::uint32_t>(e[2]) << 16 | static_cast<std::uint32_t>(e[1]) << 8 | e[0];
            } else if (bitCount == 24) {
                const unsigned char* p = src + 3 * x;
                dst[x] = 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
            } else {
                dst[x] = ReadLE32(src + 4 * x);
            }
        }
    }
    return true;
}

void CBrnBmp::CopyTinted(ARGB colour, const CBrnBmp* source, int sx, int sy)
{
    if (!pixels_)
        return;
    const std::uint32_t tb = colour & 0xFF, tg = colour >> 8 & 0xFF, tr = colour >> 16 & 0xFF, ta = colour >> 24;
    for (int y = 0; y < height_; ++y) {
        std::uint32_t* dst = Row(y);
        const std::int64_t syy = static_cast<std::int64_t>(sy) + y;
        const bool rowInside = source != nullptr && !source->IsEmpty() && syy >= 0 && syy < source->height_;
        for (int x = 0; x < width_; ++x) {
            const std::int64_t sxx = static_cast<std::int64_t>(sx) + x;
            if (!rowInside || sxx < 0 || sxx >= source->width_) {
                dst[x] = 0;
                continue;
            }
            const std::uint32_t s = source->Row(static_cast<int>(syy))[sxx];
            const std::uint32_t b = (s & 0xFF) * tb >> 8;
            const std::uint32_t g = (s >> 8 & 0xFF) * tg >> 8;
            const std::uint32_t r = (s >> 16 & 0xFF) * tr >> 8;
            const std::uint32_t a = (s >> 24) * ta >> 8;
            dst[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
}
