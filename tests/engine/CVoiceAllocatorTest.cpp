// Notes, parts and lane allocation driven through the engine's MIDI ring:
// which parts take a note, how many lanes, which lanes, when they start, and
// how notes are stolen, held, released and reset.
#include "VoiceEngineTestRig.h"
#include "engine/CVoiceAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <algorithm>

namespace {

void NoteOn(VoiceEngineRig& rig, int key, int velocity = 100, int delay = 0)
{
    rig.engine->PushMidiEvent(0x90, key, velocity, delay, false);
}
void NoteOff(VoiceEngineRig& rig, int key) { rig.engine->PushMidiEvent(0x80, key, 64, 0, false); }
void Controller(VoiceEngineRig& rig, int number, int value) { rig.engine->PushMidiEvent(0xB0, number, value, 0, false); }

std::vector<int> Sorted(std::vector<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// ---- Which parts play ----------------------------------------------------------------

struct WindowCase {
    const char* name;
    int keyLow, keyHigh, velLow, velHigh, transpose;
    int key, velocity;
    bool plays;
};

class PartWindows : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PartWindows, DecideWhetherThePartPlays)
{
    const WindowCase& c = GetParam();
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    unsigned char* part = rig.Part(0);
    part[vplayout::kPartKeyLow] = static_cast<unsigned char>(c.keyLow);
    part[vplayout::kPartKeyHigh] = static_cast<unsigned char>(c.keyHigh);
    part[vplayout::kPartVelocityLow] = static_cast<unsigned char>(c.velLow);
    part[vplayout::kPartVelocityHigh] = static_cast<unsigned char>(c.velHigh);
    part[vplayout::kPartTranspose] = static_cast<unsigned char>(static_cast<signed char>(c.transpose));
    NoteOn(rig, c.key, c.velocity);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveLanes().size(), c.plays ? 1u : 0u);
    // The untransposed key is what the lane records.
    if (c.plays) {
        EXPECT_EQ(rig.ActiveKeys(), std::vector<int>{c.key});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, PartWindows,
    ::testing::Values(WindowCase{"InsideKeys", 60, 72, 1, 127, 0, 60, 100, true},
                      WindowCase{"KeyAtTop", 60, 72, 1, 127, 0, 72, 100, true},
                      WindowCase{"KeyBelow", 60, 72, 1, 127, 0, 59, 100, false},
                      WindowCase{"KeyAbove", 60, 72, 1, 127, 0, 73, 100, false},
                      WindowCase{"VelocityBelow", 0, 127, 50, 100, 0, 60, 49, false},
                      WindowCase{"VelocityAtLow", 0, 127, 50, 100, 0, 60, 50, true},
                      WindowCase{"VelocityAbove", 0, 127, 50, 100, 0, 60, 101, false},
                      WindowCase{"TransposeOutOfRange", 60, 127, 1, 127, 12, 120, 100, false},
                      WindowCase{"TransposeInRange", 60, 72, 1, 127, 12, 60, 100, true},
                      WindowCase{"TransposeBelowZero", 0, 127, 1, 127, -24, 23, 100, false},
                      WindowCase{"TransposeDownToZero", 0, 127, 1, 127, -24, 24, 100, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceAllocator, MutedPartsAndPartsWithoutPatchDoNotPlay)
{
    VoiceEngineRig rig;
    for (int p = 0; p < 4; ++p)
        rig.EnablePart(p, VoiceEngineRig::kSingle);
    rig.engine->partMuteMask = 0x02;
    rig.Part(2)[vplayout::kPartPatchNumber] = 35;  // no patch number
    rig.out.patches[3] = nullptr;                   // patch cannot be resolved
    NoteOn(rig, 60);
    rig.RenderBlock();
    std::vector<int> parts;
    for (int lane : rig.ActiveLanes())
        parts.push_back(rig.engine->allocNodes[lane].part);
    EXPECT_EQ(parts, std::vector<int>{0});
}

TEST(VoiceAllocator, AuditionPlaysMutedPartsAndIgnoresMidiNotes)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    rig.engine->partMuteMask = 0x01;
    EXPECT_FALSE(rig.engine->AuditionNote(128, 100));
    EXPECT_FALSE(rig.engine->AuditionNote(60, 128));
    EXPECT_TRUE(rig.engine->AuditionNote(60, 127));
    EXPECT_EQ(rig.engine->engineAudition, 1);
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>{60});
    NoteOn(rig, 64);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>{60});
    EXPECT_TRUE(rig.engine->AuditionNote(60, 0));
    EXPECT_EQ(rig.engine->audition, 0);
    EXPECT_TRUE(rig.ActiveLanes().empty());
}

// ---- Lanes per note --------------------------------------------------------------------

TEST(VoiceAllocator, StructuresPlayOneTwoAndFourLanesWithWaveAOnTheLowest)
{
    struct Case {
        int structure;
        std::vector<int> positions;
    };
    for (const Case& c : {Case{0, {0}}, Case{1, {0, 2}}, Case{2, {0, 1, 2, 3}}, Case{3, {}}}) {
        VoiceEngineRig rig;
        rig.EnablePart(0, c.structure);
        NoteOn(rig, 60);
        rig.RenderBlock();
        const std::vector<int> lanes = rig.ActiveLanes();
        ASSERT_EQ(lanes.size(), c.positions.size()) << "structure " << c.structure;
        if (lanes.empty())
            continue;
        const int lowest = *std::min_element(lanes.begin(), lanes.end());
        std::vector<int> positions;
        for (int lane : lanes) {
            const AllocNode& node = rig.engine->allocNodes[lane];
            positions.push_back(node.position);
            EXPECT_EQ(node.lanesPerNote, static_cast<int>(c.positions.size()));
            EXPECT_EQ(node.waveRecord, rig.patchRecords[0].data() + vplayout::WaveOffset(node.position));
            // Partners point at the other lanes of the note by position.
            for (int other : lanes)
                EXPECT_EQ(node.partners[rig.engine->allocNodes[other].position], other == lane ? -1 : other);
        }
        EXPECT_EQ(rig.engine->allocNodes[lowest].position, 0);
        EXPECT_EQ(Sorted(positions), c.positions);
    }
}

TEST(VoiceAllocator, ALaneStarts32SamplesAfterAllocation)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kDual);
    NoteOn(rig, 60, 100, 5);
    int allocatedAt = -1, startedAt = -1;
    for (int i = 0; i < 100; ++i) {
        rig.Render(1);
        const std::vector<int> lanes = rig.ActiveLanes();
        if (allocatedAt < 0 && !lanes.empty())
            allocatedAt = i;
        if (allocatedAt >= 0 && startedAt < 0 && rig.PendingCount() == 0)
            startedAt = i;
    }
    EXPECT_EQ(allocatedAt, 5);
    // Counted down on the allocation frame too: started on the 32nd frame.
    EXPECT_EQ(startedAt, 5 + 31);
    for (int lane : rig.ActiveLanes())
        EXPECT_TRUE(rig.engine->LaneActive(lane));
}

int StartFrameWithDelay(int delayUnits, int noteOnFrame)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    rig.Part(0)[vplayout::kPartNoteDelay] = static_cast<unsigned char>(delayUnits >> 8);
    rig.Part(0)[vplayout::kPartNoteDelay + 1] = static_cast<unsigned char>(delayUnits);
    NoteOn(rig, 60, 100, noteOnFrame);
    bool allocated = false;
    for (int i = 0; i < 31 * (delayUnits + 4) + 64; ++i) {
        rig.Render(1);
        allocated = allocated || !rig.ActiveLanes().empty();
        if (allocated && rig.PendingCount() == 0)
            return i;
    }
    return -1;
}

TEST(VoiceAllocator, APartDelayOfNUnitsStartsN31SamplesLater)
{
    // The 31-sample period ends on frames 30, 61, 92 ...: a note on at a
    // period's last frame takes its first countdown step at once.
    const int base = StartFrameWithDelay(0, 30);
    EXPECT_EQ(base, 61);
    for (int n : {1, 2, 10, 100})
        EXPECT_EQ(StartFrameWithDelay(n, 30), base + 31 * n - 31) << n;
    // One frame later the first step waits for the next period.
    for (int n : {1, 3, 100})
        EXPECT_EQ(StartFrameWithDelay(n, 31), StartFrameWithDelay(0, 31) + 31 * n - 1) << n;
}

TEST(VoiceAllocator, ANoteOffBeforeTheDelayDropsTheNoteUnlessThePedalHoldsIt)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    rig.Part(0)[vplayout::kPartNoteDelay + 1] = 10;
    NoteOn(rig, 60);
    rig.RenderBlock();
    EXPECT_EQ(rig.DelayedCount(), 1);
    NoteOff(rig, 60);
    rig.Render(31 * 12);
    EXPECT_EQ(rig.DelayedCount(), 0);
    EXPECT_TRUE(rig.ActiveLanes().empty());

    Controller(rig, 64, 127);
    NoteOn(rig, 62);
    rig.RenderBlock();
    NoteOff(rig, 62);
    rig.Render(31 * 12);
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>{62});
}

// ---- Stealing and choice of lanes ------------------------------------------------------

TEST(VoiceAllocator, WithEightLanesTheThirdQuadNoteStealsTheFirstNotesLanes)
{
    VoiceEngineRig rig;
    rig.engine->SetVoiceCount(8);
    rig.EnablePart(0, VoiceEngineRig::kQuad);
    NoteOn(rig, 60);
    NoteOn(rig, 62);
    rig.RenderBlock();
    const std::vector<int> first = Sorted(rig.ActiveLanesOf(0, 60));
    EXPECT_EQ(first, (std::vector<int>{0, 1, 2, 3}));
    NoteOn(rig, 64);
    rig.RenderBlock();
    EXPECT_TRUE(rig.ActiveLanesOf(0, 60).empty());
    EXPECT_EQ(Sorted(rig.ActiveLanesOf(0, 64)), first);
    EXPECT_EQ(rig.ActiveLanesOf(0, 62).size(), 4u);
    EXPECT_EQ(rig.engine->activeCount, 8);
}

TEST(VoiceAllocator, StealingTakesTheOldestNoteWholeAcrossStructures)
{
    VoiceEngineRig rig;
    rig.engine->SetVoiceCount(8);
    rig.EnablePart(0, VoiceEngineRig::kDual);
    for (int key : {40, 41, 42, 43})
        NoteOn(rig, key);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->activeCount, 8);
    rig.EnablePart(0, VoiceEngineRig::kQuad);
    NoteOn(rig, 50);
    rig.RenderBlock();
    // The quad note needs four lanes: the two oldest dual notes go.
    EXPECT_EQ(Sorted(rig.ActiveKeys()), (std::vector<int>{42, 42, 43, 43, 50, 50, 50, 50}));
}

TEST(VoiceAllocator, FreedLanesAreReusedLowestSilentFirst)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    NoteOn(rig, 60);
    NoteOn(rig, 61);
    NoteOn(rig, 62);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveLanes(), (std::vector<int>{0, 1, 2}));
    // Lane 0 released but still sounding its release: the next silent lane is 3.
    NoteOff(rig, 60);
    rig.RenderBlock();
    ASSERT_TRUE(rig.engine->LaneActive(0));
    NoteOn(rig, 63);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveLanesOf(0, 63), std::vector<int>{3});
}

TEST(VoiceAllocator, EveryLaneStillReleasingTakesTheOneFreedLongestAgo)
{
    VoiceEngineRig rig;
    rig.engine->SetVoiceCount(8);
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    for (int key = 60; key < 68; ++key)
        NoteOn(rig, key);
    rig.Render(64);
    for (int key : {65, 62, 67, 60, 61, 63, 64, 66})
        NoteOff(rig, key);
    rig.RenderBlock();
    for (int lane = 0; lane < 8; ++lane)
        ASSERT_TRUE(rig.engine->LaneActive(lane)) << lane;
    NoteOn(rig, 70);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveLanesOf(0, 70), std::vector<int>{5});
}

// ---- Mono ---------------------------------------------------------------------------------

struct MonoCase {
    const char* name;
    int priority;
    std::vector<int> keys;
    int sounding;
};

class MonoPriority : public ::testing::TestWithParam<MonoCase> {};

TEST_P(MonoPriority, PicksTheSoundingKey)
{
    const MonoCase& c = GetParam();
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle, 0, c.priority);
    for (int key : c.keys) {
        NoteOn(rig, key);
        rig.RenderBlock();
    }
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>{c.sounding});
    EXPECT_EQ(rig.HeldKeys(), c.keys);
}

INSTANTIATE_TEST_SUITE_P(Priorities, MonoPriority,
                         ::testing::Values(MonoCase{"LowestKeepsLower", 0, {55, 60}, 55},
                                           MonoCase{"LowestTakesLower", 0, {60, 55}, 55},
                                           MonoCase{"HighestKeepsHigher", 1, {60, 55}, 60},
                                           MonoCase{"HighestTakesHigher", 1, {55, 60}, 60},
                                           MonoCase{"LastAlways", 2, {60, 55, 70}, 70},
                                           MonoCase{"PriorityThreeRestarts", 3, {60, 55}, 55}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceAllocator, MonoReleaseReturnsToTheKeyThePriorityPicks)
{
    struct Case {
        int priority;
        std::vector<int> keys;
        int released;
        std::vector<int> after;
    };
    for (const Case& c : {Case{1, {60, 55}, 60, {55}}, Case{0, {60, 55, 58}, 55, {58}},
                          Case{2, {60, 55, 58}, 58, {55}}, Case{1, {60}, 60, {}}}) {
        VoiceEngineRig rig;
        rig.EnablePart(0, VoiceEngineRig::kSingle, 0, c.priority);
        for (int key : c.keys)
            NoteOn(rig, key);
        rig.RenderBlock();
        NoteOff(rig, c.released);
        rig.RenderBlock();
        EXPECT_EQ(rig.ActiveKeys(), c.after) << "priority " << c.priority;
    }
}

TEST(VoiceAllocator, MonoRetriggerRestartsOnNewLanes)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle, 0, 2);
    NoteOn(rig, 60);
    rig.Render(64);
    const std::vector<int> before = rig.ActiveLanes();
    NoteOn(rig, 62);
    rig.RenderBlock();
    ASSERT_EQ(rig.ActiveLanes().size(), 1u);
    EXPECT_NE(rig.ActiveLanes(), before);
    EXPECT_TRUE(rig.Pending(rig.ActiveLanes()[0]) || rig.engine->LaneActive(rig.ActiveLanes()[0]));
}

struct LegatoCase {
    const char* name;
    int from, to;
    bool repitched;
};

class MonoLegato : public ::testing::TestWithParam<LegatoCase> {};

TEST_P(MonoLegato, RepitchesWithinTheLimitAndRestartsBeyondIt)
{
    const LegatoCase& c = GetParam();
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle, 12, 2);
    NoteOn(rig, c.from);
    rig.Render(64);
    const std::vector<int> before = rig.ActiveLanes();
    ASSERT_EQ(before.size(), 1u);
    NoteOn(rig, c.to);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>{c.to});
    EXPECT_EQ(rig.ActiveLanes() == before, c.repitched);
    if (c.repitched) {
        EXPECT_FALSE(rig.Pending(before[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(Limit, MonoLegato,
                         // The limit is 1,152 (nine semitones): ten up is already too far.
                         ::testing::Values(LegatoCase{"UpNine", 60, 69, true}, LegatoCase{"UpOne", 60, 61, true},
                                           LegatoCase{"UpTenRestarts", 60, 70, false},
                                           LegatoCase{"UpTwelveRestarts", 60, 72, false},
                                           LegatoCase{"DownTwentyTwo", 72, 50, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Sustain ---------------------------------------------------------------------------------

TEST(VoiceAllocator, SustainPedalHoldsLanesUntilItIsReleased)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    rig.EnablePart(1, VoiceEngineRig::kSingle);
    rig.Part(1)[vplayout::kPartSustain] = 1;  // this part ignores the pedal
    Controller(rig, 64, 127);
    NoteOn(rig, 60);
    rig.Render(64);
    NoteOff(rig, 60);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveLanesOf(0).size(), 1u);
    EXPECT_TRUE(rig.ActiveLanesOf(1).empty());
    EXPECT_EQ(rig.HeldKeys(), std::vector<int>{60});
    Controller(rig, 64, 0);
    rig.RenderBlock();
    EXPECT_TRUE(rig.ActiveLanes().empty());
    EXPECT_TRUE(rig.HeldKeys().empty());
}

// ---- All notes off and resets ------------------------------------------------------------

TEST(VoiceAllocator, AllNotesOffReleasesEveryNote)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kDual);
    for (int key : {40, 50, 60})
        NoteOn(rig, key);
    rig.Render(64);
    Controller(rig, 123, 0);
    rig.RenderBlock();
    EXPECT_TRUE(rig.ActiveLanes().empty());
    EXPECT_TRUE(rig.HeldKeys().empty());
    // Released, not cut: the lanes still sound their release.
    EXPECT_TRUE(rig.engine->LaneActive(0));
}

TEST(VoiceAllocator, ResetFreesEveryNodeAndDampsEveryLane)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kQuad);
    rig.Part(0)[vplayout::kPartNoteDelay + 1] = 0;
    NoteOn(rig, 60);
    rig.Render(64);
    NoteOn(rig, 62);
    rig.Render(2);
    Controller(rig, 120, 0);
    rig.RenderBlock();
    EXPECT_TRUE(rig.ActiveLanes().empty());
    EXPECT_EQ(rig.PendingCount(), 0);
    EXPECT_TRUE(rig.HeldKeys().empty());
    for (int lane = 0; lane < 8; ++lane) {
        const VoiceBlock& block = rig.engine->BlockOf(lane);
        EXPECT_EQ(block.control.gate[lane & 3], 0);
    }
}

TEST(VoiceAllocator, FullResetSilencesEveryLaneAtOnce)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kQuad);
    NoteOn(rig, 60);
    rig.Render(64);
    rig.engine->FullReset();
    EXPECT_TRUE(rig.ActiveLanes().empty());
    for (int lane = 0; lane < CVoiceEngine::kMaxLanes; ++lane)
        EXPECT_FALSE(rig.engine->LaneActive(lane));
    EXPECT_EQ(rig.engine->randomState, 0x5555);
    // Key-down goes to 0 on the way.
    EXPECT_EQ(rig.out.Last(CVoiceEngine::kModKeyDown)->value, 0.0f);
}

TEST(VoiceAllocator, HeldKeysBeyondThePoolReuseTheOldest)
{
    VoiceEngineRig rig;
    rig.engine->SetVoiceCount(8);
    for (int key = 30; key < 40; ++key)
        NoteOn(rig, key);
    rig.RenderBlock();
    EXPECT_EQ(rig.HeldKeys(), (std::vector<int>{32, 33, 34, 35, 36, 37, 38, 39}));
    EXPECT_EQ(rig.engine->lowestKey, 32);
    EXPECT_EQ(rig.engine->highestKey, 39);
    // KEY from the highest held key: (39 - 36) x 2.
    EXPECT_FLOAT_EQ(rig.out.Last(CVoiceEngine::kModKey)->value, 6 / 127.0f);
}

TEST(VoiceAllocator, ManyNotesOnAllPartsKeepTheListsConsistent)
{
    VoiceEngineRig rig;
    rig.engine->SetVoiceCount(8);
    for (int p = 0; p < 8; ++p)
        rig.EnablePart(p, p % 3, p % 2 == 0 ? 4 : (p % 4 == 1 ? 12 : 0), p % 4);
    rig.Part(5)[vplayout::kPartNoteDelay + 1] = 3;
    for (int i = 0; i < 400; ++i) {
        const int key = 30 + (i * 37) % 60;
        if (i % 3 == 2)
            NoteOff(rig, key);
        else
            NoteOn(rig, key, 1 + (i * 13) % 127);
        if (i % 50 == 0)
            Controller(rig, 64, (i / 50) % 2 == 0 ? 127 : 0);
        rig.Render(7);
        // Every node is in exactly one list, linked both ways, and the free
        // lane bits name exactly the free list.
        int active = 0, free = 0;
        std::uint64_t freeBits = 0;
        for (const NodeList* list : {&rig.engine->activeList, &rig.engine->freeList}) {
            int previous = -1, count = 0;
            for (int n = list->head; n >= 0 && count <= 8; n = rig.engine->allocNodes[n].next, ++count) {
                ASSERT_EQ(rig.engine->allocNodes[n].prev, previous) << i;
                previous = n;
                if (list == &rig.engine->freeList)
                    freeBits |= std::uint64_t{1} << n;
            }
            ASSERT_EQ(list->tail, previous) << i;
            (list == &rig.engine->activeList ? active : free) = count;
        }
        ASSERT_EQ(active + free, 8) << i;
        ASSERT_EQ(active, rig.engine->activeCount) << i;
        ASSERT_EQ(rig.engine->freeLaneBits[0], freeBits) << i;
    }
}

}  // namespace

namespace {

// Lane counts are limited to 8 and up, but the allocation itself must not
// depend on it: a note with more oscillators than lanes plays what fits and
// never steals its own lanes.
TEST(VoiceAllocator, ANoteWiderThanTheLaneCountPlaysTheLanesThatFit)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kQuad);
    rig.engine->laneCount = 2;
    rig.engine->blockCount = 1;
    CVoiceAllocator::RebuildNoteLists(*rig.engine);
    for (int key : {60, 62, 64}) {
        rig.engine->NoteOn(key, 100, 0);
        const std::vector<int> lanes = rig.ActiveLanes();
        ASSERT_EQ(Sorted(lanes), (std::vector<int>{0, 1})) << key;
        for (int lane : lanes) {
            EXPECT_EQ(rig.engine->allocNodes[lane].key, key);
            EXPECT_TRUE(rig.Pending(lane));
        }
        // Wave A on the lowest lane, the partners point at each other.
        EXPECT_EQ(rig.engine->allocNodes[0].position, 0);
        EXPECT_EQ(rig.engine->allocNodes[0].partners[rig.engine->allocNodes[1].position], 1);
        EXPECT_EQ(rig.engine->allocNodes[1].partners[0], 0);
    }
    EXPECT_EQ(rig.engine->activeCount, 2);
}

}  // namespace
