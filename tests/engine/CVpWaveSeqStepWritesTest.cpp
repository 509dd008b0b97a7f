// Step writes of one gesture taken together (SetWaveSeqStepParams) against the
// same writes one by one (SetWaveSeqStepParam): two instruments built alike
// must end with the same state chunk, byte for byte, the same writes taken,
// and the same last report to the owner. The writes mix values the setters
// refuse, crossfades the derived update clamps, durations the total time
// refuses, positions outside the sequence and parameters that do not exist.
#include "engine/CVpHost.h"

#include "engine/CVpDerivedFields.h"
#include "engine/CVpParamTables.h"
#include "engine/CVpWaveSeqStepWriter.h"
#include "engine/VpRecordLayout.h"

#include "CodeRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kBank = 0, kSeq = 5;
enum { kLevel = 6, kDuration = 4, kXFade = 5 };

struct StepValues {
    int duration, xfade, level;
};

// The sequence: its steps and header values (loop start, loop end, direction,
// repeats, start step, modulation source and amount).
struct Sequence {
    std::vector<StepValues> steps;
    int loopStart = 0, loopEnd = 0, direction = 0, repeats = 0, startStep = 0, modSource = 0, modAmount = 0;
};

// An instrument holding the sequence in RAM bank 0 as stored, with no edit
// buffer on it (held = false) or with one already changed (held = true).
struct Instrument {
    CodeRecorder owner;
    std::unique_ptr<CVpHost> host = std::make_unique<CVpHost>(&owner, nullptr);

    Instrument(const Sequence& seq, bool held)
    {
        CVpHost& e = *host;
        while (e.GetWaveSeqStepParam(kBank, kSeq, 0, 0) != 0xFFFF)
            e.DeleteWaveSeqStep(kBank, kSeq, 0);
        for (std::size_t i = 0; i < seq.steps.size(); ++i) {
            const StepValues& s = seq.steps[i];
            e.InsertWaveSeqStep(kBank, kSeq, static_cast<int>(i), 10, 32 + static_cast<int>(i % 300), s.duration,
                                s.xfade, s.level, 0, 0);
        }
        const int header[] = {seq.loopStart, seq.loopEnd, seq.direction, seq.repeats,
                              seq.startStep, seq.modSource, seq.modAmount};
        for (int p = 0; p < 7; ++p)
            e.SetWaveSeqParam(kBank, kSeq, p, header[p]);
        e.StoreWaveSeqEdit(kBank, kSeq);
        e.DiscardWaveSeqEdit(kBank, kSeq);
        if (held)
            e.SetWaveSeqParam(kBank, kSeq, 6, seq.modAmount + 1);
        owner.Take();
    }
    std::vector<unsigned char> Chunk()
    {
        std::vector<unsigned char> bytes(CVpHost::kStateChunkSize);
        host->WriteStateChunk(bytes.data());
        return bytes;
    }
};

using Writes = std::vector<CVpHost::WaveSeqStepWrite>;

// Both ways from the same start; the batch's results are checked against the
// single writes' (with `stop`, the single writes end at the first refused one).
// Returns how many writes were taken.
int ExpectSameAsOneByOne(const Sequence& seq, bool held, Writes writes, bool stop)
{
    Instrument single(seq, held), batched(seq, held);
    std::vector<bool> taken;
    for (const auto& w : writes) {
        taken.push_back(single.host->SetWaveSeqStepParam(kBank, kSeq, w.position, w.param, w.value));
        if (stop && !taken.back())
            break;
    }
    taken.resize(writes.size(), false);
    const int count = batched.host->SetWaveSeqStepParams(kBank, kSeq, writes.data(), static_cast<int>(writes.size()), stop);

    int takenCount = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        takenCount += taken[i] ? 1 : 0;
        EXPECT_EQ(writes[i].written, taken[i]) << "write " << i << ": position " << writes[i].position << " param "
                                               << writes[i].param << " value " << writes[i].value;
    }
    EXPECT_EQ(count, takenCount);
    EXPECT_TRUE(batched.Chunk() == single.Chunk()) << "the state chunks differ";
    const Codes once = batched.owner.Take(), each = single.owner.Take();
    EXPECT_EQ(once.empty(), each.empty());
    if (!once.empty() && !each.empty()) {
        EXPECT_EQ(once.back(), each.back());
    }
    EXPECT_LE(std::count_if(once.begin(), once.end(), [](const Code& c) { return c[0] == 11; }), 1)
        << "one report for the whole run";
    return takenCount;
}

Sequence RandomSequence(std::mt19937& rng, int steps, int maxDuration, bool limitedLoop)
{
    Sequence seq;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < steps; ++i)
        seq.steps.push_back({pick(1, maxDuration), pick(0, 3 * maxDuration), pick(0, 99)});
    seq.loopStart = pick(0, steps - 1);
    seq.loopEnd = pick(seq.loopStart, steps - 1);
    seq.repeats = limitedLoop ? pick(1, 20) : 0;
    seq.startStep = pick(0, steps - 1);
    seq.modSource = pick(0, 5);
    seq.modAmount = pick(-60, 60);
    return seq;
}

// Any parameter (valid or not) at any position (inside, just past, far past,
// negative) with values inside and outside what each field takes.
Writes RandomWrites(std::mt19937& rng, int steps, int count, int maxDuration)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Writes writes;
    for (int i = 0; i < count; ++i) {
        const int r = pick(0, 39);
        const int position = r == 0 ? -1 : r == 1 ? steps : r == 2 ? 255 : r == 3 ? 300 : pick(0, steps - 1);
        static const int kParams[] = {4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 0, 1, 2, 3, 7, 8, -1};
        const int param = kParams[pick(0, static_cast<int>(std::size(kParams)) - 1)];
        int value = 0;
        switch (param) {
        case 4: value = pick(0, 9) == 0 ? pick(-3, 40000) : pick(1, 2 * maxDuration); break;
        case 5: value = pick(0, 9) == 0 ? pick(0, 70000) : pick(0, 4 * maxDuration); break;
        case 6: value = pick(-3, 105); break;
        case 2: value = pick(-30, 30); break;
        case 3: value = pick(-105, 105); break;
        default: value = pick(0, 400); break;
        }
        writes.push_back({position, param, value, true});
    }
    return writes;
}

TEST(WaveSeqStepWrites, RandomRunsLeaveTheSameStateAsTheWritesOneByOne)
{
    std::mt19937 rng(20261213);
    // Short durations make the crossfade clamps bite; long ones reach the total's limit.
    const struct {
        int steps, maxDuration;
        bool limitedLoop, held, stop;
    } kCases[] = {
        {3, 20, false, false, false}, {12, 20, true, false, false},  {40, 30, true, true, false},
        {40, 30, false, true, true},  {255, 40, true, false, false}, {255, 400, false, true, false},
        {255, 400, true, false, true}, {100, 8, true, true, false},
    };
    for (const auto& c : kCases)
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(testing::Message() << c.steps << " steps, durations to " << c.maxDuration << ", round " << round);
            const Sequence seq = RandomSequence(rng, c.steps, c.maxDuration, c.limitedLoop);
            const int taken = ExpectSameAsOneByOne(seq, c.held, RandomWrites(rng, c.steps, 400, c.maxDuration), c.stop);
            if (!c.stop) {
                EXPECT_GT(taken, 0) << "a run that takes nothing proves little";
            }
        }
}

// The writes a handle drag makes on each move: every step's duration scaled,
// every crossfade shifted, every level scaled, to and fro across the clamps.
TEST(WaveSeqStepWrites, DragMovesLeaveTheSameStateAsTheWritesOneByOne)
{
    std::mt19937 rng(35);
    for (const bool limitedLoop : {false, true}) {
        const Sequence seq = RandomSequence(rng, 255, 60, limitedLoop);
        for (const int percent : {10, 55, 100, 180, 320}) {
            Writes durations, xfades, levels;
            for (int s = 0; s < 255; ++s) {
                const StepValues& v = seq.steps[s];
                durations.push_back({s, kDuration, std::max(1, v.duration * percent / 100), false});
                xfades.push_back({s, kXFade, std::clamp(v.xfade + (percent - 100), 0, 998), false});
                levels.push_back({s, kLevel, std::min(99, v.level * percent / 100), false});
            }
            SCOPED_TRACE(testing::Message() << percent << "%, limited loop " << limitedLoop);
            ExpectSameAsOneByOne(seq, false, durations, true);
            ExpectSameAsOneByOne(seq, true, xfades, false);
            ExpectSameAsOneByOne(seq, false, levels, false);
        }
    }
}

// A write can re-clamp a crossfade well past its step: with limited repeats
// the loop end's crossfade is held within the budget the loop start leaves,
// or, for a one-step loop, within twice the first step's duration.
TEST(WaveSeqStepWrites, CrossfadesFarFromTheWrittenStepAreClampedAsOneByOne)
{
    Sequence seq{{{50, 0, 50}, {50, 0, 50}, {50, 20, 50}, {50, 0, 50}, {50, 30, 50}, {50, 20, 50}, {50, 70, 50}}};
    seq.loopStart = 4;
    seq.loopEnd = 6;
    seq.repeats = 3;
    // Each time the first write goes the single way and the rest through the
    // batch; a clamped crossfade stays clamped when the value comes back.
    ExpectSameAsOneByOne(seq, false, {{1, kLevel, 7, true}, {4, kXFade, 90, true}, {4, kXFade, 30, true}}, false);
    ExpectSameAsOneByOne(seq, false, {{1, kLevel, 7, true}, {4, kDuration, 30, true}, {4, kDuration, 50, true}},
                         false);
    seq.loopStart = seq.loopEnd = 4;
    seq.steps[4].xfade = 60;
    ExpectSameAsOneByOne(seq, false, {{1, kLevel, 7, true}, {0, kDuration, 20, true}, {0, kDuration, 50, true}},
                         false);
}

TEST(WaveSeqStepWrites, RefusedWritesChangeNothingAndReportAsOneByOne)
{
    const Sequence seq{{{10, 4, 50}, {20, 8, 60}, {30, 0, 70}}};
    // The stored value while no buffer holds the sequence: refused, reported equal.
    ExpectSameAsOneByOne(seq, false, {{0, kLevel, 50, true}, {1, kLevel, 61, true}}, false);
    // Past the end, a level of 100, a bad parameter: refused around a taken write.
    ExpectSameAsOneByOne(seq, true, {{3, kLevel, 1, true}, {0, kLevel, 100, true}, {1, 9, 1, true},
                                     {2, kDuration, 31, true}, {255, kDuration, 1, true}},
                         false);

    // Nothing taken from a held buffer: nothing changed, false for every write.
    Instrument i(seq, true);
    const std::vector<unsigned char> before = i.Chunk();
    Writes none = {{3, kLevel, 1, true}, {-1, kLevel, 1, true}, {0, kLevel, 100, true}, {0, 8, 1, true}};
    EXPECT_EQ(i.host->SetWaveSeqStepParams(kBank, kSeq, none.data(), static_cast<int>(none.size()), false), 0);
    for (const auto& w : none)
        EXPECT_FALSE(w.written);
    EXPECT_EQ(i.Chunk(), before);
    EXPECT_EQ(i.host->SetWaveSeqStepParams(18, kSeq, none.data(), 1, false), 0);
    EXPECT_EQ(i.host->SetWaveSeqStepParams(kBank, kSeq, nullptr, 3, false), 0);
    EXPECT_EQ(i.Chunk(), before);
}

// An edit buffer may hold any bytes (a state chunk sets it): chains that run
// into a cycle, markers anywhere, any loop mode. The writer against the single
// write's steps (find the slot, set, update times and scales), on raw records.
TEST(WaveSeqStepWrites, RecordsOfAnyBytesEndAsWithSingleWrites)
{
    using namespace vplayout;
    std::mt19937 rng(4099);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 200; ++round) {
        std::array<unsigned char, kWaveSeqHeaderSize> header{};
        std::array<unsigned char, kWaveSeqPoolSize> pool{};
        // A chain through distinct slots, ending in a link back into itself, a
        // 0, or a link outside the pool; then any durations, crossfades and markers.
        const int length = pick(1, 255);
        std::vector<int> slots(255);
        for (int i = 0; i < 255; ++i)
            slots[i] = i + 1;
        std::shuffle(slots.begin(), slots.end(), rng);
        PutBE16(header.data() + kSeqFirstStep, slots[0]);
        const int end = pick(0, 2);
        for (int i = 0; i < length; ++i) {
            unsigned char* step = pool.data() + 16 * slots[i];
            const int next = i + 1 < length ? slots[i + 1] : end == 0 ? 0 : end == 1 ? slots[pick(0, i)] : 0x8000 + i;
            PutBE16(step + kStepNext, next);
            const int mark = pick(0, 9);
            PutBE16(step + kStepLoopMarker, mark == 0 ? kLoopStartMarker : mark == 1 ? slots[0] : kNoLoopMarker);
            PutBE16(step + kStepDuration, pick(0, 9) == 0 ? pick(0, 65535) : pick(1, 80));
            PutBE16(step + kStepCrossfade, pick(0, 300));
            step[kStepLevel] = static_cast<unsigned char>(pick(0, 99));
        }
        header[kSeqLoopMode] = static_cast<unsigned char>(pick(0, 255));
        header[kSeqModSource] = static_cast<unsigned char>(pick(0, 255));
        header[kSeqModAmount] = static_cast<unsigned char>(pick(0, 255));
        header[kSeqStartStep] = static_cast<unsigned char>(pick(0, 255));
        PutBE16(header.data() + kSeqStartIndex, slots[pick(0, length - 1)]);
        // As the instrument does: the first write taken updates everything.
        CVpDerivedFields::UpdateWaveSeqTimes(header.data(), pool.data());
        CVpDerivedFields::UpdateWaveSeqStepScales(header.data(), pool.data());

        auto single = header;
        auto singlePool = pool;
        CVpWaveSeqStepWriter writer(header.data(), pool.data());
        for (int i = 0; i < 300; ++i) {
            const int position = pick(0, 20) == 0 ? pick(-2, 300) : pick(0, std::min(length + 20, 255));
            const int param = pick(0, 3) == 0 ? pick(0, 7) : pick(4, 5);
            const int value = param == 4 ? pick(0, 9) == 0 ? pick(-1, 40000) : pick(1, 120) : pick(0, 400);
            const int slot = CVpParamTables::FindStepSlot(single.data(), singlePool.data(), position);
            bool taken = slot >= 0 && CVpParamTables::SetWaveSeqStepParamOf(single.data(), singlePool.data() + 16 * slot,
                                                                             param, value);
            if (taken) {
                CVpDerivedFields::UpdateWaveSeqTimes(single.data(), singlePool.data());
                CVpDerivedFields::UpdateWaveSeqStepScales(single.data(), singlePool.data());
            }
            ASSERT_EQ(writer.Write(position, param, value), taken) << "round " << round << ", write " << i;
            ASSERT_EQ(GetBE16(header.data() + kSeqTotalTime), GetBE16(single.data() + kSeqTotalTime))
                << "round " << round << ", write " << i;
        }
        writer.Finish();
        ASSERT_TRUE(header == single && pool == singlePool) << "round " << round;
    }
}

}  // namespace
