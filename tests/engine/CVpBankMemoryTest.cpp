#include "engine/CVpBankMemory.h"
#include "engine/CVpDerivedFields.h"
#include "engine/VpRecordLayout.h"
#include "engine/WaveRomConstants.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace vplayout;

namespace {

// A factory source whose every byte tells where it came from.
struct FakeImage {
    std::vector<std::vector<unsigned char>> performances, patches, romWaveSeqs;
    std::vector<unsigned char> bank17;
    CVpBankMemory::FactorySource source{};

    FakeImage() {
        for (int bank = 0; bank < kBanks; ++bank) {
            performances.emplace_back(kPerformanceBankSize, static_cast<unsigned char>(bank));
            patches.emplace_back(kPatchBankSize, static_cast<unsigned char>(0x40 + bank));
            char text[32];
            for (int n = 0; n < kPerformancesPerBank; ++n) {
                std::snprintf(text, sizeof text, "Perf %02d-%02d", bank, n);
                std::memcpy(&performances[bank][n * kPerformanceSize], text, 11);
            }
            for (int n = 0; n < kPatchesPerBank; ++n) {
                std::snprintf(text, sizeof text, "Patch %02d-%02d", bank, n);
                std::memcpy(&patches[bank][n * kPatchSize], text, 12);
            }
            if (bank < kBanks - 1) {
                romWaveSeqs.emplace_back(kRomWaveSeqBlockSize, 0);
                auto& rom = romWaveSeqs.back();
                // Sequence 3 of every bank: two steps in slots 9 and 4.
                PutBE16(&rom[kRomBlockHeaders + 3 * 16], 9);
                PutBE16(&rom[kRomBlockPool + 9 * 16 + kStepNext], 4);
                PutBE16(&rom[kRomBlockPool + 9 * 16 + kStepDuration], 10 + bank);
                PutBE16(&rom[kRomBlockPool + 4 * 16 + kStepPrevious], 9);
                PutBE16(&rom[kRomBlockPool + 4 * 16 + kStepDuration], 5);
                for (int j = 0; j < kWaveSeqsPerBank; ++j) {
                    std::snprintf(text, sizeof text, "Sq%02d-%03d", bank % 100, j % 1000);
                    std::memcpy(&rom[kRomBlockNames + 8 * j], text, 8);   // no terminator
                }
            }
        }
        bank17.assign(kWaveSeqBankBlockSize, 0x17);
        for (int bank = 0; bank < kBanks; ++bank) {
            source.performances[bank] = performances[bank].data();
            source.patches[bank] = patches[bank].data();
            if (bank < kBanks - 1) source.romWaveSeqs[bank] = romWaveSeqs[bank].data();
        }
        source.bank17WaveSeqs = bank17.data();
    }
};

TEST(CVpBankMemory, BankCodesDecode) {
    const struct { int number, group, bank; } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 0, 10}, {3, 0, 10}, {4, 0, -1}, {6, 0, -1},
        {0, 1, 3}, {1, 1, 4}, {2, 1, 2}, {3, 1, 5}, {4, 1, -1},
        {0, 2, 6}, {1, 2, 7}, {2, 2, 8}, {3, 2, 9}, {5, 2, -1},
        {0, 3, 11}, {1, 3, 12}, {2, 3, 13}, {3, 3, 14}, {4, 3, 15}, {5, 3, 16}, {6, 3, 17},
        {7, 3, -1}, {255, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.number << " g " << c.group);
        unsigned char part[kPartSize] = {};
        part[kPartBankNumber] = static_cast<unsigned char>(c.number);
        part[kPartModeBits] = static_cast<unsigned char>((c.group << 6) | 0x2D);
        EXPECT_EQ(CVpBankMemory::DecodePartBank(part), c.bank);

        unsigned char patch[kPatchSize] = {};
        for (int w = 0; w < 4; ++w) {
            patch[WaveOffset(w) + kWaveBankNumber] = static_cast<unsigned char>(c.number);
            patch[kPatchWaveGroups] |= static_cast<unsigned char>(((c.group & 1) << w) | ((c.group >> 1) << (4 + w)));
        }
        for (int w = 0; w < 4; ++w) EXPECT_EQ(CVpBankMemory::DecodeWaveBank(patch, w), c.bank < 0 ? 0xFFFF : c.bank);
    }
    EXPECT_EQ(CVpBankMemory::DecodeWaveBank(nullptr, 0), 0xFFFF);
    unsigned char patch[kPatchSize] = {};
    EXPECT_EQ(CVpBankMemory::DecodeWaveBank(patch, 4), 0xFFFF);
    EXPECT_EQ(CVpBankMemory::DecodeWaveBank(patch, -1), 0xFFFF);
}

TEST(CVpBankMemory, BankCodesRoundTripAndKeepOtherBits) {
    for (int bank = 0; bank < kBanks; ++bank) {
        SCOPED_TRACE(bank);
        unsigned char part[kPartSize] = {};
        part[kPartModeBits] = 0xFF;
        CVpBankMemory::EncodePartBank(part, bank);
        EXPECT_EQ(CVpBankMemory::DecodePartBank(part), bank);
        EXPECT_EQ(part[kPartModeBits] & 0x3F, 0x3F);

        // Each wave's group bits are its own.
        unsigned char patch[kPatchSize] = {};
        for (int w = 0; w < 4; ++w) ASSERT_TRUE(CVpBankMemory::EncodeWaveBank(patch, w, (bank + 5 * w) % kBanks));
        for (int w = 0; w < 4; ++w) EXPECT_EQ(CVpBankMemory::DecodeWaveBank(patch, w), (bank + 5 * w) % kBanks);
    }
    unsigned char part[kPartSize] = {};
    CVpBankMemory::EncodePartBank(part, 10);
    EXPECT_EQ(part[kPartBankNumber], 2);   // bank 10 encodes as n = 2
    EXPECT_EQ(part[kPartModeBits], 0);

    // Banks outside 0..17 change nothing.
    for (int bank : {18, -1, 255}) {
        unsigned char record[kPartSize];
        std::memset(record, 0xA5, sizeof record);
        CVpBankMemory::EncodePartBank(record, bank);
        for (unsigned char b : record) EXPECT_EQ(b, 0xA5);
        unsigned char p[kPatchSize];
        std::memset(p, 0xA5, sizeof p);
        EXPECT_FALSE(CVpBankMemory::EncodeWaveBank(p, 0, bank));
        for (unsigned char b : p) ASSERT_EQ(b, 0xA5);
    }
    CVpBankMemory::EncodePartBank(nullptr, 3);
}

TEST(CVpBankMemory, RecordAddresses) {
    CVpBankMemory memory;
    const struct { int bank, number; bool performance, patch, waveSeq; } cases[] = {
        {0, 0, true, true, true},     {17, 49, true, false, false}, {17, 34, true, true, false},
        {17, 31, true, true, true},   {18, 0, false, false, false}, {-1, 0, false, false, false},
        {0, 50, false, false, false}, {0, -1, false, false, false}, {5, 35, true, false, false},
        {5, 32, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bank << "/" << c.number);
        EXPECT_EQ(memory.GetPerformance(c.bank, c.number) != nullptr, c.performance);
        EXPECT_EQ(memory.GetPatch(c.bank, c.number) != nullptr, c.patch);
        EXPECT_EQ(memory.GetWaveSeqHeader(c.bank, c.number) != nullptr, c.waveSeq);
        EXPECT_EQ(memory.GetWaveSeqPool(c.bank, c.number) != nullptr, c.waveSeq);
        EXPECT_EQ(memory.GetWaveSeqNameField(c.bank, c.number) != nullptr, c.waveSeq);
    }
    // Every access goes through the item pointers at the record strides.
    EXPECT_EQ(memory.GetPerformance(4, 7), memory.GetItemPointer(4) + 7 * kPerformanceSize);
    EXPECT_EQ(memory.GetPatch(4, 7), memory.GetItemPointer(18 + 4) + 7 * kPatchSize);
    EXPECT_EQ(memory.GetRomWaveSeqBlock(4), memory.GetItemPointer(36 + 4));
    EXPECT_EQ(memory.GetWaveSeqPool(4, 3), memory.GetWaveSeqBankBlock(4) + 512 + 3 * 4096);
    EXPECT_EQ(memory.GetWaveSeqNameField(4, 3), memory.GetWaveSeqBankBlock(4) + 131584 + 3 * 8);
    EXPECT_EQ(memory.GetItemPointer(54), nullptr);
    EXPECT_EQ(memory.GetItemPointer(-1), nullptr);
    EXPECT_EQ(memory.GetRomWaveSeqBlock(18), nullptr);
    EXPECT_EQ(memory.GetWaveSeqBankBlock(18), nullptr);
    EXPECT_EQ(memory.GetWaveSeqStepCount(18, 0), 0);
}

TEST(CVpBankMemory, FactoryBanksAreBuiltExpandedAndRemapped) {
    FakeImage image;
    // Own-card references and look-alikes in card bank 13 and ROM bank 4.
    const int perfAt = 2 * kPerformanceSize;
    for (int bank : {13, 4}) {
        unsigned char* perf = &image.performances[bank][perfAt];
        std::memset(perf + kPerfParts, 0, 8 * kPartSize);
        perf[PartOffset(0) + kPartBankNumber] = 3;                 // own card: remapped
        perf[PartOffset(0) + kPartModeBits] = 0x15;
        perf[PartOffset(1) + kPartBankNumber] = 3;                 // group 1: stays
        perf[PartOffset(1) + kPartModeBits] = 0x40;
        perf[PartOffset(2) + kPartBankNumber] = 2;                 // bank 10: stays
        unsigned char* patch = &image.patches[bank][5 * kPatchSize];
        std::memset(patch + kPatchWaves, 0, 4 * kWaveSize);
        patch[kPatchWaveGroups] = 0x20;                            // wave B has a high group bit
        patch[WaveOffset(0) + kWaveBankNumber] = 3;                // own card: remapped
        patch[WaveOffset(1) + kWaveBankNumber] = 3;                // group 2: stays
        patch[WaveOffset(2) + kWaveBankNumber] = 3;                // own card: remapped
    }

    auto memory = std::make_unique<CVpBankMemory>();
    memory->BuildFactoryBanks(image.source);

    char name[16];
    ASSERT_TRUE(memory->GetStoredPerformanceName(9, 49, name));
    EXPECT_STREQ(name, "Perf 09-49");
    ASSERT_TRUE(memory->GetStoredPatchName(17, 34, name));
    EXPECT_STREQ(name, "Patch 17-34 QQQ");   // the 0 became a space, the fill shows
    EXPECT_EQ(memory->GetPerformance(9, 49)[100], 9);
    EXPECT_EQ(memory->GetPatch(12, 0)[200], 0x40 + 12);

    // Compact blocks of banks 0..16 were expanded; bank 17 copied whole.
    for (int bank = 0; bank < kBanks - 1; ++bank) {
        SCOPED_TRACE(bank);
        EXPECT_EQ(memory->GetWaveSeqStepCount(bank, 3), 2);
        EXPECT_EQ(GetBE16(memory->GetWaveSeqPool(bank, 3) + 16 + kStepDuration), 10 + bank);
        EXPECT_EQ(GetBE16(memory->GetWaveSeqHeader(bank, 3) + kSeqTotalTime), 15 + bank);
        EXPECT_EQ(memory->GetWaveSeqStepCount(bank, 4), 0);
        char expected[32];
        std::snprintf(expected, sizeof expected, "*Sq%02d-003 ", bank % 100);
        EXPECT_TRUE(memory->GetWaveName(bank, 3, name));
        EXPECT_STREQ(name, expected);
    }
    EXPECT_EQ(std::memcmp(memory->GetWaveSeqBankBlock(17), image.bank17.data(), kWaveSeqBankBlockSize), 0);

    const struct { int bank, part, number, groupBits; } parts[] = {
        {13, 0, 2, 0xC0}, {13, 1, 3, 0x40}, {13, 2, 2, 0x00}, {4, 0, 3, 0x00}, {4, 1, 3, 0x40}};
    for (const auto& p : parts) {
        SCOPED_TRACE(testing::Message() << "bank " << p.bank << " part " << p.part);
        const unsigned char* part = memory->GetPerformance(p.bank, 2) + PartOffset(p.part);
        EXPECT_EQ(part[kPartBankNumber], p.number);
        EXPECT_EQ(part[kPartModeBits] & 0xC0, p.groupBits);
    }
    EXPECT_EQ(memory->GetPerformance(13, 2)[PartOffset(0) + kPartModeBits] & 0x3F, 0x15);
    EXPECT_EQ(CVpBankMemory::DecodePartBank(memory->GetPerformance(13, 2) + PartOffset(0)), 13);
    const unsigned char* cardPatch = memory->GetPatch(13, 5);
    EXPECT_EQ(cardPatch[kPatchWaveGroups], 0x20 | 0x11 | 0x44);
    EXPECT_EQ(CVpBankMemory::DecodeWaveBank(cardPatch, 0), 13);
    EXPECT_EQ(CVpBankMemory::DecodeWaveBank(cardPatch, 1), 9);
    EXPECT_EQ(CVpBankMemory::DecodeWaveBank(cardPatch, 2), 13);
    EXPECT_EQ(memory->GetPatch(4, 5)[kPatchWaveGroups], 0x20);

    // No card record keeps the own-card code.
    for (int bank = kFirstCardBank; bank <= kLastCardBank; ++bank) {
        for (int n = 0; n < kPerformancesPerBank; ++n)
            for (int p = 0; p < 8; ++p) {
                const unsigned char* part = memory->GetPerformance(bank, n) + PartOffset(p);
                ASSERT_FALSE(part[kPartBankNumber] == 3 && (part[kPartModeBits] & 0xC0) == 0);
            }
        for (int n = 0; n < kPatchesPerBank; ++n)
            for (int w = 0; w < 4; ++w) {
                const unsigned char* patch = memory->GetPatch(bank, n);
                ASSERT_FALSE(patch[WaveOffset(w) + kWaveBankNumber] == 3 &&
                             (patch[kPatchWaveGroups] & ((1 << w) | (16 << w))) == 0);
            }
    }
}

// The library's own image: expansion keeps every sequence's derived fields
// consistent, and the card banks keep no own-card code.
TEST(CVpBankMemory, LibraryImageExpandsConsistently) {
    auto memory = std::make_unique<CVpBankMemory>();
    memory->BuildFactoryBanks();
    for (int bank = 0; bank < kBanks; ++bank) {
        for (int j = 0; j < kWaveSeqsPerBank; ++j) {
            SCOPED_TRACE(testing::Message() << "bank " << bank << " sequence " << j);
            unsigned char* header = memory->GetWaveSeqHeader(bank, j);
            unsigned char* pool = memory->GetWaveSeqPool(bank, j);
            std::vector<unsigned char> before(header, header + kWaveSeqHeaderSize);
            before.insert(before.end(), pool, pool + kWaveSeqPoolSize);
            CVpDerivedFields::UpdateWaveSeqAll(header, pool);
            std::vector<unsigned char> after(header, header + kWaveSeqHeaderSize);
            after.insert(after.end(), pool, pool + kWaveSeqPoolSize);
            EXPECT_EQ(before, after);
        }
    }
    for (int bank = kFirstCardBank; bank <= kLastCardBank; ++bank)
        for (int n = 0; n < kPerformancesPerBank; ++n)
            for (int p = 0; p < 8; ++p) {
                const unsigned char* part = memory->GetPerformance(bank, n) + PartOffset(p);
                ASSERT_FALSE(part[kPartBankNumber] == 3 && (part[kPartModeBits] & 0xC0) == 0);
            }
}

TEST(CVpBankMemory, NameReadRules) {
    CVpBankMemory memory;
    unsigned char* perf = memory.GetPerformance(0, 1);
    unsigned char* patch = memory.GetPatch(0, 1);
    const unsigned char raw[15] = {'A', 200, 1, 31, 127, 'b', 32, 255, 128, 'z', 'y', 'x', 'w', 'v', 'u'};
    std::memcpy(perf, raw, 15);
    std::memcpy(patch, raw, 15);
    char name[16];
    ASSERT_TRUE(memory.GetStoredPerformanceName(0, 1, name));
    EXPECT_EQ(std::string(name, 15), std::string("A\xC8   b \xFF\x80zyxwvu", 15));
    ASSERT_TRUE(memory.GetStoredPatchName(0, 1, name));
    EXPECT_STREQ(name, "A    b   zyxwvu");

    // A 0 byte ends a performance name; a patch name turns it into a space.
    std::memcpy(perf, "Pad\0Strings!!!!", 15);
    std::memcpy(patch, "Pad\0Strings!!!!", 15);
    ASSERT_TRUE(memory.GetStoredPerformanceName(0, 1, name));
    EXPECT_STREQ(name, "Pad");
    ASSERT_TRUE(memory.GetStoredPatchName(0, 1, name));
    EXPECT_STREQ(name, "Pad Strings!!!!");

    // Bad addresses: false and an empty output; null output: false.
    const struct { int bank, number; } bad[] = {{18, 0}, {-1, 0}, {0, 50}, {0, -1}};
    for (const auto& b : bad) {
        std::strcpy(name, "junk");
        EXPECT_FALSE(memory.GetStoredPerformanceName(b.bank, b.number, name));
        EXPECT_STREQ(name, "");
    }
    std::strcpy(name, "junk");
    EXPECT_FALSE(memory.GetStoredPatchName(0, 35, name));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(memory.GetStoredPerformanceName(0, 0, nullptr));
    EXPECT_FALSE(memory.GetStoredPatchName(0, 0, nullptr));
}

std::string CardName(int card, int index) {
    return std::string(waverom::kCardWaveNames[card] + 11 * index, 10);
}

TEST(CVpBankMemory, WaveNames) {
    CVpBankMemory memory;
    std::memcpy(memory.GetWaveSeqNameField(0, 31), "Tide\x01\x7F\xC8!", 8);
    std::memcpy(memory.GetWaveSeqNameField(15, 0), "Shimmer ", 8);
    const std::string error = "--ERROR-- ";
    const std::string rom0(waverom::kRomWaveNames[0], 10), rom483(waverom::kRomWaveNames[483], 10);
    const struct { int bank, number; bool ok; std::string name; } cases[] = {
        {0, 31, true, "*Tide  \xC8! "},
        {15, 0, true, "*Shimmer  "},
        {0, 32, false, error},
        {17, 32, false, error},
        {3, 32, true, rom0},
        {10, 515, true, rom483},
        {10, 516, false, error},
        {11, 32, true, CardName(0, 0)},
        {11, 33, false, error},
        {12, 79, true, CardName(1, 47)},
        {12, 80, false, error},
        {13, 97, true, CardName(2, 65)},
        {14, 47, true, CardName(3, 15)},
        {14, 48, false, error},
        {15, 130, true, CardName(4, 98)},
        {16, 97, true, CardName(5, 65)},
        {16, 98, false, error},
        {18, 0, false, error},
        {-1, 40, false, error},
        {3, -1, false, error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bank << "/" << c.number);
        char name[11];
        EXPECT_EQ(memory.GetWaveName(c.bank, c.number, name), c.ok);
        EXPECT_EQ(std::string(name), c.name);
    }
    // The edit buffer's name replaces a sequence's stored one.
    char name[11];
    const unsigned char edited[8] = {'E', 'd', 'i', 't', 'e', 'd', ' ', 9};
    EXPECT_TRUE(memory.GetWaveName(0, 31, name, edited));
    EXPECT_STREQ(name, "*Edited   ");
    EXPECT_FALSE(memory.GetWaveName(0, 0, nullptr));

    // The list names ignore the per-bank limits but never read past a card's table.
    const struct { int bank, number; bool ok; std::string name; } list[] = {
        {0, 31, true, "*Tide  \xC8! "}, {0, 32, true, rom0}, {17, 515, true, rom483}, {11, 32, true, CardName(0, 0)},
        {11, 33, false, error},         {0, 516, false, error}, {18, 0, false, error},
    };
    for (const auto& c : list) {
        SCOPED_TRACE(testing::Message() << "list " << c.bank << "/" << c.number);
        EXPECT_EQ(memory.GetWaveListName(c.bank, c.number, name), c.ok);
        EXPECT_EQ(std::string(name), c.name);
    }
}

TEST(CVpBankMemory, ValidWaveNumbersPerBank) {
    const int last[kBanks] = {31, 31, 31, 515, 515, 515, 515, 515, 515, 515, 515, 32, 79, 97, 47, 130, 97, 31};
    for (int bank = 0; bank < kBanks; ++bank) {
        EXPECT_TRUE(CVpBankMemory::IsValidWaveNumber(bank, 0));
        EXPECT_TRUE(CVpBankMemory::IsValidWaveNumber(bank, last[bank]));
        EXPECT_FALSE(CVpBankMemory::IsValidWaveNumber(bank, last[bank] + 1));
        EXPECT_FALSE(CVpBankMemory::IsValidWaveNumber(bank, -1));
        if (bank >= kFirstCardBank && bank <= kLastCardBank) {
            EXPECT_EQ(last[bank] - 31, waverom::kCardWaveCounts[bank - kFirstCardBank]);
        }
    }
}

TEST(CVpBankMemory, AnyRecordBytesReadCleanly) {
    CVpBankMemory memory;
    std::mt19937 random(99);
    for (int round = 0; round < 3; ++round) {
        for (int bank = 0; bank < kBanks; ++bank) {
            auto fill = [&](unsigned char* p, int size) {
                for (int i = 0; i < size; ++i) p[i] = round == 0 ? 0xFF : static_cast<unsigned char>(random());
            };
            fill(memory.GetPerformance(bank, 0), kPerformanceBankSize);
            fill(memory.GetPatch(bank, 0), kPatchBankSize);
            fill(memory.GetWaveSeqBankBlock(bank), kWaveSeqBankBlockSize);
            fill(memory.GetRomWaveSeqBlock(bank), kRomWaveSeqBlockSize);
        }
        for (int bank = 0; bank < kBanks - 1; ++bank) ASSERT_TRUE(memory.ExpandRomWaveSeqBlock(bank));
        memory.RemapCardBanks();
        char name[16];
        for (int bank = 0; bank < kBanks; ++bank) {
            for (int n = 0; n < kPerformancesPerBank; ++n) {
                ASSERT_TRUE(memory.GetStoredPerformanceName(bank, n, name));
                for (int p = 0; p < 8; ++p) {
                    const int decoded = CVpBankMemory::DecodePartBank(memory.GetPerformance(bank, n) + PartOffset(p));
                    ASSERT_TRUE(decoded >= -1 && decoded < kBanks);
                }
            }
            for (int n = 0; n < kPatchesPerBank; ++n) {
                ASSERT_TRUE(memory.GetStoredPatchName(bank, n, name));
                unsigned char* patch = memory.GetPatch(bank, n);
                CVpDerivedFields::UpdateMixEnvAll(patch);
                for (int w = 0; w < 4; ++w) {
                    const int decoded = CVpBankMemory::DecodeWaveBank(patch, w);
                    ASSERT_TRUE(decoded == 0xFFFF || decoded < kBanks);
                    CVpDerivedFields::UpdateLfoFadeIn(patch + WaveOffset(w), 1);
                    CVpDerivedFields::UpdateLfoFadeIn(patch + WaveOffset(w), 2);
                }
            }
            for (int j = 0; j < kWaveSeqsPerBank; ++j) ASSERT_LE(memory.GetWaveSeqStepCount(bank, j), kMaxChainSteps);
            for (int number = 0; number <= kMaxWaveNumber; number += 7) {
                memory.GetWaveName(bank, number, name);
                memory.GetWaveListName(bank, number, name);
            }
        }
    }
}

TEST(CVpBankMemory, MemoryIsOnTheHeap) {
    // The banks live behind one allocation; the object itself stays small.
    EXPECT_EQ(CVpBankMemory::HeapBytes(),
              static_cast<std::size_t>(kBanks) * (kPerformanceBankSize + kPatchBankSize + kRomWaveSeqBlockSize +
                                                  kWaveSeqBankBlockSize));
    EXPECT_LT(sizeof(CVpBankMemory), 1024u);
    RecordProperty("HeapBytes", static_cast<int>(CVpBankMemory::HeapBytes()));
    RecordProperty("ObjectBytes", static_cast<int>(sizeof(CVpBankMemory)));
}

}  // namespace
