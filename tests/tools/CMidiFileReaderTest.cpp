#include "CMidiFileReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Header(int format, int tracks, int division)
{
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<std::uint8_t>(format), static_cast<std::uint8_t>(tracks >> 8),
            static_cast<std::uint8_t>(tracks), static_cast<std::uint8_t>(division >> 8),
            static_cast<std::uint8_t>(division)};
}

Bytes Chunk(const char* tag, const Bytes& body)
{
    const auto n = static_cast<std::uint32_t>(body.size());
    Bytes out = {static_cast<std::uint8_t>(tag[0]), static_cast<std::uint8_t>(tag[1]), static_cast<std::uint8_t>(tag[2]),
                 static_cast<std::uint8_t>(tag[3]),  static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
                 static_cast<std::uint8_t>(n >> 8),  static_cast<std::uint8_t>(n)};
    for (std::uint8_t b : body)
        out.push_back(b);
    return out;
}

Bytes Track(const Bytes& body) { return Chunk("MTrk", body); }

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        for (std::uint8_t b : p)
            out.push_back(b);
    return out;
}

const Bytes kEndOfTrack = {0x00, 0xFF, 0x2F, 0x00};

struct Expected {
    std::uint64_t tick;
    double seconds;
    Bytes bytes;
};

void ExpectEvents(const CMidiFileReader& reader, const std::vector<Expected>& expected)
{
    ASSERT_EQ(reader.Events().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const CMidiFileReader::Event& e = reader.Events()[i];
        SCOPED_TRACE("event " + std::to_string(i));
        EXPECT_EQ(e.tick, expected[i].tick);
        EXPECT_NEAR(e.seconds, expected[i].seconds, 1e-9);
        ASSERT_EQ(e.size, expected[i].bytes.size());
        for (std::size_t b = 0; b < e.size; ++b)
            EXPECT_EQ(e.bytes[b], expected[i].bytes[b]);
    }
}

bool Parse(CMidiFileReader* reader, const Bytes& file, std::string* error)
{
    return reader->Parse(file.data(), file.size(), error);
}

TEST(MidiFileReader, Format0DefaultTempoAndRunningStatus)
{
    // 96 ticks per quarter at the default 120 BPM: one tick is 1/192 s.
    const Bytes file = Cat({Header(0, 1, 96),
                            Track(Cat({{0x00, 0x90, 0x3C, 0x64},  // note on
                                       {0x60, 0x3E, 0x50},        // running status
                                       {0x00, 0xC1, 0x05},        // program change: one data byte
                                       {0x81, 0x00, 0x07},        // running status with one data byte, delta 128
                                       {0x00, 0xE0, 0x00, 0x40},  // pitch bend
                                       kEndOfTrack}))});
    CMidiFileReader reader;
    std::string error;
    ASSERT_TRUE(Parse(&reader, file, &error)) << error;
    EXPECT_EQ(reader.Format(), 0);
    EXPECT_EQ(reader.TrackCount(), 1);
    EXPECT_EQ(reader.TicksPerQuarter(), 96);
    ExpectEvents(reader, {{0, 0.0, {0x90, 0x3C, 0x64}},
                          {96, 0.5, {0x90, 0x3E, 0x50}},
                          {96, 0.5, {0xC1, 0x05}},
                          {224, 224.0 / 192.0, {0xC1, 0x07}},
                          {224, 224.0 / 192.0, {0xE0, 0x00, 0x40}}});
}

TEST(MidiFileReader, TempoChangesShapeTheTimeline)
{
    // 60 BPM for the first quarter, then 240 BPM.
    const Bytes file = Cat({Header(0, 1, 480),
                            Track(Cat({{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},  // 1,000,000 us per quarter
                                       {0x00, 0x90, 0x3C, 0x64},
                                       {0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90},  // tick 480: 250,000 us
                                       {0x83, 0x60, 0x80, 0x3C, 0x00},                    // tick 960
                                       kEndOfTrack}))});
    CMidiFileReader reader;
    std::string error;
    ASSERT_TRUE(Parse(&reader, file, &error)) << error;
    ExpectEvents(reader, {{0, 0.0, {0x90, 0x3C, 0x64}}, {960, 1.25, {0x80, 0x3C, 0x00}}});
}

TEST(MidiFileReader, Format1MergesTracksUnderOneTempoMap)
{
    const Bytes tempoTrack = Track(Cat({{0x00, 0xFF, 0x03, 0x04, 'n', 'a', 'm', 'e'},  // meta skipped
                                        {0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40},    // tick 96: 60 BPM
                                        kEndOfTrack}));
    const Bytes trackA = Track(Cat({{0x60, 0x91, 0x40, 0x10},  // tick 96
                                    {0x60, 0x81, 0x40, 0x00},  // tick 192
                                    kEndOfTrack}));
    const Bytes trackB = Track(Cat({{0x00, 0xF0, 0x03, 0x43, 0x10, 0xF7},  // sysex skipped
                                    {0x00, 0x92, 0x30, 0x20},              // tick 0
                                    {0x60, 0x92, 0x31, 0x21},              // tick 96: after track A's event
                                    kEndOfTrack}));
    const Bytes alien = Chunk("XYZW", {1, 2, 3});  // unknown chunks are skipped
    const Bytes file = Cat({Header(1, 3, 96), tempoTrack, alien, trackA, trackB});
    CMidiFileReader reader;
    std::string error;
    ASSERT_TRUE(Parse(&reader, file, &error)) << error;
    EXPECT_EQ(reader.Format(), 1);
    EXPECT_EQ(reader.TrackCount(), 3);
    ExpectEvents(reader, {{0, 0.0, {0x92, 0x30, 0x20}},
                          {96, 0.5, {0x91, 0x40, 0x10}},
                          {96, 0.5, {0x92, 0x31, 0x21}},
                          {192, 1.5, {0x81, 0x40, 0x00}}});
}

TEST(MidiFileReader, TrackWithoutEndOfTrackIsRead)
{
    const Bytes file = Cat({Header(0, 1, 96), Track({0x00, 0x90, 0x3C, 0x64})});
    CMidiFileReader reader;
    std::string error;
    ASSERT_TRUE(Parse(&reader, file, &error)) << error;
    EXPECT_EQ(reader.Events().size(), 1u);
}

TEST(MidiFileReader, RefusesBadFiles)
{
    const Bytes okHeader = Header(0, 1, 96);
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"not a MIDI file", Cat({Chunk("RIFF", {0, 0, 0, 0, 0, 0}), Track(kEndOfTrack)})},
        {"header length too short", Cat({{'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1, 0, 96}, Track(kEndOfTrack)})},
        {"header length past the end", Cat({{'M', 'T', 'h', 'd', 0, 0, 1, 0, 0, 0, 0, 1, 0, 96}})},
        {"format 2", Cat({Header(2, 1, 96), Track(kEndOfTrack)})},
        {"format 0 with two tracks", Cat({Header(0, 2, 96), Track(kEndOfTrack), Track(kEndOfTrack)})},
        {"no tracks", Header(1, 0, 96)},
        {"timecode division", Cat({Header(0, 1, 0xE728), Track(kEndOfTrack)})},
        {"zero division", Cat({Header(0, 1, 0), Track(kEndOfTrack)})},
        {"missing track", Cat({Header(1, 2, 96), Track(kEndOfTrack)})},
        {"track length past the end", Cat({okHeader, {'M', 'T', 'r', 'k', 0, 0, 0, 9, 0x00, 0x90, 0x3C}})},
        {"delta time of five bytes", Cat({okHeader, Track({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 0x3C, 0x64})})},
        {"delta time cut off", Cat({okHeader, Track({0x00, 0x90, 0x3C, 0x64, 0x81})})},
        {"event cut off after delta", Cat({okHeader, Track({0x00, 0x90, 0x3C, 0x64, 0x00})})},
        {"data byte without running status", Cat({okHeader, Track({0x00, 0x3C, 0x64})})},
        {"running status cancelled by meta",
         Cat({okHeader, Track({0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x01, 0x00, 0x00, 0x3C, 0x00})})},
        {"running status cancelled by sysex",
         Cat({okHeader, Track({0x00, 0x90, 0x3C, 0x64, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x00})})},
        {"channel event cut off", Cat({okHeader, Track({0x00, 0x90, 0x3C})})},
        {"status byte inside an event", Cat({okHeader, Track({0x00, 0x90, 0x3C, 0x90})})},
        {"meta type cut off", Cat({okHeader, Track({0x00, 0xFF})})},
        {"meta length past the track", Cat({okHeader, Track({0x00, 0xFF, 0x01, 0x05, 'a'})})},
        {"tempo of two bytes", Cat({okHeader, Track({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})})},
        {"zero tempo", Cat({okHeader, Track({0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00})})},
        {"sysex length past the track", Cat({okHeader, Track({0x00, 0xF0, 0x7F, 0x43})})},
        {"system real-time byte in a file", Cat({okHeader, Track({0x00, 0xF8})})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMidiFileReader reader;
        std::string error;
        EXPECT_FALSE(Parse(&reader, c.file, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(reader.Events().empty());
    }
}

TEST(MidiFileReader, RefusesEveryTruncation)
{
    const Bytes file = Cat({Header(1, 2, 96), Track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x2F, 0x00}),
                            Track({0x00, 0x90, 0x3C, 0x64, 0x10, 0x3E, 0x64, 0x00, 0xFF, 0x2F, 0x00})});
    CMidiFileReader reader;
    std::string error;
    ASSERT_TRUE(Parse(&reader, file, &error)) << error;
    for (std::size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(reader.Parse(file.data(), size, &error));
        EXPECT_TRUE(reader.Events().empty());
    }
}

TEST(MidiFileReader, MissingFileIsRefused)
{
    CMidiFileReader reader;
    std::string error;
    EXPECT_FALSE(reader.ReadFile("no-such-directory/no-such-file.mid", &error));
    EXPECT_NE(error.find("no-such-file.mid"), std::string::npos);
}

}  // namespace
