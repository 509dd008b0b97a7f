#include "engine/CVpRamBankFile.h"

#include "CodeRecorder.h"
#include "ImportTestSupport.h"
#include "engine/CVpHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace vplayout;
using importtest::RecordingListener;

namespace {

constexpr int kFile = 155820;

struct Fixture {
    std::unique_ptr<CVpBankMemory> banks = std::make_unique<CVpBankMemory>();
    RecordingListener listener;
    explicit Fixture(unsigned seed) { importtest::FillRamBanksWithNoise(*banks, seed); }
};

std::vector<unsigned char> ExportImage(CVpBankMemory& banks, int bank) {
    std::vector<unsigned char> image(kFile, 0xEE);
    EXPECT_EQ(CVpRamBankFile::Export(banks, bank, image.data(), kFile), kFile);
    return image;
}

}  // namespace

TEST(CVpRamBankFile, ExportLaysOutHeaderRecordsAndBankNumber) {
    Fixture f(1);
    const std::vector<unsigned char> image = ExportImage(*f.banks, 1);
    ASSERT_EQ(image.size(), 155820u);
    const unsigned char header[16] = {'V', 'P', 'r', 'a', 0x00, 0x02, 0x60, 0xAC, 0x01, 0x06, 0x00, 0x00, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(image.data(), header, 16), 0);
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(std::memcmp(image.data() + 16 + 181 * n, f.banks->GetPerformance(1, n), 181), 0) << "performance " << n;
    for (int n = 0; n < 35; ++n)
        EXPECT_EQ(std::memcmp(image.data() + 9066 + 426 * n, f.banks->GetPatch(1, n), 426), 0) << "patch " << n;
    EXPECT_EQ(std::memcmp(image.data() + 23976, f.banks->GetWaveSeqBankBlock(1), 131840), 0);
    EXPECT_EQ(image[155816], 1);
    // The three unread bytes are written as zero.
    EXPECT_EQ(image[155817], 0);
    EXPECT_EQ(image[155818], 0);
    EXPECT_EQ(image[155819], 0);
}

TEST(CVpRamBankFile, ExportOnlyReportsTheSizeForABadBankOrBuffer) {
    Fixture f(2);
    struct Case {
        const char* name;
        int bank;
        bool buffer;
        int size;
    };
    const Case cases[] = {
        {"bank 3", 3, true, kFile},      {"bank -1", -1, true, kFile}, {"bank 17", 17, true, kFile},
        {"null buffer", 0, false, kFile}, {"short buffer", 0, true, kFile - 1},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> buffer(kFile, 0xAA);
        EXPECT_EQ(CVpRamBankFile::Export(*f.banks, c.bank, c.buffer ? buffer.data() : nullptr, c.size), kFile) << c.name;
        EXPECT_EQ(buffer, std::vector<unsigned char>(kFile, 0xAA)) << c.name;
    }
}

TEST(CVpRamBankFile, CheckAcceptsOnlyTheExactHeader) {
    const unsigned char good[16] = {'V', 'P', 'r', 'a', 0x00, 0x02, 0x60, 0xAC, 0x01, 0x06, 0x00, 0x00, 0, 0, 0, 0};
    EXPECT_EQ(CVpRamBankFile::Check(good, 16), 155820);
    EXPECT_EQ(CVpRamBankFile::Check(nullptr, 16), 0);
    EXPECT_EQ(CVpRamBankFile::Check(good, 15), 0);
    struct Case {
        int offset;
        unsigned char value;
    };
    const Case cases[] = {
        {0, 'v'}, {3, 'A'}, {7, 0xAD},  // 00 02 60 AD
        {4, 0x01}, {8, 0x02}, {9, 0x07}, {10, 0x01}, {11, 0x01}, {12, 0x01}, {15, 0x01},
    };
    for (const Case& c : cases) {
        unsigned char header[16];
        std::memcpy(header, good, 16);
        header[c.offset] = c.value;
        EXPECT_EQ(CVpRamBankFile::Check(header, 16), 0) << "byte " << c.offset;
    }
}

TEST(CVpRamBankFile, RoundTripsBetweenRamBanksOfTwoInstances) {
    Fixture source(3);
    Fixture target(4);
    const std::vector<unsigned char> image = ExportImage(*source.banks, 0);
    // Bytes 155,816..155,819 are not read: a file claiming another bank loads all the same.
    std::vector<unsigned char> file = image;
    file[155816] = 7;
    file[155818] = 0x55;
    const std::vector<unsigned char> before = importtest::SnapshotRamBanks(*target.banks);
    ASSERT_TRUE(CVpRamBankFile::Import(*target.banks, target.listener, 2, file.data(), kFile));

    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(std::memcmp(target.banks->GetPerformance(2, n), source.banks->GetPerformance(0, n), 181), 0) << n;
    for (int n = 0; n < 35; ++n)
        EXPECT_EQ(std::memcmp(target.banks->GetPatch(2, n), source.banks->GetPatch(0, n), 426), 0) << n;
    EXPECT_EQ(std::memcmp(target.banks->GetWaveSeqBankBlock(2), source.banks->GetWaveSeqBankBlock(0), 131840), 0);

    // RAM1 and RAM2 of the target are untouched.
    const std::vector<unsigned char> after = importtest::SnapshotRamBanks(*target.banks);
    const std::size_t perBank = after.size() / 3;
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 2 * perBank, after.begin()));

    // Exported again from its new place, only the bank number differs.
    std::vector<unsigned char> again = ExportImage(*target.banks, 2);
    EXPECT_EQ(again[155816], 2);
    again[155816] = 0;
    EXPECT_EQ(again, image);

    const std::vector<std::string> expected = {"perf 2 -1", "patch 2 -1", "waveseq 2", "select"};
    EXPECT_EQ(target.listener.calls, expected);
}

TEST(CVpRamBankFile, ImportGivesUpTheEditedPerformanceOfThatBankOnly) {
    Fixture source(5);
    const std::vector<unsigned char> image = ExportImage(*source.banks, 1);
    Fixture target(6);
    target.listener.currentBank = 1;
    target.listener.currentNumber = 7;
    target.listener.perfOriginBank = 1;
    target.listener.perfOriginNumber = 7;
    ASSERT_TRUE(CVpRamBankFile::Import(*target.banks, target.listener, 1, image.data(), kFile));
    EXPECT_EQ(target.listener.perfOriginBank, -2);
    const std::vector<std::string> expected = {"perf 1 -1 dropped", "patch 1 -1", "waveseq 1", "select"};
    EXPECT_EQ(target.listener.calls, expected);
}

TEST(CVpRamBankFile, RefusedImportsChangeNothing) {
    Fixture source(7);
    const std::vector<unsigned char> image = ExportImage(*source.banks, 0);
    struct Case {
        const char* name;
        int bank;
        int offset;          // header byte to change, or -1
        int size;
        bool null = false;
    };
    const Case cases[] = {
        {"bank 3", 3, -1, kFile},
        {"bank -1", -1, -1, kFile},
        {"truncated", 0, -1, kFile - 1},
        {"header only", 0, -1, 16},
        {"null image", 0, -1, kFile, true},
        {"size 155,821 in the header", 0, 7, kFile},
        {"magic", 0, 1, kFile},
        {"version", 0, 9, kFile},
        {"reserved word", 0, 14, kFile},
    };
    for (const Case& c : cases) {
        Fixture target(8);
        const std::vector<unsigned char> before = importtest::SnapshotRamBanks(*target.banks);
        std::vector<unsigned char> file(image.begin(), image.begin() + c.size);
        if (c.offset >= 0) file[c.offset] ^= 0x01;
        EXPECT_FALSE(CVpRamBankFile::Import(*target.banks, target.listener, c.bank, c.null ? nullptr : file.data(), c.size))
            << c.name;
        EXPECT_TRUE(importtest::SnapshotRamBanks(*target.banks) == before) << c.name;
        EXPECT_TRUE(target.listener.calls.empty()) << c.name;
    }
}

// Through the instrument: an import gives up the edits of its own bank without
// a code of its own; only the re-selection reports.
TEST(CVpRamBankFile, ImportIntoTheInstrumentEndsTheEditsOfThatBankOnly) {
    CodeRecorder owner;
    auto host = std::make_unique<CVpHost>(&owner, nullptr);
    // RAM2 performance 7: part 1 plays RAM2 patch 3, part 4 RAM3 patch 5.
    unsigned char* perf = host->Banks().GetPerformance(1, 7);
    for (int p = 0; p < 8; ++p) PointPart(perf, p, 0, 255);
    PointPart(perf, 1, 1, 3);
    PointPart(perf, 4, 2, 5);
    ASSERT_TRUE(host->SelectPerformance(1, 7));
    ASSERT_TRUE(host->SetPartParam(1, 7, 1, 2, host->GetPartParam(1, 7, 1, 2, true) ^ 1));
    ASSERT_TRUE(host->SetPatchParam(1, 3, 0, host->GetPatchParam(1, 3, 0, true) ^ 1));
    ASSERT_TRUE(host->SetPatchParam(2, 5, 0, host->GetPatchParam(2, 5, 0, true) ^ 1));
    ASSERT_TRUE(host->SetWaveSeqParam(1, 2, 6, host->GetWaveSeqParam(1, 2, 6, true) ^ 1));
    const unsigned char* ram3Edit = host->PartPatchRecord(4);

    // RAM2 as a file, with patch 3 renamed, back into RAM2.
    std::vector<unsigned char> image(kFile);
    ASSERT_EQ(host->ExportBank(1, image.data(), kFile), kFile);
    std::memcpy(image.data() + 9066 + 426 * 3, "Imported Patch ", 15);
    owner.Take();
    ASSERT_TRUE(host->ImportBank(1, image.data(), kFile));
    EXPECT_EQ(owner.Take(), (Codes{{6, 1, 7, 0}}));

    EXPECT_EQ(host->PerformanceEditOrigin().bank, -2);
    EXPECT_EQ(host->CurrentPerformanceRecord(), host->Banks().GetPerformance(1, 7));
    EXPECT_EQ(host->WaveSeqEditOrigin().bank, -2);
    EXPECT_EQ(host->PatchEditOrigin(1).bank, -2);
    EXPECT_EQ(host->PartPatchRecord(1), host->Banks().GetPatch(1, 3));
    EXPECT_EQ(std::memcmp(host->PartPatchRecord(1), "Imported Patch ", 15), 0);
    // The RAM3 patch keeps its edit and part 4 keeps playing it.
    EXPECT_EQ(host->PatchEditOrigin(4).bank, 2);
    EXPECT_EQ(host->PatchEditOrigin(4).number, 5);
    EXPECT_EQ(host->PartPatchRecord(4), ram3Edit);
    EXPECT_NE(host->GetPatchParam(2, 5, 0), host->GetPatchParam(2, 5, 0, true));

    // Refused: nothing changes, nothing is reported.
    image[5] ^= 1;
    EXPECT_FALSE(host->ImportBank(1, image.data(), kFile));
    EXPECT_FALSE(host->ImportBank(3, image.data(), kFile));
    EXPECT_TRUE(owner.Take().empty());
}
