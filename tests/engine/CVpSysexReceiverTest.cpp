#include "engine/CVpSysexReceiver.h"

#include "CodeRecorder.h"
#include "ImportTestSupport.h"
#include "SysexTestMessage.h"
#include "engine/CVpHost.h"
#include "engine/FactoryImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

using namespace vplayout;
using importtest::RecordingListener;
using sysextest::Bytes;
using sysextest::Message;
using sysextest::Nibbles;

namespace {

// The message kinds as the dump format defines them.
struct KindRow {
    int kind;
    unsigned char function;
    int header;
    int data;
    int total;
};
const KindRow kKinds[] = {
    {0, 0x40, 7, 426, 861},      {1, 0x49, 7, 181, 371},    {2, 0x4C, 6, 14910, 29828}, {3, 0x4D, 6, 9050, 18108},
    {4, 0x51, 5, 34, 75},        {5, 0x5C, 5, 20, 47},      {6, 0x61, 5, 9, 25},        {7, 0x54, 6, 8784, 17576},
    {8, 0x55, 5, 1377, 2761},    {9, 0x5E, 5, 1377, 2761},  {10, 0x62, 5, 3778, 7563},  {11, 0x5D, 5, 257, 521},
    {12, 0x5F, 5, 257, 521},     {13, 0x60, 5, 257, 521},   {14, 0x5A, 5, 145, 297},    {15, 0x50, 5, 67301, 134609},
};

Bytes Noise(int n, unsigned seed) {
    std::mt19937 rng(seed);
    Bytes out(static_cast<std::size_t>(n));
    for (auto& b : out) b = static_cast<unsigned char>(rng());
    return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// All but the last `n` bytes.
Bytes Cut(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

// A well-formed message of each kind with data from `seed`.
Bytes MessageOfKind(const KindRow& row, unsigned seed) {
    Bytes address;
    if (row.header >= 6) address.push_back(0);
    if (row.header == 7) address.push_back(3);
    return Message(row.function, address, Noise(row.data, seed));
}

struct Rig {
    std::unique_ptr<CVpBankMemory> banks = std::make_unique<CVpBankMemory>();
    CVpGlobalSettings globals;
    RecordingListener listener;
    CVpSysexReceiver receiver{*banks, globals, listener};

    Rig() {
        banks->BuildFactoryBanks();
        importtest::FillRamBanksWithNoise(*banks, 99);
    }
    bool Receive(const Bytes& data, int bank = -1, int number = -1) {
        const int kind = CVpSysexReceiver::CountMessages(data.data(), static_cast<int>(data.size()));
        return receiver.Receive(data.data(), static_cast<int>(data.size()), kind, bank, number);
    }
};

// A global settings block with every used field inside its range.
Bytes GlobalBlock() {
    Bytes g(34, 0);
    g[2] = 99;      // 460 Hz
    g[4] = 7;
    g[11] = 20;
    g[12] = 95;
    g[19] = 1;
    g[20] = 0x80;
    g[22] = 0;
    g[32] = 0;
    return g;
}

}  // namespace

TEST(CVpSysexReceiver, EveryKindIsRecognisedWithItsTotalLength) {
    for (const KindRow& row : kKinds) {
        const Bytes m = MessageOfKind(row, static_cast<unsigned>(row.kind));
        ASSERT_EQ(static_cast<int>(m.size()), row.total) << row.kind;
        int total = 0;
        EXPECT_EQ(CVpSysexReceiver::Identify(m.data(), row.total, &total), row.kind) << row.kind;
        EXPECT_EQ(total, row.total) << row.kind;
        EXPECT_EQ(CVpSysexReceiver::GetTotalLength(row.kind), row.total) << row.kind;
        EXPECT_EQ(CVpSysexReceiver::CountMessages(m.data(), row.total), row.kind) << row.kind;
        // Any channel in the low nibble of byte 2.
        Bytes other = m;
        other[2] = 0x3F;
        EXPECT_EQ(CVpSysexReceiver::Identify(other.data(), row.total, nullptr), row.kind) << row.kind;
    }
    EXPECT_EQ(CVpSysexReceiver::GetTotalLength(16), -1);
    EXPECT_EQ(CVpSysexReceiver::GetTotalLength(-1), -1);
}

TEST(CVpSysexReceiver, MalformedMessagesAreNotIdentified) {
    const KindRow& row = kKinds[1];
    const Bytes good = MessageOfKind(row, 11);
    struct Case {
        const char* name;
        int offset;
        unsigned char value;
    };
    const Case cases[] = {
        {"byte 0", 0, 0xF1},         {"maker", 1, 0x43},        {"byte 2 high nibble", 2, 0x40},
        {"model", 3, 0x29},          {"function 0x41", 4, 0x41}, {"function 0x00", 4, 0x00},
        {"no 0xF7", 370, 0xF0},      {"checksum + 1", 369, static_cast<unsigned char>((good[369] + 1) & 0x7F)},
        {"data changed", 100, static_cast<unsigned char>(good[100] ^ 0x01)},
    };
    for (const Case& c : cases) {
        Bytes m = good;
        m[c.offset] = c.value;
        EXPECT_EQ(CVpSysexReceiver::Identify(m.data(), static_cast<int>(m.size()), nullptr), -1) << c.name;
        EXPECT_EQ(CVpSysexReceiver::CountMessages(m.data(), static_cast<int>(m.size())), -1) << c.name;
    }
}

TEST(CVpSysexReceiver, TruncatedMessagesAreNeverReadPastTheirEnd) {
    // Each prefix sits in a buffer of exactly its size, so a read past the
    // end shows up under the address sanitizer.
    for (const KindRow& row : kKinds) {
        const Bytes m = MessageOfKind(row, 21);
        const int lengths[] = {0, 1, 4, 5, 6, row.header + 1, row.total / 2, row.total - 2, row.total - 1};
        for (int length : lengths) {
            std::unique_ptr<unsigned char[]> prefix(new unsigned char[static_cast<std::size_t>(length) + 0]);
            std::memcpy(prefix.get(), m.data(), static_cast<std::size_t>(length));
            EXPECT_EQ(CVpSysexReceiver::Identify(prefix.get(), length, nullptr), -1) << row.kind << " " << length;
            EXPECT_EQ(CVpSysexReceiver::CountMessages(prefix.get(), length), -1) << row.kind << " " << length;
        }
    }
    EXPECT_EQ(CVpSysexReceiver::Identify(nullptr, 100, nullptr), -1);
}

TEST(CVpSysexReceiver, CountsMessagesBackToBack) {
    const Bytes patch = MessageOfKind(kKinds[0], 1);
    const Bytes unused = MessageOfKind(kKinds[8], 2);
    struct Case {
        const char* name;
        Bytes data;
        int count;
    };
    const Case cases[] = {
        {"empty", {}, -1},
        {"one patch", patch, 0},
        {"kind 8 then a patch", Concat(unused, patch), 16},
        {"a patch then junk", Concat(patch, Bytes{0xF0, 0x42, 0x30}), 0},
        {"junk then a patch", Concat(Bytes{0x00}, patch), -1},
        {"a patch, its next cut short", Concat(patch, Bytes(patch.begin(), patch.end() - 1)), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CVpSysexReceiver::CountMessages(c.data.data(), static_cast<int>(c.data.size())), c.count) << c.name;
}

TEST(CVpSysexReceiver, DenibblizeChecksBeforeItWrites) {
    const Bytes data = {0x12, 0xFF, 0x80, 0x0F};
    const Bytes m = Message(0x51, {}, data);
    const unsigned char* nibbles = m.data() + 5;
    const int available = static_cast<int>(m.size()) - 5;
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    ASSERT_TRUE(CVpSysexReceiver::Denibblize(nibbles, available, out, 4));
    EXPECT_EQ(Bytes(out, out + 4), data);

    struct Case {
        const char* name;
        int offset;
        unsigned char value;
        int available;
    };
    const Case cases[] = {
        {"checksum", 8, static_cast<unsigned char>(nibbles[8] ^ 1), available},
        {"no 0xF7", 9, 0x00, available},
        {"short", 9, 0xF7, available - 1},
    };
    for (const Case& c : cases) {
        Bytes copy(nibbles, nibbles + available);
        copy[c.offset] = c.value;
        unsigned char untouched[4] = {0xAA, 0xAA, 0xAA, 0xAA};
        EXPECT_FALSE(CVpSysexReceiver::Denibblize(copy.data(), c.available, untouched, 4)) << c.name;
        EXPECT_EQ(Bytes(untouched, untouched + 4), Bytes(4, 0xAA)) << c.name;
    }
}

TEST(CVpSysexReceiver, PatchDumpLandsByteForByteInTheNamedPatch) {
    struct Case {
        unsigned char bankByte;
        unsigned char number;
        int bankArg;
        int numberArg;
        int bank;
        int patch;
    };
    const Case cases[] = {
        {0, 0, -1, -1, 0, 0}, {1, 34, -1, -1, 1, 34}, {2, 5, -1, -1, 2, 5},
        {4, 12, -1, -1, 2, 12},   // bank byte 4 is RAM3 too
        {0, 3, 1, 20, 1, 20},     // the destination given by the caller wins
        {9, 99, 2, 7, 2, 7},      // ... even over an unusable address in the message
    };
    for (const Case& c : cases) {
        Rig rig;
        const Bytes patch = Noise(426, c.number + 1000u);
        ASSERT_TRUE(rig.Receive(Message(0x40, {c.bankByte, c.number}, patch), c.bankArg, c.numberArg));
        EXPECT_EQ(Bytes(rig.banks->GetPatch(c.bank, c.patch), rig.banks->GetPatch(c.bank, c.patch) + 426), patch);
        const std::vector<std::string> expected = {"patch " + std::to_string(c.bank) + " " + std::to_string(c.patch) +
                                                   " repoint"};
        EXPECT_EQ(rig.listener.calls, expected);
    }
}

TEST(CVpSysexReceiver, PerformanceDumpReselectsTheCurrentPerformance) {
    struct Case {
        const char* name;
        int currentBank, currentNumber, originBank, originNumber;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"edited current", 1, 9, 1, 9, {"perf 1 9 dropped", "select"}},
        {"unedited current", 1, 9, -2, -2, {"perf 1 9", "select"}},
        {"another performance", 1, 8, 1, 8, {"perf 1 9"}},
        {"a ROM bank plays", 5, 9, -2, -2, {"perf 1 9"}},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.listener.currentBank = c.currentBank;
        rig.listener.currentNumber = c.currentNumber;
        rig.listener.perfOriginBank = c.originBank;
        rig.listener.perfOriginNumber = c.originNumber;
        const Bytes perf = Noise(181, 5);
        ASSERT_TRUE(rig.Receive(Message(0x49, {1, 9}, perf))) << c.name;
        EXPECT_EQ(Bytes(rig.banks->GetPerformance(1, 9), rig.banks->GetPerformance(1, 9) + 181), perf) << c.name;
        EXPECT_EQ(rig.listener.calls, c.calls) << c.name;
    }
}

TEST(CVpSysexReceiver, BankDumpsLandByteForByte) {
    Rig rig;
    rig.listener.currentBank = 2;
    rig.listener.currentNumber = 40;
    rig.listener.perfOriginBank = 2;
    rig.listener.perfOriginNumber = 40;
    const Bytes patches = Noise(14910, 31);
    const Bytes performances = Noise(9050, 32);
    ASSERT_TRUE(rig.Receive(Message(0x4C, {4}, patches)));
    ASSERT_TRUE(rig.Receive(Message(0x4D, {2}, performances)));
    for (int n = 0; n < 35; ++n)
        EXPECT_EQ(std::memcmp(rig.banks->GetPatch(2, n), patches.data() + 426 * n, 426), 0) << n;
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(std::memcmp(rig.banks->GetPerformance(2, n), performances.data() + 181 * n, 181), 0) << n;
    // Edited and current: re-selected for each reason.
    const std::vector<std::string> expected = {"patch 2 -1 repoint", "perf 2 -1 dropped", "select", "select"};
    EXPECT_EQ(rig.listener.calls, expected);
}

TEST(CVpSysexReceiver, WaveSequenceDumpIsExpandedAsTheCompactBlockItCarries) {
    Rig rig;
    const Bytes compact(factory::kRomWaveSeqs[4], factory::kRomWaveSeqs[4] + kRomWaveSeqBlockSize);
    ASSERT_TRUE(rig.Receive(Message(0x54, {1}, compact)));

    // The same block expanded directly in a second instance.
    auto reference = std::make_unique<CVpBankMemory>();
    std::memcpy(reference->GetRomWaveSeqBlock(1), compact.data(), kRomWaveSeqBlockSize);
    ASSERT_TRUE(reference->ExpandRomWaveSeqBlock(1));
    EXPECT_EQ(std::memcmp(rig.banks->GetRomWaveSeqBlock(1), reference->GetRomWaveSeqBlock(1), kRomWaveSeqBlockSize), 0);
    EXPECT_EQ(std::memcmp(rig.banks->GetWaveSeqBankBlock(1), reference->GetWaveSeqBankBlock(1), kWaveSeqBankBlockSize), 0);
    // Names are not derived: they land as sent.
    EXPECT_EQ(std::memcmp(rig.banks->GetRomWaveSeqBlock(1) + kRomBlockNames, compact.data() + kRomBlockNames, 256), 0);
    EXPECT_EQ(std::memcmp(rig.banks->GetWaveSeqBankBlock(1) + kBankBlockNames, compact.data() + kRomBlockNames, 256), 0);
    const std::vector<std::string> expected = {"waveseq 1"};
    EXPECT_EQ(rig.listener.calls, expected);
}

TEST(CVpSysexReceiver, GlobalSettingsApplyFieldByField) {
    struct Case {
        const char* name;
        int offset;             // block byte to change, or -1
        unsigned char value;
        float tune;
        int bend, c0, c1, filterControllers, filterProgram, filterAftertouch, clock;
    };
    // Defaults: 440 Hz, bend 2, controllers 1 and 2, filters 0, clock sync 1.
    const Case cases[] = {
        {"all in range", -1, 0, 460.0f, 7, 20, 95, 0, 1, 1, 0},
        {"bend range 13 skipped", 4, 13, 460.0f, 2, 20, 95, 0, 1, 1, 0},
        {"controller 96 skipped", 11, 96, 460.0f, 7, 1, 95, 0, 1, 1, 0},
        {"tune -100 (below 420 Hz) skipped", 2, static_cast<unsigned char>(-100), 440.0f, 7, 20, 95, 0, 1, 1, 0},
        {"tune -99", 2, static_cast<unsigned char>(-99), 420.0f, 7, 20, 95, 0, 1, 1, 0},
        {"controller filter set", 22, 5, 460.0f, 7, 20, 95, 1, 1, 1, 0},
        {"clock sync", 32, 0x10, 460.0f, 7, 20, 95, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        for (bool allData : {false, true}) {
            Rig rig;
            Bytes block = GlobalBlock();
            if (c.offset >= 0) block[static_cast<std::size_t>(c.offset)] = c.value;
            if (allData) {
                Bytes data(67301, 0);
                std::copy(block.begin(), block.end(), data.begin());
                ASSERT_TRUE(rig.Receive(Message(0x50, {}, data))) << c.name;
            } else {
                ASSERT_TRUE(rig.Receive(Message(0x51, {}, block))) << c.name;
            }
            const std::string name = std::string(c.name) + (allData ? " (all data)" : "");
            for (const GlobalSettings* s : {&rig.globals.Live(), &rig.globals.Saved()}) {
                EXPECT_FLOAT_EQ(s->a4Tuning, c.tune) << name;
                EXPECT_EQ(s->bendRange, c.bend) << name;
                EXPECT_EQ(s->controllerNumbers[0], c.c0) << name;
                EXPECT_EQ(s->controllerNumbers[1], c.c1) << name;
                EXPECT_EQ(s->controllerNumbers[2], 16) << name;
                EXPECT_EQ(s->midiFilters[0], c.filterControllers) << name;
                EXPECT_EQ(s->midiFilters[1], c.filterProgram) << name;
                EXPECT_EQ(s->midiFilters[2], c.filterAftertouch) << name;
                EXPECT_EQ(s->clockSync, c.clock) << name;
                EXPECT_EQ(s->transpose, 0) << name;
            }
        }
    }
}

TEST(CVpSysexReceiver, ControllerBlockSetsControllersTwoAndThreeAndTranspose) {
    Rig rig;
    Bytes block(20, 0);
    block[2] = 64;
    block[3] = 200;   // skipped
    block[5] = static_cast<unsigned char>(-12);
    ASSERT_TRUE(rig.Receive(Message(0x5C, {}, block)));
    EXPECT_EQ(rig.globals.GetControllerNumber(2), 64);
    EXPECT_EQ(rig.globals.Saved().controllerNumbers[2], 64);
    EXPECT_EQ(rig.globals.GetControllerNumber(3), 17);
    const std::vector<std::string> expected = {"transpose -12"};
    EXPECT_EQ(rig.listener.calls, expected);
}

TEST(CVpSysexReceiver, MicroTuningScaleFillsTheTablesRowByRow) {
    Rig rig;
    Bytes scale(145, 0);
    for (int i = 0; i < 144; ++i) scale[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i - 72);
    scale[144] = 0x55;
    Bytes m = Message(0x5A, {}, scale);
    // The pair 0x0F 0x0F is the entry -1 (table 2, note 3).
    m[5 + 2 * 27] = 0x0F;
    m[5 + 2 * 27 + 1] = 0x0F;
    unsigned sum = 0;
    for (int i = 5; i < 295; ++i) sum += m[static_cast<std::size_t>(i)];
    m[295] = static_cast<unsigned char>(sum % 128);
    ASSERT_TRUE(rig.Receive(m));
    for (int i = 0; i < 144; ++i) {
        const int expected = i == 27 ? -1 : i - 72;
        EXPECT_EQ(rig.globals.Live().userScales[i / 12][i % 12], expected) << i;
        EXPECT_EQ(rig.globals.Saved().userScales[i / 12][i % 12], expected) << i;
    }
    // Values beyond -99..99 are kept as sent; the voice engine limits them where it reads them.
    scale[0] = 120;
    ASSERT_TRUE(rig.Receive(Message(0x5A, {}, scale)));
    EXPECT_EQ(rig.globals.Live().userScales[0][0], 120);
}

TEST(CVpSysexReceiver, UnusedKindsAreAcceptedWithoutEffect) {
    for (int kind : {6, 8, 9, 10, 11, 12, 13}) {
        Rig rig;
        const Bytes before = importtest::SnapshotRamBanks(*rig.banks);
        ASSERT_TRUE(rig.Receive(MessageOfKind(kKinds[kind], 3))) << kind;
        EXPECT_TRUE(importtest::SnapshotRamBanks(*rig.banks) == before) << kind;
        EXPECT_TRUE(importtest::SameSettings(rig.globals.Live(), GlobalSettings{})) << kind;
        EXPECT_TRUE(rig.listener.calls.empty()) << kind;
    }
}

TEST(CVpSysexReceiver, RefusedMessagesChangeNothing) {
    const Bytes patch = Noise(426, 8);
    const Bytes good = Message(0x40, {1, 3}, patch);
    Bytes badChecksum = good;
    badChecksum[859] = static_cast<unsigned char>((badChecksum[859] + 1) & 0x7F);
    Bytes badHeader = good;
    badHeader[3] = 0x27;
    Bytes unknown = good;
    unknown[4] = 0x41;
    struct Case {
        const char* name;
        Bytes data;
        int kind;           // argument; 99: as counted
        int bank = -1;
        int number = -1;
    };
    const Case cases[] = {
        {"checksum off by one", badChecksum, 0},
        {"wrong header", badHeader, 0},
        {"unknown function", unknown, 0},
        {"truncated", Cut(good, 1), 0},
        {"bank byte 3", Message(0x40, {3, 3}, patch), 99},
        {"bank byte 5", Message(0x40, {5, 3}, patch), 99},
        {"patch 35", Message(0x40, {1, 35}, patch), 99},
        {"bank argument 3", good, 99, 3, 3},
        {"number argument 35", good, 99, 1, 35},
        {"performance 50", Message(0x49, {0, 50}, Noise(181, 1)), 99},
        {"performance bank byte 0x7F", Message(0x4D, {0x7F}, Noise(9050, 1)), 99},
        {"patch bank byte 3", Message(0x4C, {3}, Noise(14910, 1)), 99},
        {"wave-sequence bank byte 6", Message(0x54, {6}, Noise(8784, 1)), 99},
        {"kind argument 17", good, 17},
        {"kind argument -2", good, -2},
        {"empty", {}, -1},
        {"truncated all data", Cut(MessageOfKind(kKinds[15], 4), 2), 15},
        {"truncated global settings", Cut(MessageOfKind(kKinds[4], 4), 1), 4},
    };
    for (const Case& c : cases) {
        Rig rig;
        const Bytes before = importtest::SnapshotRamBanks(*rig.banks);
        const int size = static_cast<int>(c.data.size());
        const int kind = c.kind == 99 ? CVpSysexReceiver::CountMessages(c.data.data(), size) : c.kind;
        std::unique_ptr<unsigned char[]> exact(new unsigned char[c.data.size() + 1]);
        if (size > 0) std::memcpy(exact.get(), c.data.data(), c.data.size());
        EXPECT_FALSE(rig.receiver.Receive(exact.get(), size, kind, c.bank, c.number)) << c.name;
        EXPECT_TRUE(importtest::SnapshotRamBanks(*rig.banks) == before) << c.name;
        EXPECT_TRUE(importtest::SameSettings(rig.globals.Live(), GlobalSettings{})) << c.name;
        EXPECT_TRUE(importtest::SameSettings(rig.globals.Saved(), GlobalSettings{})) << c.name;
        EXPECT_TRUE(rig.listener.calls.empty()) << c.name;
    }
}

TEST(CVpSysexReceiver, SeriesAppliesEveryMessage) {
    const Bytes patchA = Noise(426, 40);
    const Bytes unused = MessageOfKind(kKinds[8], 42);
    {
        // A kind 8 message followed by a patch dump imports the patch; a
        // destination named by the caller is ignored in a series.
        Rig rig;
        const Bytes file = Concat(unused, Message(0x40, {0, 4}, patchA));
        ASSERT_EQ(CVpSysexReceiver::CountMessages(file.data(), static_cast<int>(file.size())), 16);
        ASSERT_TRUE(rig.receiver.Receive(file.data(), static_cast<int>(file.size()), 16, 2, 9));
        EXPECT_EQ(std::memcmp(rig.banks->GetPatch(0, 4), patchA.data(), 426), 0);
        EXPECT_NE(std::memcmp(rig.banks->GetPatch(2, 9), patchA.data(), 426), 0);
    }
}

// A dump file is judged whole before anything of it is written: every byte
// must belong to a message that is accepted where it lands, or nothing changes.
TEST(CVpSysexReceiver, AFileIsAppliedWholeOrNotAtAll) {
    const Bytes dataA = Noise(426, 60), dataB = Noise(426, 61);
    const Bytes patchA = Message(0x40, {0, 4}, dataA);
    const Bytes patchB = Message(0x40, {1, 7}, dataB);
    Bytes damaged = patchB;
    damaged[100] ^= 0x01;
    const Bytes allData = MessageOfKind(kKinds[15], 62);
    struct Case {
        const char* name;
        Bytes data;
        int kind;  // argument; 99: as counted
    };
    const Case cases[] = {
        {"patch, then a damaged patch", Concat(patchA, damaged), 99},
        {"patch, then one stray byte", Concat(patchA, Bytes{0x00}), 99},
        {"patch, then a cut patch", Concat(patchA, Cut(patchB, 1)), 99},
        {"series, then a damaged patch", Concat(Concat(patchA, patchB), damaged), 99},
        {"series, a damaged patch in the middle", Concat(Concat(patchA, damaged), patchB), 16},
        {"series, then stray bytes", Concat(Concat(patchA, patchB), Noise(40, 63)), 99},
        {"series whose last patch is number 35", Concat(patchA, Message(0x40, {1, 35}, Noise(426, 64))), 99},
        {"series whose last bank dump has bank byte 3", Concat(patchA, Message(0x4C, {3}, Noise(14910, 65))), 99},
        {"all data, then one stray byte", Concat(allData, Bytes{0xF7}), 99},
        {"all data, then a damaged patch", Concat(allData, damaged), 99},
        {"all data and a patch as kind 15, then stray bytes", Concat(Concat(allData, patchA), Bytes{0xF0, 0x42}), 15},
        {"two patches taken as a single patch", Concat(patchA, patchB), 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        const Bytes before = importtest::SnapshotRamBanks(*rig.banks);
        const int size = static_cast<int>(c.data.size());
        const int kind = c.kind == 99 ? CVpSysexReceiver::CountMessages(c.data.data(), size) : c.kind;
        ASSERT_GE(kind, 0) << c.name;
        EXPECT_FALSE(CVpSysexReceiver::Check(c.data.data(), size, kind, -1, -1)) << c.name;
        EXPECT_FALSE(rig.receiver.Receive(c.data.data(), size, kind, -1, -1)) << c.name;
        EXPECT_TRUE(importtest::SnapshotRamBanks(*rig.banks) == before) << c.name;
        EXPECT_TRUE(importtest::SameSettings(rig.globals.Live(), GlobalSettings{})) << c.name;
        EXPECT_TRUE(importtest::SameSettings(rig.globals.Saved(), GlobalSettings{})) << c.name;
        EXPECT_TRUE(rig.listener.calls.empty()) << c.name;
    }
    // The same messages without the fault are taken whole.
    Rig rig;
    const Bytes file = Concat(Concat(allData, patchA), patchB);
    ASSERT_TRUE(CVpSysexReceiver::Check(file.data(), static_cast<int>(file.size()), 16, -1, -1));
    ASSERT_TRUE(rig.Receive(file));
    EXPECT_EQ(std::memcmp(rig.banks->GetPatch(0, 4), dataA.data(), 426), 0);
    EXPECT_EQ(std::memcmp(rig.banks->GetPatch(1, 7), dataB.data(), 426), 0);
}

TEST(CVpSysexReceiver, AllDataDumpFillsRam1AndRam2AndAppliesWhatFollows) {
    // Built at the message offsets of the all-data layout.
    const Bytes globals = GlobalBlock();
    Bytes scale(145, 0);
    for (int i = 0; i < 144; ++i) scale[static_cast<std::size_t>(i)] = static_cast<unsigned char>(99 - i);
    const Bytes perf1 = Noise(9050, 51), perf2 = Noise(9050, 52);
    const Bytes patch1 = Noise(14910, 53), patch2 = Noise(14910, 54);
    const Bytes seq1(factory::kRomWaveSeqs[3], factory::kRomWaveSeqs[3] + 8784);
    const Bytes seq2(factory::kRomWaveSeqs[6], factory::kRomWaveSeqs[6] + 8784);
    Bytes m(134609, 0);
    m[0] = 0xF0; m[1] = 0x42; m[2] = 0x3A; m[3] = 0x28; m[4] = 0x50;
    auto place = [&m](int offset, const Bytes& data) {
        const Bytes n = Nibbles(data);
        std::copy(n.begin(), n.end(), m.begin() + offset);
    };
    place(5, globals);
    place(73, Noise(1377, 55));
    place(2827, scale);
    place(3117, Noise(257, 56));
    place(3631, perf1);
    place(21731, perf2);
    place(39831, patch1);
    place(69651, patch2);
    place(99471, seq1);
    place(117039, seq2);
    unsigned sum = 0;
    for (int i = 5; i < 134607; ++i) sum += m[static_cast<std::size_t>(i)];
    m[134607] = static_cast<unsigned char>(sum % 128);
    m[134608] = 0xF7;

    const Bytes trailingPatch = Noise(426, 57);
    const Bytes file = Concat(m, Message(0x40, {2, 30}, trailingPatch));
    ASSERT_EQ(CVpSysexReceiver::CountMessages(m.data(), static_cast<int>(m.size())), 15);
    ASSERT_EQ(CVpSysexReceiver::CountMessages(file.data(), static_cast<int>(file.size())), 16);

    for (int kind : {15, 16}) {
        Rig rig;
        rig.listener.currentBank = 1;
        rig.listener.currentNumber = 3;
        rig.listener.perfOriginBank = 1;
        rig.listener.perfOriginNumber = 3;
        const Bytes ram3Perfs(rig.banks->GetPerformance(2, 0), rig.banks->GetPerformance(2, 0) + 9050);
        ASSERT_TRUE(rig.receiver.Receive(file.data(), static_cast<int>(file.size()), kind, -1, -1)) << kind;

        EXPECT_FLOAT_EQ(rig.globals.GetMasterTune(), 460.0f);
        EXPECT_EQ(rig.globals.GetBendRange(), 7);
        for (int i = 0; i < 144; ++i) EXPECT_EQ(rig.globals.Saved().userScales[i / 12][i % 12], 99 - i) << i;
        const Bytes* perfs[2] = {&perf1, &perf2};
        const Bytes* patches[2] = {&patch1, &patch2};
        const Bytes* seqs[2] = {&seq1, &seq2};
        for (int bank = 0; bank < 2; ++bank) {
            for (int n = 0; n < 50; ++n)
                EXPECT_EQ(std::memcmp(rig.banks->GetPerformance(bank, n), perfs[bank]->data() + 181 * n, 181), 0);
            for (int n = 0; n < 35; ++n)
                EXPECT_EQ(std::memcmp(rig.banks->GetPatch(bank, n), patches[bank]->data() + 426 * n, 426), 0);
            auto reference = std::make_unique<CVpBankMemory>();
            std::memcpy(reference->GetRomWaveSeqBlock(bank), seqs[bank]->data(), 8784);
            reference->ExpandRomWaveSeqBlock(bank);
            EXPECT_EQ(std::memcmp(rig.banks->GetWaveSeqBankBlock(bank), reference->GetWaveSeqBankBlock(bank), 131840), 0);
        }
        // RAM3 is not part of the dump; the trailing patch dump lands there once.
        EXPECT_EQ(Bytes(rig.banks->GetPerformance(2, 0), rig.banks->GetPerformance(2, 0) + 9050), ram3Perfs);
        EXPECT_EQ(std::memcmp(rig.banks->GetPatch(2, 30), trailingPatch.data(), 426), 0);
        const std::vector<std::string> expected = {
            "patch 0 -1 repoint", "waveseq 0", "patch 1 -1 repoint", "waveseq 1", "perf 0 -1",
            "perf 1 -1 dropped",  "select",    "select",             "patch 2 30 repoint"};
        EXPECT_EQ(rig.listener.calls, expected) << kind;
    }
}

// Through the instrument: dumps over records being edited end those edits, and
// what they carry plays at once.
TEST(CVpSysexReceiver, DumpsIntoTheInstrumentEndTheEditsTheyReplace) {
    CodeRecorder owner;
    auto host = std::make_unique<CVpHost>(&owner, nullptr);
    unsigned char* perf = host->Banks().GetPerformance(0, 2);
    for (int p = 0; p < 8; ++p) PointPart(perf, p, 0, 255);
    PointPart(perf, 2, 0, 4);
    PointPart(perf, 5, 0, 4);
    PointPart(perf, 6, 1, 9);
    ASSERT_TRUE(host->SelectPerformance(0, 2));
    ASSERT_TRUE(host->SetPatchParam(0, 4, 0, host->GetPatchParam(0, 4, 0, true) ^ 1));
    ASSERT_TRUE(host->SetPatchParam(1, 9, 0, host->GetPatchParam(1, 9, 0, true) ^ 1));
    const unsigned char* otherEdit = host->PartPatchRecord(6);
    auto receive = [&](const Bytes& m) {
        const int kind = host->CountSysexMessages(m.data(), static_cast<int>(m.size()));
        return host->ReceiveSysex(m.data(), static_cast<int>(m.size()), kind, -1, -1);
    };

    // A patch dump over the edited patch: both parts give their buffers up
    // and play the dumped patch; the other edit stays.
    const Bytes patch = Noise(426, 77);
    owner.Take();
    ASSERT_TRUE(receive(Message(0x40, {0, 4}, patch)));
    EXPECT_EQ(owner.Take(), (Codes{{7, 2, 0, 4}, {7, 5, 0, 4}}));
    for (int part : {2, 5}) {
        EXPECT_EQ(host->PatchEditOrigin(part).bank, -2) << part;
        EXPECT_EQ(host->PartPatchRecord(part), host->Banks().GetPatch(0, 4)) << part;
    }
    EXPECT_EQ(std::memcmp(host->Banks().GetPatch(0, 4), patch.data(), 16), 0);
    EXPECT_EQ(host->PartPatchRecord(6), otherEdit);

    // A performance dump over the current performance while it is being
    // edited: the edit is given up and the dumped performance plays (6).
    ASSERT_TRUE(host->SetPartParam(0, 2, 2, 2, host->GetPartParam(0, 2, 2, 2, true) ^ 1));
    Bytes dumped(host->Banks().GetPerformance(0, 2), host->Banks().GetPerformance(0, 2) + 181);
    std::memcpy(dumped.data(), "Dumped Perform ", 15);
    owner.Take();
    ASSERT_TRUE(receive(Message(0x49, {0, 2}, dumped)));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 2, 0}}));
    EXPECT_EQ(host->PerformanceEditOrigin().bank, -2);
    EXPECT_EQ(host->CurrentPerformanceRecord(), host->Banks().GetPerformance(0, 2));
    EXPECT_EQ(Bytes(host->CurrentPerformanceRecord(), host->CurrentPerformanceRecord() + 181), dumped);

    // A refused dump changes nothing and reports nothing.
    Bytes bad = Message(0x40, {0, 4}, Noise(426, 78));
    bad[bad.size() - 2] ^= 1;
    const Bytes before(host->Banks().GetPatch(0, 4), host->Banks().GetPatch(0, 4) + 426);
    EXPECT_FALSE(host->ReceiveSysex(bad.data(), static_cast<int>(bad.size()), 0, -1, -1));
    EXPECT_EQ(Bytes(host->Banks().GetPatch(0, 4), host->Banks().GetPatch(0, 4) + 426), before);
    EXPECT_TRUE(owner.Take().empty());
}
