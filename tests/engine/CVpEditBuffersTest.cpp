// Edit buffers, setters and the change codes they report, driven as an
// editor page would and checked against a recording owner.
#include "engine/CVpHost.h"

#include "engine/CVpParamTables.h"
#include "engine/VpRecordLayout.h"
#include "effects/FxBlockCodec.h"

#include "CodeRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {




class EditBuffersTest : public ::testing::Test {
protected:
    CodeRecorder owner;
    std::unique_ptr<CVpHost> host = std::make_unique<CVpHost>(&owner, nullptr);

    // RAM1 performance 0 with parts 2 and 5 playing ROM patch (3, 7), part 6
    // patch (3, 9), every other part off; then selected.
    void UseSharedPatchPerformance()
    {
        unsigned char* perf = host->Banks().GetPerformance(0, 0);
        for (int p = 0; p < 8; ++p)
            PointPart(perf, p, 0, 200);
        PointPart(perf, 2, 3, 7);
        PointPart(perf, 5, 3, 7);
        PointPart(perf, 6, 3, 9);
        ASSERT_TRUE(host->SelectPerformance(0, 0));
        owner.Take();
    }
    const unsigned char* Stored(int bank, int number) { return host->Banks().GetPerformance(bank, number); }
};

TEST_F(EditBuffersTest, PartParameterFollowsTheEqualAndEditedRules)
{
    const int level = host->GetPartParam(0, 0, 1, 2, true);
    owner.Take();

    // The stored value while nothing is edited: 6, false, no buffer.
    EXPECT_FALSE(host->SetPartParam(0, 0, 1, 2, level));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 0, 0}}));
    EXPECT_EQ(host->PerformanceEditOrigin().bank, -2);
    EXPECT_EQ(host->CurrentPerformanceRecord(), Stored(0, 0));

    // An edit loads the buffer (0) and reports it edited (9).
    const int edited = level == 99 ? 98 : level + 1;
    EXPECT_TRUE(host->SetPartParam(0, 0, 1, 2, edited));
    EXPECT_EQ(owner.Take(), (Codes{{0, 0, 0, 0}, {9, 0, 0, 0}}));
    EXPECT_NE(host->CurrentPerformanceRecord(), Stored(0, 0));
    EXPECT_EQ(host->GetPartParam(0, 0, 1, 2), edited);
    EXPECT_EQ(host->GetPartParam(0, 0, 1, 2, true), level);
    EXPECT_FALSE(host->IsPerformanceEditUnchanged());

    // A second difference, then both back: 9 until the last one is gone, then 6.
    const int detune = host->GetPartParam(0, 0, 4, 10, true);
    EXPECT_TRUE(host->SetPartParam(0, 0, 4, 10, detune == 5 ? 6 : 5));
    EXPECT_TRUE(host->SetPartParam(0, 0, 1, 2, level));
    EXPECT_TRUE(host->SetPartParam(0, 0, 4, 10, detune));
    EXPECT_EQ(owner.Take(), (Codes{{9, 0, 0, 0}, {9, 0, 0, 0}, {6, 0, 0, 0}}));
    // The buffer still holds the performance: the stored value is written, and reported equal.
    EXPECT_TRUE(host->SetPartParam(0, 0, 1, 2, level));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 0, 0}}));
}

TEST_F(EditBuffersTest, PartParameterForAnotherPerformanceIsRefused)
{
    owner.Take();
    const struct {
        int bank, performance, part, param;
    } refused[] = {{0, 1, 0, 2}, {1, 0, 0, 2}, {18, 0, 0, 2}, {0, 50, 0, 2}, {0, 0, 8, 2}, {0, 0, 0, 17}, {0, 0, -1, 2}};
    for (const auto& r : refused) {
        EXPECT_FALSE(host->SetPartParam(r.bank, r.performance, r.part, r.param, 1));
        EXPECT_TRUE(owner.Take().empty());
        EXPECT_EQ(host->PerformanceEditOrigin().bank, -2);
    }
    // Even while another performance is being edited, its buffer stays untouched.
    ASSERT_TRUE(host->SetPartParam(0, 0, 0, 2, host->GetPartParam(0, 0, 0, 2) ^ 1));
    const int before = host->GetPartParam(0, 0, 0, 2);
    ASSERT_TRUE(host->SelectPerformance(0, 1));
    owner.Take();
    EXPECT_FALSE(host->SetPartParam(0, 0, 0, 2, before ^ 3));
    EXPECT_TRUE(owner.Take().empty());
    ASSERT_TRUE(host->SelectPerformance(0, 0));
    EXPECT_EQ(host->GetPartParam(0, 0, 0, 2), before);
}

TEST_F(EditBuffersTest, APatchSharedByTwoPartsIsEditedInBoth)
{
    UseSharedPatchPerformance();
    const int rate = host->GetPatchParam(3, 7, 0, true);

    EXPECT_FALSE(host->SetPatchParam(3, 7, 0, rate));
    EXPECT_EQ(owner.Take(), (Codes{{7, 2, 3, 7}, {7, 5, 3, 7}}));

    const int value = rate == 10 ? 11 : 10;
    ASSERT_TRUE(host->SetPatchParam(3, 7, 0, value));
    EXPECT_EQ(owner.Take(), (Codes{{0, 0, 0, 0}, {1, 2, 3, 7}, {1, 5, 3, 7}, {10, 2, 3, 7}, {10, 5, 3, 7}}));
    for (int part : {2, 5}) {
        EXPECT_NE(host->PartPatchRecord(part), host->Banks().GetPatch(3, 7));
        EXPECT_EQ(host->PatchEditOrigin(part).bank, 3);
        EXPECT_EQ(host->PatchEditOrigin(part).number, 7);
        EXPECT_EQ(host->PartPatchRecord(part)[16], value);
    }
    EXPECT_EQ(host->PartPatchRecord(6), host->Banks().GetPatch(3, 9));
    EXPECT_EQ(host->GetPatchParam(3, 7, 0), value);
    EXPECT_EQ(host->GetPatchParam(3, 7, 0, true), rate);
    // The performance itself is unchanged; only the patch differs.
    EXPECT_TRUE(host->IsPerformanceEditUnchanged());

    // Back to the stored value: both parts equal again, buffers kept.
    ASSERT_TRUE(host->SetPatchParam(3, 7, 0, rate));
    EXPECT_EQ(owner.Take(), (Codes{{7, 2, 3, 7}, {7, 5, 3, 7}}));
    // A patch no part plays cannot be edited.
    EXPECT_FALSE(host->SetPatchParam(3, 8, 0, 1));
    EXPECT_FALSE(host->SetPatchParam(3, 35, 0, 1));
    EXPECT_FALSE(host->SetPatchParam(3, 7, 26, 1));
    EXPECT_TRUE(owner.Take().empty());
}

TEST_F(EditBuffersTest, APartSwitchedToAnEditedPatchTakesACopyOfItsBuffer)
{
    UseSharedPatchPerformance();
    ASSERT_TRUE(host->SetPatchParam(3, 9, 2, 55));  // part 6 edits patch (3, 9)
    owner.Take();

    // Part 3 (off) is switched to bank 3 first (still off), then to patch 9.
    // Two parts that are off (patch byte with bit 7) compare equal whatever bank they name.
    ASSERT_TRUE(host->SetPartParam(0, 0, 3, 0, 3));
    EXPECT_EQ(owner.Take(), (Codes{{7, 3, 3, 200}, {6, 0, 0, 0}}));
    ASSERT_TRUE(host->SetPartParam(0, 0, 3, 1, 9));
    EXPECT_EQ(owner.Take(), (Codes{{10, 3, 3, 9}, {9, 0, 0, 0}}));
    EXPECT_EQ(host->PatchEditOrigin(3).bank, 3);
    EXPECT_EQ(host->PatchEditOrigin(3).number, 9);
    ASSERT_NE(host->PartPatchRecord(3), nullptr);
    EXPECT_NE(host->PartPatchRecord(3), host->PartPatchRecord(6));
    EXPECT_EQ(std::memcmp(host->PartPatchRecord(3), host->PartPatchRecord(6), vplayout::kPatchSize), 0);

    // Switched off again: its pointer goes, 7 for the part, 9 for the performance.
    ASSERT_TRUE(host->SetPartParam(0, 0, 3, 1, 100));
    EXPECT_EQ(owner.Take(), (Codes{{7, 3, 3, 100}, {9, 0, 0, 0}}));
    EXPECT_EQ(host->PartPatchRecord(3), nullptr);
}

TEST_F(EditBuffersTest, WaveNumberAndBankFollowTheBankLimits)
{
    UseSharedPatchPerformance();
    const unsigned char* patch;

    // 400 is stored as 396 plus 4 in the extension byte.
    ASSERT_TRUE(host->SetWaveParam(3, 9, 1, 2, 5));
    ASSERT_TRUE(host->SetWaveParam(3, 9, 1, 3, 400));
    patch = host->PartPatchRecord(6);
    const unsigned char* wave = patch + vplayout::WaveOffset(1);
    EXPECT_EQ(vplayout::GetBE16(wave + vplayout::kWaveNumber), 396);
    EXPECT_EQ(wave[vplayout::kWaveNumberExtension], 4);
    EXPECT_EQ(host->GetWaveParam(3, 9, 1, 3), 400);

    // To bank 1 the number is limited to 31; 32 then moves the wave to bank 10.
    owner.Take();
    ASSERT_TRUE(host->SetWaveParam(3, 9, 1, 2, 1));
    EXPECT_EQ(host->GetWaveParam(3, 9, 1, 3), 31);
    const Codes bankCodes = owner.Take();
    ASSERT_EQ(bankCodes.size(), 2u);
    EXPECT_EQ(bankCodes[0], (Code{10, 6, 3, 9}));
    EXPECT_EQ(bankCodes[1], (Code{8, 1, 31, 0}));  // the wave is now sequence 31 of bank 1
    ASSERT_TRUE(host->SetWaveParam(3, 9, 1, 3, 32));
    EXPECT_EQ(host->GetWaveParam(3, 9, 1, 2), 10);
    EXPECT_EQ(host->GetWaveParam(3, 9, 1, 3), 32);
    EXPECT_EQ(wave[vplayout::kWaveBankNumber], 2);
    EXPECT_EQ(owner.Take(), (Codes{{10, 6, 3, 9}}));

    // A card bank's limit skips the part; values outside the ranges are refused.
    ASSERT_TRUE(host->SetWaveParam(3, 9, 1, 2, 14));
    EXPECT_EQ(host->GetWaveParam(3, 9, 1, 3), 32);
    owner.Take();
    EXPECT_TRUE(host->SetWaveParam(3, 9, 1, 3, 48));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_EQ(host->GetWaveParam(3, 9, 1, 3), 32);
    EXPECT_FALSE(host->SetWaveParam(3, 9, 1, 3, 516));
    EXPECT_FALSE(host->SetWaveParam(3, 9, 1, 2, 18));
    EXPECT_FALSE(host->SetWaveParam(3, 9, 4, 0, 0));
    EXPECT_FALSE(host->SetWaveParam(3, 9, 0, 75, 0));
}

TEST_F(EditBuffersTest, WaveSequenceBufferHoldsOneSequenceAtATime)
{
    owner.Take();
    const int loopStart = host->GetWaveSeqParam(0, 3, 0, true);
    EXPECT_FALSE(host->SetWaveSeqParam(0, 3, 0, loopStart));
    EXPECT_EQ(owner.Take(), (Codes{{8, 0, 3, 0}}));

    const int modAmount = host->GetWaveSeqParam(0, 3, 6, true);
    ASSERT_TRUE(host->SetWaveSeqParam(0, 3, 6, modAmount == 5 ? 6 : 5));
    EXPECT_EQ(owner.Take(), (Codes{{2, 0, 3, 0}, {11, 0, 3, 0}}));
    EXPECT_EQ(host->WaveSeqEditOrigin().number, 3);

    // Another sequence gives the first one up.
    ASSERT_TRUE(host->SetWaveSeqParam(1, 4, 6, host->GetWaveSeqParam(1, 4, 6, true) ^ 1));
    EXPECT_EQ(owner.Take(), (Codes{{5, 0, 3, 0}, {2, 1, 4, 0}, {11, 1, 4, 0}}));
    EXPECT_TRUE(host->IsWaveSeqEditUnchanged(0, 3));

    // Parameter 7 has no setter: loaded, then refused.
    EXPECT_FALSE(host->SetWaveSeqParam(0, 5, 7, 1));
    EXPECT_EQ(owner.Take(), (Codes{{5, 1, 4, 0}, {2, 0, 5, 0}}));
    // A step past the end of the chain: loaded (already), refused.
    EXPECT_FALSE(host->SetWaveSeqStepParam(0, 5, 255, 4, 1));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_FALSE(host->SetWaveSeqParam(18, 0, 0, 0));
    EXPECT_FALSE(host->SetWaveSeqParam(0, 32, 0, 0));
}

TEST_F(EditBuffersTest, WaveSequenceStepParametersEditTheChainInOrder)
{
    // RAM1 sequence 0 of the factory bank has at least one step.
    ASSERT_GT(host->Banks().GetWaveSeqStepCount(0, 0), 0);
    owner.Take();
    const int level = host->GetWaveSeqStepParam(0, 0, 0, 6, true);
    ASSERT_TRUE(host->SetWaveSeqStepParam(0, 0, 0, 6, level == 50 ? 51 : 50));
    EXPECT_EQ(owner.Take(), (Codes{{2, 0, 0, 0}, {11, 0, 0, 0}}));
    // A refused value (level 100) leaves the buffer as it was.
    EXPECT_FALSE(host->SetWaveSeqStepParam(0, 0, 0, 6, 100));
    EXPECT_TRUE(owner.Take().empty());
    ASSERT_TRUE(host->SetWaveSeqStepParam(0, 0, 0, 6, level));
    EXPECT_EQ(owner.Take(), (Codes{{8, 0, 0, 0}}));
}

TEST_F(EditBuffersTest, EffectValuesGoToTheSectionAndComeBackOnRevertQuestions)
{
    FxSettings stored;
    DecodeFxBlock(Stored(0, 0) + vplayout::kPerfFxBlock, stored);
    const int type = stored.fx2Code - 2;
    int slot = -1;
    for (int i = 0; i < 14 && slot < 0; ++i)
        if (CVpHost::MapEffectParamId(type, i) >= 0 && stored.fx2Slots[i] > 0)
            slot = i;
    ASSERT_GE(slot, 0) << "RAM1 performance 0 needs an FX2 effect with parameters";
    const int id = CVpHost::MapEffectParamId(type, slot);
    ASSERT_EQ(host->Effects().getParameterValue(CVpfx::kUnitFx2, id), stored.fx2Slots[slot]);
    owner.Take();

    EXPECT_FALSE(host->SetEffectParam(0, 0, 1, slot, stored.fx2Slots[slot]));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 0, 0}}));
    const int value = stored.fx2Slots[slot] - 1;
    ASSERT_TRUE(host->SetEffectParam(0, 0, 1, slot, value));
    EXPECT_EQ(owner.Take(), (Codes{{0, 0, 0, 0}, {9, 0, 0, 0}}));
    EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitFx2, id), value);
    EXPECT_EQ(host->GetEffectParam(0, 0, 1, slot, false), value);
    EXPECT_EQ(host->GetEffectParam(0, 0, 1, slot, true), stored.fx2Slots[slot]);
    // The stored FxBlock stays as it was until a store.
    FxSettings again;
    DecodeFxBlock(Stored(0, 0) + vplayout::kPerfFxBlock, again);
    EXPECT_EQ(std::memcmp(&again, &stored, sizeof(FxSettings)), 0);
    // Back to the stored value: equal again, and the section has it.
    ASSERT_TRUE(host->SetEffectParam(0, 0, 1, slot, stored.fx2Slots[slot]));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 0, 0}}));
    EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitFx2, id), stored.fx2Slots[slot]);

    EXPECT_FALSE(host->SetEffectParam(0, 1, 1, slot, value));
    EXPECT_FALSE(host->SetEffectParam(0, 0, 2, slot, value));
    EXPECT_FALSE(host->SetEffectParam(0, 0, 1, 14, value));
    EXPECT_EQ(host->GetEffectParam(0, 0, 1, 14, false), 0xFFFF);
    EXPECT_EQ(host->GetEffectCommon(0, 0, 9, false), 0xFFFF);
}

TEST_F(EditBuffersTest, ChangingAnEffectTypeLoadsItsValuesFromTheSection)
{
    const int oldType = host->GetEffectCommon(0, 0, 1, true);
    const int newType = oldType == 10 ? 11 : 10;
    owner.Take();
    ASSERT_TRUE(host->SetEffectCommon(0, 0, 1, newType));
    EXPECT_EQ(host->GetEffectCommon(0, 0, 1, false), newType);
    EXPECT_EQ(host->GetEffectCommon(0, 0, 1, true), oldType);
    EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitSection, 0), newType);
    // The buffer is loaded (0), each of the 14 values written reports the
    // performance edited (9), and so does the type change itself.
    Codes expectedCodes{{0, 0, 0, 0}};
    for (int i = 0; i < 15; ++i)
        expectedCodes.push_back({9, 0, 0, 0});
    EXPECT_EQ(owner.Take(), expectedCodes);
    // Each slot holds the section's value of the new effect, and a revert
    // would give the new type's default where the stored type differs.
    for (int i = 0; i < 14; ++i) {
        const int id = CVpHost::MapEffectParamId(newType, i);
        const int expected = id >= 0 ? host->Effects().getParameterValue(CVpfx::kUnitFx1, id) : 0;
        EXPECT_EQ(host->GetEffectParam(0, 0, 0, i, false), expected) << i;
        const int revert = id >= 0 ? host->Effects().getEffectParamDefault(newType, id) : 0xFFFF;
        EXPECT_EQ(host->GetEffectParam(0, 0, 0, i, true), revert) << i;
    }

    // Routing: the section's mix values come back into the buffer.
    const int routing = host->GetEffectCommon(0, 0, 0, false);
    ASSERT_TRUE(host->SetEffectCommon(0, 0, 0, routing ^ 1));
    EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitSection, 2), routing ^ 1);
    const int sectionParam[9] = {2, 0, 1, 4, 8, 5, 9, 6, 10};
    for (int f = 3; f <= 8; ++f)
        EXPECT_EQ(host->GetEffectCommon(0, 0, f, false),
                  host->Effects().getParameterValue(CVpfx::kUnitSection, sectionParam[f]))
            << f;
    EXPECT_FALSE(host->SetEffectCommon(0, 1, 0, 0));
}

// A buffer that holds another record is given up with a code naming that
// record, before the new record is loaded.
TEST_F(EditBuffersTest, GivenUpCodesNameTheRecordEachBufferHeld)
{
    UseSharedPatchPerformance();
    ASSERT_TRUE(host->SetPatchParam(3, 7, 0, host->GetPatchParam(3, 7, 0, true) ^ 1));
    // Part 2 moves on to patch (3, 8): it plays the stored patch while its
    // buffer still holds (3, 7).
    ASSERT_TRUE(host->SetPartParam(0, 0, 2, 1, 8));
    owner.Take();
    EXPECT_EQ(host->PartPatchRecord(2), host->Banks().GetPatch(3, 8));
    EXPECT_EQ(host->PatchEditOrigin(2).number, 7);

    // Editing (3, 8) gives part 2's buffer up (4 with the patch it held) and
    // loads the new one; part 5 keeps editing (3, 7).
    ASSERT_TRUE(host->SetPatchParam(3, 8, 0, host->GetPatchParam(3, 8, 0, true) ^ 1));
    EXPECT_EQ(owner.Take(), (Codes{{4, 3, 7, 0}, {1, 2, 3, 8}, {10, 2, 3, 8}}));
    EXPECT_EQ(host->PatchEditOrigin(2).number, 8);
    EXPECT_EQ(host->PatchEditOrigin(5).number, 7);
    EXPECT_EQ(host->PartPatchRecord(5)[16], host->GetPatchParam(3, 7, 0));

    // Another performance: its first change gives up the buffer of performance 0 (3).
    ASSERT_TRUE(host->SelectPerformance(0, 1));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 1, 0}}));
    ASSERT_TRUE(host->SetPartParam(0, 1, 0, 2, host->GetPartParam(0, 1, 0, 2, true) ^ 1));
    EXPECT_EQ(owner.Take(), (Codes{{3, 0, 0, 0}, {0, 0, 1, 0}, {9, 0, 1, 0}}));
    // Back on performance 0 its edits are gone; an effect edit gives up performance 1.
    ASSERT_TRUE(host->SelectPerformance(0, 0));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 0, 0}}));
    ASSERT_TRUE(host->SetEffectCommon(0, 0, 3, host->GetEffectCommon(0, 0, 3, true) ^ 1));
    EXPECT_EQ(owner.Take(), (Codes{{3, 0, 1, 0}, {0, 0, 0, 0}, {9, 0, 0, 0}}));
}

TEST_F(EditBuffersTest, SelectionFindsTheEditsAgain)
{
    UseSharedPatchPerformance();
    const int level = host->GetPartParam(0, 0, 2, 2, true);
    ASSERT_TRUE(host->SetPartParam(0, 0, 2, 2, level ^ 1));
    ASSERT_TRUE(host->SetPatchParam(3, 7, 1, host->GetPatchParam(3, 7, 1, true) ^ 1));
    const int fxValue = host->GetEffectCommon(0, 0, 3, false);
    ASSERT_TRUE(host->SetEffectCommon(0, 0, 3, fxValue == 5 ? 6 : 5));
    const unsigned char* edited = host->PartPatchRecord(2);

    // RAM1 performance 1, whose part 2 plays the same patch.
    PointPart(host->Banks().GetPerformance(0, 1), 2, 3, 7);
    owner.Take();
    ASSERT_TRUE(host->SelectPerformance(0, 1));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 1, 0}}));
    EXPECT_EQ(host->CurrentPerformanceRecord(), Stored(0, 1));
    EXPECT_EQ(host->PartPatchRecord(2), edited);

    ASSERT_TRUE(host->SelectPerformance(0, 0));
    EXPECT_EQ(owner.Take(), (Codes{{9, 0, 0, 0}}));
    EXPECT_NE(host->CurrentPerformanceRecord(), Stored(0, 0));
    EXPECT_EQ(host->GetPartParam(0, 0, 2, 2), level ^ 1);
    EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitSection, 4), fxValue == 5 ? 6 : 5);
}

TEST_F(EditBuffersTest, MasterLevelHasNoEqualRule)
{
    owner.Take();
    EXPECT_FALSE(host->SetMasterLevel(1.5f));
    EXPECT_FALSE(host->SetMasterLevel(-0.1f));
    EXPECT_TRUE(owner.Take().empty());
    EXPECT_TRUE(host->SetMasterLevel(0.25f));
    EXPECT_TRUE(host->SetMasterLevel(0.25f));
    EXPECT_EQ(owner.Take(), (Codes{{12, 0, 0, 0}, {12, 0, 0, 0}}));
    EXPECT_FLOAT_EQ(host->Effects().getMasterLevel(), 0.25f);
}

TEST_F(EditBuffersTest, NamesCompareByTheirPrintableBytes)
{
    char stored[16] = {};
    ASSERT_TRUE(host->GetStoredPerformanceName(0, 0, stored));
    // Replace a blank of the stored name with a control character: still equal.
    char name[16];
    std::memcpy(name, Stored(0, 0), 16);
    const char* blank = static_cast<const char*>(std::memchr(name, ' ', 15));
    ASSERT_NE(blank, nullptr);
    name[blank - name] = '\x07';
    owner.Take();
    EXPECT_FALSE(host->RenamePerformance(0, 0, name));
    EXPECT_EQ(owner.Take(), (Codes{{6, 0, 0, 0}}));

    ASSERT_TRUE(host->RenamePerformance(0, 0, "Glass Organ"));
    EXPECT_EQ(owner.Take(), (Codes{{0, 0, 0, 0}, {9, 0, 0, 0}}));
    char read[16] = {};
    ASSERT_EQ(host->GetPerformanceName(0, 0, read, 0), 1);
    EXPECT_EQ(std::memcmp(host->CurrentPerformanceRecord(), "Glass Organ\0\0\0\0\0", 16), 0);
    EXPECT_FALSE(host->RenamePerformance(0, 1, "Other"));
    EXPECT_FALSE(host->RenamePerformance(0, 0, nullptr));
}

}  // namespace

// Delay/chorus and delay/flanger keep "[B]Delay Time" (0 to 500) in an
// 8-bit field: a value above 255 is limited to 255 as it is set, so the
// section, the buffer and the stored record agree, instead of coming back
// wrapped (300 as 44) after a store.
TEST_F(EditBuffersTest, EffectValueBeyondItsFieldIsLimitedBeforeTheStore)
{
    for (int type : {41, 42}) {
        ASSERT_TRUE(host->SetEffectCommon(0, 0, 1, type));
        const int slot = 3;
        const int id = CVpHost::MapEffectParamId(type, slot);
        ASSERT_EQ(id, 24);
        for (const auto& [set, kept] : {std::pair{300, 255}, std::pair{500, 255}, std::pair{255, 255}, std::pair{200, 200}}) {
            host->SetEffectParam(0, 0, 0, slot, set);
            EXPECT_EQ(host->GetEffectParam(0, 0, 0, slot, false), kept) << type << " " << set;
            EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitFx1, id), kept) << type << " " << set;
            ASSERT_TRUE(host->StorePerformance(0, 0));
            ASSERT_TRUE(host->SelectPerformance(0, 1));
            ASSERT_TRUE(host->SelectPerformance(0, 0));
            EXPECT_EQ(host->GetEffectParam(0, 0, 0, slot, true), kept) << type << " " << set;
            EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitFx1, id), kept) << type << " " << set;
        }
    }
}
