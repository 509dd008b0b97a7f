// The whole effect section as the instrument drives it: four buses in,
// four outputs, 32-sample blocks. Levels are measured at the outputs once the
// smoothed gains have settled; switches are followed block by block.
#include "EffectRig.h"
#include "SectionRig.h"
#include "effects/CVpfx.h"
#include "effects/CVpfxDsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBlock = 32;
constexpr long kRate = 31250;
constexpr float kDry = 511.0f / 512.0f;
constexpr float kTol = 2e-4f;

float Curve(int level) { return level == 0 ? 0.0f : static_cast<float>(FxDryWetCurve[level - 1]) / 512.0f; }

double Energy(const std::vector<float>& v, long from, long to)
{
    double e = 0.0;
    for (long i = from; i < to && i < static_cast<long>(v.size()); ++i)
        e += static_cast<double>(v[i]) * v[i];
    return e;
}

// A smoothed level whose target 0 were stored as a literal 0 would glide
// towards -2: every level of the section and both wet levels stay at or above 0.
void ExpectNoLevelBelowZero(const SectionRig& r, int block)
{
    const FxSectionBlock& sb = r.fx.sectionBlock();
    for (int k = 0; k < 4; ++k) {
        ASSERT_GE(sb.gain[k], 0.0f) << "gain " << k << ", block " << block;
        ASSERT_GE(sb.mix[k], 0.0f) << "mix " << k << ", block " << block;
    }
    ASSERT_GE(sb.master, 0.0f) << block;
    ASSERT_GE(r.fx.currentEffect(0).wetLevel(), 0.0f) << block;
    ASSERT_GE(r.fx.currentEffect(1).wetLevel(), 0.0f) << block;
}

TEST(CVpfx, NewSectionDefaults)
{
    SectionRig r;
    const int defaults[CVpfx::kSectionParams] = {0, 0, 0, 0, 1, 0, 0, 0, 11, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < CVpfx::kSectionParams; ++i)
        EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, i), defaults[i]) << i;
    EXPECT_EQ(r.fx.routing(), CVpfx::kParallel);
    EXPECT_EQ(r.fx.requestedRouting(), CVpfx::kParallel);
    EXPECT_FALSE(r.fx.isSwitching(0));
    EXPECT_FALSE(r.fx.isSwitching(1));
    EXPECT_EQ(r.fx.currentEffect(0).effectType(), 0);
    EXPECT_EQ(r.fx.currentEffect(1).effectType(), 0);
    EXPECT_FLOAT_EQ(r.fx.getMasterLevel(), 1.0f);
    EXPECT_FLOAT_EQ(r.fx.getOutputGain(), 1.0f);
    EXPECT_EQ(r.display(0), "No Effect");
    EXPECT_EQ(r.display(2), "PARALLEL");
    EXPECT_EQ(r.display(3), "replacing");
    EXPECT_EQ(r.display(4), "LEFT");
    EXPECT_EQ(r.display(8), "RIGHT");
    EXPECT_EQ(r.display(5), "NONE");
    EXPECT_EQ(r.display(12), "OFF");
    char text[kFxTextLength];
    r.fx.getParameterName(12, text);
    EXPECT_STREQ(text, "Footswitch Status");
    EXPECT_TRUE(r.fx.getEffectName(text));
    EXPECT_STREQ(text, "CalderaphonFX");
    EXPECT_TRUE(r.fx.getVendorString(text));
    EXPECT_STREQ(text, "Zuno Inc.");
    EXPECT_EQ(r.fx.getVendorVersion(), 1000);
    // The levels start at 0 and rise: the first sample is nearly silent.
    r.constant(1, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_LT(std::fabs(r.out[0][0]), 0.01f);
    EXPECT_LT(std::fabs(r.out[2][0]), 0.5f);
}

// Settled outputs with No Effect in both slots.
TEST(CVpfx, SettledOutputsOfBothRoutings)
{
    const float a = 0.1f, b = -0.2f, c = 0.3f, d = -0.4f;
    {
        SectionRig r;
        r.constant(1000, a, b, c, d);
        EXPECT_NEAR(r.last(0), a + c * kDry, kTol);
        EXPECT_NEAR(r.last(1), b + d * kDry, kTol);
        EXPECT_NEAR(r.last(2), c, kTol);
        EXPECT_NEAR(r.last(3), d, kTol);
    }
    {
        SectionRig r;
        r.section(2, CVpfx::kSeries);
        r.settle();
        ASSERT_EQ(r.fx.routing(), CVpfx::kSeries);
        EXPECT_EQ(r.display(2), "SERIES");
        r.constant(1000, a, b, c, d);
        // Mix3 and Mix4 at WET: C and D pass through FX2 to the main pair.
        EXPECT_NEAR(r.last(0), a + c * kDry, kTol);
        EXPECT_NEAR(r.last(1), b + d * kDry, kTol);
        EXPECT_NEAR(r.last(2), c, kTol);
        EXPECT_NEAR(r.last(3), d, kTol);
    }
}

// PARALLEL: Mix3 places FX2's left output between left and right, Mix4 its
// right output; the displays follow the routing.
TEST(CVpfx, MixLevelsAndDisplays)
{
    struct Case {
        int level;
        const char* parallel;
        const char* series;
    };
    const Case cases[] = {{0, "OFF", "OFF"}, {1, "LEFT", "DRY"}, {2, "9/1", "9/1"}, {3, "8/2", "8/2"},
                          {6, "5/5", "5/5"}, {10, "1/9", "1/9"}, {11, "RIGHT", "WET"}};
    for (const Case& k : cases) {
        SectionRig r;
        r.section(4, k.level);
        r.section(8, k.level);
        EXPECT_EQ(r.display(4), k.parallel) << k.level;
        EXPECT_EQ(r.display(8), k.parallel) << k.level;
        const float s = Curve(k.level);
        const float left = k.level == 0 ? 0.0f : kDry - s;
        r.constant(1000, 0.0f, 0.0f, 0.5f, 0.0f);
        EXPECT_NEAR(r.last(0), 0.5f * left, kTol) << k.level;
        EXPECT_NEAR(r.last(1), 0.5f * s, kTol) << k.level;
        r.constant(1000, 0.0f, 0.0f, 0.0f, 0.5f);
        EXPECT_NEAR(r.last(0), 0.5f * left, kTol) << k.level;
        EXPECT_NEAR(r.last(1), 0.5f * s, kTol) << k.level;
        EXPECT_NEAR(r.last(3), 0.5f, kTol) << k.level;

        r.section(2, CVpfx::kSeries);
        r.settle();
        r.section(4, k.level);
        r.section(8, k.level);
        EXPECT_EQ(r.display(4), k.series) << k.level;
        EXPECT_EQ(r.display(8), k.series) << k.level;
        r.silence(300);
        const FxSectionBlock& sb = r.fx.sectionBlock();
        EXPECT_NEAR(sb.mix[0], left, kTol) << k.level;
        EXPECT_NEAR(sb.mix[1], s, kTol) << k.level;
        EXPECT_NEAR(sb.mix[2], left, kTol) << k.level;
        EXPECT_NEAR(sb.mix[3], s, kTol) << k.level;
    }
    EXPECT_NEAR(Curve(6), 0.5f, 0.0f);
    EXPECT_NEAR(Curve(11), kDry, 0.0f);
}

// Mix modulation: a source's value times the amount moves the level, held
// at 0 and 511/512; choosing a source takes its present value at once.
TEST(CVpfx, MixModulation)
{
    struct Case {
        int level;
        int amount;
        float source;
        float d;  // expected right share
    };
    const Case cases[] = {
        {1, 15, 1.0f, 0.9921875f},            // 0 + 127/128
        {6, 8, 0.5f, 0.5f + 0.49609375f * 0.5f},
        {11, 15, 1.0f, kDry},                 // held at the top
        {1, -15, 1.0f, 0.0f},                 // held at the bottom
        {6, -4, 1.0f, 0.5f - 0.9921875f * 0.25f},
    };
    for (const Case& k : cases) {
        SectionRig r;
        r.fx.setModSourceValue(13, k.source, 0);
        r.section(4, k.level);
        r.section(6, k.amount);
        r.section(5, 13);  // JOY-X: its value applies at once
        EXPECT_EQ(r.display(5), "JOY-X");
        r.constant(1000, 0.0f, 0.0f, 0.5f, 0.0f);
        EXPECT_NEAR(r.last(1), 0.5f * k.d, kTol) << k.level << " " << k.amount;
        EXPECT_NEAR(r.last(0), 0.5f * (kDry - k.d), kTol) << k.level << " " << k.amount;
    }
    // A source change reaches the mix through the section parameter 7.
    SectionRig r;
    r.section(6, 15);
    r.section(5, 14);
    r.fx.setModSourceValue(14, 64.0f / 127.0f, 0);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, 7), 64);
    r.constant(1000, 0.0f, 0.0f, 0.5f, 0.0f);
    EXPECT_NEAR(r.last(1), 0.5f * 0.9921875f * (64.0f / 127.0f), kTol);
}

TEST(CVpfx, MasterLevelAndOutputGain)
{
    SectionRig r;
    r.constant(1000, 0.4f, 0.4f, 0.4f, 0.4f);
    r.fx.setMasterLevel(0.5f, 0);
    const long at = r.sample;
    r.constant(1000, 0.4f, 0.4f, 0.4f, 0.4f);
    // Smooth: the first samples after the change barely move.
    EXPECT_NEAR(r.out[0][at], 0.4f + 0.4f * kDry, 0.01f);
    for (long i = at + 1; i < r.sample; ++i)
        ASSERT_LT(std::fabs(r.out[0][i] - r.out[0][i - 1]), 0.01f) << i;
    EXPECT_NEAR(r.last(0), 0.25f * (0.4f + 0.4f * kDry), kTol);
    EXPECT_NEAR(r.last(2), 0.4f, kTol);  // the sub pair ignores the master level

    r.fx.setOutputGain(0.5f, 0);
    const long g = r.sample;
    r.constant(1000, 0.4f, 0.4f, 0.4f, 0.4f);
    EXPECT_FLOAT_EQ(r.out[2][g], 0.5f * r.out[2][g - 1]);  // at once
    EXPECT_FLOAT_EQ(r.out[3][g], 0.5f * r.out[3][g - 1]);
    EXPECT_NEAR(r.last(0), 0.125f * (0.4f + 0.4f * kDry), kTol);
}

// A change queued with an offset inside the next block lands in that block
// (the output stage runs after the block's events are applied); an offset
// beyond the block and the 8,193rd change of one block are dropped.
TEST(CVpfx, TimedSectionEvents)
{
    SectionRig r;
    r.constant(1000, 0.5f, 0.0f, 0.0f, 0.0f);
    const float full = r.last(0);
    r.fx.setMasterLevel(0.0f, 16);
    const long at = r.sample;
    r.constant(1, 0.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(r.out[0][at - 1], full, 1e-6f);
    EXPECT_LT(r.out[0][at + 31], full * 0.9f);

    SectionRig late;
    late.constant(1000, 0.5f, 0.0f, 0.0f, 0.0f);
    late.fx.setMasterLevel(0.0f, kBlock);
    late.constant(100, 0.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_NEAR(late.last(0), full, kTol);

    for (int extra : {0, 1}) {
        SectionRig q;
        q.constant(1000, 0.5f, 0.0f, 0.0f, 0.0f);
        for (int k = 0; k < CVpfx::kQueueCapacity - 1 + extra; ++k)
            q.fx.setMasterLevel(1.0f, 1);
        q.fx.setMasterLevel(0.0f, 1);
        q.constant(100, 0.5f, 0.0f, 0.0f, 0.0f);
        if (extra == 0) {
            EXPECT_LT(q.last(0), 0.01f) << "the 8,192nd change applies";
        } else {
            EXPECT_NEAR(q.last(0), full, kTol) << "the 8,193rd change is dropped";
        }
        // The queue is emptied after the block.
        q.fx.setMasterLevel(0.0f, 1);
        q.constant(1000, 0.5f, 0.0f, 0.0f, 0.0f);
        EXPECT_LT(q.last(0), 0.01f);
    }
}

// The old reverb fades by its own wet level; the new type is installed
// after exactly the block whose fade ends at or below 0.01.
TEST(CVpfx, TypeSwitchFadesAndInstallsAtTheSpecifiedBlock)
{
    SectionRig r;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
    auto gen = [&](long, float& a, float& b, float& c, float& d) {
        a = noise(rng);
        b = noise(rng);
        c = d = 0.0f;
    };
    r.section(0, 3);
    EXPECT_EQ(r.display(0), "Large hall reverb");
    r.settle();
    ASSERT_EQ(r.fx.currentEffect(0).effectType(), 3);
    r.fx.setParameterValue(CVpfx::kUnitFx1, 3, 100, 0);
    r.run(300, gen);
    const CVpfxDsp* old = &r.fx.currentEffect(0);
    ASSERT_GT(old->wetLevel(), 0.99f);

    r.section(0, 4);
    EXPECT_TRUE(r.fx.isSwitching(0));
    EXPECT_EQ(r.fx.selectedType(0), 4);
    int blocks = 0;
    float previousWet = old->wetLevel();
    float previousGain = r.fx.sectionBlock().gain[0];
    const float zero = FxSmoothTarget(0.0f);
    while (&r.fx.currentEffect(0) == old) {
        float w = old->wetLevel();
        for (int i = 0; i < kBlock; ++i)
            w = SmoothTowards(w, kFxSmoothCoef, zero);
        r.run(1, gen);
        ++blocks;
        ASSERT_LT(blocks, 200);
        ExpectNoLevelBelowZero(r, blocks);
        if (w > kFxDenormalGuard) {
            ASSERT_EQ(&r.fx.currentEffect(0), old) << "installed early, block " << blocks;
            EXPECT_LT(old->wetLevel(), previousWet);
            EXPECT_LT(r.fx.sectionBlock().gain[0], previousGain);
            previousWet = old->wetLevel();
            previousGain = r.fx.sectionBlock().gain[0];
        } else {
            ASSERT_NE(&r.fx.currentEffect(0), old) << "not installed, block " << blocks;
        }
    }
    // About 30 ms of fade.
    EXPECT_GE(blocks, 20);
    EXPECT_LE(blocks, 40);
    EXPECT_EQ(r.fx.currentEffect(0).effectType(), 4);
    EXPECT_FALSE(r.fx.isSwitching(0));
    // The new effect fades in from silence.
    EXPECT_EQ(r.fx.currentEffect(0).wetLevel(), 0.0f);
    r.run(300, gen);
    EXPECT_GT(r.fx.currentEffect(0).wetLevel(), 0.1f);
    EXPECT_EQ(r.allocations, 0);
}

TEST(CVpfx, ReselectingTheRunningTypeReinstallsItsDefaults)
{
    SectionRig r;
    r.section(0, 3);
    r.settle();
    const int def = r.fx.getParameterValue(CVpfx::kUnitFx1, 20);
    EXPECT_EQ(def, r.fx.getEffectParamDefault(3, 20));
    r.fx.setParameterValue(CVpfx::kUnitFx1, 20, def - 30, 0);
    ASSERT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx1, 20), def - 30);
    r.section(0, 3);
    EXPECT_TRUE(r.fx.isSwitching(0));
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx1, 20), def);
    r.settle();
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx1, 20), def);
}

// Effect parameters set during a switch belong to the new type: they are
// converted with its ranges, answered while waiting and applied at install.
TEST(CVpfx, ParametersSetWhileSwitchingAreKept)
{
    SectionRig r;
    r.constant(10, 0.1f, 0.1f, 0.1f, 0.1f);
    r.section(0, 3);
    r.section(1, 2);
    r.fx.setModSourceValue(9, 0.75f, 0);
    struct Set {
        int unit;
        int index;
        int value;
    };
    const Set sets[] = {{0, 20, 150}, {0, 3, 40}, {0, 4, 9}, {0, 5, 12}, {1, 21, 30}, {1, 3, 100}};
    for (const Set& s : sets)
        r.fx.setParameterValue(s.unit, s.index, s.value, 0);
    for (const Set& s : sets)
        EXPECT_EQ(r.fx.getParameterValue(s.unit, s.index), s.value) << s.unit << " " << s.index;
    r.settle();
    ASSERT_EQ(r.fx.currentEffect(0).effectType(), 3);
    ASSERT_EQ(r.fx.currentEffect(1).effectType(), 2);
    for (const Set& s : sets)
        EXPECT_EQ(r.fx.getParameterValue(s.unit, s.index), s.value) << s.unit << " " << s.index;
    // The route on PEDAL starts from the pedal's present value.
    EXPECT_NEAR(r.fx.currentEffect(0).getParameter(6), 96.0f / 127.0f, 1e-6f);
    char text[kFxTextLength];
    r.fx.getParameterDisplay(16 + 3, text);
    EXPECT_STREQ(text, "60/40");
}

// A fading effect does not hear the footswitch (some types raise their wet
// level on it, which would stop the fade); the new effect gets it at install.
TEST(CVpfx, FootswitchReachesOnlySteadyEffects)
{
    SectionRig r;
    r.section(0, 3);
    r.settle();
    r.section(12, 1);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx1, 2), 1);
    EXPECT_EQ(r.display(12), "ON");
    r.section(0, 5);
    r.section(12, 0);
    const CVpfxDsp& fading = r.fx.currentEffect(0);
    EXPECT_EQ(fading.normalizedToValue(2, fading.getParameter(2)), 1);
    r.section(12, 1);
    r.settle();
    EXPECT_EQ(r.fx.currentEffect(0).effectType(), 5);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx1, 2), 1);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx2, 2), 1);
}

// A routing change resets the mixes, fades both slots and waits for all
// input gains to fall before it takes effect.
TEST(CVpfx, RoutingChange)
{
    SectionRig r;
    r.section(4, 6);
    r.section(5, 3);
    r.section(6, 7);
    r.section(8, 4);
    r.section(9, 2);
    r.section(10, -5);
    r.section(0, 1);
    r.settle();
    r.fx.setParameterValue(CVpfx::kUnitFx1, 21, 40, 0);

    r.section(2, CVpfx::kSeries);
    const int expected[][2] = {{4, 11}, {5, 0}, {6, 0}, {8, 11}, {9, 0}, {10, 0}};
    for (const auto& e : expected)
        EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, e[0]), e[1]) << e[0];
    EXPECT_EQ(r.fx.routing(), CVpfx::kParallel);  // until the fade ends
    EXPECT_TRUE(r.fx.isSwitching(0));
    EXPECT_TRUE(r.fx.isSwitching(1));
    int blocks = 0;
    while (r.fx.routing() != CVpfx::kSeries) {
        r.constant(1, 0.5f, 0.5f, 0.5f, 0.5f);
        ++blocks;
        ASSERT_LT(blocks, 400);
        ExpectNoLevelBelowZero(r, blocks);
        const FxSectionBlock& sb = r.fx.sectionBlock();
        const bool quiet = sb.gain[0] <= 0.01f && sb.gain[1] <= 0.01f && sb.gain[2] <= 0.01f && sb.gain[3] <= 0.01f;
        if (r.fx.routing() != CVpfx::kSeries) {
            ASSERT_FALSE(quiet && r.fx.currentEffect(0).isFadeOutDone() && r.fx.currentEffect(1).isFadeOutDone())
                << blocks;
        }
    }
    EXPECT_GT(blocks, 20);
    EXPECT_EQ(r.fx.currentEffect(0).effectType(), 1);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx1, 21), 40);  // kept across the change
    EXPECT_EQ(r.display(4), "WET");

    r.section(4, 3);
    r.section(2, CVpfx::kParallel);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, 4), 1);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, 8), 11);
    r.settle();
    EXPECT_EQ(r.fx.routing(), CVpfx::kParallel);
    EXPECT_EQ(r.display(4), "LEFT");

    // Asking for the current routing again ends a pending change.
    r.section(2, CVpfx::kSeries);
    r.section(2, CVpfx::kParallel);
    EXPECT_EQ(r.fx.requestedRouting(), CVpfx::kParallel);
    r.settle();
    EXPECT_EQ(r.fx.routing(), CVpfx::kParallel);
}

// A performance change as the instrument sends it (routing, both types, then
// the mix levels) with steady buses: every output only glides. A level moves
// by at most 0.005 of its span per sample, so no output may step by more than
// 0.005 x the sum of the bus magnitudes; a path switched at full level would
// step by a whole bus value.
TEST(CVpfx, ProgramChangeAcrossRoutingsOnlyGlides)
{
    const float bus[4] = {0.5f, -0.4f, 0.3f, -0.2f};
    const double limit = (1.0 - kFxSmoothCoef) * (0.5 + 0.4 + 0.3 + 0.2) + 1e-6;
    SectionRig r;
    r.constant(600, bus[0], bus[1], bus[2], bus[3]);
    for (int routing : {CVpfx::kSeries, CVpfx::kParallel, CVpfx::kSeries}) {
        SCOPED_TRACE(routing == CVpfx::kSeries ? "to SERIES" : "to PARALLEL");
        const long from = r.sample - 1;
        r.section(2, routing);
        r.section(0, 0);
        r.section(1, 0);
        r.section(4, routing == CVpfx::kSeries ? 11 : 1);
        r.section(8, 11);
        r.constant(600, bus[0], bus[1], bus[2], bus[3]);
        ASSERT_EQ(r.fx.routing(), routing);
        for (int c = 0; c < 4; ++c) {
            double step = 0.0;
            for (long i = from + 1; i < r.sample; ++i)
                step = std::max(step, std::fabs(static_cast<double>(r.out[c][i]) - r.out[c][i - 1]));
            EXPECT_LE(step, limit) << "output " << c;
        }
        // Settled again: the sub pair carries buses C and D (in SERIES exactly).
        EXPECT_NEAR(r.last(2), bus[2], routing == CVpfx::kSeries ? 0.0f : kTol);
        EXPECT_NEAR(r.last(3), bus[3], routing == CVpfx::kSeries ? 0.0f : kTol);
    }
}

// SERIES: Mix3 at DRY keeps bus C out of FX2, at WET sends all of it in.
TEST(CVpfx, SeriesMixSplitsBusCBetweenDryAndFx2)
{
    for (int level : {1, 11}) {
        SectionRig r;
        r.section(2, CVpfx::kSeries);
        r.section(1, 1);
        r.settle();
        r.fx.setParameterValue(CVpfx::kUnitFx2, 3, 100, 0);
        r.section(4, level);
        r.silence(600);
        const long at = r.sample;
        r.run(1000, [&](long s, float& a, float& b, float& c, float& d) {
            a = b = d = 0.0f;
            c = s == at ? 0.5f : 0.0f;
        });
        const double tail = Energy(r.out[0], at + 1, r.sample) + Energy(r.out[1], at + 1, r.sample);
        EXPECT_NEAR(r.out[2][at], 0.5f, 1e-6f);
        if (level == 1) {
            EXPECT_NEAR(r.out[0][at], 0.5f * kDry, kTol);
            EXPECT_LT(tail, 1e-12);
        } else {
            EXPECT_NEAR(r.out[0][at], 0.0f, 1e-3f);
            EXPECT_GT(tail, 1e-4);
        }
    }
}

// Types 54 and 55 read the buses themselves: in FX2 they run as No Effect,
// and in FX1 with SERIES no wet share of C and D reaches FX2.
TEST(CVpfx, VocoderDelayTypesStayInFx1)
{
    for (int type : {54, 55}) {
        SectionRig r;
        r.section(1, type);
        r.section(0, type);
        EXPECT_EQ(r.display(1), FxEffectTypeNames[type]);
        r.settle();
        EXPECT_EQ(r.fx.currentEffect(0).effectType(), type);
        EXPECT_EQ(r.fx.currentEffect(1).effectType(), 0);
        EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, 1), type);
        r.constant(500, 0.0f, 0.0f, 0.3f, 0.3f);
        EXPECT_NEAR(r.last(2), 0.3f, kTol);  // FX2 passes its input through
        EXPECT_NEAR(r.last(3), 0.3f, kTol);

        r.section(2, CVpfx::kSeries);
        r.settle();
        r.section(4, 6);
        r.section(8, 6);
        r.constant(500, 0.0f, 0.0f, 0.4f, 0.4f);
        EXPECT_NEAR(r.fx.sectionBlock().mix[1], 0.0f, kTol);
        EXPECT_NEAR(r.fx.sectionBlock().mix[3], 0.0f, kTol);
        EXPECT_NEAR(r.last(0), 0.4f * (kDry - 0.5f), kTol);
        EXPECT_NEAR(r.last(1), 0.4f * (kDry - 0.5f), kTol);
    }
}

// The objects of a slot share one queue: it holds 8,192 changes of one
// block and drops the 8,193rd, and each slot has its own.
TEST(CVpfx, EachSlotQueueHolds8192ChangesPerBlock)
{
    SectionRig r;
    r.section(0, 1);
    r.section(1, 2);
    r.settle();
    for (int slot = 0; slot < 2; ++slot) {
        for (int k = 0; k < CVpfx::kQueueCapacity; ++k)
            r.fx.setParameterValue(slot, 3, 40, 1);
        r.fx.setParameterValue(slot, 3, 90, 1);  // the 8,193rd of this slot
    }
    r.silence(1);
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ(r.fx.currentEffect(slot).workBlock()->common.target[0], FxSmoothTarget(FxDryWetLevel(0.4f))) << slot;
    // The next block starts with an empty queue.
    r.fx.setParameterValue(CVpfx::kUnitFx1, 3, 90, 1);
    r.silence(1);
    EXPECT_EQ(r.fx.currentEffect(0).workBlock()->common.target[0], FxSmoothTarget(FxDryWetLevel(0.9f)));
}

// A reverb in FX1 fed an impulse on bus A: its tail reaches the main pair
// only, long after the impulse.
TEST(CVpfx, ReverbTailThroughTheSection)
{
    SectionRig r;
    r.section(0, 2);
    r.settle();
    r.silence(400);
    const long at = r.sample;
    r.run(kRate / kBlock, [&](long s, float& a, float& b, float& c, float& d) {
        a = s == at ? 0.8f : 0.0f;
        b = c = d = 0.0f;
    });
    const long from = at + kRate / 4;
    const long to = at + kRate / 2;
    EXPECT_GT(Energy(r.out[0], from, to), 1e-6);
    EXPECT_GT(Energy(r.out[1], from, to), 1e-6);
    EXPECT_EQ(Energy(r.out[2], at, r.sample) + Energy(r.out[3], at, r.sample), 0.0);
}

TEST(CVpfx, ResetKeepsSettingsAndRestartsLevels)
{
    SectionRig r;
    r.section(4, 6);
    r.section(0, 1);
    r.settle();
    r.constant(300, 0.5f, 0.0f, 0.0f, 0.0f);
    r.fx.setMasterLevel(0.5f, 5);  // applied by the reset
    r.fx.reset();
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, 4), 6);
    EXPECT_EQ(r.fx.currentEffect(0).effectType(), 1);
    EXPECT_EQ(r.fx.sectionBlock().master, 0.0f);
    r.constant(2000, 0.5f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(r.fx.currentEffect(0).effectType(), 1);
    const CVpfxDsp& fx = r.fx.currentEffect(0);
    EXPECT_GT(fx.wetLevel(), 0.1f);
    EXPECT_NEAR(r.fx.sectionBlock().master, 0.25f, kTol);
}

TEST(CVpfx, BadInputChangesNothingAndNeverCrashes)
{
    SectionRig r;
    r.fx.setParameter(80, 1.0f);
    r.fx.setParameter(-1, 1.0f);
    r.fx.setParameterValue(3, 0, 5, 0);
    r.fx.setParameterValue(-1, 0, 5, 0);
    r.fx.setParameterValue(CVpfx::kUnitSection, 16, 5, 0);
    r.fx.setParameterValue(CVpfx::kUnitFx1, 32, 5, 0);
    r.fx.setParameterValue(CVpfx::kUnitFx1, -1, 5, 0);
    r.fx.setModSourceValue(15, 1.0f, 0);
    r.fx.setModSourceValue(-1, 1.0f, 0);
    r.fx.setModSourceValue(3, std::nanf(""), 0);
    EXPECT_EQ(r.fx.getModSourceValue(3), 0.0f);
    r.fx.setModSourceValue(0, 1.0f, 0);
    EXPECT_EQ(r.fx.getModSourceValue(0), 0.0f);
    EXPECT_EQ(r.fx.getParameterValue(7, 0), 0);
    EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitFx2, 99), 0);
    EXPECT_EQ(r.fx.getParameter(500), 0.0f);
    EXPECT_EQ(r.fx.getEffectParamDefault(-3, 3), r.fx.getEffectParamDefault(0, 3));
    EXPECT_EQ(r.fx.getEffectParamDefault(99, 3), r.fx.getEffectParamDefault(55, 3));
    // Out-of-range integers are clamped to the parameter's range.
    const int clamps[][3] = {{0, 99, 55}, {0, -4, 0}, {4, 40, 11}, {6, -99, -15}, {7, 1000, 127}};
    for (const auto& c : clamps) {
        r.section(c[0], c[1]);
        EXPECT_EQ(r.fx.getParameterValue(CVpfx::kUnitSection, c[0]), c[2]) << c[0];
    }
    r.fx.getParameterDisplay(6, nullptr);
    char text[kFxTextLength];
    r.fx.getParameterDisplay(99, text);
    EXPECT_STREQ(text, "");

    // Null channels, zero and oversized block lengths.
    std::vector<float> a(70000, 0.25f);
    std::vector<float> o0(70000), o1(70000);
    float* in[4] = {a.data(), nullptr, a.data(), nullptr};
    float* out[4] = {o0.data(), nullptr, nullptr, o1.data()};
    r.fx.processReplacing(in, out, 0);
    r.fx.processReplacing(nullptr, nullptr, 32);
    r.fx.processReplacing(in, out, 70000);
    EXPECT_TRUE(std::isfinite(o0.back()));
    EXPECT_EQ(o1.back(), 0.0f);
    float nanBus[kBlock];
    for (float& x : nanBus)
        x = std::nanf("");
    float* nanIn[4] = {nanBus, nanBus, nanBus, nanBus};
    r.fx.processReplacing(nanIn, out, kBlock);
    for (int i = 0; i < kBlock; ++i)
        EXPECT_TRUE(std::isfinite(o0[i])) << i;
}

// Ten seconds of ±10 noise with 1,000 type switches in both slots, routing
// changes and timed parameter and modulation changes: neither the audio nor
// a setter allocates, and every output is finite in [-1, 1].
TEST(CVpfx, NoAllocationAndBoundedOutputUnderSwitching)
{
    SectionRig r;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> noise(-10.0f, 10.0f);
    std::uniform_int_distribution<int> type(0, 55);
    auto gen = [&](long, float& a, float& b, float& c, float& d) {
        a = noise(rng);
        b = noise(rng);
        c = noise(rng);
        d = noise(rng);
    };
    long setterAllocations = 0;
    auto counted = [&](auto&& change) {
        const long before = EffectRig::Count();
        EffectRig::Arm(true);
        change();
        EffectRig::Arm(false);
        setterAllocations += EffectRig::Count() - before;
    };
    std::uniform_int_distribution<int> param(3, 25);
    std::uniform_int_distribution<int> value(0, 400);
    std::uniform_int_distribution<int> source(1, 14);
    std::uniform_real_distribution<float> level(0.0f, 1.0f);
    int switches = 0;
    float worst = 0.0f;
    bool finite = true;
    auto check = [&] {
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < kBlock; ++i) {
                const float x = r.dst[c][i];
                finite = finite && std::isfinite(x);
                worst = std::fmax(worst, std::fabs(x));
            }
    };
    // Each switch is made when its slot is steady again, so every one of
    // them fades out and installs.
    long blocks = 0;
    while (blocks < 10 * kRate / kBlock || switches < 1000) {
        const int slot = switches % 2;
        if (switches < 1000 && !r.fx.isSwitching(slot)) {
            counted([&] {
                r.section(slot, type(rng));
                ++switches;
                if (switches % 97 == 0)
                    r.section(2, (switches / 97) % 2);
                if (switches % 53 == 0)
                    r.section(12, switches % 2);
            });
        }
        // Parameter and modulation changes while running and while switching.
        counted([&] {
            r.fx.setParameterValue(slot, param(rng), value(rng), 1 + static_cast<int>(blocks % 31));
            r.fx.setModSourceValue(source(rng), level(rng), static_cast<int>(blocks % 32));
        });
        r.run(1, gen, check);
        ++blocks;
    }
    r.run(200, gen, check);
    EXPECT_EQ(switches, 1000);
    EXPECT_EQ(r.allocations, 0);
    EXPECT_EQ(setterAllocations, 0);
    EXPECT_TRUE(finite);
    EXPECT_LE(worst, 1.0f);
}

}  // namespace
