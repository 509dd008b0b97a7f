// Stores, reverts, renames, wave-sequence step editing and auditions.
#include "engine/CVpHost.h"

#include "engine/CVpDerivedFields.h"
#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"
#include "effects/FxBlockCodec.h"

#include "CodeRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {




// Writes a sequence of steps with the given durations into slots 1..n of a
// stored sequence (every other slot free) and computes its derived fields.
void BuildSequence(CVpHost& host, int bank, int sequence, const std::vector<int>& durations)
{
    unsigned char* header = host.Banks().GetWaveSeqHeader(bank, sequence);
    unsigned char* pool = host.Banks().GetWaveSeqPool(bank, sequence);
    std::memset(header, 0, vplayout::kWaveSeqHeaderSize);
    std::memset(pool, 0, vplayout::kWaveSeqPoolSize);
    for (int s = 0; s < vplayout::kWaveSeqPoolSlots; ++s)
        pool[16 * s] = pool[16 * s + 1] = 0xFF;
    const int n = static_cast<int>(durations.size());
    vplayout::PutBE16(header, n > 0 ? 1 : 0);
    for (int i = 1; i <= n; ++i) {
        unsigned char* step = pool + 16 * i;
        std::memset(step, 0, 16);
        vplayout::PutBE16(step, i < n ? i + 1 : 0);
        vplayout::PutBE16(step + 2, i - 1);
        step[7] = static_cast<unsigned char>(i);  // wave number i tells the steps apart
        vplayout::PutBE16(step + vplayout::kStepDuration, static_cast<std::uint32_t>(durations[i - 1]));
        step[vplayout::kStepLevel] = 99;
    }
    CVpDerivedFields::UpdateWaveSeqAll(header, pool);
}

// Wave numbers of the steps in chain order.
std::vector<int> ChainWaves(const unsigned char* header, const unsigned char* pool)
{
    std::uint16_t chain[255];
    const int n = CVpDerivedFields::CollectWaveSeqChain(header, pool, 256, chain);
    std::vector<int> waves;
    for (int i = 0; i < n; ++i)
        waves.push_back(pool[16 * chain[i] + 7]);
    return waves;
}

class StoreTest : public ::testing::Test {
protected:
    CodeRecorder owner;
    std::unique_ptr<CVpHost> host = std::make_unique<CVpHost>(&owner, nullptr);
    unsigned char* Stored(int bank, int number) { return host->Banks().GetPerformance(bank, number); }
    int EditedLevel() { return host->GetPartParam(0, 0, 0, 2, true) ^ 1; }
};

TEST_F(StoreTest, StoringAPerformanceIntoItsOwnSlotEndsTheEdit)
{
    const int level = EditedLevel();
    ASSERT_TRUE(host->SetPartParam(0, 0, 0, 2, level));
    owner.Take();
    ASSERT_TRUE(host->StorePerformance(0, 0));
    EXPECT_EQ(owner.Take(), (Codes{{3, 0, 0, 0}, {6, 0, 0, 0}}));
    EXPECT_EQ(host->PerformanceEditOrigin().bank, -2);
    EXPECT_EQ(host->CurrentPerformanceRecord(), Stored(0, 0));
    EXPECT_EQ(host->GetPartParam(0, 0, 0, 2, true), level);
}

TEST_F(StoreTest, StoringIntoAnotherSlotLeavesTheCurrentOneUnedited)
{
    std::vector<unsigned char> original(Stored(0, 0), Stored(0, 0) + 181);
    const int level = EditedLevel();
    ASSERT_TRUE(host->SetPartParam(0, 0, 0, 2, level));
    const int mix = host->GetEffectCommon(0, 0, 3, true);
    ASSERT_TRUE(host->SetEffectCommon(0, 0, 3, mix == 5 ? 6 : 5));
    owner.Take();
    ASSERT_TRUE(host->StorePerformance(1, 9));
    EXPECT_EQ(owner.Take(), (Codes{{3, 0, 0, 0}, {6, 0, 0, 0}}));
    // The destination holds the edits, with the effect values encoded into its FxBlock.
    EXPECT_EQ(host->GetPartParam(1, 9, 0, 2, true), level);
    EXPECT_EQ(host->GetEffectCommon(1, 9, 3, true), mix == 5 ? 6 : 5);
    // The current performance plays its unchanged stored record.
    EXPECT_EQ(host->CurrentPerformanceRecord(), Stored(0, 0));
    EXPECT_EQ(std::memcmp(Stored(0, 0), original.data(), 181), 0);
}

TEST_F(StoreTest, StoringWithoutAnEditCopiesTheStoredRecordSilently)
{
    owner.Take();
    ASSERT_TRUE(host->StorePerformance(2, 49));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(std::memcmp(Stored(2, 49), Stored(0, 0), 181), 0);
    const int refused[][2] = {{3, 0}, {-1, 0}, {0, 50}, {17, 0}};
    for (const auto& r : refused)
        EXPECT_FALSE(host->StorePerformance(r[0], r[1])) << r[0] << " " << r[1];
    EXPECT_FALSE(host->StorePartPatch(3, 0));
    EXPECT_FALSE(host->StorePartPatch(0, 35));
    EXPECT_FALSE(host->StoreWaveSeqEdit(0, 32));
}

TEST_F(StoreTest, StoringAPatchHeldByTwoPartsGivesBothBuffersUp)
{
    unsigned char* perf = Stored(0, 0);
    for (int p = 0; p < 8; ++p)
        PointPart(perf, p, 0, 255);
    PointPart(perf, 1, 4, 12);
    PointPart(perf, 4, 4, 12);
    ASSERT_TRUE(host->SelectPerformance(0, 0));
    ASSERT_TRUE(host->SetCurrentPart(1));
    const int rate = host->GetPatchParam(4, 12, 3, true);
    ASSERT_TRUE(host->SetPatchParam(4, 12, 3, rate ^ 1));
    std::vector<unsigned char> edited(host->PartPatchRecord(1), host->PartPatchRecord(1) + 426);
    owner.Take();

    ASSERT_TRUE(host->StorePartPatch(2, 20));
    EXPECT_EQ(owner.Take(), (Codes{{4, 1, 4, 12}, {7, 1, 4, 12}, {4, 4, 4, 12}, {7, 4, 4, 12}}));
    EXPECT_EQ(std::memcmp(host->Banks().GetPatch(2, 20), edited.data(), 426), 0);
    for (int part : {1, 4}) {
        EXPECT_EQ(host->PartPatchRecord(part), host->Banks().GetPatch(4, 12));
        EXPECT_EQ(host->PatchEditOrigin(part).bank, -2);
    }
    EXPECT_EQ(host->GetPatchParam(4, 12, 3), rate);

    // Without an edit the stored patch is copied and nothing is reported.
    ASSERT_TRUE(host->StorePartPatch(2, 21));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(std::memcmp(host->Banks().GetPatch(2, 21), host->Banks().GetPatch(4, 12), 426), 0);
    // A current part that is off has no patch to store.
    ASSERT_TRUE(host->SetCurrentPart(0));
    EXPECT_FALSE(host->StorePartPatch(2, 22));
}

TEST_F(StoreTest, RevertsThrowTheEditsAway)
{
    unsigned char* perf = Stored(0, 0);
    PointPart(perf, 2, 5, 3);
    PointPart(perf, 6, 5, 3);
    ASSERT_TRUE(host->SelectPerformance(0, 0));
    EXPECT_FALSE(host->RevertPerformance());

    const int mix = host->GetEffectCommon(0, 0, 4, true);
    ASSERT_TRUE(host->SetEffectCommon(0, 0, 4, mix == 3 ? 4 : 3));
    ASSERT_TRUE(host->SetPatchParam(5, 3, 14, host->GetPatchParam(5, 3, 14, true) ^ 1));
    owner.Take();
    ASSERT_TRUE(host->RevertPerformance());
    EXPECT_EQ(owner.Take(), (Codes{{0, 0, 0, 0}, {6, 0, 0, 0}}));
    EXPECT_TRUE(host->IsPerformanceEditUnchanged());
    EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitSection, 8), mix);
    // The patch edits survive a performance revert; the patch revert ends them.
    EXPECT_NE(host->PartPatchRecord(2), host->Banks().GetPatch(5, 3));
    ASSERT_TRUE(host->RefreshPartsUsingPatch(6));
    Codes expected;
    for (int p = 0; p < 8; ++p) {
        const unsigned char* part = host->CurrentPerformanceRecord() + vplayout::PartOffset(p);
        if (part[1] <= 34)
            expected.push_back({7, p, CVpHost::DecodePartBank(part), part[1]});
    }
    EXPECT_EQ(owner.Take(), expected);
    for (int part : {2, 6}) {
        EXPECT_EQ(host->PartPatchRecord(part), host->Banks().GetPatch(5, 3));
        EXPECT_EQ(host->PatchEditOrigin(part).bank, -2);
    }
    EXPECT_FALSE(host->RefreshPartsUsingPatch(6));
}

TEST_F(StoreTest, StoringAWaveSequenceElsewhereReportsTheOriginUnedited)
{
    BuildSequence(*host, 0, 3, {10, 20, 30});
    const int amount = host->GetWaveSeqParam(0, 3, 6, true);
    ASSERT_TRUE(host->SetWaveSeqParam(0, 3, 6, amount == 9 ? 8 : 9));
    ASSERT_TRUE(host->RenameWaveSeq(0, 3, "Shimmer!"));
    owner.Take();
    ASSERT_TRUE(host->StoreWaveSeqEdit(1, 5));
    EXPECT_EQ(owner.Take(), (Codes{{5, 0, 3, 0}, {8, 0, 3, 0}}));
    EXPECT_EQ(host->WaveSeqEditOrigin().bank, -2);
    EXPECT_EQ(host->GetWaveSeqParam(1, 5, 6, true), amount == 9 ? 8 : 9);
    EXPECT_EQ(host->GetWaveSeqParam(0, 3, 6, true), amount);
    EXPECT_EQ(std::memcmp(host->Banks().GetWaveSeqNameField(1, 5), "Shimmer!", 8), 0);
    EXPECT_EQ(ChainWaves(host->Banks().GetWaveSeqHeader(1, 5), host->Banks().GetWaveSeqPool(1, 5)),
              (std::vector<int>{1, 2, 3}));
}

TEST_F(StoreTest, StoringTheCurrentWavesSequenceNeedsASequence)
{
    unsigned char* perf = Stored(0, 0);
    PointPart(perf, 0, 2, 0);
    ASSERT_TRUE(host->SelectPerformance(0, 0));
    ASSERT_TRUE(host->SetWaveParam(2, 0, 0, 2, 1));   // wave A: bank 1 ...
    ASSERT_TRUE(host->SetWaveParam(2, 0, 0, 3, 7));   // ... sequence 7
    owner.Take();
    ASSERT_TRUE(host->StoreWaveSeqEdit(2, 30));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(std::memcmp(host->Banks().GetWaveSeqHeader(2, 30), host->Banks().GetWaveSeqHeader(1, 7), 16), 0);
    EXPECT_EQ(std::memcmp(host->Banks().GetWaveSeqPool(2, 30), host->Banks().GetWaveSeqPool(1, 7), 4096), 0);
    // A plain waveform (number 32 or more) is no sequence.
    ASSERT_TRUE(host->SetWaveParam(2, 0, 0, 3, 40));
    EXPECT_FALSE(host->StoreWaveSeqEdit(2, 30));
}

TEST_F(StoreTest, DiscardAndRenamesOfSequences)
{
    owner.Take();
    EXPECT_FALSE(host->DiscardWaveSeqEdit(0, 2));
    char name[9] = {};
    std::memcpy(name, host->Banks().GetWaveSeqNameField(0, 2), 8);
    EXPECT_FALSE(host->RenameWaveSeq(0, 2, name));
    EXPECT_EQ(owner.Take(), (Codes{{8, 0, 2, 0}}));
    ASSERT_TRUE(host->RenameWaveSeq(0, 2, "Abc"));
    EXPECT_EQ(owner.Take(), (Codes{{2, 0, 2, 0}, {11, 0, 2, 0}}));
    char shown[12] = {};
    ASSERT_TRUE(host->GetWaveName(0, 2, shown, 0));
    EXPECT_EQ(std::string(shown).substr(0, 4), "*Abc");
    ASSERT_TRUE(host->DiscardWaveSeqEdit(0, 2));
    EXPECT_EQ(owner.Take(), (Codes{{8, 0, 2, 0}}));
    EXPECT_EQ(host->WaveSeqEditOrigin().bank, -2);
    EXPECT_FALSE(host->RenameWaveSeq(18, 2, "Abc"));
    EXPECT_FALSE(host->RenameWaveSeq(0, 32, "Abc"));
}

TEST_F(StoreTest, RenamingASharedPatchRenamesItInEveryPart)
{
    unsigned char* perf = Stored(0, 0);
    PointPart(perf, 3, 6, 1);
    PointPart(perf, 7, 6, 1);
    ASSERT_TRUE(host->SelectPerformance(0, 0));
    owner.Take();
    ASSERT_TRUE(host->RenamePatch(6, 1, "Bell\x01Tree"));
    const Codes codes = owner.Take();
    EXPECT_EQ(codes, (Codes{{1, 3, 6, 1}, {10, 3, 6, 1}, {1, 7, 6, 1}, {10, 7, 6, 1}}));
    for (int part : {3, 7})
        EXPECT_EQ(std::memcmp(host->PartPatchRecord(part), "Bell Tree      \0", 16), 0);
    EXPECT_FALSE(host->RenamePatch(6, 2, "Nobody plays it"));
    EXPECT_FALSE(host->RenamePatch(6, 1, nullptr));
}

TEST_F(StoreTest, StepInsertionsAndDeletionsKeepTheChainInOrder)
{
    BuildSequence(*host, 0, 5, {10, 20, 30});
    owner.Take();

    // At position 2 the new step follows the second and precedes the third.
    ASSERT_TRUE(host->InsertWaveSeqStep(0, 5, 2, 12, 9, 40, 0, 50, 3, -5));
    EXPECT_EQ(owner.Take(), (Codes{{2, 0, 5, 0}, {11, 0, 5, 0}}));
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 0, 4), 10);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 1, 4), 20);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 2, 4), 40);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 3, 4), 30);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 2, 0), 12);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 2, 1), 9);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 2, 2), 3);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 2, 3), -5);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 2, 6), 50);
    EXPECT_EQ(host->GetWaveSeqParam(0, 5, 0), 0);
    // At position 0 it becomes the first step; a bank outside 3..17 is taken as 10.
    ASSERT_TRUE(host->InsertWaveSeqStep(0, 5, 0, 1, 4, 5, 0, 120, 30, 0));
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 0, 4), 5);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 0, 0), 10);
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 0, 6), 0);  // level 120 is not taken
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 1, 4), 10);
    owner.Take();

    // Delete the second step (position 1) and then the rest.
    ASSERT_TRUE(host->DeleteWaveSeqStep(0, 5, 1));
    EXPECT_EQ(owner.Take(), (Codes{{11, 0, 5, 0}}));
    const int durations[] = {5, 20, 40, 30};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, i, 4), durations[i]) << i;
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(host->DeleteWaveSeqStep(0, 5, 0));
    EXPECT_EQ(host->GetWaveSeqStepParam(0, 5, 0, 4), 0xFFFF);
    EXPECT_FALSE(host->DeleteWaveSeqStep(0, 5, 0));
}

TEST_F(StoreTest, DeletingTheOnlyStepEmptiesTheSequence)
{
    BuildSequence(*host, 1, 0, {100});
    ASSERT_TRUE(host->DeleteWaveSeqStep(1, 0, 0));
    ASSERT_TRUE(host->StoreWaveSeqEdit(1, 0));
    const unsigned char* header = host->Banks().GetWaveSeqHeader(1, 0);
    const unsigned char* pool = host->Banks().GetWaveSeqPool(1, 0);
    EXPECT_EQ(vplayout::GetBE16(header), 0);
    EXPECT_EQ(vplayout::GetBE16(pool + 16), 0xFFFF);
    for (int i = 2; i < 16; ++i)
        EXPECT_EQ(pool[16 + i], 0) << i;
}

TEST_F(StoreTest, DeletionsMoveTheLoopPointsAlong)
{
    BuildSequence(*host, 0, 6, {10, 10, 10, 10});
    ASSERT_TRUE(host->SetWaveSeqParam(0, 6, 0, 1));  // loop start
    ASSERT_TRUE(host->SetWaveSeqParam(0, 6, 1, 3));  // loop end
    ASSERT_TRUE(host->SetWaveSeqParam(0, 6, 4, 2));  // start step
    ASSERT_TRUE(host->DeleteWaveSeqStep(0, 6, 2));
    EXPECT_EQ(host->GetWaveSeqParam(0, 6, 0), 1);  // below the position: kept
    EXPECT_EQ(host->GetWaveSeqParam(0, 6, 1), 2);
    EXPECT_EQ(host->GetWaveSeqParam(0, 6, 4), 1);
}

TEST_F(StoreTest, RefusedInsertionsLeaveTheSequenceAlone)
{
    BuildSequence(*host, 0, 7, {0x7000, 0x0F00});
    owner.Take();
    const struct {
        const char* what;
        int bank, sequence, position, duration;
    } refused[] = {
        {"total above 0x7FFF", 0, 7, 1, 0x0100},
        {"position past the chain", 0, 7, 3, 1},
        {"position 255", 0, 7, 255, 1},
        {"negative duration", 0, 7, 0, -1},
        {"bank 18", 18, 7, 0, 1},
        {"sequence 32", 0, 32, 0, 1},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(host->InsertWaveSeqStep(r.bank, r.sequence, r.position, 10, 40, r.duration, 0, 99, 0, 0)) << r.what;
        EXPECT_TRUE(owner.Take().empty()) << r.what;
        EXPECT_EQ(host->WaveSeqEditOrigin().bank, -2) << r.what;
    }
    // A full pool: 255 steps leave no free slot.
    BuildSequence(*host, 0, 8, std::vector<int>(255, 1));
    EXPECT_FALSE(host->InsertWaveSeqStep(0, 8, 0, 10, 40, 1, 0, 99, 0, 0));
}

TEST_F(StoreTest, InitRecordsHoldTheirFixedBytes)
{
    const unsigned char perfHead[] = "Init Program   ";
    EXPECT_EQ(std::memcmp(factory::kInitPerformance, perfHead, 16), 0);
    const unsigned char fx[21] = {0x82, 0x02, 0xBB};
    EXPECT_EQ(std::memcmp(factory::kInitPerformance + 16, fx, 21), 0);
    const unsigned char part[18] = {0x00, 0xFF, 0x63, 0x32, 0x36, 0x00, 0x7F, 0x01, 0x7F};
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(std::memcmp(factory::kInitPerformance + 37 + 18 * p, part, 18), 0) << p;
    const unsigned char patchHead[] = {0x0A, 0x0A, 0x0A, 0x0A, 0x00, 0x0C, 0x00, 0x0C, 0x00,
                                       0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C, 0x00, 0x0C};
    EXPECT_EQ(std::memcmp(factory::kInitPatch, perfHead, 16), 0);
    EXPECT_EQ(std::memcmp(factory::kInitPatch + 16, patchHead, 18), 0);
    const unsigned char wave[84] = {0x00, 0x00, 0x02, 0x00, 0x20, 0x32, 0x5B, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08,
                                    0x0F, 0x5B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x1E, 0x1E, 0x0A,
                                    0x63, 0x63, 0x63, 0x63, 0x00, 0x6E, 0x00, 0x1E, 0x1E, 0x0A, 0x63, 0x63, 0x63, 0x63,
                                    0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x04, 0x0A, 0x05, 0x00, 0x14, 0x06, 0x00, 0x05,
                                    0x00, 0x7F, 0x00, 0x00, 0x05, 0x00, 0x07, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x00,
                                    0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00};
    for (int w = 0; w < 4; ++w)
        EXPECT_EQ(std::memcmp(factory::kInitPatch + 90 + 84 * w, wave, 84), 0) << w;
}

TEST_F(StoreTest, APatchAuditionSwapsInATemporaryPerformance)
{
    const unsigned char* performance = host->CurrentPerformanceRecord();
    std::vector<const unsigned char*> patches;
    for (int p = 0; p < 8; ++p)
        patches.push_back(host->PartPatchRecord(p));

    ASSERT_TRUE(host->AuditionPatch(4, 7, 60, 127));
    EXPECT_TRUE(host->IsAuditioning());
    const unsigned char* audition = host->CurrentPerformanceRecord();
    EXPECT_NE(audition, performance);
    EXPECT_EQ(CVpHost::DecodePartBank(audition + 37), 4);
    EXPECT_EQ(audition[37 + 1], 7);
    EXPECT_EQ(host->PartPatchRecord(0), host->Banks().GetPatch(4, 7));
    for (int p = 1; p < 8; ++p) {
        EXPECT_EQ(audition[37 + 18 * p + 1], 0xFF) << p;
        EXPECT_EQ(std::memcmp(host->PartPatchRecord(p), factory::kInitPatch, 16), 0) << p;
    }
    // A second start keeps the pointers that were there before the first.
    ASSERT_TRUE(host->AuditionPatch(5, 2, 60, 127));
    ASSERT_TRUE(host->AuditionPatch(5, 2, 60, 0));
    EXPECT_FALSE(host->IsAuditioning());
    EXPECT_EQ(host->CurrentPerformanceRecord(), performance);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(host->PartPatchRecord(p), patches[p]) << p;

    // Nothing in progress: the end changes nothing.
    host->EndAudition();
    EXPECT_EQ(host->CurrentPerformanceRecord(), performance);
    EXPECT_FALSE(host->AuditionPatch(18, 0, 60, 127));
    EXPECT_FALSE(host->AuditionPatch(0, 35, 60, 127));
    EXPECT_FALSE(host->AuditionPatch(0, 0, 128, 127));
    EXPECT_FALSE(host->IsAuditioning());
}

TEST_F(StoreTest, ASelectionDuringAnAuditionSurvivesItsEnd)
{
    ASSERT_TRUE(host->AuditionPatch(4, 7, 60, 127));
    ASSERT_TRUE(host->SelectPerformance(0, 3));
    ASSERT_TRUE(host->AuditionPatch(0, 0, 60, 0));
    EXPECT_EQ(host->CurrentPerformanceRecord(), Stored(0, 3));
    EXPECT_EQ(host->GetCurrentPerformanceNumber(), 3);
}

TEST_F(StoreTest, AWaveAuditionPlaysOneWaveAlone)
{
    struct Case {
        int bank, wave;
        bool accepted;
    } cases[] = {{12, 80, false}, {12, 79, true}, {0, 32, false}, {3, 515, true}, {3, 516, false},
                 {15, 130, true}, {15, 131, false}, {0, -1, false}, {18, 0, false}, {17, 31, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(host->AuditionWave(c.bank, c.wave, 60, 127), c.accepted) << c.bank << " " << c.wave;
        EXPECT_EQ(host->IsAuditioning(), c.accepted);
        if (!c.accepted)
            continue;
        const unsigned char* part = host->CurrentPerformanceRecord() + 37;
        EXPECT_EQ(part[0], 0);
        EXPECT_EQ(part[1], 0);
        EXPECT_EQ(part[4] & 0xC0, 0);
        EXPECT_EQ(host->GetWaveParam(0, 0, 0, 2), c.bank);
        EXPECT_EQ(host->GetWaveParam(0, 0, 0, 3), c.wave);
        ASSERT_TRUE(host->AuditionWave(0, 0, 60, 0));
    }
}

// The write mode's block: 0 sets it, 1 clears it, anything else leaves it.
// While it is set, MIDI program changes and bank selects reach nobody.
TEST(ProgramChangeBlock, HoldsOffProgramChangesAndBankSelects)
{
    struct Requests : CodeRecorder {
        std::vector<std::array<int, 2>> calls;  // {0 program | 1 bank, value}
        void setProgram(int program, int, int) override { calls.push_back({0, program}); }
        void setBank(int bank, int, int) override { calls.push_back({1, bank}); }
    } owner;
    auto host = std::make_unique<CVpHost>(&owner, nullptr);
    std::vector<float> buffers[4];
    float* outputs[4];
    for (int c = 0; c < 4; ++c) {
        buffers[c].assign(64, 0.0f);
        outputs[c] = buffers[c].data();
    }
    auto send = [&] {
        owner.calls.clear();
        host->QueueMidiMessage(0xB0, 32, 3, 0, false);
        host->QueueMidiMessage(0xC0, 12, 0, 0, false);
        host->ProcessReplacing(nullptr, outputs, 64);
        return owner.calls;
    };
    using Calls = std::vector<std::array<int, 2>>;
    EXPECT_EQ(send(), (Calls{{1, 3}, {0, 12}}));
    const struct {
        int allow;
        bool blocked;
    } steps[] = {{0, true}, {2, true}, {-1, true}, {1, false}, {7, false}, {0, true}, {1, false}};
    for (const auto& step : steps) {
        host->SetProgramChangeBlock(step.allow);
        EXPECT_EQ(send(), step.blocked ? Calls{} : (Calls{{1, 3}, {0, 12}})) << step.allow;
    }
}

}  // namespace
