#include "engine/CVpWaveSeqExpander.h"
#include "engine/CVpDerivedFields.h"
#include "engine/VpRecordLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

using namespace vplayout;

namespace {

struct Blocks {
    std::vector<unsigned char> rom = std::vector<unsigned char>(kRomWaveSeqBlockSize, 0);
    std::vector<unsigned char> bank = std::vector<unsigned char>(kWaveSeqBankBlockSize, 0xEE);

    unsigned char* RomHeader(int seq) { return rom.data() + kRomBlockHeaders + seq * kWaveSeqHeaderSize; }
    unsigned char* RomStep(int slot) { return rom.data() + kRomBlockPool + slot * kWaveSeqStepSize; }
    unsigned char* Header(int seq) { return bank.data() + kBankBlockHeaders + seq * kWaveSeqHeaderSize; }
    unsigned char* Step(int seq, int slot) {
        return bank.data() + kBankBlockPools + seq * kWaveSeqPoolSize + slot * kWaveSeqStepSize;
    }
    unsigned char* Name(int seq) { return bank.data() + kBankBlockNames + seq * kWaveSeqNameLength; }

    // Links sequence `seq` through compact slots `slots` in order.
    void Chain(int seq, const std::vector<int>& slots) {
        PutBE16(RomHeader(seq) + kSeqFirstStep, slots[0]);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            unsigned char* step = RomStep(slots[i]);
            PutBE16(step + kStepNext, i + 1 < slots.size() ? slots[i + 1] : 0);
            PutBE16(step + kStepPrevious, i > 0 ? slots[i - 1] : 0);
            PutBE16(step + kStepDuration, 10 + static_cast<int>(i));
            step[kStepLevel] = static_cast<unsigned char>(50 + i);
        }
    }
    bool Expand(int bankIndex) { return CVpWaveSeqExpander::Expand(rom.data(), bank.data(), bankIndex); }
};

TEST(CVpWaveSeqExpander, ChainMovesIntoItsOwnPoolInOrder) {
    Blocks b;
    b.Chain(5, {40, 12, 300});
    b.RomHeader(5)[kSeqLoopStart] = 0;
    b.RomHeader(5)[kSeqLoopEnd] = 2;
    b.RomHeader(5)[kSeqStartStep] = 1;
    b.RomHeader(5)[kSeqModAmount] = 33;
    std::memcpy(b.rom.data() + kRomBlockNames + 5 * 8, "Glass Up", 8);
    ASSERT_TRUE(b.Expand(0));

    unsigned char* header = b.Header(5);
    EXPECT_EQ(GetBE16(header + kSeqFirstStep), 1);
    EXPECT_EQ(GetBE16(header + kSeqStartIndex), 2);   // start step 1 lies in slot 2
    EXPECT_EQ(header[kSeqModAmount], 33);
    EXPECT_EQ(GetBE16(header + kSeqTotalTime), 10 + 11 + 12);
    EXPECT_EQ(std::memcmp(b.Name(5), "Glass Up", 8), 0);

    const struct { int slot, next, previous, marker, duration; } expected[] = {
        {1, 2, 0, kLoopStartMarker, 10}, {2, 3, 1, kNoLoopMarker, 11}, {3, 0, 2, 1, 12}};
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "slot " << e.slot);
        unsigned char* step = b.Step(5, e.slot);
        EXPECT_EQ(GetBE16(step + kStepNext), e.next);
        EXPECT_EQ(GetBE16(step + kStepPrevious), e.previous);
        EXPECT_EQ(GetBE16(step + kStepLoopMarker), e.marker);
        EXPECT_EQ(GetBE16(step + kStepDuration), e.duration);
        EXPECT_EQ(step[kStepLevel], 50 + e.slot - 1);
    }
    EXPECT_EQ(GetBE16(b.Step(5, 0)), kFreeSlot);
    for (int slot = 4; slot < kWaveSeqPoolSlots; ++slot) ASSERT_EQ(GetBE16(b.Step(5, slot)), kFreeSlot) << slot;
    // Free slots carry nothing but their marker.
    for (int slot : {0, 4, 100, 255}) {
        for (int i = 2; i < kWaveSeqStepSize; ++i) ASSERT_EQ(b.Step(5, slot)[i], 0) << slot;
    }
    // The derived fields were recomputed inside the compact block as well.
    EXPECT_EQ(GetBE16(b.RomStep(40) + kStepLoopMarker), kLoopStartMarker);
    EXPECT_EQ(GetBE16(b.RomStep(300) + kStepLoopMarker), 40);
}

TEST(CVpWaveSeqExpander, EmptySequences) {
    Blocks b;
    b.RomHeader(0)[kSeqModAmount] = 7;
    ASSERT_TRUE(b.Expand(3));
    for (int seq = 0; seq < kWaveSeqsPerBank; ++seq) {
        const unsigned char expected[4] = {0, 0, 0, 1};
        EXPECT_EQ(std::memcmp(b.Header(seq), expected, 4), 0) << seq;
        for (int slot = 0; slot < kWaveSeqPoolSlots; ++slot) ASSERT_EQ(GetBE16(b.Step(seq, slot)), kFreeSlot);
    }
    EXPECT_EQ(b.Header(0)[kSeqModAmount], 7);
}

TEST(CVpWaveSeqExpander, OwnCardWavesTakeTheBankCode) {
    // Bits 6 and 7 of step byte 6 both set: a wave on the card holding the sequence.
    const struct { int bank; unsigned char in; unsigned char out; } cases[] = {
        {11, 0xC1, (1 << 2) | 1},  {12, 0xC3, (2 << 2) | 3}, {16, 0xFE, (6 << 2) | 2},
        {13, 0x81, 0x81},           {14, 0x42, 0x42},          {15, 0x14, 0x14},   // not both bits: unchanged
    };
    for (const auto& c : cases) {
        Blocks b;
        b.Chain(2, {7});
        b.RomStep(7)[kStepWave] = c.in;
        b.RomStep(7)[kStepWave + 1] = 0x5C;
        ASSERT_TRUE(b.Expand(c.bank));
        EXPECT_EQ(b.Step(2, 1)[kStepWave], c.out) << "bank " << c.bank;
        EXPECT_EQ(b.Step(2, 1)[kStepWave + 1], 0x5C);
    }
}

TEST(CVpWaveSeqExpander, SequencesSharingThePoolExpandSeparately) {
    Blocks b;
    b.Chain(0, {1, 2});
    b.Chain(31, {500, 3, 4, 250});
    ASSERT_TRUE(b.Expand(1));
    EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(b.Header(0), b.Step(0, 0)), 2);
    EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(b.Header(31), b.Step(31, 0)), 4);
    EXPECT_EQ(GetBE16(b.Step(31, 4) + kStepDuration), 13);
}

TEST(CVpWaveSeqExpander, BrokenCompactChainsEndCleanly) {
    Blocks b;
    b.Chain(0, {10, 11, 12});
    PutBE16(b.RomStep(12) + kStepNext, 10);            // cycle back to the first step
    b.Chain(1, {20, 21});
    PutBE16(b.RomStep(21) + kStepNext, 501);           // link outside the pool
    b.Chain(2, {30});
    PutBE16(b.RomStep(30) + kStepPrevious, 999);       // stray back link
    ASSERT_TRUE(b.Expand(0));
    EXPECT_EQ(GetBE16(b.Step(0, 3) + kStepNext), 0);
    EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(b.Header(0), b.Step(0, 0)), 3);
    EXPECT_EQ(GetBE16(b.Step(1, 2) + kStepNext), 0);
    EXPECT_EQ(GetBE16(b.Step(2, 1) + kStepPrevious), 0);

    // A chain through every compact slot keeps 255 steps.
    Blocks full;
    std::vector<int> slots;
    for (int s = 1; s < kRomPoolSlots; ++s) slots.push_back(s);
    full.Chain(9, slots);
    ASSERT_TRUE(full.Expand(2));
    EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(full.Header(9), full.Step(9, 0)), kMaxChainSteps);
    EXPECT_EQ(GetBE16(full.Step(9, 255) + kStepNext), 0);
}

TEST(CVpWaveSeqExpander, RefusesBadArguments) {
    Blocks b;
    for (int bank : {-1, 18, 1000}) EXPECT_FALSE(b.Expand(bank));
    EXPECT_FALSE(CVpWaveSeqExpander::Expand(nullptr, b.bank.data(), 0));
    EXPECT_FALSE(CVpWaveSeqExpander::Expand(b.rom.data(), nullptr, 0));
    for (unsigned char byte : b.bank) ASSERT_EQ(byte, 0xEE);
}

TEST(CVpWaveSeqExpander, AnyCompactBytesStayInBounds) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        Blocks b;
        for (auto& byte : b.rom) byte = round == 0 ? 0xFF : static_cast<unsigned char>(random());
        if (round % 2 == 1)
            for (int s = 0; s < kRomPoolSlots; ++s) b.RomStep(s)[0] &= 0x01;   // links mostly inside the pool
        if (round % 2 == 1)
            for (int j = 0; j < kWaveSeqsPerBank; ++j) b.RomHeader(j)[0] &= 0x01;
        ASSERT_TRUE(b.Expand(round % kBanks));
        for (int j = 0; j < kWaveSeqsPerBank; ++j)
            ASSERT_LE(CVpDerivedFields::CountWaveSeqSteps(b.Header(j), b.Step(j, 0)), kMaxChainSteps);
    }
}

}  // namespace
