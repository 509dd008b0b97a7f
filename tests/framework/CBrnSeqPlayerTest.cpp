#include "framework/CBrnSeqPlayer.h"
#include "framework/CBrnSeqPlayerListener.h"
#include "framework/SystemServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Message {
    int when;  // the test's own clock: block or tick number
    int status, data1, data2, length;
};

class RecordingListener : public CBrnSeqPlayerListener {
public:
    void OnMidiMessage(const unsigned char* bytes, int length, int offset) override
    {
        EXPECT_EQ(offset, 0);
        EXPECT_TRUE(length == 2 || length == 3);
        messages.push_back({now, bytes[0], bytes[1], length == 3 ? bytes[2] : -1, length});
    }
    int now = 0;
    std::vector<Message> messages;
};

bool IsAllSoundOff(const Message& m) { return (m.status & 0xF0) == 0xB0 && m.data1 == 120 && m.data2 == 0; }

std::vector<std::uint8_t> ResourceBytes(int id)
{
    ResourceData r{};
    if (!LoadResourceData("MIDI", id, &r))
        return {};
    const auto* p = static_cast<const std::uint8_t*>(LockResourceData(r));
    return std::vector<std::uint8_t>(p, p + r.size);
}

// The test's own reading of a well-formed generated track: absolute tick and bytes of each event.
struct FileEvent {
    std::uint32_t tick;
    std::vector<std::uint8_t> bytes;  // status byte first; meta events: 0xFF, type, data...
};

std::vector<FileEvent> WalkTrack(const std::vector<std::uint8_t>& file)
{
    std::vector<FileEvent> out;
    std::size_t p = 22;
    const std::size_t end = 22 + ReadBE32(file.data() + 18);
    auto varlen = [&] {
        std::uint32_t v = 0;
        std::uint8_t b;
        do {
            b = file.at(p++);
            v = (v << 7) | (b & 0x7F);
        } while (b & 0x80);
        return v;
    };
    std::uint32_t tick = 0;
    while (p < end) {
        tick += varlen();
        const std::uint8_t status = file.at(p++);
        FileEvent e{tick, {status}};
        if (status == 0xFF) {
            e.bytes.push_back(file.at(p++));
            const std::uint32_t n = varlen();
            e.bytes.insert(e.bytes.end(), file.begin() + static_cast<long>(p), file.begin() + static_cast<long>(p + n));
            p += n;
        } else {
            EXPECT_TRUE(status & 0x80) << "the generated phrases do not use running status";
            const int n = (status & 0xE0) == 0xC0 ? 1 : 2;
            for (int i = 0; i < n; ++i)
                e.bytes.push_back(file.at(p++));
        }
        out.push_back(e);
    }
    EXPECT_EQ(p, end);
    return out;
}

struct PhraseRow {
    int id;
    const char* name;
    std::uint32_t endTick;
    int notes, lowKey, highKey, modulationChanges;
};

const PhraseRow kPhrases[] = {
    {128, "Intro Loop ", 5759, 9, 48, 77, 0},
    {129, "Arpeggio  ", 7675, 21, 43, 76, 100},
    {130, "Bass&Chord  ", 7679, 100, 36, 72, 31},
    {131, "Octave  ", 7650, 18, 48, 84, 132},
    {132, "Slow Chord ", 7679, 45, 53, 82, 211},
};

class PhraseTable : public ::testing::TestWithParam<PhraseRow> {};

// The file itself: format 0, one track, 480 ticks per quarter, the name first,
// 120 bpm and 4/4 at tick 0, channel 1 only, notes closed by velocity 0.
TEST_P(PhraseTable, FileHoldsTheTableEntry)
{
    const PhraseRow& row = GetParam();
    const std::vector<std::uint8_t> file = ResourceBytes(row.id);
    ASSERT_GE(file.size(), 22u);
    const std::vector<std::uint8_t> header = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 18), header);
    EXPECT_EQ(ReadBE32(file.data() + 18), file.size() - 22);

    const std::vector<FileEvent> events = WalkTrack(file);
    ASSERT_GE(events.size(), 4u);
    const std::string name(row.name);
    ASSERT_EQ(events[0].bytes[0], 0xFF);
    ASSERT_EQ(events[0].bytes[1], 0x03);
    EXPECT_EQ(std::string(events[0].bytes.begin() + 2, events[0].bytes.end()), name);
    bool tempo = false, meter = false;
    for (const FileEvent& e : events) {
        if (e.tick == 0 && e.bytes == std::vector<std::uint8_t>{0xFF, 0x51, 0x07, 0xA1, 0x20})
            tempo = true;
        if (e.tick == 0 && e.bytes.size() >= 4 && e.bytes[0] == 0xFF && e.bytes[1] == 0x58 && e.bytes[2] == 4 &&
            e.bytes[3] == 2)
            meter = true;
    }
    EXPECT_TRUE(tempo);
    EXPECT_TRUE(meter);
    EXPECT_EQ(events.back().bytes, (std::vector<std::uint8_t>{0xFF, 0x2F}));
    EXPECT_EQ(events.back().tick, row.endTick);

    int sounding[128] = {};
    for (const FileEvent& e : events) {
        if (e.bytes[0] == 0xFF)
            continue;
        EXPECT_EQ(e.bytes[0] & 0x0F, 0) << "channel 1 only";
        EXPECT_NE(e.bytes[0] & 0xF0, 0x80) << "notes end with velocity 0";
        if (e.bytes[0] == 0x90)
            sounding[e.bytes[1]] += e.bytes[2] > 0 ? 1 : -1;
    }
    for (int key = 0; key < 128; ++key)
        EXPECT_EQ(sounding[key], 0) << "key " << key << " left sounding";
}

// The same facts as the player reads them, tick by tick.
TEST_P(PhraseTable, PlayerReadsTheTableEntry)
{
    const PhraseRow& row = GetParam();
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    ASSERT_TRUE(player.LoadFromResource("MIDI", row.id));
    ASSERT_NE(player.GetTrackName(), nullptr);
    EXPECT_STREQ(player.GetTrackName(), row.name);
    EXPECT_EQ(player.GetDivision(), 480);
    EXPECT_FALSE(player.IsPlaying()) << "loading does not start playback";

    player.Rewind();
    int ticks = 0;
    while (player.IsPlaying() && ticks < 100000) {
        rec.now = ++ticks;
        player.Tick(1);
    }
    // The first event plays at the first tick, so the end-of-track event at tick L plays at tick L + 1.
    EXPECT_EQ(ticks, static_cast<int>(row.endTick) + 1);

    int notes = 0, low = 128, high = -1, modulation = 0;
    for (const Message& m : rec.messages) {
        if (m.status == 0x90 && m.data2 > 0) {
            ++notes;
            low = std::min(low, m.data1);
            high = std::max(high, m.data1);
        }
        if (m.status == 0xB0 && m.data1 == 1)
            ++modulation;
    }
    EXPECT_EQ(notes, row.notes);
    EXPECT_EQ(low, row.lowKey);
    EXPECT_EQ(high, row.highKey);
    EXPECT_EQ(modulation, row.modulationChanges);
    // The player's file tempo came from the tick-0 tempo event.
    EXPECT_FLOAT_EQ(player.GetFileTempo(), 120.0f);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, PhraseTable, ::testing::ValuesIn(kPhrases));

TEST(SeqPlayer, ConstructionValues)
{
    CBrnSeqPlayer player;
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsLooping());
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(player.GetSampleRate(), 44100.0f);
    EXPECT_EQ(player.GetDivision(), 480);
    EXPECT_EQ(player.GetHostTempo(), 120.0f);
    EXPECT_EQ(player.GetFileTempo(), 120.0f);
    EXPECT_EQ(player.GetMicrosecondsPerQuarter(), 500000u);
    EXPECT_EQ(player.GetTrackName(), nullptr);
}

// Smallest block count n whose clock, at 1,024 microseconds a block, has passed tick t + 1.
int BlockOfTick(std::uint32_t t)
{
    const std::uint64_t need = static_cast<std::uint64_t>(t) + 1;
    std::uint64_t n = need * 500000 / 491520;
    while (n * 491520 / 500000 < need)
        ++n;
    return static_cast<int>(n);
}

TEST(SeqPlayer, BlocksOf32SamplesAt31250HzAdvanceTheTrackBy0_98304Ticks)
{
    const std::vector<std::uint8_t> file = ResourceBytes(128);
    const std::vector<FileEvent> events = WalkTrack(file);
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    player.SetSampleRate(31250.0f);
    ASSERT_TRUE(player.LoadFromResource("MIDI", 128));
    player.Rewind();

    // 32 samples are 1,024 microseconds: 491,520 of the 500,000 a tick needs.
    rec.now = 1;
    player.Advance(32);
    EXPECT_TRUE(rec.messages.empty()) << "the first block is 0.98304 ticks";
    int block = 1;
    while (player.IsPlaying() && block < 20000) {
        rec.now = ++block;
        player.Advance(32);
    }
    // The end-of-track event at tick 5,759 falls in block 5,860 (5,760 / 0.98304 = 5,859.375).
    EXPECT_EQ(block, 5860);
    EXPECT_EQ(BlockOfTick(5759), 5860);

    std::vector<Message> expected;
    for (const FileEvent& e : events) {
        if (e.bytes[0] != 0xFF)
            expected.push_back({BlockOfTick(e.tick), e.bytes[0], e.bytes[1], e.bytes[2], 3});
    }
    for (int ch = 0; ch < 16; ++ch)
        expected.push_back({5860, 0xB0 | ch, 120, 0, 3});
    ASSERT_EQ(rec.messages.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rec.messages[i].when, expected[i].when) << "message " << i;
        EXPECT_EQ(rec.messages[i].status, expected[i].status) << "message " << i;
        EXPECT_EQ(rec.messages[i].data1, expected[i].data1) << "message " << i;
        EXPECT_EQ(rec.messages[i].data2, expected[i].data2) << "message " << i;
    }
    // The first notes play in block 2, the first in which the clock passes one tick.
    EXPECT_EQ(rec.messages.front().when, 2);
    EXPECT_FALSE(player.IsPlaying());
    rec.messages.clear();
    player.Advance(32);
    EXPECT_TRUE(rec.messages.empty()) << "a stopped player ignores the clock";
}

TEST(SeqPlayer, LoopRestartsRightAfterTheEndOfTrack)
{
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    player.SetLoop(true);
    ASSERT_TRUE(player.LoadFromResource("MIDI", 128));
    player.Rewind();
    std::vector<Message> firstPass;
    for (int tick = 1; tick <= 5760; ++tick) {
        rec.now = tick;
        player.Tick(1);
    }
    firstPass = rec.messages;
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(std::none_of(firstPass.begin(), firstPass.end(), IsAllSoundOff));
    rec.messages.clear();
    // The second pass is the first one again, shifted by the phrase's 5,760 ticks.
    for (int tick = 5761; tick <= 2 * 5760; ++tick) {
        rec.now = tick;
        player.Tick(1);
    }
    ASSERT_EQ(rec.messages.size(), firstPass.size());
    EXPECT_EQ(rec.messages.front().when, 5761) << "the first event plays at the tick after the end of track";
    for (std::size_t i = 0; i < firstPass.size(); ++i) {
        EXPECT_EQ(rec.messages[i].when, firstPass[i].when + 5760);
        EXPECT_EQ(rec.messages[i].data1, firstPass[i].data1);
    }
}

TEST(SeqPlayer, WithoutLoopSixteenAllSoundOffsFollowTheLastEvent)
{
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    ASSERT_TRUE(player.LoadFromResource("MIDI", 129));
    player.Rewind();
    player.Tick(100000);  // overshoot is dropped; the track ends once
    EXPECT_FALSE(player.IsPlaying());
    ASSERT_GE(rec.messages.size(), 16u);
    const std::size_t first = rec.messages.size() - 16;
    for (int ch = 0; ch < 16; ++ch) {
        EXPECT_EQ(rec.messages[first + ch].status, 0xB0 | ch);
        EXPECT_EQ(rec.messages[first + ch].data1, 120);
        EXPECT_EQ(rec.messages[first + ch].data2, 0);
    }
    EXPECT_FALSE(IsAllSoundOff(rec.messages[first - 1]));
}

TEST(SeqPlayer, UnloadSendsAllSoundOffOnlyWhenATrackIsLoaded)
{
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    EXPECT_FALSE(player.Unload());
    EXPECT_TRUE(rec.messages.empty());
    ASSERT_TRUE(player.LoadFromResource("MIDI", 130));
    EXPECT_TRUE(player.Unload());
    EXPECT_EQ(rec.messages.size(), 16u);
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(player.GetTrackName(), nullptr);
}

TEST(SeqPlayer, MissingResourceLeavesNoTrack)
{
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    EXPECT_FALSE(player.LoadFromResource("MIDI", 133));
    EXPECT_FALSE(player.IsLoaded());
    ASSERT_TRUE(player.LoadFromResource("MIDI", 131));
    EXPECT_FALSE(player.LoadFromResource("MIDI", 133));
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(player.GetTrackName(), nullptr);
    EXPECT_EQ(rec.messages.size(), 16u) << "the loaded track was stopped before the load failed";
    player.Rewind();
    EXPECT_FALSE(player.IsPlaying()) << "nothing to rewind";
}

// --- Files the tests write ---------------------------------------------------------------------

std::vector<std::uint8_t> MakeFile(const std::vector<std::uint8_t>& track, int division = 480)
{
    std::vector<std::uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1,
                                   static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division),
                                   'M', 'T', 'r', 'k', 0, 0, 0, 0};
    WriteBE32(f.data() + 18, static_cast<std::uint32_t>(track.size()));
    f.insert(f.end(), track.begin(), track.end());
    return f;
}

TEST(SeqPlayer, TempoSourceDecidesWhoSetsTheSpeed)
{
    // 100 bpm (600,000 microseconds) at tick 0, a note a quarter later.
    const std::vector<std::uint8_t> file =
        MakeFile({0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, 0x83, 0x60, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00});
    for (int source : {0, 1}) {
        CBrnSeqPlayer player;
        player.SetTempoSource(source);
        ASSERT_TRUE(player.LoadFromData(file.data(), file.size()));
        player.Rewind();
        player.Tick(1);
        EXPECT_FLOAT_EQ(player.GetFileTempo(), 100.0f);
        EXPECT_EQ(player.GetMicrosecondsPerQuarter(), source == 0 ? 600000u : 500000u) << "source " << source;
    }
}

TEST(SeqPlayer, RewindRestoresHalfASecondPerQuarterEvenWithTheHostTempo)
{
    CBrnSeqPlayer player;
    ASSERT_TRUE(player.LoadFromResource("MIDI", 128));
    player.SetHostTempo(60.0f);
    player.SetTempoSource(1);
    EXPECT_EQ(player.GetMicrosecondsPerQuarter(), 1000000u);
    player.Rewind();
    EXPECT_EQ(player.GetMicrosecondsPerQuarter(), 500000u);
    player.SetTempoSource(2);  // ignored
    EXPECT_EQ(player.GetTempoSource(), 1);
    EXPECT_EQ(player.GetMicrosecondsPerQuarter(), 500000u);
    player.SetTempoSource(0);
    EXPECT_EQ(player.GetMicrosecondsPerQuarter(), 500000u);  // 60,000,000 / file tempo 120
}

TEST(SeqPlayer, TrackNameCountsOnlyBeforeTheFirstChannelEvent)
{
    CBrnSeqPlayer player;
    const std::vector<std::uint8_t> late = MakeFile({0x00, 0x90, 60, 100, 0x00, 0xFF, 0x03, 0x02, 'N', 'o', 0x00, 0xFF, 0x2F, 0x00});
    ASSERT_TRUE(player.LoadFromData(late.data(), late.size()));
    EXPECT_EQ(player.GetTrackName(), nullptr);
    const std::vector<std::uint8_t> second =
        MakeFile({0x00, 0xFF, 0x01, 0x01, 'x', 0x00, 0xFF, 0x03, 0x03, 'A', 'b', ' ', 0x00, 0xFF, 0x2F, 0x00});
    ASSERT_TRUE(player.LoadFromData(second.data(), second.size()));
    ASSERT_NE(player.GetTrackName(), nullptr);
    EXPECT_STREQ(player.GetTrackName(), "Ab ");
    // A name longer than the track is no name.
    const std::vector<std::uint8_t> cut = MakeFile({0x00, 0xFF, 0x03, 0x09, 'A', 'b'});
    ASSERT_TRUE(player.LoadFromData(cut.data(), cut.size()));
    EXPECT_EQ(player.GetTrackName(), nullptr);
}

struct BadFile {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

class RefusedFiles : public ::testing::TestWithParam<BadFile> {};

TEST_P(RefusedFiles, AreRefusedAndLeaveNoTrack)
{
    CBrnSeqPlayer player;
    ASSERT_TRUE(player.LoadFromResource("MIDI", 128));
    const std::vector<std::uint8_t>& bytes = GetParam().bytes;
    // A private copy exactly as long as the case, so a read past it is caught.
    std::vector<std::uint8_t> copy(bytes);
    EXPECT_FALSE(player.LoadFromData(copy.empty() ? nullptr : copy.data(), copy.size())) << GetParam().what;
    EXPECT_FALSE(player.IsLoaded());
    EXPECT_EQ(player.GetDivision(), 480) << "the division of a refused file is not taken";
}

std::vector<std::uint8_t> WithLength(std::vector<std::uint8_t> f, std::uint32_t length)
{
    WriteBE32(f.data() + 18, length);
    return f;
}

const std::vector<std::uint8_t> kGood = MakeFile({0x00, 0x90, 60, 100, 0x60, 0x90, 60, 0, 0x00, 0xFF, 0x2F, 0x00}, 96);

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFiles,
    ::testing::Values(BadFile{"empty", {}}, BadFile{"header only", std::vector<std::uint8_t>(kGood.begin(), kGood.begin() + 14)},
                      BadFile{"21 bytes", std::vector<std::uint8_t>(kGood.begin(), kGood.begin() + 21)},
                      BadFile{"track longer than the file", WithLength(kGood, 13)},
                      BadFile{"track length at the hard limit plus one", WithLength(kGood, 0x10000001)},
                      BadFile{"track length 0xFFFFFFFF", WithLength(kGood, 0xFFFFFFFF)},
                      BadFile{"division 0", MakeFile({0x00, 0xFF, 0x2F, 0x00}, 0)}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return "Case" + std::to_string(info.index); });

struct DamagedTrack {
    const char* what;
    std::vector<std::uint8_t> track;
    std::vector<std::vector<int>> emitted;  // before the 16 all-sound-offs
    std::uint32_t microsPerQuarter;
};

class DamagedTracks : public ::testing::TestWithParam<DamagedTrack> {};

// Damaged tracks load (their length is right) but end where they can no longer
// be read, and never read outside the copy.
TEST_P(DamagedTracks, EndWhereTheyCanNoLongerBeRead)
{
    const DamagedTrack& c = GetParam();
    const std::vector<std::uint8_t> file = MakeFile(c.track);
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    player.SetTempoSource(0);
    ASSERT_TRUE(player.LoadFromData(file.data(), file.size())) << c.what;
    player.Rewind();
    for (int i = 0; i < 1000 && player.IsPlaying(); ++i)
        player.Tick(1000);
    EXPECT_FALSE(player.IsPlaying()) << c.what;
    ASSERT_EQ(rec.messages.size(), c.emitted.size() + 16) << c.what;
    for (std::size_t i = 0; i < c.emitted.size(); ++i) {
        EXPECT_EQ(rec.messages[i].status, c.emitted[i][0]) << c.what;
        EXPECT_EQ(rec.messages[i].data1, c.emitted[i][1]) << c.what;
        EXPECT_EQ(rec.messages[i].length, static_cast<int>(c.emitted[i].size())) << c.what;
    }
    EXPECT_EQ(player.GetMicrosecondsPerQuarter(), c.microsPerQuarter) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedTracks,
    ::testing::Values(
        DamagedTrack{"empty track", {}, {}, 500000},
        DamagedTrack{"note cut short", {0x00, 0x90, 60}, {}, 500000},
        DamagedTrack{"program change then cut", {0x00, 0xC0, 5, 0x00, 0xC0}, {{0xC0, 5}}, 500000},
        DamagedTrack{"running status", {0x00, 0x90, 60, 100, 0x00, 62, 100, 0x00, 0xD0, 7, 0x00, 9}, {{0x90, 60, 100}, {0x90, 62, 100}, {0xD0, 7}, {0xD0, 9}}, 500000},
        DamagedTrack{"data byte before any status", {0x00, 60, 0x00, 0x90, 61, 1}, {{0x90, 61, 1}}, 500000},
        DamagedTrack{"meta longer than the track", {0x00, 0x90, 60, 1, 0x00, 0xFF, 0x01, 0x7F, 'a'}, {{0x90, 60, 1}}, 500000},
        DamagedTrack{"meta cut after its type byte", {0x00, 0xFF}, {}, 500000},
        DamagedTrack{"System Exclusive longer than the track", {0x00, 0xF0, 0x05, 1, 2}, {}, 500000},
        DamagedTrack{"System Exclusive skipped", {0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0x90, 64, 1}, {{0x90, 64, 1}}, 500000},
        DamagedTrack{"delta of five continuation bytes", {0x00, 0x90, 60, 1, 0x81, 0x81, 0x81, 0x81, 0x81, 0x00}, {{0x90, 60, 1}}, 500000},
        DamagedTrack{"tempo of zero ignored", {0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x00, 0xFF, 0x2F, 0x00}, {}, 500000},
        DamagedTrack{"tempo event too short ignored", {0x00, 0xFF, 0x51, 0x02, 0x09, 0x27, 0x00, 0xFF, 0x2F, 0x00}, {}, 500000},
        DamagedTrack{"tempo event taken over with source 0", {0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, 0x00, 0xFF, 0x2F, 0x00}, {}, 600000}),
    [](const ::testing::TestParamInfo<DamagedTrack>& info) { return "Case" + std::to_string(info.index); });

TEST(SeqPlayer, ClockWithoutAUsableRateDoesNothing)
{
    RecordingListener rec;
    CBrnSeqPlayer player;
    player.SetListener(&rec);
    ASSERT_TRUE(player.LoadFromResource("MIDI", 128));
    player.Rewind();
    player.SetSampleRate(0.0f);
    player.Advance(100000);
    player.SetSampleRate(31250.0f);
    player.Advance(0);
    player.Advance(-5);
    EXPECT_TRUE(rec.messages.empty());
    EXPECT_TRUE(player.IsPlaying());
    player.SetMicrosecondsPerQuarter(0);  // ignored: it would divide by zero
    EXPECT_EQ(player.GetMicrosecondsPerQuarter(), 500000u);
    player.Advance(1 << 30);  // a huge block plays the track once and stops
    EXPECT_FALSE(player.IsPlaying());
}

}  // namespace
