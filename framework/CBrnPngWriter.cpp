#include "CBrnPngWriter.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

struct PngSink {
    std::vector<unsigned char>* bytes;
    bool failed;
};

void WriteToSink(png_structp png, png_bytep data, png_size_t count)
{
    PngSink* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    bool ok = false;
    try {
        sink->bytes->insert(sink->bytes->end(), data, data + count);
        ok = true;
    } catch (...) {
    }
    if (!ok) {
        sink->failed = true;
        png_error(png, "out of memory");
    }
}

void FlushSink(png_structp) {}
void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp: nothing between setjmp and its return owns
// C++ resources (the sink's vector belongs to the caller).
bool EncodeRows(png_bytep* rows, int width, int height, PngSink* sink)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, WriteToSink, FlushSink);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Pixels are stored blue, green, red, alpha.
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return !sink->failed;
}

}  // namespace

bool CBrnPngWriter::Encode(const CBrnBmp& bitmap, std::vector<unsigned char>* out)
{
    if (out == nullptr || bitmap.IsEmpty())
        return false;
    const int height = bitmap.GetHeight();
    std::vector<png_bytep> rows;
    std::vector<unsigned char> bytes;
    try {
        rows.resize(static_cast<std::size_t>(height));
        bytes.reserve(static_cast<std::size_t>(bitmap.GetWidth()) * height + 1024);
    } catch (...) {
        return false;
    }
    for (int y = 0; y < height; ++y)
        rows[y] = reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(bitmap.Row(y)));
    PngSink sink{&bytes, false};
    if (!EncodeRows(rows.data(), bitmap.GetWidth(), height, &sink))
        return false;
    out->swap(bytes);
    return true;
}

bool CBrnPngWriter::Save(const CBrnBmp& bitmap, const char* path)
{
    std::vector<unsigned char> bytes;
    if (path == nullptr || !Encode(bitmap, &bytes))
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}
