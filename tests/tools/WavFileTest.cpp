#include "CWavReader.h"
#include "CWavWriter.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string TempPath(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(testpaths::kBinaryDir) / "tools-test-output";
    std::filesystem::create_directories(dir);
    return (dir / ("wav-" + name)).string();
}

Bytes ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WavWriter, HeaderBytesAreExact)
{
    const Bytes expected = {
        'R', 'I', 'F', 'F', 74, 0, 0, 0,       // 50 header bytes after this field + 24 data bytes
        'W', 'A', 'V', 'E',
        'f', 'm', 't', ' ', 18, 0, 0, 0,
        3, 0,                                   // IEEE float
        2, 0,                                   // channels
        0x44, 0xAC, 0, 0,                       // 44100 Hz
        0x20, 0x62, 0x05, 0,                    // 352800 bytes per second
        8, 0,                                   // block align
        32, 0,                                  // bits per sample
        0, 0,                                   // extension size
        'f', 'a', 'c', 't', 4, 0, 0, 0, 3, 0, 0, 0,
        'd', 'a', 't', 'a', 24, 0, 0, 0,
    };
    EXPECT_EQ(CWavWriter::Header(2, 44100, 3), expected);
    EXPECT_EQ(expected.size(), CWavWriter::kHeaderSize);

    const std::string path = TempPath("header.wav");
    std::string error;
    ASSERT_TRUE(CWavWriter::WriteFile(path, {{1.0f, 0.0f, -0.5f}, {0.25f, -1.0f, 2.0f}}, 44100, &error)) << error;
    const Bytes file = ReadBytes(path);
    ASSERT_EQ(file.size(), expected.size() + 24);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), file.begin()));
    // Interleaved little-endian floats: 1.0f then 0.25f.
    const Bytes firstFrame = {0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x80, 0x3E};
    EXPECT_TRUE(std::equal(firstFrame.begin(), firstFrame.end(), file.begin() + 58));
}

TEST(WavWriter, RoundTripKeepsEveryBit)
{
    const float specials[] = {0.0f, -0.0f, 1e-42f, -1.0f, 3.4e38f, std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::quiet_NaN(), 0.123456789f};
    std::vector<std::vector<float>> channels(3);
    for (std::size_t i = 0; i < 1000; ++i) {
        channels[0].push_back(specials[i % std::size(specials)]);
        channels[1].push_back(std::sin(static_cast<float>(i) * 0.01f));
        channels[2].push_back(static_cast<float>(i));
    }
    const std::string path = TempPath("roundtrip.wav");
    std::string error;
    ASSERT_TRUE(CWavWriter::WriteFile(path, channels, 96000, &error)) << error;

    CWavReader reader;
    ASSERT_TRUE(reader.ReadFile(path, &error)) << error;
    EXPECT_EQ(reader.Channels(), 3);
    EXPECT_EQ(reader.SampleRate(), 96000u);
    ASSERT_EQ(reader.Frames(), 1000u);
    for (int c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < 1000; ++i)
            ASSERT_EQ(std::bit_cast<std::uint32_t>(reader.Sample(c, i)),
                      std::bit_cast<std::uint32_t>(channels[static_cast<std::size_t>(c)][i]))
                << "channel " << c << " frame " << i;
}

TEST(WavWriter, StreamedBlocksMatchOneWrite)
{
    std::vector<float> left(777), right(777);
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(i);
        right[i] = -static_cast<float>(i);
    }
    const std::string path = TempPath("streamed.wav");
    std::string error;
    CWavWriter writer;
    ASSERT_TRUE(writer.Open(path, 2, 22050, &error)) << error;
    for (std::size_t start = 0; start < left.size(); start += 100) {
        const float* blocks[] = {left.data() + start, right.data() + start};
        ASSERT_TRUE(writer.WritePlanar(blocks, std::min<std::size_t>(100, left.size() - start), &error)) << error;
    }
    ASSERT_TRUE(writer.Close(&error)) << error;
    EXPECT_EQ(ReadBytes(path), [&] {
        const std::string whole = TempPath("whole.wav");
        std::string e;
        EXPECT_TRUE(CWavWriter::WriteFile(whole, {left, right}, 22050, &e)) << e;
        return ReadBytes(whole);
    }());
}

TEST(WavWriter, UnfinishedWriteLeavesTheOldFile)
{
    const std::string path = TempPath("keep.wav");
    std::string error;
    ASSERT_TRUE(CWavWriter::WriteFile(path, {{0.5f}}, 44100, &error)) << error;
    const Bytes before = ReadBytes(path);
    {
        CWavWriter writer;
        ASSERT_TRUE(writer.Open(path, 1, 44100, &error)) << error;
        const float samples[] = {1.0f, 2.0f};
        const float* channels[] = {samples};
        ASSERT_TRUE(writer.WritePlanar(channels, 2, &error));
    }  // destroyed without Close
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST(WavWriter, RefusesImpossibleFiles)
{
    std::string error;
    CWavWriter writer;
    EXPECT_FALSE(writer.Open(TempPath("none.wav"), 0, 44100, &error));
    EXPECT_FALSE(writer.Open(TempPath("none.wav"), 2, 0, &error));
    EXPECT_FALSE(writer.Open(TempPath("no-such-dir/x.wav"), 2, 44100, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(CWavWriter::WriteFile(TempPath("ragged.wav"), {{1.0f, 2.0f}, {1.0f}}, 44100, &error));
}

Bytes FloatWav(int channels, const Bytes& data, std::uint16_t tag = 3, std::uint16_t bits = 32)
{
    Bytes file = CWavWriter::Header(channels, 8000, 0);
    file[20] = static_cast<std::uint8_t>(tag);
    file[34] = static_cast<std::uint8_t>(bits);
    file.resize(file.size() - 4);
    const auto n = static_cast<std::uint32_t>(data.size());
    file.insert(file.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8), 0, 0});
    file.insert(file.end(), data.begin(), data.end());
    const auto riff = static_cast<std::uint32_t>(file.size() - 8);
    file[4] = static_cast<std::uint8_t>(riff);
    file[5] = static_cast<std::uint8_t>(riff >> 8);
    return file;
}

TEST(WavReader, SkipsUnknownChunksWithPadding)
{
    Bytes file = CWavWriter::Header(1, 8000, 1);
    const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, one pad byte
    file.insert(file.begin() + 12, list.begin(), list.end());
    file.insert(file.end(), {0x00, 0x00, 0x40, 0x40});  // 3.0f
    file[4] = static_cast<std::uint8_t>(file.size() - 8);
    CWavReader reader;
    std::string error;
    ASSERT_TRUE(reader.Parse(file.data(), file.size(), &error)) << error;
    ASSERT_EQ(reader.Frames(), 1u);
    EXPECT_EQ(reader.Sample(0, 0), 3.0f);
}

TEST(WavReader, RefusesOtherOrBrokenFiles)
{
    Bytes truncated = FloatWav(1, {0, 0, 0x80, 0x3F});
    truncated.resize(truncated.size() - 2);
    Bytes noData = CWavWriter::Header(1, 8000, 0);
    noData.resize(noData.size() - 8);
    noData[4] = static_cast<std::uint8_t>(noData.size() - 8);
    Bytes badAlign = FloatWav(2, {0, 0, 0, 0, 0, 0, 0, 0});
    badAlign[32] = 4;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"16-bit PCM", FloatWav(1, {0, 0, 0, 0}, 1, 16)},
        {"64-bit float", FloatWav(1, {0, 0, 0, 0, 0, 0, 0, 0}, 3, 64)},
        {"data chunk cut short", truncated},
        {"partial frame", FloatWav(2, {0, 0, 0x80, 0x3F})},
        {"no data chunk", noData},
        {"no fmt chunk", Bytes{'R', 'I', 'F', 'F', 12, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0}},
        {"inconsistent block align", badAlign},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CWavReader reader;
        std::string error;
        EXPECT_FALSE(reader.Parse(c.file.data(), c.file.size(), &error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(reader.Channels(), 0);
    }
}

}  // namespace
