// The state chunk: exact layout, round trips through fresh instances, the two
// older versions built here from their layouts, and refusals that change nothing.
#include "engine/CVpHost.h"

#include "engine/CVpDerivedFields.h"
#include "engine/CVpStateChunk.h"
#include "engine/CVpWaveSeqExpander.h"
#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"

#include "CodeRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;


Bytes Save(CVpHost& host)
{
    void* data = nullptr;
    const int size = host.GetStateChunk(&data);
    const auto* p = static_cast<const unsigned char*>(data);
    return Bytes(p, p + size);
}

void PutLE32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

void PutFloatLE(unsigned char* p, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutLE32(p, bits);
}

struct Instance {
    CodeRecorder owner;
    std::unique_ptr<CVpHost> host = std::make_unique<CVpHost>(&owner, nullptr);
};

// An instance with something in every part of the state.
void MakeEdits(CVpHost& host)
{
    ASSERT_TRUE(host.SelectPerformance(1, 4));
    std::memcpy(host.Banks().GetPerformance(0, 3), "Saved Pad      ", 15);
    host.Banks().GetPatch(2, 34)[20] ^= 0x55;
    host.Banks().GetWaveSeqNameField(1, 31)[0] = 'Q';
    ASSERT_TRUE(host.SetPartParam(1, 4, 2, 2, host.GetPartParam(1, 4, 2, 2, true) ^ 1));
    const int mix = host.GetEffectCommon(1, 4, 3, true);
    ASSERT_TRUE(host.SetEffectCommon(1, 4, 3, mix == 5 ? 6 : 5));
    // A patch edit in the part that plays something.
    for (int part = 0; part < 8; ++part) {
        const unsigned char* p = host.CurrentPerformanceRecord() + vplayout::PartOffset(part);
        if (p[1] <= 34) {
            const int bank = CVpHost::DecodePartBank(p);
            ASSERT_TRUE(host.SetPatchParam(bank, p[1], 14, host.GetPatchParam(bank, p[1], 14, true) ^ 1));
            break;
        }
    }
    ASSERT_TRUE(host.SetWaveSeqParam(0, 2, 6, host.GetWaveSeqParam(0, 2, 6, true) ^ 1));
    ASSERT_TRUE(host.SetCurrentPart(5));
    ASSERT_TRUE(host.SetCurrentWave(2));
    host.SetPartMuteMask(0x21);
    host.SetWaveMuteMask(3);
    ASSERT_TRUE(host.SetSelectedWaveSeqStep(7));
    host.SetPolyphony(16);
    host.SetSubOutputs(1);
    host.SetOutputGain(2.5f);
    ASSERT_TRUE(host.SetMasterLevel(0.5f));
    ASSERT_TRUE(host.SetTranspose(-7));
    ASSERT_TRUE(host.SetMasterTune(443.0f));
    ASSERT_TRUE(host.SetControllerNumber(2, 64));
    ASSERT_TRUE(host.SetUserScaleNote(3, 4, -40));
    ASSERT_TRUE(host.SetBendRange(9));
    ASSERT_TRUE(host.SetControllerPolarity(1));
    ASSERT_TRUE(host.SetMidiFilter(1, 1));
}

TEST(StateChunkTest, SizeAndHeader)
{
    Instance a;
    EXPECT_EQ(a.host->GetStateChunk(nullptr), 475984);
    const Bytes chunk = Save(*a.host);
    ASSERT_EQ(chunk.size(), 475984u);
    const unsigned char header[16] = {'V', 'P', 'A', 'L', 0x00, 0x07, 0x43, 0x50, 0x01, 0x06, 0x00, 0x00, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(chunk.data(), header, 16), 0);
    // A new instance: RAM banks as built, defaults, no origin, 32 voices.
    EXPECT_EQ(std::memcmp(chunk.data() + 16, a.host->Banks().GetPerformance(0, 0), 181), 0);
    EXPECT_EQ(std::memcmp(chunk.data() + 71896, a.host->Banks().GetWaveSeqBankBlock(0), 131840), 0);
    float level;
    std::memcpy(&level, chunk.data() + 467416, 4);
    EXPECT_EQ(level, 1.0f);
    const unsigned char editing[8] = {0, 0, 0, 0, 0, 0, 0xFF, 0};
    EXPECT_EQ(std::memcmp(chunk.data() + 468056, editing, 8), 0);
    for (int i = 468064; i < 468084; ++i)
        EXPECT_EQ(chunk[i], 0xFE) << i;
    EXPECT_EQ(chunk[468084], 0);
    EXPECT_EQ(chunk[468085], 0);
    for (int i = 475948; i < 475984; ++i)
        EXPECT_EQ(chunk[i], 0) << i;
}

TEST(StateChunkTest, RoundTripThroughAFreshInstanceIsByteIdentical)
{
    Instance a;
    MakeEdits(*a.host);
    if (HasFatalFailure())
        return;
    const Bytes saved = Save(*a.host);
    EXPECT_EQ(saved[468056], 1);   // current bank
    EXPECT_EQ(saved[468057], 4);   // current performance
    EXPECT_EQ(saved[468058], 5);   // current part
    EXPECT_EQ(saved[468059], 2);   // current wave
    EXPECT_EQ(saved[468060], 0x21);
    EXPECT_EQ(saved[468062], 7);
    EXPECT_EQ(saved[468064], 1);   // performance origin
    EXPECT_EQ(saved[468065], 4);
    EXPECT_EQ(saved[468066], 0);   // wave-sequence origin
    EXPECT_EQ(saved[468067], 2);
    EXPECT_EQ(saved[468085], 1);
    EXPECT_EQ(saved[475948], 0xFF);  // polyphony code -1: 16 voices

    Instance b;
    b.owner.codes.clear();
    ASSERT_TRUE(b.host->SetStateChunk(saved.data(), static_cast<int>(saved.size())));
    // Code 12 for the master level, then the selection reports the edit.
    EXPECT_EQ(b.owner.codes, (Codes{{12, 0, 0, 0}, {9, 1, 4, 0}}));
    CVpHost& h = *b.host;
    EXPECT_EQ(h.GetCurrentPerformanceBank(), 1);
    EXPECT_EQ(h.GetCurrentPerformanceNumber(), 4);
    EXPECT_EQ(h.GetCurrentPart(), 5);
    EXPECT_EQ(h.GetCurrentWave(), 2);
    EXPECT_EQ(h.GetPartMuteMask(), 0);
    EXPECT_EQ(h.GetWaveMuteMask(), 0);
    EXPECT_EQ(h.GetSelectedWaveSeqStep(), -1);
    EXPECT_EQ(h.PerformanceEditOrigin().bank, 1);
    EXPECT_EQ(h.WaveSeqEditOrigin().number, 2);
    EXPECT_EQ(h.GetSubOutputs(), 1);
    EXPECT_EQ(h.GetPolyphony(), 16);
    EXPECT_EQ(h.Engine().laneCount, 16);
    EXPECT_FLOAT_EQ(h.GetOutputGain(), 2.5f);
    EXPECT_FLOAT_EQ(h.Effects().getOutputGain(), 2.5f);
    EXPECT_FLOAT_EQ(h.GetMasterLevel(), 0.5f);
    EXPECT_EQ(h.GetTranspose(), -7);
    EXPECT_FLOAT_EQ(h.GetMasterTune(), 443.0f);
    EXPECT_EQ(h.GetControllerNumber(2), 64);
    EXPECT_EQ(h.GetUserScaleNote(3, 4), -40);
    EXPECT_EQ(h.GetBendRange(), 9);
    EXPECT_EQ(h.GetMidiFilter(1), 1);
    EXPECT_FALSE(h.IsPerformanceEditUnchanged());
    EXPECT_EQ(h.GetPartParam(1, 4, 2, 2), a.host->GetPartParam(1, 4, 2, 2));
    EXPECT_EQ(h.GetEffectCommon(1, 4, 3, false), a.host->GetEffectCommon(1, 4, 3, false));
    EXPECT_EQ(std::memcmp(h.Banks().GetPerformance(0, 3), "Saved Pad      ", 15), 0);
    for (int p = 0; p < 8; ++p) {
        EXPECT_EQ(h.PatchEditOrigin(p).bank, a.host->PatchEditOrigin(p).bank) << p;
        const unsigned char* pa = a.host->PartPatchRecord(p);
        const unsigned char* pb = h.PartPatchRecord(p);
        ASSERT_EQ(pa == nullptr, pb == nullptr) << p;
        if (pa != nullptr) {
            EXPECT_EQ(std::memcmp(pa, pb, vplayout::kPatchSize), 0) << p;
        }
    }

    const Bytes again = Save(h);
    ASSERT_EQ(again.size(), saved.size());
    // The masks and the selected step do not survive a restore; everything else does.
    Bytes expected = saved;
    expected[468060] = 0;
    expected[468061] = 0;
    expected[468062] = 0xFF;
    EXPECT_TRUE(again == expected);
    Instance c;
    ASSERT_TRUE(c.host->SetStateChunk(again.data(), static_cast<int>(again.size())));
    EXPECT_TRUE(Save(*c.host) == again);
}

TEST(StateChunkTest, Version1RestoresBanksAndGlobalsOnly)
{
    Instance a;
    MakeEdits(*a.host);
    if (HasFatalFailure())
        return;
    Bytes chunk = Save(*a.host);
    chunk.resize(468056);
    PutFloatLE(chunk.data() + 468052, 3.0f);  // present in version 1, never read

    Instance b;
    b.host->SetOutputGain(2.0f);
    ASSERT_TRUE(b.host->SetStateChunk(chunk.data(), static_cast<int>(chunk.size())));
    CVpHost& h = *b.host;
    EXPECT_FLOAT_EQ(h.GetOutputGain(), 1.0f);
    EXPECT_EQ(h.GetCurrentPerformanceBank(), 0);
    EXPECT_EQ(h.GetCurrentPerformanceNumber(), 0);
    EXPECT_EQ(h.PerformanceEditOrigin().bank, -2);
    EXPECT_EQ(h.WaveSeqEditOrigin().bank, -2);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(h.PatchEditOrigin(p).bank, -2);
    EXPECT_EQ(h.CurrentPerformanceRecord(), h.Banks().GetPerformance(0, 0));
    EXPECT_EQ(std::memcmp(h.Banks().GetPerformance(0, 3), "Saved Pad      ", 15), 0);
    EXPECT_EQ(std::memcmp(h.Banks().GetPatch(2, 34), a.host->Banks().GetPatch(2, 34), 426), 0);
    EXPECT_EQ(h.Banks().GetWaveSeqNameField(1, 31)[0], 'Q');
    EXPECT_EQ(h.GetTranspose(), -7);
    EXPECT_EQ(h.GetPolyphony(), 32);
    // Saved again, it is a version-2 chunk with the same banks and globals.
    const Bytes again = Save(h);
    EXPECT_EQ(std::memcmp(again.data(), chunk.data(), 468052), 0);
}

// A version-0 chunk from the layout: RAM banks from a version-2 chunk, the
// wave sequences in compact form.
Bytes BuildVersion0(const Bytes& v2, const unsigned char* const compact[3])
{
    Bytes c(98888, 0xEE);
    std::memcpy(c.data(), "VPAL", 4);  // bytes 4..15 are not read
    std::memcpy(c.data() + 16, v2.data() + 16, 27150 + 44730);
    for (int b = 0; b < 3; ++b)
        std::memcpy(c.data() + 71896 + 8784 * b, compact[b], 8784);
    std::memcpy(c.data() + 98248, v2.data() + 467416, 56 + 576 + 4);
    return c;  // the four bytes at 98,884 stay 0xEE: not read
}

TEST(StateChunkTest, Version0ExpandsTheCompactWaveSequences)
{
    Instance a;
    MakeEdits(*a.host);
    if (HasFatalFailure())
        return;
    const Bytes v2 = Save(*a.host);
    // Factory compact blocks of the three RAM banks, the second one changed:
    // a renamed sequence and a longer first step of sequence 0.
    Bytes blocks[3];
    const unsigned char* compact[3];
    for (int b = 0; b < 3; ++b) {
        blocks[b].assign(factory::kRomWaveSeqs[b], factory::kRomWaveSeqs[b] + 8784);
        compact[b] = blocks[b].data();
    }
    std::memcpy(blocks[1].data() + 8528 + 8 * 6, "Compact!", 8);
    const int first = vplayout::GetBE16(blocks[1].data());
    ASSERT_GT(first, 0);
    vplayout::PutBE16(blocks[1].data() + 512 + 16 * first + vplayout::kStepDuration, 77);
    const Bytes v0 = BuildVersion0(v2, compact);

    Instance b;
    ASSERT_TRUE(b.host->SetStateChunk(v0.data(), static_cast<int>(v0.size())));
    CVpHost& h = *b.host;
    for (int bank = 0; bank < 3; ++bank) {
        Bytes rom = blocks[bank];
        Bytes expanded(131840);
        ASSERT_TRUE(CVpWaveSeqExpander::Expand(rom.data(), expanded.data(), bank));
        EXPECT_EQ(std::memcmp(h.Banks().GetWaveSeqBankBlock(bank), expanded.data(), 131840), 0) << bank;
    }
    EXPECT_EQ(std::memcmp(h.Banks().GetWaveSeqNameField(1, 6), "Compact!", 8), 0);
    EXPECT_EQ(h.GetWaveSeqStepParam(1, 0, 0, 4), 77);
    EXPECT_EQ(std::memcmp(h.Banks().GetPerformance(0, 3), "Saved Pad      ", 15), 0);
    EXPECT_EQ(h.GetTranspose(), -7);
    EXPECT_EQ(h.GetUserScaleNote(3, 4), -40);
    EXPECT_FLOAT_EQ(h.GetOutputGain(), 1.0f);
    EXPECT_EQ(h.GetCurrentPerformanceBank(), 0);
    EXPECT_EQ(h.GetCurrentPerformanceNumber(), 0);
    EXPECT_EQ(h.PerformanceEditOrigin().bank, -2);
}

TEST(StateChunkTest, RefusedChunksChangeNothing)
{
    Instance a;
    MakeEdits(*a.host);
    if (HasFatalFailure())
        return;
    const Bytes good = Save(*a.host);

    Instance b;
    ASSERT_TRUE(b.host->SelectPerformance(2, 9));
    const Bytes before = Save(*b.host);
    b.owner.codes.clear();

    struct Case {
        const char* what;
        Bytes data;
        int size;
    };
    Bytes wrongMagic = good;
    wrongMagic[3] = 'X';
    Bytes v1WrongMagic(good.begin(), good.begin() + 468056);
    v1WrongMagic[0] = 'v';
    const Case cases[] = {
        {"wrong magic", wrongMagic, 475984},
        {"version-1 length, wrong magic", v1WrongMagic, 468056},
        {"truncated by one byte", good, 475983},
        {"one byte too long", Bytes(good.begin(), good.end()) , 475983 + 2},
        {"truncated to a third", good, 160000},
        {"header only", good, 16},
        {"empty", good, 0},
        {"negative length", good, -1},
        {"between versions 0 and 1", good, 98889},
        {"one short of version 0", good, 98887},
    };
    for (const auto& c : cases) {
        Bytes data = c.data;
        if (c.size > static_cast<int>(data.size()))
            data.resize(static_cast<std::size_t>(c.size), 0);
        EXPECT_FALSE(b.host->SetStateChunk(data.data(), c.size)) << c.what;
        EXPECT_TRUE(b.owner.codes.empty()) << c.what;
        EXPECT_TRUE(Save(*b.host) == before) << c.what;
    }
    EXPECT_FALSE(b.host->SetStateChunk(nullptr, 475984));
    EXPECT_TRUE(Save(*b.host) == before);
}

TEST(StateChunkTest, GlobalsOutOfRangeReachOnlyTheSavedCopy)
{
    Instance a;
    Bytes chunk = Save(*a.host);
    unsigned char* g = chunk.data() + 467416;
    PutFloatLE(g, 1.5f);         // master level
    PutFloatLE(g + 4, 500.0f);   // A4 tuning
    PutLE32(g + 8, 120);         // controller 0 number
    PutLE32(g + 24, 5);          // bipolar flag 0
    PutLE32(g + 32, 7);          // receive filter 0
    PutLE32(g + 44, 30);         // transpose
    PutLE32(g + 48, 13);         // bend range
    PutLE32(g + 52, 9);          // clock sync
    PutLE32(chunk.data() + 468048, 4);  // controller polarity

    Instance b;
    b.owner.codes.clear();
    ASSERT_TRUE(b.host->SetStateChunk(chunk.data(), static_cast<int>(chunk.size())));
    CVpHost& h = *b.host;
    for (const Code& c : b.owner.codes)
        EXPECT_NE(c[0], 12);
    EXPECT_FLOAT_EQ(h.Effects().getMasterLevel(), 1.0f);
    EXPECT_FLOAT_EQ(h.GetMasterLevel(), 1.0f);
    const GlobalSettings& saved = h.Globals().Saved();
    EXPECT_FLOAT_EQ(saved.masterLevel, 1.5f);
    EXPECT_FLOAT_EQ(saved.a4Tuning, 500.0f);
    EXPECT_FLOAT_EQ(h.GetMasterTune(), 440.0f);
    EXPECT_EQ(saved.controllerNumbers[0], 120);
    EXPECT_EQ(h.GetControllerNumber(0), 1);
    EXPECT_EQ(h.GetControllerBipolar(0), 1);
    EXPECT_EQ(saved.controllerBipolar[0], 1);
    EXPECT_EQ(h.GetMidiFilter(0), 1);
    EXPECT_EQ(saved.transpose, 30);
    EXPECT_EQ(h.GetTranspose(), 0);
    EXPECT_EQ(saved.bendRange, 13);
    EXPECT_EQ(h.GetBendRange(), 2);
    EXPECT_EQ(h.GetClockSync(), 1);
    EXPECT_EQ(h.GetControllerPolarity(), 4);
    EXPECT_EQ(saved.controllerPolarity, 1);
}

TEST(StateChunkTest, OutputGainNeedsARecentVersionWord)
{
    const struct {
        std::uint32_t version;
        float gain;
        float expected;
    } cases[] = {
        {0x01000108, 3.0f, 1.0f},
        {0x01000109, 3.0f, 3.0f},
        {0x01060000, 2.0f, 2.0f},
    };
    for (const auto& c : cases) {
        Instance a;
        Bytes chunk = Save(*a.host);
        vplayout::PutBE32(chunk.data() + 8, c.version);
        PutFloatLE(chunk.data() + 468052, c.gain);
        Instance b;
        ASSERT_TRUE(b.host->SetStateChunk(chunk.data(), static_cast<int>(chunk.size())));
        EXPECT_FLOAT_EQ(b.host->GetOutputGain(), c.expected) << std::hex << c.version;
    }
}

TEST(StateChunkTest, PolyphonyCodes)
{
    const int codes[][2] = {{-2, 8}, {-1, 16}, {0, 32}, {1, 64}, {2, 128}, {3, 256}, {4, 32}, {-3, 32}};
    for (const auto& c : codes) {
        Instance a;
        Bytes chunk = Save(*a.host);
        PutLE32(chunk.data() + 475948, static_cast<std::uint32_t>(c[0]));
        Instance b;
        ASSERT_TRUE(b.host->SetStateChunk(chunk.data(), static_cast<int>(chunk.size())));
        EXPECT_EQ(b.host->GetPolyphony(), c[1]) << c[0];
        EXPECT_EQ(b.host->Engine().laneCount, c[1]) << c[0];
    }
}

TEST(StateChunkTest, EditingStateOutOfRangeFallsBack)
{
    const struct {
        const char* what;
        int offset;
        unsigned char value;
        int bank, performance, part, wave;
        bool performanceOrigin;
    } cases[] = {
        {"bank 18", 468056, 18, 0, 0, 5, 2, false},
        {"bank -1", 468056, 0xFF, 0, 0, 5, 2, false},
        {"performance 50", 468057, 50, 0, 0, 5, 2, false},
        {"part 8", 468058, 8, 1, 4, 0, 2, true},
        {"wave 4", 468059, 4, 1, 4, 5, 0, true},
        {"origin bank 18", 468064, 18, 1, 4, 5, 2, false},
        {"origin performance 60", 468065, 60, 1, 4, 5, 2, false},
    };
    for (const auto& c : cases) {
        Instance a;
        MakeEdits(*a.host);
        if (HasFatalFailure())
            return;
        Bytes chunk = Save(*a.host);
        chunk[c.offset] = c.value;
        Instance b;
        ASSERT_TRUE(b.host->SetStateChunk(chunk.data(), static_cast<int>(chunk.size()))) << c.what;
        EXPECT_EQ(b.host->GetCurrentPerformanceBank(), c.bank) << c.what;
        EXPECT_EQ(b.host->GetCurrentPerformanceNumber(), c.performance) << c.what;
        EXPECT_EQ(b.host->GetCurrentPart(), c.part) << c.what;
        EXPECT_EQ(b.host->GetCurrentWave(), c.wave) << c.what;
        EXPECT_EQ(b.host->PerformanceEditOrigin().bank >= 0, c.performanceOrigin) << c.what;
        EXPECT_EQ(b.host->CurrentPerformanceRecord() != b.host->Banks().GetPerformance(c.bank, c.performance),
                  c.performanceOrigin)
            << c.what;
    }
    // Patch and wave-sequence origins outside their ranges are dropped one by one.
    Instance a;
    Bytes chunk = Save(*a.host);
    chunk[468066] = 0;
    chunk[468067] = 32;   // sequence 32
    chunk[468068] = 0;
    chunk[468076] = 35;   // patch 35
    chunk[468069] = 17;
    chunk[468077] = 34;   // a valid one
    Instance b;
    ASSERT_TRUE(b.host->SetStateChunk(chunk.data(), static_cast<int>(chunk.size())));
    EXPECT_EQ(b.host->WaveSeqEditOrigin().bank, -2);
    EXPECT_EQ(b.host->PatchEditOrigin(0).bank, -2);
    EXPECT_EQ(b.host->PatchEditOrigin(1).bank, 17);
    EXPECT_EQ(b.host->PatchEditOrigin(1).number, 34);
}

TEST(StateChunkTest, BrokenWaveSequencePoolsAreRepaired)
{
    Instance a;
    Bytes chunk = Save(*a.host);
    auto header = [&](int bank, int seq) { return chunk.data() + 71896 + 131840 * bank + 16 * seq; };
    auto pool = [&](int bank, int seq) { return chunk.data() + 71896 + 131840 * bank + 512 + 4096 * seq; };
    // RAM1 sequence 0: a first link outside the pool.
    vplayout::PutBE16(header(0, 0), 300);
    // RAM2 sequence 1: steps 1 -> 2 -> 1, a cycle.
    vplayout::PutBE16(header(1, 1), 1);
    vplayout::PutBE16(pool(1, 1) + 16, 2);
    vplayout::PutBE16(pool(1, 1) + 32, 1);
    header(1, 1)[vplayout::kSeqStartStep] = 9;  // start step past the chain
    // RAM3 sequence 2: 255 steps and a 256th link back to the first.
    vplayout::PutBE16(header(2, 2), 1);
    for (int s = 1; s < 256; ++s)
        vplayout::PutBE16(pool(2, 2) + 16 * s, s < 255 ? s + 1 : 1);
    // The edit buffer's sequence: a link out of the pool from its first step.
    unsigned char* editHeader = chunk.data() + 471827;
    unsigned char* editPool = chunk.data() + 471843;
    vplayout::PutBE16(editHeader, 4);
    vplayout::PutBE16(editPool + 64, 999);
    chunk[468066] = 0;
    chunk[468067] = 9;

    Instance b;
    ASSERT_TRUE(b.host->SetStateChunk(chunk.data(), static_cast<int>(chunk.size())));
    CVpBankMemory& banks = b.host->Banks();
    EXPECT_EQ(vplayout::GetBE16(banks.GetWaveSeqHeader(0, 0)), 0);
    EXPECT_EQ(banks.GetWaveSeqStepCount(0, 0), 0);

    const unsigned char* p = banks.GetWaveSeqPool(1, 1);
    EXPECT_EQ(banks.GetWaveSeqStepCount(1, 1), 2);
    EXPECT_EQ(vplayout::GetBE16(p + 32), 0);       // the cycle is cut after step 2
    EXPECT_EQ(vplayout::GetBE16(p + 32 + 2), 1);   // whose back link names step 1
    EXPECT_EQ(vplayout::GetBE16(p + 16 + 2), 0);
    EXPECT_EQ(banks.GetWaveSeqHeader(1, 1)[vplayout::kSeqStartStep], 0);
    EXPECT_EQ(vplayout::GetBE16(banks.GetWaveSeqHeader(1, 1) + vplayout::kSeqStartIndex), 1);

    EXPECT_EQ(banks.GetWaveSeqStepCount(2, 2), 255);
    EXPECT_EQ(vplayout::GetBE16(banks.GetWaveSeqPool(2, 2) + 16 * 255), 0);

    // The edit buffer of sequence (0, 9): one step, its link cut.
    EXPECT_EQ(b.host->WaveSeqEditOrigin().number, 9);
    EXPECT_EQ(b.host->GetWaveSeqStepParam(0, 9, 1, 4), 0xFFFF);
    EXPECT_NE(b.host->GetWaveSeqStepParam(0, 9, 0, 4), 0xFFFF);
    const Bytes saved = Save(*b.host);
    EXPECT_EQ(vplayout::GetBE16(saved.data() + 471843 + 64), 0);

    // An intact chunk is left exactly as it was.
    Instance c;
    const Bytes intact = Save(*a.host);
    ASSERT_TRUE(c.host->SetStateChunk(intact.data(), static_cast<int>(intact.size())));
    EXPECT_TRUE(Save(*c.host) == intact);
}

}  // namespace
