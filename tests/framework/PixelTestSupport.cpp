#include "PixelTestSupport.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "TestPaths.h"
#include "framework/CBrnPngWriter.h"
#include "framework/platform/Platform.h"

namespace pixeltest {
namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}
void NoFlush(png_structp) {}
void Quiet(png_structp, png_const_charp) {}

bool EncodeInto(const RawPng& image, png_bytep* rows, std::vector<unsigned char>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, Quiet);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, WriteToVector, NoFlush);
    png_set_IHDR(png, info, image.width, image.height, image.bitDepth, image.colourType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    if (image.colourType == PNG_COLOR_TYPE_PALETTE) {
        const int n = static_cast<int>(image.paletteRgb.size() / 3);
        for (int i = 0; i < n; ++i)
            palette[i] = {image.paletteRgb[3 * i], image.paletteRgb[3 * i + 1], image.paletteRgb[3 * i + 2]};
        png_set_PLTE(png, info, palette, n);
        if (!image.paletteAlpha.empty())
            png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()), nullptr);
    } else if (image.grayOrRgbKey) {
        png_color_16 key{};
        key.gray = static_cast<png_uint_16>(image.keyGray);
        key.red = static_cast<png_uint_16>(image.keyRed);
        key.green = static_cast<png_uint_16>(image.keyGreen);
        key.blue = static_cast<png_uint_16>(image.keyBlue);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string SourceGoldenPath(const std::string& name)
{
    std::string p = testpaths::kSourceDir;
    for (const char* part : {"tests", "framework", "golden"})
        p = JoinPath(p, part);
    return JoinPath(p, name + ".png");
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name)
{
    return folder + platform::PathSeparator() + name;
}

std::string FailureFolder()
{
    const std::string folder = JoinPath(testpaths::kBinaryDir, "pixel-failures");
    platform::MakeDirectory(folder.c_str());
    return folder;
}

std::vector<unsigned char> EncodePng(const RawPng& image)
{
    const int channels = image.colourType == 0 || image.colourType == 3 ? 1
                         : image.colourType == 4                      ? 2
                         : image.colourType == 2                      ? 3
                                                                     : 4;
    const std::size_t rowBytes = (static_cast<std::size_t>(image.width) * channels * image.bitDepth + 7) / 8;
    std::vector<png_bytep> rows(image.height);
    std::vector<unsigned char> copy = image.rows;
    copy.resize(rowBytes * image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = copy.data() + rowBytes * y;
    std::vector<unsigned char> out;
    if (!EncodeInto(image, rows.data(), &out))
        out.clear();
    return out;
}

void AppendChunk(std::vector<unsigned char>* out, const char type[4], const std::vector<unsigned char>& data)
{
    const std::uint32_t length = static_cast<std::uint32_t>(data.size());
    for (int s = 24; s >= 0; s -= 8)
        out->push_back(static_cast<unsigned char>(length >> s));
    std::vector<unsigned char> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out->insert(out->end(), body.begin(), body.end());
    const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
    for (int s = 24; s >= 0; s -= 8)
        out->push_back(static_cast<unsigned char>(crc >> s));
}

namespace {
std::uint32_t BlendWithAlpha(std::uint32_t dst, std::uint32_t src, std::uint32_t sa)
{
    const std::uint32_t a16 = sa * 256 + 255;
    const std::uint32_t inv = 65535 - a16;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t s16 = (src >> shift & 255) * 256 + 255;
        const std::uint32_t d16 = (dst >> shift & 255) * 256 + 255;
        out |= ((s16 * a16 + d16 * inv) >> 24) << shift;
    }
    const std::uint32_t da16 = (dst >> 24) * 256 + 255;
    std::uint32_t alpha = (da16 + a16) >> 8;
    if (alpha > 255)
        alpha = 255;
    return out | alpha << 24;
}
}  // namespace

std::uint32_t ExpectedBlend(std::uint32_t dst, std::uint32_t src) { return BlendWithAlpha(dst, src, src >> 24); }

std::uint32_t ExpectedBlendAlpha(std::uint32_t dst, std::uint32_t src, float opacity)
{
    const float scaled = static_cast<float>(src >> 24) * opacity;
    return BlendWithAlpha(dst, src, static_cast<std::uint32_t>(scaled));
}

bool GlyphBit(int code, int x, int y) { return ((code * 7 + x * 3 + y * 5) & 3) == 0 || (code > 0 && x == y % 4); }

void MakeCellFont(CBrnBmp* font, int cellWidth, int cellHeight, std::uint32_t ink)
{
    font->Create(cellWidth, cellHeight * 128);
    for (int code = 0; code < 128; ++code)
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x)
                font->SetPixel(x, code * cellHeight + y, GlyphBit(code, x, y) ? ink : 0u);
}

bool MatchesGolden(const CBrnBmp& actual, const std::string& name, std::string* message)
{
    const std::string golden = SourceGoldenPath(name);
    const char* update = std::getenv("CALDERAPHON_UPDATE_GOLDEN");
    if (update != nullptr && std::strcmp(update, "1") == 0) {
        if (!CBrnPngWriter::Save(actual, golden.c_str())) {
            *message = "could not write " + golden;
            return false;
        }
        return true;
    }
    CBrnBmp expected;
    std::ostringstream why;
    bool same = expected.LoadPNGFromFile(golden.c_str(), nullptr, 0);
    if (!same) {
        why << "no readable golden image " << golden;
    } else if (expected.GetWidth() != actual.GetWidth() || expected.GetHeight() != actual.GetHeight()) {
        same = false;
        why << "size " << actual.GetWidth() << "x" << actual.GetHeight() << ", golden " << expected.GetWidth() << "x"
            << expected.GetHeight();
    } else {
        CBrnBmp diff;
        diff.Create(actual.GetWidth(), actual.GetHeight());
        int differing = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < actual.GetHeight(); ++y) {
            for (int x = 0; x < actual.GetWidth(); ++x) {
                const bool differs = actual.GetPixel(x, y) != expected.GetPixel(x, y);
                diff.SetPixel(x, y, differs ? 0xFFFF0000u : 0xFF000000u);
                if (differs && differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        if (differing != 0) {
            same = false;
            why << differing << " pixels differ, the first at (" << firstX << ", " << firstY << "): actual 0x" << std::hex
                << actual.GetPixel(firstX, firstY) << ", golden 0x" << expected.GetPixel(firstX, firstY) << std::dec;
            CBrnPngWriter::Save(diff, JoinPath(FailureFolder(), name + ".diff.png").c_str());
            CBrnPngWriter::Save(expected, JoinPath(FailureFolder(), name + ".expected.png").c_str());
        }
    }
    if (!same) {
        const std::string actualPath = JoinPath(FailureFolder(), name + ".actual.png");
        CBrnPngWriter::Save(actual, actualPath.c_str());
        why << "; actual image written to " << actualPath;
        *message = why.str();
    }
    return same;
}

}  // namespace pixeltest
