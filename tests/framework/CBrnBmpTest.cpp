#include "framework/CBrnBmp.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "PixelTestSupport.h"

using pixeltest::RawPng;

namespace {

std::vector<std::uint32_t> Pixels(const CBrnBmp& bmp)
{
    std::vector<std::uint32_t> out;
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x)
            out.push_back(bmp.GetPixel(x, y));
    return out;
}

// A 5 x 4 RGBA image whose every pixel differs.
RawPng SmallRgba(bool interlaced)
{
    RawPng png;
    png.width = 5;
    png.height = 4;
    png.colourType = 6;
    png.interlaced = interlaced;
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x)
            png.rows.insert(png.rows.end(), {static_cast<unsigned char>(10 * x), static_cast<unsigned char>(40 * y),
                                             static_cast<unsigned char>(x + y), static_cast<unsigned char>(255 - 9 * x * y)});
    return png;
}

std::uint32_t SmallRgbaPixel(int x, int y)
{
    return static_cast<std::uint32_t>(255 - 9 * x * y) << 24 | static_cast<std::uint32_t>(10 * x) << 16 |
           static_cast<std::uint32_t>(40 * y) << 8 | static_cast<std::uint32_t>(x + y);
}

struct FormCase {
    const char* name;
    RawPng png;
    std::vector<std::uint32_t> expected;  // row by row
};

std::vector<FormCase> Forms()
{
    std::vector<FormCase> cases;
    {
        RawPng p;
        p.width = 2;
        p.colourType = 2;
        p.rows = {10, 20, 30, 200, 100, 50};
        cases.push_back({"RGB without alpha is opaque", p, {0xFF0A141Eu, 0xFFC86432u}});
    }
    {
        RawPng p;
        p.width = 1;
        p.colourType = 6;
        p.rows = {1, 2, 3, 4};
        cases.push_back({"RGBA keeps its alpha", p, {0x04010203u}});
    }
    {
        RawPng p;
        p.width = 4;
        p.colourType = 3;
        p.paletteRgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 8, 7};
        p.paletteAlpha = {0, 128};
        p.rows = {0, 1, 2, 3};
        cases.push_back({"palette with tRNS gets per-pixel alpha", p, {0x00FF0000u, 0x8000FF00u, 0xFF0000FFu, 0xFF090807u}});
    }
    {
        RawPng p;
        p.width = 3;
        p.colourType = 3;
        p.bitDepth = 4;
        p.paletteRgb = {1, 2, 3, 4, 5, 6};
        p.rows = {0x10, 0x10};  // indices 1, 0, 1
        cases.push_back({"4-bit palette without tRNS is opaque", p, {0xFF040506u, 0xFF010203u, 0xFF040506u}});
    }
    {
        RawPng p;
        p.width = 3;
        p.colourType = 0;
        p.bitDepth = 1;
        p.rows = {0xA0};  // 1, 0, 1
        cases.push_back({"1-bit gray widens to 8 bits", p, {0xFFFFFFFFu, 0xFF000000u, 0xFFFFFFFFu}});
    }
    {
        RawPng p;
        p.width = 2;
        p.colourType = 0;
        p.rows = {7, 200};
        p.grayOrRgbKey = true;
        p.keyGray = 7;
        cases.push_back({"gray with a tRNS key", p, {0x00070707u, 0xFFC8C8C8u}});
    }
    {
        RawPng p;
        p.width = 1;
        p.colourType = 4;
        p.rows = {100, 50};
        cases.push_back({"gray with alpha", p, {0x32646464u}});
    }
    {
        RawPng p;
        p.width = 1;
        p.colourType = 2;
        p.bitDepth = 16;
        p.rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
        cases.push_back({"16-bit RGB keeps the high bytes", p, {0xFF12569Au}});
    }
    {
        RawPng p;
        p.width = 1;
        p.colourType = 6;
        p.bitDepth = 16;
        p.rows = {0xFE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x80, 0xFF};
        cases.push_back({"16-bit RGBA keeps the high bytes", p, {0x80FE0204u}});
    }
    {
        RawPng p;
        p.width = 2;
        p.colourType = 2;
        p.rows = {1, 2, 3, 4, 5, 6};
        p.grayOrRgbKey = true;
        p.keyRed = 4;
        p.keyGreen = 5;
        p.keyBlue = 6;
        cases.push_back({"RGB with a tRNS key", p, {0xFF010203u, 0x00040506u}});
    }
    for (bool interlaced : {false, true}) {
        std::vector<std::uint32_t> expected;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                expected.push_back(SmallRgbaPixel(x, y));
        cases.push_back({interlaced ? "interlaced RGBA" : "plain RGBA", SmallRgba(interlaced), expected});
    }
    return cases;
}

TEST(CBrnBmp, EveryPngFormArrivesAsArgb)
{
    for (const FormCase& c : Forms()) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> data = pixeltest::EncodePng(c.png);
        ASSERT_FALSE(data.empty());
        CBrnBmp bmp;
        ASSERT_TRUE(bmp.LoadPNGFromMemory(data.data(), data.size()));
        EXPECT_EQ(bmp.GetWidth(), c.png.width);
        EXPECT_EQ(bmp.GetHeight(), c.png.height);
        EXPECT_EQ(bmp.GetStride(), 4 * c.png.width);
        EXPECT_EQ(Pixels(bmp), c.expected);
    }
}

// The signature, then an IHDR of the given size (RGBA, 8 bits).
std::vector<unsigned char> HeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<unsigned char> ihdr;
    for (std::uint32_t v : {width, height})
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(static_cast<unsigned char>(v >> s));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    pixeltest::AppendChunk(&out, "IHDR", ihdr);
    return out;
}

// End of the last IDAT chunk, CRC included.
std::size_t EndOfImageData(const std::vector<unsigned char>& png)
{
    std::size_t pos = 8, end = 0;
    while (pos + 12 <= png.size()) {
        const std::size_t length = static_cast<std::size_t>(png[pos]) << 24 | png[pos + 1] << 16 | png[pos + 2] << 8 |
                                   png[pos + 3];
        if (std::string(png.begin() + pos + 4, png.begin() + pos + 8) == "IDAT")
            end = pos + 12 + length;
        pos += 12 + length;
    }
    return end;
}

TEST(CBrnBmp, BadPngDataIsRefusedAndLeavesTheBitmapEmpty)
{
    const std::vector<unsigned char> good = pixeltest::EncodePng(SmallRgba(false));
    const std::size_t imageEnd = EndOfImageData(good);
    ASSERT_GT(imageEnd, 50u);

    std::vector<std::pair<std::string, std::vector<unsigned char>>> bad;
    // Every cut before the image data is complete; each is copied into a buffer of
    // exactly its length, so a read past the end shows under the address sanitizer.
    for (std::size_t n = 0; n < imageEnd; ++n)
        bad.push_back({"cut at " + std::to_string(n), std::vector<unsigned char>(good.begin(), good.begin() + n)});
    std::vector<unsigned char> crc = good;
    crc[imageEnd - 6] ^= 0x55;  // inside the compressed data: the chunk's CRC no longer matches
    bad.push_back({"corrupt image data", crc});
    std::vector<unsigned char> signature = good;
    signature[1] = 'Q';
    bad.push_back({"wrong signature", signature});
    bad.push_back({"IHDR of 100000 x 100000", HeaderOnly(100000, 100000)});
    bad.push_back({"wider than the bound", HeaderOnly(CBrnBmp::kMaxPngSide + 1, 1)});
    bad.push_back({"more pixels than the bound", HeaderOnly(CBrnBmp::kMaxPngSide, CBrnBmp::kMaxPngPixels / CBrnBmp::kMaxPngSide + 1)});
    bad.push_back({"zero width", HeaderOnly(0, 5)});
    bad.push_back({"not a PNG", std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}});
    bad.push_back({"zeros", std::vector<unsigned char>(64, 0)});
    // A palette chunk before the image data that claims 1.9 GB of a short file:
    // refused before any buffer is sized from it.
    std::vector<unsigned char> claim(good.begin(), good.begin() + 33);
    claim.insert(claim.end(), {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 'p', 'a', 'l', 0});
    claim.insert(claim.end(), good.begin() + 33, good.end());
    bad.push_back({"a chunk longer than the data", claim});

    for (const auto& [name, bytes] : bad) {
        SCOPED_TRACE(name);
        CBrnBmp bmp;
        ASSERT_TRUE(bmp.LoadPNGFromMemory(good.data(), good.size()));
        std::unique_ptr<unsigned char[]> exact(new unsigned char[bytes.size() + (bytes.empty() ? 1 : 0)]);
        std::copy(bytes.begin(), bytes.end(), exact.get());
        EXPECT_FALSE(bmp.LoadPNGFromMemory(exact.get(), bytes.size()));
        EXPECT_TRUE(bmp.IsEmpty());
        EXPECT_EQ(bmp.GetWidth(), 0);
        EXPECT_EQ(bmp.GetHeight(), 0);
        EXPECT_EQ(bmp.LockBits(), nullptr);
    }
    CBrnBmp bmp;
    EXPECT_FALSE(bmp.LoadPNGFromMemory(nullptr, 100));
}

TEST(CBrnBmp, PngsAtTheSizeBoundsLoad)
{
    // A tall strip of frames, the longest side, and the most pixels.
    struct Case {
        int w, h;
    };
    for (const Case& c : {Case{17, 8192}, Case{CBrnBmp::kMaxPngSide, 1}, Case{2048, 2048}}) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h);
        RawPng png;
        png.width = c.w;
        png.height = c.h;
        png.colourType = 6;
        png.rows.assign(static_cast<std::size_t>(c.w) * c.h * 4, 0);
        png.rows[png.rows.size() - 4] = 0x11;  // the last pixel: red 0x11, transparent
        const std::vector<unsigned char> data = pixeltest::EncodePng(png);
        CBrnBmp bmp;
        ASSERT_TRUE(bmp.LoadPNGFromMemory(data.data(), data.size()));
        EXPECT_EQ(bmp.GetWidth(), c.w);
        EXPECT_EQ(bmp.GetHeight(), c.h);
        EXPECT_EQ(bmp.GetPixel(c.w - 1, c.h - 1), 0x00110000u);
    }
}

TEST(CBrnBmp, PngResourcesAreFoundByNameWhateverTheCase)
{
    static const std::vector<unsigned char> art = pixeltest::EncodePng(SmallRgba(false));
    static const unsigned char notPng[] = "this is no image";
    static const platform::EmbeddedResource table[] = {
        {"PNG", 0, art.data(), art.size(), "TestPanelArt"},
        {"PNG", 0, notPng, sizeof notPng, "TestNotAnImage"},
        {"PNG", 0, art.data(), 7, "TestShortArt"},
    };
    static const bool registered = (platform::RegisterEmbeddedResources(table, 3), true);
    ASSERT_TRUE(registered);

    for (const char* name : {"TestPanelArt", "TESTPANELART", "testpanelart"}) {
        SCOPED_TRACE(name);
        CBrnBmp bmp;
        ASSERT_TRUE(bmp.LoadPNG(name));
        EXPECT_EQ(bmp.GetWidth(), 5);
        EXPECT_EQ(bmp.GetPixel(4, 3), SmallRgbaPixel(4, 3));
    }
    for (const char* name : {"TestMissingArt", "TestNotAnImage", "TestShortArt", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(name ? name : "(null)");
        CBrnBmp bmp;
        ASSERT_TRUE(bmp.Create(3, 3));
        EXPECT_FALSE(bmp.LoadPNG(name));
        EXPECT_TRUE(bmp.IsEmpty());
    }
}

std::string TempFile(const char* name)
{
    const char* base = std::getenv("TMPDIR");
#ifdef _WIN32
    if (base == nullptr)
        base = std::getenv("TEMP");
#endif
    return pixeltest::JoinPath(base ? base : ".", name);
}

TEST(CBrnBmp, PngFilesLoadThroughAnyBuffer)
{
    const std::vector<unsigned char> data = pixeltest::EncodePng(SmallRgba(true));
    const std::string path = TempFile("calderaphon-bmp-test.png");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);

    std::vector<unsigned char> small(10), large(data.size() + 100);
    struct BufferCase {
        void* buffer;
        std::size_t size;
    };
    for (const BufferCase& c : {BufferCase{nullptr, 0}, BufferCase{small.data(), small.size()},
                                BufferCase{large.data(), large.size()}}) {
        CBrnBmp bmp;
        ASSERT_TRUE(bmp.LoadPNGFromFile(path.c_str(), c.buffer, c.size));
        EXPECT_EQ(bmp.GetPixel(2, 1), SmallRgbaPixel(2, 1));
    }

    // A file cut short, a missing file and a folder are refused.
    f = std::fopen(path.c_str(), "wb");
    std::fwrite(data.data(), 1, data.size() / 2, f);
    std::fclose(f);
    CBrnBmp bmp;
    EXPECT_FALSE(bmp.LoadPNGFromFile(path.c_str(), nullptr, 0));
    std::remove(path.c_str());
    EXPECT_FALSE(bmp.LoadPNGFromFile(path.c_str(), nullptr, 0));
    EXPECT_FALSE(bmp.LoadPNGFromFile(TempFile("").c_str(), nullptr, 0));
    EXPECT_FALSE(bmp.LoadPNGFromFile(nullptr, nullptr, 0));
    EXPECT_TRUE(bmp.IsEmpty());
}

// A BMP resource as the resource compiler stores it: BITMAPINFOHEADER, palette, rows bottom-up.
std::vector<unsigned char> BmpResource(int width, int height, int bits, std::uint32_t coloursUsed,
                                       const std::vector<unsigned char>& palette, const std::vector<unsigned char>& rows,
                                       std::uint32_t compression = 0)
{
    std::vector<unsigned char> out(40, 0);
    auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(0, 40);
    put32(4, static_cast<std::uint32_t>(width));
    put32(8, static_cast<std::uint32_t>(height));
    out[12] = 1;
    out[14] = static_cast<unsigned char>(bits);
    put32(16, compression);
    put32(32, coloursUsed);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

TEST(CBrnBmp, BmpResourcesOfEightTwentyFourAndThirtyTwoBits)
{
    // 24 bits, 2 x 2: rows padded to 8 bytes, bottom row first.
    static const std::vector<unsigned char> b24 =
        BmpResource(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, /* top: */ 7, 8, 9, 10, 11, 12, 0, 0});
    static const std::vector<unsigned char> b32 = BmpResource(1, 2, 32, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8});
    std::vector<unsigned char> palette(4 * 256, 0);
    palette[4 * 3 + 0] = 30;
    palette[4 * 3 + 1] = 20;
    palette[4 * 3 + 2] = 10;
    static const std::vector<unsigned char> b8 = BmpResource(3, 1, 8, 0, palette, {3, 0, 3, 0});
    static const std::vector<unsigned char> b8used = BmpResource(1, 1, 8, 2, {0, 0, 0, 0, 9, 8, 7, 0}, {1, 0, 0, 0});
    static const std::vector<unsigned char> cut = BmpResource(4, 4, 24, 0, {}, {1, 2, 3});
    static const std::vector<unsigned char> rle = BmpResource(2, 1, 8, 0, palette, {0, 0, 0, 0}, 1);
    static const platform::EmbeddedResource table[] = {
        {"#2", 0, b24.data(), b24.size(), "TestBmp24"},     {"#2", 0, b32.data(), b32.size(), "TestBmp32"},
        {"#2", 0, b8.data(), b8.size(), "TestBmp8"},        {"#2", 0, b8used.data(), b8used.size(), "TestBmp8Used"},
        {"#2", 0, cut.data(), cut.size(), "TestBmpCut"},    {"#2", 0, rle.data(), rle.size(), "TestBmpRle"},
    };
    static const bool registered = (platform::RegisterEmbeddedResources(table, 6), true);
    ASSERT_TRUE(registered);

    struct Case {
        const char* name;
        bool loads;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {"TestBmp24", true, {0xFF090807u, 0xFF0C0B0Au, 0xFF030201u, 0xFF060504u}},
        {"TestBmp32", true, {0x08070605u, 0x04030201u}},
        {"TestBmp8", true, {0xFF0A141Eu, 0xFF000000u, 0xFF0A141Eu}},
        {"TestBmp8Used", true, {0xFF070809u}},
        {"TestBmpCut", false, {}},
        {"TestBmpRle", true, {0u, 0u}},  // a form we do not read stays as created
        {"TestBmpMissing", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBrnBmp bmp;
        EXPECT_EQ(bmp.LoadBMP(c.name), c.loads);
        EXPECT_EQ(Pixels(bmp), c.expected);
    }
}

TEST(CBrnBmp, CreateRefusesSizesOutsideItsBounds)
{
    struct Case {
        int w, h;
        bool ok;
    };
    const Case cases[] = {{1, 1, true},   {792, 452, true},    {0, 5, false},      {5, 0, false},
                          {-1, 5, false}, {16385, 1, false},   {8192, 8193, false}, {-2147483647 - 1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        CBrnBmp bmp;
        EXPECT_EQ(bmp.Create(c.w, c.h), c.ok);
        EXPECT_EQ(bmp.GetWidth(), c.ok ? c.w : 0);
        if (c.ok) {
            EXPECT_EQ(bmp.GetPixel(c.w - 1, c.h - 1), 0u);
        }
    }
}

TEST(CBrnBmp, LocksNestAndUnlockingNeverGoesBelowZero)
{
    CBrnBmp bmp;
    EXPECT_EQ(bmp.LockBits(), nullptr);
    EXPECT_EQ(bmp.GetLockCount(), 0);
    ASSERT_TRUE(bmp.Create(6, 5));
    std::uint32_t* first = bmp.LockBits();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bmp.LockBits(), first);
    bmp.UnlockBits();
    EXPECT_EQ(bmp.GetLockCount(), 1);
    first[6 * 4 + 5] = 0x12345678;  // rows are a stride apart
    EXPECT_EQ(bmp.GetPixel(5, 4), 0x12345678u);
    bmp.UnlockBits();
    EXPECT_EQ(bmp.GetLockCount(), 0);
    bmp.UnlockBits();
    EXPECT_EQ(bmp.GetLockCount(), 0);
}

TEST(CBrnBmp, ConcurrentDrawsFromOneSharedBitmapAgree)
{
    // Shared panel bitmaps are drawn from several threads at once; locking one
    // only counts, and every thread gets the same pixels.
    CBrnBmp shared;
    ASSERT_TRUE(shared.Create(32, 16));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            shared.SetPixel(x, y, static_cast<std::uint32_t>(x * 8) << 24 | static_cast<std::uint32_t>(y * 16 + x));
    std::vector<std::vector<std::uint32_t>> results(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&shared, &results, t] {
            CBrnBmp tinted;
            tinted.Create(32, 16);
            for (int i = 0; i < 200; ++i) {
                shared.LockBits();
                tinted.CopyTinted(0xFFFFFFFFu, &shared, 0, 0);
                shared.UnlockBits();
            }
            results[t] = Pixels(tinted);
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(shared.GetLockCount(), 0);
    for (int t = 1; t < 4; ++t)
        EXPECT_EQ(results[t], results[0]);
}

TEST(CBrnBmp, CopyTintedScalesEachChannelAndClipsItsSource)
{
    CBrnBmp source;
    ASSERT_TRUE(source.Create(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source.SetPixel(x, y, 0xFFFFFFFFu - static_cast<std::uint32_t>(x * 0x01010101 + y * 0x10101010));
    struct Case {
        ARGB tint;
        int sx, sy;
    };
    const Case cases[] = {{0x80FF0000u, 0, 0}, {0xFFFFFFFFu, 1, 1}, {0x40102030u, -1, -2}, {0xFFFFFFFFu, 3, 2},
                          {0xFFFFFFFFu, 100, 0}, {0xFFFFFFFFu, -2147483647 - 1, 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy));
        CBrnBmp out;
        ASSERT_TRUE(out.Create(2, 2));
        out.CopyTinted(c.tint, &source, c.sx, c.sy);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                const std::int64_t sx = static_cast<std::int64_t>(c.sx) + x, sy = static_cast<std::int64_t>(c.sy) + y;
                std::uint32_t expected = 0;
                if (sx >= 0 && sx < 4 && sy >= 0 && sy < 3) {
                    const std::uint32_t s = source.GetPixel(static_cast<int>(sx), static_cast<int>(sy));
                    for (int shift = 0; shift < 32; shift += 8)
                        expected |= ((s >> shift & 255) * (c.tint >> shift & 255) >> 8) << shift;
                }
                EXPECT_EQ(out.GetPixel(x, y), expected) << x << "," << y;
            }
        }
    }
    // The tint of the documented case: red kept at 255/256, green and blue gone, alpha halved.
    CBrnBmp white, out;
    ASSERT_TRUE(white.Create(1, 1));
    white.SetPixel(0, 0, 0xFFFFFFFFu);
    ASSERT_TRUE(out.Create(1, 1));
    out.CopyTinted(0x80FF0000u, &white, 0, 0);
    EXPECT_EQ(out.GetPixel(0, 0), 0x7FFE0000u);
    out.CopyTinted(0xFFFFFFFFu, nullptr, 0, 0);
    EXPECT_EQ(out.GetPixel(0, 0), 0u);
}

}  // namespace
