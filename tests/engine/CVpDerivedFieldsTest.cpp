#include "engine/CVpDerivedFields.h"
#include "engine/CVpRateTable.h"
#include "engine/VpRecordLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

using namespace vplayout;

namespace {

TEST(CVpRateTable, ValuesAndClamping) {
    struct Case { int index; std::uint32_t value; } cases[] = {
        {0, 1}, {1, 2}, {80, 81}, {81, 83}, {82, 85}, {83, 90}, {85, 100}, {90, 150},
        {95, 300}, {96, 400}, {99, 700},
        // Records may hold any byte: everything outside the table clamps.
        {100, 700}, {255, 700}, {-1, 1}, {-1000, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(CVpRateTable::Entry(c.index), c.value) << "index " << c.index;
}

// ---- Mix envelope ----------------------------------------------------------

struct MixCase {
    int segment;
    int rate;
    int xFrom, xTo, yFrom, yTo;
    std::uint32_t period;
    std::int32_t xIncrement, yIncrement;
};

TEST(CVpDerivedFields, MixEnvSegmentStoresRatesAndIncrements) {
    const MixCase cases[] = {
        {1, 0, 200, 100, 0, 0, 1, -(100 << 24), 0},             // falling X at rate 0
        {1, 0, 0, 127, 127, 0, 1, 127 << 24, -(127 << 24)},
        {2, 99, 0, 255, 255, 0, 700, static_cast<std::int32_t>((255u << 24) / 700),
         -static_cast<std::int32_t>((255u << 24) / 700)},
        {3, 81, 10, 20, 20, 10, 83, static_cast<std::int32_t>((10u << 24) / 83),
         -static_cast<std::int32_t>((10u << 24) / 83)},
        {4, 250, 5, 5, 7, 7, 700, 0, 0},                          // rate byte clamped to the table
        // An unsigned 32-bit step of 255 x 2^24 keeps its bit pattern.
        {4, 0, 0, 255, 0, 0, 1, static_cast<std::int32_t>(255u << 24), 0},
    };
    const int valueOffset[] = {20, 22, 24, 32};
    const int backOffset[] = {30, 28, 26, -1};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "segment " << c.segment << " rate " << c.rate);
        unsigned char patch[kPatchSize] = {};
        patch[kPatchMixRates + c.segment - 1] = static_cast<unsigned char>(c.rate);
        patch[kPatchMixX + c.segment - 1] = static_cast<unsigned char>(c.xFrom);
        patch[kPatchMixX + c.segment] = static_cast<unsigned char>(c.xTo);
        patch[kPatchMixY + c.segment - 1] = static_cast<unsigned char>(c.yFrom);
        patch[kPatchMixY + c.segment] = static_cast<unsigned char>(c.yTo);
        CVpDerivedFields::UpdateMixEnvSegment(patch, c.segment);
        EXPECT_EQ(GetBE16(patch + valueOffset[c.segment - 1]), c.period & 0xFFFF);
        if (backOffset[c.segment - 1] >= 0) {
            EXPECT_EQ(GetBE16(patch + backOffset[c.segment - 1]), c.period & 0xFFFF);
        }
        EXPECT_EQ(GetBE32Signed(patch + 34 + 4 * (c.segment - 1)), c.xIncrement);
        EXPECT_EQ(GetBE32Signed(patch + 50 + 4 * (c.segment - 1)), c.yIncrement);
        // Nothing outside the segment's own derived bytes changes.
        for (int other = 1; other <= 4; ++other)
            if (other != c.segment) {
                EXPECT_EQ(GetBE32(patch + 34 + 4 * (other - 1)), 0u);
                EXPECT_EQ(GetBE32(patch + 50 + 4 * (other - 1)), 0u);
            }
    }
}

TEST(CVpDerivedFields, MixEnvPointRecomputesTouchingSegments) {
    // Each point's change must refresh exactly the segments it bounds.
    const struct { int point; bool segments[4]; } cases[] = {
        {0, {true, false, false, false}}, {1, {true, true, false, false}}, {2, {false, true, true, false}},
        {3, {false, false, true, true}},  {4, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        unsigned char patch[kPatchSize] = {};
        for (int i = 0; i < 5; ++i) patch[kPatchMixX + i] = static_cast<unsigned char>(10 * i);
        CVpDerivedFields::UpdateMixEnvPoint(patch, c.point);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(GetBE32(patch + 34 + 4 * s) != 0, c.segments[s]) << "point " << c.point << " segment " << s + 1;
    }
}

TEST(CVpDerivedFields, MixEnvIgnoresNullAndBadSegments) {
    CVpDerivedFields::UpdateMixEnvSegment(nullptr, 1);
    unsigned char patch[kPatchSize];
    std::fill(patch, patch + kPatchSize, 0x5A);
    for (int segment : {0, 5, -1, 1000}) CVpDerivedFields::UpdateMixEnvSegment(patch, segment);
    CVpDerivedFields::UpdateMixEnvPoint(patch, 5);
    CVpDerivedFields::UpdateMixEnvPoint(patch, -1);
    for (unsigned char b : patch) ASSERT_EQ(b, 0x5A);
}

// ---- LFO fade-in -----------------------------------------------------------

TEST(CVpDerivedFields, LfoFadeIn) {
    const struct { int lfo; int amount; int fade; std::int32_t increment; } cases[] = {
        {1, 127, 0, 8388607},
        {1, 0, 50, 0},
        {1, 127, 1, 8388607 / 2},
        {2, 64, 0, 64 * 8388607 / 127},
        {2, 127, 99, 127 * 8388607 / (700 * 127)},
        {1, 127, 200, 127 * 8388607 / (700 * 127)},   // fade byte clamped to the table
        {2, 255, 0, static_cast<std::int32_t>(255LL * 8388607 / 127)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "lfo " << c.lfo << " amount " << c.amount << " fade " << c.fade);
        unsigned char wave[kWaveSize] = {};
        const int base = c.lfo == 1 ? kWaveLfo1 : kWaveLfo2;
        wave[base + kLfoAmount] = static_cast<unsigned char>(c.amount);
        wave[base + kLfoFadeIn] = static_cast<unsigned char>(c.fade);
        CVpDerivedFields::UpdateLfoFadeIn(wave, c.lfo);
        const int own = c.lfo == 1 ? kWaveLfo1FadeIncrement : kWaveLfo2FadeIncrement;
        const int other = c.lfo == 1 ? kWaveLfo2FadeIncrement : kWaveLfo1FadeIncrement;
        EXPECT_EQ(GetBE32Signed(wave + own), c.increment);
        EXPECT_EQ(GetBE32(wave + other), 0u);
    }
    CVpDerivedFields::UpdateLfoFadeIn(nullptr, 1);
    unsigned char wave[kWaveSize] = {};
    wave[kWaveLfo1 + kLfoAmount] = 100;
    for (int lfo : {0, 3, -1}) CVpDerivedFields::UpdateLfoFadeIn(wave, lfo);
    EXPECT_EQ(GetBE32(wave + kWaveLfo1FadeIncrement), 0u);
}

// ---- Wave sequences --------------------------------------------------------

struct StepSpec {
    int duration;
    int crossfade;
};

// A sequence whose chain runs through `slots` in that order, in a pool of `poolSlots`.
struct Sequence {
    unsigned char header[kWaveSeqHeaderSize] = {};
    std::vector<unsigned char> pool;
    std::vector<int> slots;

    Sequence(std::vector<int> chain, std::vector<StepSpec> steps, int poolSlots = kWaveSeqPoolSlots)
        : pool(static_cast<std::size_t>(poolSlots) * kWaveSeqStepSize, 0), slots(std::move(chain)) {
        for (int s = 0; s < poolSlots; ++s) PutBE16(Step(s), kFreeSlot);
        PutBE16(header + kSeqFirstStep, slots.empty() ? 0 : slots[0]);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            unsigned char* step = Step(slots[i]);
            PutBE16(step + kStepNext, i + 1 < slots.size() ? slots[i + 1] : 0);
            PutBE16(step + kStepPrevious, i > 0 ? slots[i - 1] : 0);
            PutBE16(step + kStepLoopMarker, 0);
            const StepSpec wanted = i < steps.size() ? steps[i] : StepSpec{10, 0};
            PutBE16(step + kStepDuration, wanted.duration);
            PutBE16(step + kStepCrossfade, wanted.crossfade);
        }
    }
    unsigned char* Step(int slot) { return pool.data() + slot * kWaveSeqStepSize; }
    unsigned char* At(int position) { return Step(slots[position]); }
    int PoolSlots() const { return static_cast<int>(pool.size() / kWaveSeqStepSize); }
    void Links() { CVpDerivedFields::UpdateWaveSeqLinks(header, pool.data(), PoolSlots()); }
    bool Times() { return CVpDerivedFields::UpdateWaveSeqTimes(header, pool.data(), PoolSlots()); }
    bool Scales() { return CVpDerivedFields::UpdateWaveSeqStepScales(header, pool.data(), PoolSlots()); }
};

TEST(CVpDerivedFields, WaveSeqLinksMarkers) {
    // Markers per position: S loop start (0xFFFE), E:x loop end pointing at slot x, - none (0xFFFF).
    const struct {
        int loopStart, loopEnd, startStep;
        std::vector<std::uint16_t> markers;
        int startIndex;   // expected header bytes 2, 3 (slot), -1: unchanged
    } cases[] = {
        {0, 3, 0, {0xFFFE, 0xFFFF, 0xFFFF, 7}, 7},
        {1, 2, 2, {0xFFFF, 0xFFFE, 9, 0xFFFF}, 4},
        {2, 2, 3, {0xFFFF, 0xFFFF, 4, 0xFFFF}, 2},          // same position: own index
        {3, 1, 1, {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, 9},     // end before start: no loop
        {1, 10, 20, {0xFFFF, 0xFFFE, 0xFFFF, 0xFFFF}, -1},  // end and start step past the chain
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loopStart << ".." << c.loopEnd << " start " << c.startStep);
        Sequence seq({7, 9, 4, 2}, {});
        seq.header[kSeqLoopStart] = static_cast<unsigned char>(c.loopStart);
        seq.header[kSeqLoopEnd] = static_cast<unsigned char>(c.loopEnd);
        seq.header[kSeqStartStep] = static_cast<unsigned char>(c.startStep);
        PutBE16(seq.header + kSeqStartIndex, 0x1234);
        seq.Links();
        for (int p = 0; p < 4; ++p) EXPECT_EQ(GetBE16(seq.At(p) + kStepLoopMarker), c.markers[p]) << "position " << p;
        EXPECT_EQ(GetBE16(seq.header + kSeqStartIndex), c.startIndex < 0 ? 0x1234 : c.startIndex);
    }
}

TEST(CVpDerivedFields, WaveSeqLinksLeaveEmptySequenceAlone) {
    Sequence seq({}, {});
    seq.header[kSeqStartStep] = 3;
    PutBE16(seq.header + kSeqStartIndex, 0x1234);
    const std::vector<unsigned char> before = seq.pool;
    seq.Links();
    EXPECT_EQ(GetBE16(seq.header + kSeqStartIndex), 0x1234);
    EXPECT_EQ(seq.pool, before);
}

struct TimesCase {
    const char* what;
    std::vector<StepSpec> steps;
    int loopStart, loopEnd, loopMode, startStep, amount;
    std::vector<int> crossfades;
    int total, startTime, startTimeMod;
    bool crossfadeFlag;
};

TEST(CVpDerivedFields, WaveSeqTimes) {
    const TimesCase cases[] = {
        {"one step, crossfade limited to twice its duration", {{10, 50}}, 0, 0, 0, 0, 0, {20}, 20, 0, 0, true},
        {"crossfade limited by the next step", {{100, 150}, {20, 0}}, 0, 1, 0, 0, 0, {40, 0}, 120, 0, 0, true},
        {"crossfade limited by what the previous one used", {{10, 15}, {10, 20}, {10, 0}}, 0, 2, 0, 0, 0,
         {15, 5, 0}, 30, 0, 0, true},
        {"no crossfades leave the flag clear", {{10, 0}, {20, 0}}, 0, 1, 0, 1, 0, {0, 0}, 30, 10, 0, false},
        {"start time at the start step, amount scales the total", {{10, 0}, {20, 0}, {30, 0}}, 0, 2, 0, 2, 127,
         {0, 0, 0}, 60, 30, 60, false},
        {"negative amount truncates toward zero", {{10, 0}, {20, 0}, {30, 0}}, 0, 2, 0, 0, -100, {0, 0, 0}, 60, 0,
         -47, false},
        // Loop with 3 repeats, forward: the loop-end crossfade is held within
        // the loop start's budget (2 x 10 - 0).
        {"loop-end crossfade within the loop budget", {{10, 0}, {50, 60}, {50, 0}}, 0, 1, 3, 0, 0, {0, 20, 0},
         110, 0, 0, true},
        {"endless repeats limit it too", {{10, 0}, {50, 60}, {50, 0}}, 0, 1, 0x7F, 0, 0, {0, 20, 0}, 110, 0, 0,
         true},
        {"no repeats keep the crossfade", {{10, 0}, {50, 60}, {50, 0}}, 0, 1, 0, 0, 0, {0, 60, 0}, 110, 0, 0, true},
        {"forward-backward loop keeps the crossfade", {{10, 0}, {50, 60}, {50, 0}}, 0, 1, 0x83, 0, 0,
         {0, 60, 0}, 110, 0, 0, true},
        // Totals beyond 0x7FFF saturate, and the start-time amount stays inside 16 bits.
        {"large total saturates", {{60000, 0}, {60000, 0}}, 0, 1, 0, 1, -128, {0, 0}, 0x7FFF, 0x7FFF, -32768, false},
        {"large positive amount", {{60000, 0}, {60000, 0}}, 0, 1, 0, 0, 127, {0, 0}, 0x7FFF, 0, 32767, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> slots;
        for (std::size_t i = 0; i < c.steps.size(); ++i) slots.push_back(static_cast<int>(3 + 2 * i));
        Sequence seq(slots, c.steps);
        seq.header[kSeqLoopStart] = static_cast<unsigned char>(c.loopStart);
        seq.header[kSeqLoopEnd] = static_cast<unsigned char>(c.loopEnd);
        seq.header[kSeqLoopMode] = static_cast<unsigned char>(c.loopMode);
        seq.header[kSeqStartStep] = static_cast<unsigned char>(c.startStep);
        seq.header[kSeqModAmount] = static_cast<unsigned char>(static_cast<std::int8_t>(c.amount));
        seq.header[kSeqModSource] = 0x80 | 5;   // stale flag must be recomputed
        seq.Links();
        EXPECT_TRUE(seq.Times());
        for (std::size_t p = 0; p < c.crossfades.size(); ++p)
            EXPECT_EQ(GetBE16(seq.At(static_cast<int>(p)) + kStepCrossfade), c.crossfades[p]) << "position " << p;
        EXPECT_EQ(GetBE16(seq.header + kSeqTotalTime), c.total);
        EXPECT_EQ(GetBE16(seq.header + kSeqStartTime), c.startTime);
        EXPECT_EQ(GetBE16Signed(seq.header + kSeqStartTimeMod), c.startTimeMod);
        EXPECT_EQ((seq.header[kSeqModSource] & 0x80) != 0, c.crossfadeFlag);
        EXPECT_EQ(seq.header[kSeqModSource] & 0x7F, 5);
    }
}

TEST(CVpDerivedFields, WaveSeqTimesClearsEmptySequence) {
    Sequence seq({}, {});
    for (int i = 4; i < kWaveSeqHeaderSize; ++i) seq.header[i] = 0x77;
    EXPECT_FALSE(seq.Times());
    const int cleared[] = {4, 5, 7, 10, 11, 12, 13, 14, 15};
    for (int i : cleared) EXPECT_EQ(seq.header[i], 0) << "byte " << i;
    EXPECT_EQ(seq.header[6], 0x77);
    EXPECT_EQ(seq.header[8], 0x77);
    EXPECT_EQ(seq.header[9], 0x77);
}

TEST(CVpDerivedFields, WaveSeqStepScales) {
    const struct {
        const char* what;
        int steps, source, amount, startStep;
        std::vector<int> thresholds;   // empty: steps untouched
    } cases[] = {
        {"source 2, amount -8, start 1", 3, 2, -8, 1, {127, 0, 127}},
        {"amount 0 gives 127 everywhere", 3, 0, 0, 1, {127, 127, 127}},
        {"start 0 ramps up", 5, 1, 127, 0, {0, 12, 25, 38, 51}},
        {"start at the last step ramps down", 4, 3, 64, 3, {127, 84, 42, 0}},
        {"start past the chain", 3, 0, 127, 10, {64, 57, 51}},
        {"amount -128", 3, 0, -128, 0, {0, 21, 42}},
        {"source above 3 leaves the steps", 3, 4, 50, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> slots;
        for (int i = 0; i < c.steps; ++i) slots.push_back(i + 1);
        Sequence seq(slots, {});
        for (int p = 0; p < c.steps; ++p) seq.At(p)[kStepThreshold] = 0xAB;
        seq.header[kSeqModSource] = static_cast<unsigned char>(c.source);
        seq.header[kSeqModAmount] = static_cast<unsigned char>(static_cast<std::int8_t>(c.amount));
        seq.header[kSeqStartStep] = static_cast<unsigned char>(c.startStep);
        EXPECT_TRUE(seq.Scales());
        for (int p = 0; p < c.steps; ++p)
            EXPECT_EQ(seq.At(p)[kStepThreshold], c.thresholds.empty() ? 0xAB : c.thresholds[p]) << "position " << p;
    }
    Sequence empty({}, {});
    EXPECT_FALSE(empty.Scales());
}

TEST(CVpDerivedFields, ChainWalksAreBounded) {
    const struct {
        const char* what;
        int poolSlots;
        std::vector<int> chain;
        int lastNext;   // next link written into the last listed step
        int expected;
    } cases[] = {
        {"plain chain", 256, {5, 1, 200}, 0, 3},
        {"cycle back to the first step", 256, {5, 1, 200}, 5, 3},
        {"cycle onto itself", 256, {5}, 5, 1},
        {"link outside the pool", 256, {5, 1}, 256, 2},
        {"link with bit 15 set", 256, {5, 1}, 0x8001, 2},
        {"free marker as a link", 256, {5}, 0xFFFF, 1},
        {"first link outside the pool", 256, {300}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Sequence seq({}, {}, c.poolSlots);
        PutBE16(seq.header + kSeqFirstStep, c.chain[0]);
        for (std::size_t i = 0; i < c.chain.size(); ++i) {
            if (c.chain[i] >= c.poolSlots) break;
            PutBE16(seq.Step(c.chain[i]) + kStepNext, i + 1 < c.chain.size() ? c.chain[i + 1] : c.lastNext);
        }
        EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(seq.header, seq.pool.data(), c.poolSlots), c.expected);
    }

    // A chain through all 500 slots of the compact pool stops after 255 steps.
    std::vector<int> slots;
    for (int s = 1; s < kRomPoolSlots; ++s) slots.push_back(s);
    Sequence longChain(slots, {}, kRomPoolSlots);
    std::uint16_t chain[kMaxChainSteps];
    EXPECT_EQ(CVpDerivedFields::CollectWaveSeqChain(longChain.header, longChain.pool.data(), kRomPoolSlots, chain),
              kMaxChainSteps);
    EXPECT_EQ(chain[254], 255);
    EXPECT_TRUE(longChain.Times());
    EXPECT_EQ(GetBE16(longChain.header + kSeqTotalTime), 2550);
    EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(nullptr, longChain.pool.data()), 0);
    EXPECT_EQ(CVpDerivedFields::CountWaveSeqSteps(longChain.header, nullptr), 0);
}

// Records may hold any bytes: every update must stay inside its record.
TEST(CVpDerivedFields, AnyBytesStayInBounds) {
    std::mt19937 random(20240604);
    for (int round = 0; round < 400; ++round) {
        const bool allOnes = round == 0;
        auto fill = [&](std::vector<unsigned char>& bytes) {
            for (auto& b : bytes) b = allOnes ? 0xFF : static_cast<unsigned char>(random());
        };
        // Exact-size heap copies, so a sanitizer sees any stray byte.
        std::vector<unsigned char> patch(kPatchSize), wave(kWaveSize), header(kWaveSeqHeaderSize),
            pool(kWaveSeqPoolSize), romPool(kRomPoolSlots * kWaveSeqStepSize);
        fill(patch);
        fill(wave);
        fill(header);
        fill(pool);
        fill(romPool);
        if (round % 3 == 1) {
            // Small link values so that real chains and cycles form.
            for (int s = 0; s < kWaveSeqPoolSlots; ++s) pool[s * 16] = 0, pool[s * 16 + 1] &= 0x0F;
            header[0] = 0;
            header[1] &= 0x0F;
        }
        for (int segment = 0; segment <= 5; ++segment) CVpDerivedFields::UpdateMixEnvSegment(patch.data(), segment);
        for (int point = -1; point <= 5; ++point) CVpDerivedFields::UpdateMixEnvPoint(patch.data(), point);
        for (int lfo = 0; lfo <= 3; ++lfo) CVpDerivedFields::UpdateLfoFadeIn(wave.data(), lfo);
        CVpDerivedFields::UpdateWaveSeqAll(header.data(), pool.data());
        CVpDerivedFields::UpdateWaveSeqAll(header.data(), romPool.data(), kRomPoolSlots);
        const int count = CVpDerivedFields::CountWaveSeqSteps(header.data(), pool.data());
        ASSERT_LE(count, kMaxChainSteps);
        if (count > 0) {
            ASSERT_LE(GetBE16(header.data() + kSeqTotalTime), kMaxWaveSeqTime);
        }
    }
}

}  // namespace
