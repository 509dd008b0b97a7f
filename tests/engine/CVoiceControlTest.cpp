// Control-rate work of the voice lanes: envelopes, LFOs, filter targets, pan,
// levels and pitch, driven through the lane set-up on hand-made records.
#include "CVoiceControlTables.h"
#include "VoiceControlTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Tables = CVoiceControlTables;
using Rig = VoiceControlTestRig;
namespace L = vplayout;

// ---- Constant tables ----------------------------------------------------------------

TEST(CVoiceControlTables, ListedEntriesAndClampedIndexes)
{
    EXPECT_FLOAT_EQ(Tables::Rate(0), 0.9999847f);
    EXPECT_FLOAT_EQ(Tables::Rate(2), 0.5000229f);
    EXPECT_FLOAT_EQ(Tables::Rate(99), 0.0003662165f);
    EXPECT_FLOAT_EQ(Tables::Rate(-7), Tables::Rate(0));
    EXPECT_FLOAT_EQ(Tables::Rate(255), Tables::Rate(99));
    EXPECT_EQ(Tables::Count(0), 1);
    EXPECT_EQ(Tables::Count(80), 81);
    EXPECT_EQ(Tables::Count(81), 83);
    EXPECT_EQ(Tables::Count(99), 700);
    EXPECT_EQ(Tables::Count(250), 700);
    EXPECT_EQ(Tables::Sweep(1), 65535);
    EXPECT_EQ(Tables::Sweep(99), 24);
    EXPECT_EQ(Tables::Sweep(100), 0);
    EXPECT_EQ(Tables::Sweep(300), 0);
    EXPECT_EQ(Tables::LfoRate(0), 25);
    EXPECT_EQ(Tables::LfoRate(99), 16383);
    EXPECT_EQ(Tables::LfoRate(1000), 16383);
    EXPECT_EQ(Tables::PanLeft(0), 255);
    EXPECT_EQ(Tables::PanLeft(50), 181);
    EXPECT_EQ(Tables::PanLeft(100), 0);
    EXPECT_EQ(Tables::PanLeft(-3), 255);
    EXPECT_FLOAT_EQ(Tables::Fall(0), 0.0f);
    EXPECT_FLOAT_EQ(Tables::Fall(1), 0.01625f);
    EXPECT_FLOAT_EQ(Tables::Fall(128), 0.8876478f);
    EXPECT_FLOAT_EQ(Tables::Fall(255), 1.0f);
    EXPECT_EQ(Tables::SweepCurve(1), 1065);
    EXPECT_EQ(Tables::SweepCurve(3), 3147);
    EXPECT_EQ(Tables::SweepCurve(128), 58172);
    EXPECT_EQ(Tables::SweepCurve(255), 65535);
    EXPECT_FLOAT_EQ(Tables::AmpCurve(127), 1.0f);
    EXPECT_FLOAT_EQ(Tables::AmpCurve(0), 0.0f);
    EXPECT_FLOAT_EQ(Tables::Level99(99), 1.0f);
    EXPECT_FLOAT_EQ(Tables::Level99(200), 1.0f);
    for (int i = 0; i < 255; ++i)
        EXPECT_LT(Tables::Fall(i), Tables::Fall(i + 1)) << i;
    for (int i = 0; i < 256; ++i) {
        const double x = (1.0 - std::exp(-4.11 * i / 255.0)) / (1.0 - std::exp(-4.11));
        EXPECT_NEAR(Tables::Fall(i), x, 0.0003) << i;
    }
    for (int i = 0; i < 128; ++i)
        EXPECT_NEAR(Tables::AmpCurve(i), (i / 127.0) * (i / 127.0), 0.00004) << i;
}

TEST(CVoiceControlTables, KeyTrackingCoversSlopesToHundredBothWays)
{
    EXPECT_EQ(Tables::KeyTrack(50), 32768u);
    EXPECT_EQ(Tables::KeyTrack(-50), 32768u);
    EXPECT_EQ(Tables::KeyTrack(100), 65536u);
    EXPECT_EQ(Tables::KeyTrack(-100), 65536u);
    EXPECT_EQ(Tables::KeyTrack(-128), 65536u);
    EXPECT_EQ(Tables::KeyTrack(127), 65536u);
    EXPECT_EQ(Tables::KeyTrack(0), 0u);
    EXPECT_EQ(Tables::KeyTrack(99), 64881u);
    for (int v = 0; v <= 100; ++v)
        EXPECT_NEAR(static_cast<double>(Tables::KeyTrack(v)), v * 655.36, 1.0) << v;
}

TEST(CVoiceControlTables, Fine99RoundsAndLimits)
{
    struct Case {
        int v, expected;
    } cases[] = {{0, 0}, {1, 1}, {-1, -1}, {50, 65}, {-50, -65}, {98, 127}, {99, 127}, {-99, -128}, {-100, -128},
                 {120, 127}, {-120, -128}};
    for (const Case& c : cases)
        EXPECT_EQ(Tables::Fine99(c.v), c.expected) << c.v;
}

TEST(CVoiceControlTables, FlooredModuloOfNegativeNotes)
{
    EXPECT_EQ(Tables::FlooredMod(-1, 12), 11);
    EXPECT_EQ(Tables::FlooredMod(-12, 12), 0);
    EXPECT_EQ(Tables::FlooredMod(-23, 12), 1);
    EXPECT_EQ(Tables::FlooredMod(25, 12), 1);
    EXPECT_EQ(Tables::Micro(2, -1), -12);
    EXPECT_EQ(Tables::Micro(3, -11), 33);
}

TEST(CVoiceControl, RandomGeneratorSequenceFromTheResetSeed)
{
    std::uint16_t state = 0x5555;
    const std::uint16_t expected[][2] = {
        {0xFAFA, 0xAAAB}, {0xE5E7, 0x5557}, {0xDADC, 0xAAAF}, {0xA5AB, 0x555F}, {0x5A44, 0xAABE}};
    for (const auto& e : expected) {
        EXPECT_EQ(CVoiceControl::NextRandom(state), e[0]);
        EXPECT_EQ(state, e[1]);
    }
    Rig rig;
    rig.engine->randomState = 0x1234;
    rig.engine->ResetVoiceLanes();
    EXPECT_EQ(rig.engine->randomState, 0x5555);
}

// ---- Amplifier envelope ------------------------------------------------------------------

// Samples until the amplifier envelope leaves `stage`.
int SamplesInStage(Rig& rig, int lane, int stage, int limit = 200000)
{
    int n = 0;
    while (rig.C(lane).ampStage[Rig::E(lane)] == stage && n < limit) {
        rig.Sample();
        ++n;
    }
    return n;
}

TEST(CVoiceControl, AttackStageLastsWholeUpdatesOfItsRate)
{
    struct Case {
        int attack;
        int updates;
    } cases[] = {{1, 2}, {2, 2}, {3, 3}, {4, 4}, {10, 10}, {20, 20}};
    for (const Case& c : cases) {
        Rig rig;
        rig.Wave(0)[L::kWaveAmpRates] = static_cast<std::uint8_t>(c.attack);
        rig.Wave(0)[L::kWaveAmpLevels] = 0;
        rig.Start(0, 60, 100);
        ASSERT_EQ(rig.C(0).ampStage[0], 0);
        EXPECT_EQ(rig.R(0).ampValue[0], 0.0f);
        EXPECT_EQ(SamplesInStage(rig, 0, 0), c.updates * 434) << "attack " << c.attack;
    }
}

TEST(CVoiceControl, EnvelopeReachesItsLevelsAndSustains)
{
    Rig rig;
    std::uint8_t* w = rig.Wave(0);
    w[L::kWaveAmpRates + 0] = 10;
    w[L::kWaveAmpRates + 1] = 10;
    w[L::kWaveAmpRates + 2] = 10;
    w[L::kWaveAmpLevels + 0] = 0;
    w[L::kWaveAmpLevels + 1] = 99;
    w[L::kWaveAmpLevels + 2] = 50;
    w[L::kWaveAmpLevels + 3] = 25;
    rig.Start(0, 60, 100);
    rig.Run(10 * 434 + 420);
    EXPECT_EQ(rig.C(0).ampStage[0], 1);
    EXPECT_NEAR(rig.R(0).ampValue[0], 1.0f, 1e-3f) << "attack peaks at L1";
    rig.Run(10 * 434);
    EXPECT_EQ(rig.C(0).ampStage[0], 2);
    EXPECT_NEAR(rig.R(0).ampValue[0], 50.0f / 99.0f, 1e-3f);
    rig.Run(10 * 434 + 600);
    EXPECT_EQ(rig.C(0).ampStage[0], 3);
    EXPECT_NEAR(rig.R(0).ampValue[0], 25.0f / 99.0f, 1e-6f);
    rig.Run(20000);
    EXPECT_EQ(rig.C(0).ampStage[0], 3) << "sustain holds while the key is down";
    EXPECT_NEAR(rig.R(0).ampValue[0], 25.0f / 99.0f, 1e-6f);
    EXPECT_TRUE(rig.Active(0));
}

TEST(CVoiceControl, FallingSegmentsFollowTheConcaveCurve)
{
    Rig rig;
    std::uint8_t* w = rig.Wave(0);
    w[L::kWaveAmpRates + 1] = 4;    // 0.25 per update
    w[L::kWaveAmpLevels + 1] = 99;
    w[L::kWaveAmpLevels + 2] = 0;
    rig.Start(0, 60, 100);
    ASSERT_EQ(rig.C(0).ampStage[0], 1);
    rig.Run(434);
    const float expected = 1.0f - Tables::Fall(static_cast<int>(0.2500038f * 255.0f));
    EXPECT_FLOAT_EQ(rig.R(0).ampTarget[0], expected);
    EXPECT_LT(expected, 1.0f - 0.25f) << "a fall is quicker than a straight line at first";
}

TEST(CVoiceControl, AttackZeroStartsAtL1InTheDecayStage)
{
    Rig rig;
    rig.Wave(0)[L::kWaveAmpLevels + 1] = 80;
    rig.Start(0, 60, 100);
    EXPECT_EQ(rig.C(0).ampStage[0], 1);
    EXPECT_FLOAT_EQ(rig.R(0).ampValue[0], 80.0f / 99.0f);
    EXPECT_FLOAT_EQ(rig.R(0).ampTarget[0], 80.0f / 99.0f);
}

// Releases lined up with the lane's own update period.
void ReleaseOnUpdateBoundary(Rig& rig, int lane)
{
    while (rig.C(lane).envCounter[Rig::E(lane)] != 0)
        rig.Sample();
    CVoiceControl::ReleaseLane(*rig.engine, lane);
}

TEST(CVoiceControl, ReleaseTimeZeroOrOneCompletesAtTheSecondUpdate)
{
    for (int release : {0, 1}) {
        Rig rig;
        rig.Wave(0)[L::kWaveAmpRates + 3] = static_cast<std::uint8_t>(release);
        rig.Start(0, 60, 100);
        rig.Run(5 * 434);
        ASSERT_EQ(rig.C(0).ampStage[0], 3);
        ReleaseOnUpdateBoundary(rig, 0);
        EXPECT_EQ(rig.C(0).gate[0], 0);
        EXPECT_EQ(rig.C(0).ampStage[0], 4);
        rig.Run(434);
        EXPECT_EQ(rig.C(0).ampStage[0], 4);
        EXPECT_TRUE(rig.Active(0));
        EXPECT_LT(rig.R(0).ampTarget[0], 0.001f) << "the fall curve nearly reaches 0 in one update";
        rig.Run(434);
        EXPECT_FALSE(rig.Active(0)) << "release " << release << ": what is left is below 0.001";
        EXPECT_EQ(rig.R(0).ampValue[0], 0.0f);
    }
}

TEST(CVoiceControl, ReleaseEndsInASlowFadeFromWhatIsLeft)
{
    Rig rig;
    rig.Wave(0)[L::kWaveAmpRates + 3] = 3;     // 0.3333486: three updates
    rig.Start(0, 60, 100);
    rig.Run(5 * 434);
    ReleaseOnUpdateBoundary(rig, 0);
    rig.Run(3 * 434);
    ASSERT_EQ(rig.C(0).ampStage[0], 5);
    EXPECT_FLOAT_EQ(rig.R(0).ampStep[0], -0.00032f);
    const float left = rig.R(0).ampValue[0];
    EXPECT_NEAR(left, 1.0f - Tables::Fall(static_cast<int>(0.6666972f * 255.0f)), 1e-3f);
    rig.Run(static_cast<int>((left - 0.001f) / 0.00032f) - 2);
    EXPECT_GT(rig.R(0).ampValue[0], 0.001f);
    rig.Run(434);
    EXPECT_FALSE(rig.Active(0));
}

TEST(CVoiceControl, DampFadesFromThePresentLevelAndHoldsTheFilter)
{
    Rig rig;
    rig.Start(0, 60, 100);
    rig.Run(3000);
    const float level = rig.R(0).ampValue[0];
    CVoiceControl::DampLane(*rig.engine, 0);
    EXPECT_EQ(rig.C(0).ampStage[0], 5);
    EXPECT_FLOAT_EQ(rig.R(0).ampStep[0], -0.032f * level);
    EXPECT_EQ(rig.R(0).poleValue[0], 1.0f);
    EXPECT_EQ(rig.R(0).poleTarget[0], 1.0f);
    rig.Run(32);
    EXPECT_EQ(rig.R(0).ampValue[0], 0.0f);
    rig.Run(434);
    EXPECT_FALSE(rig.Active(0));
}

TEST(CVoiceControl, VelocityAndKeyboardModulateTheEnvelopeRates)
{
    struct Case {
        int key, velocity, attackVel, keyRates;
        int attack, decay, release;   // expected indexes
    } cases[] = {
        {60, 127, 64, 0, 70 - 64, 40, 50},     // cv 127 x 64 x -2 >> 8 = -63.5 -> -64
        {60, 0, 64, 0, 70, 40, 50},            // curved velocity 0: no change
        {60, 127, -64, 0, 99, 40, 50},         // slower, limited to 99
        {96, 100, 0, 32, 70, 40 - 16, 50 - 16},  // c = 64: 64 x 32 x -2 >> 8 = -16
        {24, 100, 0, 32, 70, 40 + 20, 50 + 20},  // c = -80: 20
        {0, 100, 0, 127, 70, 99, 99},
    };
    for (const Case& c : cases) {
        Rig rig;
        std::uint8_t* w = rig.Wave(0);
        w[L::kWaveAmpRates + 0] = 70;
        w[L::kWaveAmpRates + 1] = 40;
        w[L::kWaveAmpRates + 3] = 50;
        w[L::kWaveAmpAttackVelocity] = static_cast<std::uint8_t>(c.attackVel);
        w[L::kWaveAmpKeyRates] = static_cast<std::uint8_t>(c.keyRates);
        rig.Start(0, c.key, c.velocity);
        EXPECT_FLOAT_EQ(rig.C(0).ampRates[0][0], Tables::Rate(c.attack)) << c.key << "/" << c.velocity;
        EXPECT_FLOAT_EQ(rig.C(0).ampRates[1][0], Tables::Rate(c.decay)) << c.key << "/" << c.velocity;
        EXPECT_FLOAT_EQ(rig.C(0).ampRates[3][0], Tables::Rate(c.release)) << c.key << "/" << c.velocity;
    }
}

TEST(CVoiceControl, Env1FollowsItsStagesAndItsVelocityScaledAmount)
{
    struct Case {
        int sens, velocity, amount;
    } cases[] = {{0, 100, 255}, {32, 0, 0xFF ^ 63}, {32, 127, 255}, {-32, 127, 0xFF ^ 63}, {-32, 0, 255}};
    for (const Case& c : cases) {
        Rig rig;
        std::uint8_t* w = rig.Wave(0);
        w[L::kWaveEnv1Velocity] = static_cast<std::uint8_t>(c.sens);
        w[L::kWaveEnv1Rates + 0] = 4;
        w[L::kWaveEnv1Rates + 1] = 4;
        w[L::kWaveEnv1Rates + 2] = 4;
        w[L::kWaveEnv1Rates + 3] = 4;
        const int levels[5] = {0, 99, 50, 60, 10};
        for (int i = 0; i < 5; ++i)
            w[L::kWaveEnv1Levels + i] = static_cast<std::uint8_t>(levels[i]);
        rig.Start(0, 60, c.velocity);
        EXPECT_EQ(rig.C(0).env1Amount[0], c.amount);
        EXPECT_EQ(rig.C(0).env1Stage[0], 0);
        rig.Run(4 * 434);
        EXPECT_EQ(rig.C(0).env1Stage[0], 1);
        EXPECT_NEAR(rig.C(0).source[kSourceEnv1][0], c.amount * rig.R(0).env1Value[0] * 0.5f, 1.0f);
        rig.Run(8 * 434 + 500);
        EXPECT_EQ(rig.C(0).env1Stage[0], 3);
        EXPECT_NEAR(rig.R(0).env1Value[0], 60.0f / 99.0f, 1e-3f);
        CVoiceControl::ReleaseLane(*rig.engine, 0);
        rig.Run(6 * 434);
        EXPECT_EQ(rig.C(0).env1Stage[0], 5);
        rig.Run(434);
        EXPECT_FLOAT_EQ(rig.R(0).env1Value[0], 10.0f / 99.0f) << "ENV 1 ends on L4";
    }
}

// ---- LFOs -----------------------------------------------------------------------------------

void SetLfo(Rig& rig, int lfo, int rate, int depth, int delay, int fade, int shape)
{
    std::uint8_t* b = rig.Wave(0) + (lfo == 0 ? L::kWaveLfo1 : L::kWaveLfo2);
    b[L::kLfoRate] = static_cast<std::uint8_t>(rate);
    b[L::kLfoAmount] = static_cast<std::uint8_t>(depth);
    b[L::kLfoDelay] = static_cast<std::uint8_t>(delay);
    b[L::kLfoFadeIn] = static_cast<std::uint8_t>(fade);
    b[L::kLfoShape] = static_cast<std::uint8_t>(shape);
}

// LFO 1 output after each of `updates` 1,302-sample periods.
std::vector<int> LfoTrace(Rig& rig, int updates, int lfo = 0)
{
    std::vector<int> out;
    for (int u = 0; u < updates; ++u) {
        rig.Run(1302);
        out.push_back(rig.C(0).source[kSourceLfo1 + lfo][0]);
    }
    return out;
}

TEST(CVoiceControl, LfoRate99HasAPeriodOf5208Samples)
{
    Rig rig;
    SetLfo(rig, 0, 99, 99, 0, 0, 0x80 | 2);    // key-synced sawtooth
    rig.Start(0, 60, 100);
    std::vector<int> wraps;
    int previous = rig.C(0).source[kSourceLfo1][0];
    for (int s = 1; s <= 5208 * 6; ++s) {
        rig.Sample();
        const int now = rig.C(0).source[kSourceLfo1][0];
        if (now < previous - 50)
            wraps.push_back(s);
        previous = now;
    }
    ASSERT_GE(wraps.size(), 4u);
    for (size_t i = 1; i < wraps.size(); ++i)
        EXPECT_EQ(wraps[i] - wraps[i - 1], 5208);
}

TEST(CVoiceControl, LfoRatesFollowTheRateTable)
{
    for (int rate : {0, 20, 49, 69, 89}) {
        Rig rig;
        SetLfo(rig, 0, rate, 99, 0, 0, 0x80 | 2);
        rig.Start(0, 60, 100);
        rig.Run(1302);
        EXPECT_EQ(rig.C(0).lfoPhase[0][0], static_cast<std::uint32_t>(Tables::LfoRate(rate))) << rate;
        rig.Run(1302 * 2);
        EXPECT_EQ(rig.C(0).lfoPhase[0][0], static_cast<std::uint32_t>(3 * Tables::LfoRate(rate)) & 0xFFFFu);
    }
}

TEST(CVoiceControl, LfoShapes)
{
    // Rate 99 moves the phase a quarter turn per update.
    {
        Rig rig;
        SetLfo(rig, 0, 99, 99, 0, 0, 0x80 | 1);     // square
        rig.Start(0, 60, 100);
        const std::vector<int> t = LfoTrace(rig, 8);
        const std::vector<int> expected = {98, 98, 0, 0, 98, 98, 0, 0};   // 99 x 127 >> 7
        EXPECT_EQ(t, expected);
    }
    {
        Rig rig;
        SetLfo(rig, 0, 99, 99, 0, 0, 0x80 | 0);     // triangle
        rig.Start(0, 60, 100);
        const std::vector<int> t = LfoTrace(rig, 8);
        for (int v : t) {
            EXPECT_GE(v, -99);
            EXPECT_LE(v, 99);
        }
        // Phases 16383, 32766, -16387, -4: 2 x (63 - 64), 2 x (127 - 64), 2 x (65 - 64), 2 x (1 - 64), x 99 >> 7.
        const std::vector<int> expected = {-2, 97, 1, -98, -2, 97, 1, -98};
        EXPECT_EQ(t, expected);
    }
    {
        Rig rig;
        SetLfo(rig, 0, 99, 99, 0, 0, 0x80 | 2);     // sawtooth rises
        rig.Start(0, 60, 100);
        const std::vector<int> t = LfoTrace(rig, 4);
        EXPECT_LT(t[0], t[1]);
        EXPECT_LT(t[1], t[2]);
        EXPECT_LT(t[2], t[3]);
    }
    {
        Rig rig;
        SetLfo(rig, 0, 99, 99, 0, 0, 0x80 | 3);     // ramp falls
        rig.Start(0, 60, 100);
        const std::vector<int> t = LfoTrace(rig, 4);
        EXPECT_GT(t[0], t[1]);
        EXPECT_GT(t[1], t[2]);
        EXPECT_GT(t[2], t[3]);
    }
    {
        Rig rig;
        SetLfo(rig, 0, 99, 99, 0, 0, 0x80 | 4);     // random: a new value once per cycle
        rig.Start(0, 60, 100);
        const std::vector<int> t = LfoTrace(rig, 16);
        // The phase turns negative at updates 3, 7, 11 and 15: the value holds in between.
        EXPECT_EQ(t[0], 0);
        EXPECT_EQ(t[1], 0);
        for (int start : {2, 6, 10}) {
            for (int i = start + 1; i < start + 4; ++i)
                EXPECT_EQ(t[i], t[start]) << i;
        }
        EXPECT_FALSE(t[2] == t[6] && t[6] == t[10] && t[10] == t[14]) << "a new value each cycle";
    }
}

TEST(CVoiceControl, LfoDelayThenFadeIn)
{
    Rig rig;
    SetLfo(rig, 0, 99, 99, 5, 3, 0x80 | 1);     // delay COUNT[5] = 6 periods, fade COUNT[3] = 4 steps
    rig.Start(0, 60, 100);
    const std::int32_t inc = 99 * 0x7FFFFF / (4 * 127);
    EXPECT_EQ(rig.C(0).lfoFadeIncrement[0][0], inc);
    std::vector<std::int32_t> depth;
    for (int u = 0; u < 12; ++u) {
        rig.Run(1302);
        depth.push_back(rig.C(0).lfoDepth[0][0]);
    }
    for (int u = 0; u < 6; ++u)
        EXPECT_EQ(depth[u], 0) << u;
    for (int u = 6; u < 10; ++u)
        EXPECT_EQ(depth[u], inc * (u - 5)) << u;
    EXPECT_EQ(depth[11], inc * 4);
    EXPECT_EQ(depth[11] >> 16, 99) << "full depth";

    // Without delay or fade the depth is there at once.
    Rig instant;
    SetLfo(instant, 0, 99, 99, 0, 0, 0x80 | 1);
    instant.Start(0, 60, 100);
    EXPECT_EQ(instant.C(0).lfoDepth[0][0] >> 16, 99);
}

TEST(CVoiceControl, LfoPhaseRunsOnWithoutKeySync)
{
    Rig rig;
    SetLfo(rig, 0, 99, 99, 0, 0, 2);
    rig.Start(0, 60, 100);
    rig.Run(1302);
    const std::uint32_t phase = rig.C(0).lfoPhase[0][0];
    rig.Start(0, 64, 100);
    EXPECT_EQ(rig.C(0).lfoPhase[0][0], phase);
    SetLfo(rig, 0, 99, 99, 0, 0, 0x80 | 2);
    rig.Start(0, 64, 100);
    EXPECT_EQ(rig.C(0).lfoPhase[0][0], 0u);
}

// ---- Pan, levels and filter ---------------------------------------------------------------------

TEST(CVoiceControl, PanLawsAndBuses)
{
    struct Case {
        int panByte, routing, key;
        float a, b;
        int busC, busD;
    } cases[] = {
        {50, 0, 64, 181.0f / 255.0f, 181.0f / 255.0f, 0, 0},
        {0, 0, 64, 1.0f, 0.0f, 0, 0},
        {100, 0, 64, 0.0f, 1.0f, 0, 0},
        {25, 0, 64, 221.0f / 255.0f, 127.0f / 255.0f, 0, 0},
        {101, 0, 64, 0.0f, 0.0f, 1, 0},
        {102, 0, 64, 0.0f, 0.0f, 1, 1},
        {103, 0, 64, 0.0f, 0.0f, 0, 1},
        {104, 0, 64, 0.7098039f, 0.7098039f, 1, 1},
        {105, 0x1 | 0x4, 64, 1.0f, 0.0f, 1, 0},
        {105, 0x2 | 0x8, 64, 0.0f, 1.0f, 0, 1},
        {105, 0x3, 64, 1.0f, 1.0f, 0, 0},
        {200, 0, 64, 0.0f, 1.0f, 0, 0},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.part[L::kPartFxBus] = static_cast<std::uint8_t>(c.panByte);
        rig.Wave(0)[L::kWaveFxRouting] = static_cast<std::uint8_t>(c.routing);
        rig.Start(0, c.key, 100);
        EXPECT_FLOAT_EQ(rig.R(0).panA[0], c.a) << c.panByte;
        EXPECT_FLOAT_EQ(rig.R(0).panB[0], c.b) << c.panByte;
        EXPECT_EQ(rig.R(0).busC[0], c.busC) << c.panByte;
        EXPECT_EQ(rig.R(0).busD[0], c.busD) << c.panByte;
    }
}

TEST(CVoiceControl, KeyboardAndVelocityMovePanAndMutedLanesAreSilent)
{
    Rig rig;
    rig.Wave(0)[L::kWavePanKeyboard] = 64;     // c x 64 >> 7 = c / 2
    rig.Start(0, 84, 0);                       // c = 40: position 50 + 20
    EXPECT_FLOAT_EQ(rig.R(0).panA[0], Tables::PanLeft(70) / 255.0f);
    rig.Wave(0)[L::kWavePanKeyboard] = 0;
    rig.Wave(0)[L::kWavePanVelocity] = static_cast<std::uint8_t>(-128);   // -v
    rig.Start(0, 60, 127);
    EXPECT_FLOAT_EQ(rig.R(0).panA[0], 1.0f) << "limited at 0";

    VoiceStartInfo info = rig.Info(0, 60, 100);
    info.muted = true;
    rig.part[L::kPartFxBus] = 102;
    CVoiceControl::StartVoice(*rig.engine, info);
    EXPECT_EQ(rig.R(0).panA[0], 0.0f);
    EXPECT_EQ(rig.R(0).panB[0], 0.0f);
    EXPECT_EQ(rig.R(0).busC[0], 0);
    EXPECT_EQ(rig.R(0).busD[0], 0);
    EXPECT_EQ(CVoiceControl::AmpLevelTarget(*rig.engine, 0, 0), 0.0f);
}

TEST(CVoiceControl, WaveLevelPartLevelAndVelocityScaleTheLane)
{
    struct Case {
        int waveLevel, partLevel, sens, velocity;
    } cases[] = {{99, 99, 0, 100}, {50, 99, 0, 100}, {99, 33, 0, 100}, {70, 80, 0, 1},
                 {99, 99, 50, 127}, {99, 99, 50, 0}, {99, 99, -50, 127}, {99, 99, -50, 0}};
    for (const Case& c : cases) {
        Rig rig;
        rig.Wave(0)[L::kWaveLevel] = static_cast<std::uint8_t>(c.waveLevel);
        rig.Wave(0)[L::kWaveAmpVelocity] = static_cast<std::uint8_t>(c.sens);
        rig.part[L::kPartLevel] = static_cast<std::uint8_t>(c.partLevel);
        rig.Start(0, 60, c.velocity);
        const int scale = c.sens < 0 ? -(c.velocity * c.sens) : c.sens * (127 - c.velocity);
        const float expected = c.waveLevel / 99.0f * (c.partLevel / 99.0f) * (0x7FFF - scale) * 2.0f / 32768.0f;
        EXPECT_NEAR(rig.C(0).baseLevel[0], expected, 1e-6f);
        // No amplitude modulation: the full curve (trim 0 without wave data).
        EXPECT_FLOAT_EQ(rig.R(0).oscLevelTarget[0][0], rig.C(0).baseLevel[0]);
        EXPECT_FLOAT_EQ(rig.R(0).oscLevelStep[0][0], rig.C(0).baseLevel[0] / 16.0f);
        EXPECT_EQ(rig.R(0).oscLevelValue[0][0], 0.0f);
    }
}

TEST(CVoiceControl, AmplitudeModulationLeavesHeadroomAndFollowsItsSource)
{
    Rig rig;
    std::uint8_t* w = rig.Wave(0);
    w[L::kWaveAmpMod1Source] = kSourceWheel;
    w[L::kWaveAmpMod1Amount] = 64;
    rig.engine->modWheel = 0;
    rig.Start(0, 60, 100);
    const float base = rig.C(0).baseLevel[0];
    // Headroom 0x7F00 - 64 x 256 = 0x3F00: curve entry 63.
    EXPECT_FLOAT_EQ(rig.R(0).oscLevelTarget[0][0], Tables::AmpCurve(63) * base);
    rig.engine->modWheel = 127;
    rig.Run(1302);
    // 127 x 64 x 2 + 0x3F00 = 0x7E00 -> entry 126.
    EXPECT_FLOAT_EQ(rig.R(0).oscLevelTarget[0][0], Tables::AmpCurve(126) * base);
}

TEST(CVoiceControl, FilterCutoffResonanceAndKeyTracking)
{
    struct Case {
        int cutoff, resonance, keyTrack, key;
        float z;
    } cases[] = {
        {99, 0, 0, 60, 1.0f},
        {0, 0, 0, 60, 0.0f},
        {50, 0, 0, 60, 50.0f / 99.0f},
        {50, 0, 64, 96, 50.0f / 99.0f + 0.25f},       // c = 64: 64 x 64 x 2 / 32768
        {50, 0, 64, 32, 50.0f / 99.0f - 0.25f},
        {0, 0, -64, 127, 0.0f},                        // limited at 0
        {40, 0x80 | 50, 0, 60, 40.0f / 99.0f + 0.09375f},
    };
    for (const Case& c : cases) {
        Rig rig;
        std::uint8_t* w = rig.Wave(0);
        w[L::kWaveCutoff] = static_cast<std::uint8_t>(c.cutoff);
        w[L::kWaveResonance] = static_cast<std::uint8_t>(c.resonance);
        w[L::kWaveFilterKeyTrack] = static_cast<std::uint8_t>(c.keyTrack);
        rig.Start(0, c.key, 100);
        EXPECT_NEAR(rig.C(0).baseCutoff[0], c.z, 1e-6f) << c.cutoff << "/" << c.key;
        if ((c.resonance & 0x80) != 0) {
            const int i = static_cast<int>(rig.C(0).baseCutoff[0] * 8191.0f);
            EXPECT_EQ(rig.R(0).poleValue[0], rig.engine->poleTable[i]);
            EXPECT_EQ(rig.R(0).compValue[0], -rig.engine->phaseCompTable[i]);
            EXPECT_FLOAT_EQ(rig.R(0).resonanceGain[0], 50.0f * 3.9f / 99.0f * 0.85f + 0.585f);
            EXPECT_FLOAT_EQ(rig.R(0).inputGain[0], 1.5f);
            EXPECT_EQ(rig.R(0).exciterAmount[0], 0.0f);
        } else {
            EXPECT_EQ(rig.R(0).poleValue[0], 1.0f);
            EXPECT_FLOAT_EQ(rig.R(0).poleTarget[0], 1.0f - rig.C(0).baseCutoff[0]);
            // Reached on the first sample.
            EXPECT_FLOAT_EQ(CVoiceRender::AdvanceRamp(rig.R(0).poleValue[0], rig.R(0).poleStep[0],
                                                      rig.R(0).poleTarget[0], false),
                            1.0f - rig.C(0).baseCutoff[0]);
            EXPECT_EQ(rig.R(0).resonanceGain[0], 0.0f);
            EXPECT_FLOAT_EQ(rig.R(0).inputGain[0], 1.0f);
        }
    }
}

TEST(CVoiceControl, CutoffModulationRampsThePoleOverOneUpdate)
{
    Rig rig;
    std::uint8_t* w = rig.Wave(0);
    w[L::kWaveCutoff] = 50;
    w[L::kWaveFilterMod1Source] = kSourceWheel;
    w[L::kWaveFilterMod1Amount] = 64;
    rig.engine->modWheel = 0;
    rig.Start(0, 60, 100);
    rig.engine->modWheel = 64;
    rig.Run(1302 + 434);    // the sources refresh, then the cutoff follows
    const float z = 50.0f / 99.0f + static_cast<float>(64 * 64) * 6.103515625e-05f;
    EXPECT_NEAR(rig.R(0).poleTarget[0], 1.0f - z, 1e-6f);
}

// ---- Pitch ------------------------------------------------------------------------------------------

// A plain multisample of the generated data whose zones follow the played note
// without a break over a wide range, so that every tuning change lands in the
// increment unchanged.
int FindTrackingWave(const CVoiceEngine& engine, int lo, int hi)
{
    for (int wave = 32; wave <= 396; ++wave) {
        CWaveRomTables::Zone z0;
        if (!engine.WaveRom().ResolveZone(0, wave, lo, &z0) || z0.kind != 0)
            continue;
        bool ok = true;
        for (int g = lo + 1; g <= hi && ok; ++g) {
            CWaveRomTables::Zone z;
            ok = engine.WaveRom().ResolveZone(0, wave, g, &z) && z.pitch - z0.pitch == (g - lo) * 128;
        }
        if (ok)
            return wave;
    }
    return -1;
}

double Cents(float inc, float ref) { return 1200.0 * std::log2(static_cast<double>(inc) / ref); }

TEST(CVoiceControlPitch, KeyAtItsZoneRootPlaysAtTheRecordedRateTimesTheTuning)
{
    Rig rig(true);
    ASSERT_TRUE(rig.engine->HasWaveRom());
    const int wave = FindTrackingWave(*rig.engine, 69, 69);
    ASSERT_GE(wave, 32);
    for (float a4 : {440.0f, 420.0f, 460.0f}) {
        rig.engine->live.a4Tuning = a4;
        rig.engine->live.tuningRatio = a4 / 440.0f;
        VoiceStartInfo info = rig.Info(0, 69, 100, 0, wave);
        CVoiceControl::StartVoice(*rig.engine, info);
        CWaveRomTables::Zone z;
        ASSERT_TRUE(rig.engine->WaveRom().ResolveZone(0, wave, 69, &z));
        const double offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(z.pitch - 0x8000));
        const double expected = std::pow(2.0, offset / 1536.0) * (a4 / 440.0);
        EXPECT_NEAR(rig.R(0).oscIncrement[0][0], expected, expected * 1e-6) << a4;
    }
}

TEST(CVoiceControlPitch, TuningControlsMoveThePitchByExactlyTheirAmounts)
{
    Rig rig(true);
    ASSERT_TRUE(rig.engine->HasWaveRom());
    const int wave = FindTrackingWave(*rig.engine, 56, 87);
    ASSERT_GE(wave, 32) << "no multisample tracks the key from 56 to 87";

    struct Case {
        const char* name;
        double cents;
        int key = 69, partTranspose = 0, globalTranspose = 0, detune = 0, coarse = 0, fine = 0, slope = 50;
        int bend = 0, waveBend = -1, globalBend = 2, scale = 0, scaleKey = 0, userValue = 0;
        float a4 = 440.0f;
    };
    auto make = [](const char* name, double cents) {
        Case c;
        c.name = name;
        c.cents = cents;
        return c;
    };
    std::vector<Case> cases;
    cases.push_back(make("reference", 0.0));
    { Case c = make("A4 420", 1200.0 * std::log2(420.0 / 440.0)); c.a4 = 420.0f; cases.push_back(c); }
    { Case c = make("A4 460", 1200.0 * std::log2(460.0 / 440.0)); c.a4 = 460.0f; cases.push_back(c); }
    { Case c = make("part transpose +7", 700.0); c.partTranspose = 7; cases.push_back(c); }
    { Case c = make("part transpose -12", -1200.0); c.partTranspose = -12; cases.push_back(c); }
    { Case c = make("global transpose -5", -500.0); c.globalTranspose = -5; cases.push_back(c); }
    { Case c = make("key 81", 1200.0); c.key = 81; cases.push_back(c); }
    { Case c = make("coarse +12", 1200.0); c.coarse = 12; cases.push_back(c); }
    { Case c = make("coarse -3", -300.0); c.coarse = -3; cases.push_back(c); }
    { Case c = make("detune +50", Tables::Fine99(50) * 100.0 / 128.0); c.detune = 50; cases.push_back(c); }
    { Case c = make("detune -99", Tables::Fine99(-99) * 100.0 / 128.0); c.detune = -99; cases.push_back(c); }
    { Case c = make("fine +33", Tables::Fine99(33) * 100.0 / 128.0); c.fine = 33; cases.push_back(c); }
    { Case c = make("slope 100 at key 66", 300.0); c.key = 66; c.slope = 100; cases.push_back(c); }
    { Case c = make("slope 0 at key 81", -900.0); c.key = 81; c.slope = 0; cases.push_back(c); }
    { Case c = make("slope 25 at key 85", 350.0); c.key = 85; c.slope = 25; cases.push_back(c); }
    { Case c = make("bend up, range 2", 200.0); c.bend = 128; cases.push_back(c); }
    { Case c = make("bend down, range 12", -1200.0); c.bend = -128; c.globalBend = 12; cases.push_back(c); }
    { Case c = make("bend down, wave range 7", -700.0); c.bend = -128; c.waveBend = 7; cases.push_back(c); }
    { Case c = make("bend with wave range 0", 0.0); c.bend = 128; c.waveBend = 0; cases.push_back(c); }
    { Case c = make("pure major, E", Tables::Micro(2, 4) * 100.0 / 128.0 - 500.0); c.key = 64; c.scale = 2; cases.push_back(c); }
    { Case c = make("pure minor in D, F", Tables::Micro(3, 3) * 100.0 / 128.0 - 400.0); c.key = 65; c.scale = 3; c.scaleKey = 2; cases.push_back(c); }
    { Case c = make("user scale 1, A +40", Tables::Fine99(40) * 100.0 / 128.0); c.scale = 4; c.userValue = 40; cases.push_back(c); }
    { Case c = make("user scale, limited to 99", Tables::Fine99(99) * 100.0 / 128.0); c.scale = 4; c.userValue = 500; cases.push_back(c); }

    float reference = 0.0f;
    for (const Case& c : cases) {
        rig.engine->live.a4Tuning = c.a4;
        rig.engine->live.tuningRatio = c.a4 / 440.0f;
        rig.engine->live.transpose = c.globalTranspose;
        rig.engine->live.bendRange = c.globalBend;
        rig.engine->live.userScales[0][9] = c.userValue;
        rig.engine->pitchBend = c.bend;
        rig.part[L::kPartTranspose] = static_cast<std::uint8_t>(c.partTranspose);
        rig.part[L::kPartDetune] = static_cast<std::uint8_t>(c.detune);
        rig.part[L::kPartScale] = static_cast<std::uint8_t>(c.scale);
        rig.part[L::kPartScaleKey] = static_cast<std::uint8_t>(c.scaleKey);
        std::uint8_t* w = rig.Wave(0);
        w[L::kWaveCoarse] = static_cast<std::uint8_t>(c.coarse);
        w[L::kWaveFine] = static_cast<std::uint8_t>(c.fine);
        w[L::kWaveSlope] = static_cast<std::uint8_t>(c.slope);
        w[L::kWaveBendRange] = static_cast<std::uint8_t>(c.waveBend);
        CVoiceControl::StartVoice(*rig.engine, rig.Info(0, c.key, 100, 0, wave));
        const float inc = rig.R(0).oscIncrement[0][0];
        if (reference == 0.0f)
            reference = inc;
        EXPECT_NEAR(Cents(inc, reference), c.cents, 0.001) << c.name;
        // The control updates keep it there.
        rig.Run(1302 * 3);
        EXPECT_NEAR(Cents(rig.R(0).oscIncrement[0][0], reference), c.cents, 0.001) << c.name << " after updates";
    }
}

TEST(CVoiceControlPitch, NegativeSlopeInvertsTheKeyboard)
{
    Rig rig;
    rig.Wave(0)[L::kWaveSlope] = static_cast<std::uint8_t>(-50);
    rig.Start(0, 72, 100);
    EXPECT_EQ(CVoiceControl::SlopeScaledPitch(*rig.engine, 0, 72) >> 16, -12 * 128);
    rig.Wave(0)[L::kWaveSlope] = static_cast<std::uint8_t>(-128);   // beyond the range: as -100
    rig.Start(0, 72, 100);
    EXPECT_EQ(rig.C(0).slope[0], -100);
    EXPECT_EQ(CVoiceControl::SlopeScaledPitch(*rig.engine, 0, 72) >> 16, -24 * 128);
}

TEST(CVoiceControlPitch, MicroTuningOfNegativeNotesUsesAFlooredModulo)
{
    Rig rig;
    rig.engine->live.transpose = -24;
    rig.part[L::kPartScale] = 2;
    rig.part[L::kPartScaleKey] = 11;
    rig.Start(0, 0, 100);
    // (0 - 24 - 11 + 12) mod 12 = 1
    EXPECT_EQ(rig.C(0).microOffset[0], Tables::Micro(2, 1));
    rig.part[L::kPartScale] = 5;    // "USER 2"
    rig.engine->live.userScales[1][7] = -60;
    rig.Start(0, 7, 100);           // (7 - 24) mod 12 = 7
    EXPECT_EQ(rig.C(0).microOffset[0], Tables::Fine99(-60));
    rig.part[L::kPartScale] = 1;    // "EQUAL TEMP 2": 0..7 from the generator
    rig.engine->randomState = 0x5555;
    rig.Start(0, 60, 100);
    EXPECT_EQ(rig.C(0).microOffset[0], (0xAAAB >> 8) & 7);
    rig.part[L::kPartScale] = 200;  // unknown scale: equal temperament
    rig.Start(0, 60, 100);
    EXPECT_EQ(rig.C(0).microOffset[0], 0);
}

TEST(CVoiceControlPitch, PitchIncrementSpansItsTableAndSaturates)
{
    Rig rig;
    const CVoiceEngine& e = *rig.engine;
    EXPECT_FLOAT_EQ(CVoiceControl::PitchIncrement(e, 0), 1.0f);
    EXPECT_FLOAT_EQ(CVoiceControl::PitchIncrement(e, 0x8000), 1.0f);
    EXPECT_NEAR(CVoiceControl::PitchIncrement(e, 12 * 128), 2.0f, 1e-6f);
    EXPECT_NEAR(CVoiceControl::PitchIncrement(e, -12 * 128), 0.5f, 1e-6f);
    EXPECT_NEAR(CVoiceControl::PitchIncrement(e, 0x8000 + 35 * 128), std::pow(2.0, 35.0 / 12.0), 1e-4);
    EXPECT_NEAR(CVoiceControl::PitchIncrement(e, 0x8000 + 36 * 128), 8.0f, 1e-5f) << "the largest increment";
    EXPECT_NEAR(CVoiceControl::PitchIncrement(e, 0x8000 + 100 * 128), 8.0f, 1e-5f);
    EXPECT_NEAR(CVoiceControl::PitchIncrement(e, 0x8000 + 1), std::pow(2.0, 1.0 / 1536.0), 1e-6);
}

TEST(CVoiceControlPitch, PitchRampStartsAtItsAmountAndEndsAtZero)
{
    Rig rig;
    std::uint8_t* w = rig.Wave(0);
    w[L::kWaveRampAmount] = 64;
    w[L::kWaveRampTime] = 50;           // SWEEP 1216 per update
    rig.Start(0, 60, 127);
    EXPECT_EQ(rig.C(0).rampRate[0], 1216u);
    EXPECT_EQ(rig.C(0).rampAmount[0], 64 * 63 / 4);   // (0x3FFF >> 8) & 0xFF = 63
    // A new oscillator starts where the ramp's first step goes.
    EXPECT_EQ(rig.C(0).pitch[0][0], (1008 * (65535 - Tables::SweepCurve(1216 >> 8))) >> 16);
    EXPECT_GT(rig.C(0).pitch[0][0], 900);
    int updates = 0;
    while (rig.C(0).rampAmount[0] != 0 && updates < 100) {
        rig.Run(434);
        ++updates;
    }
    EXPECT_EQ(updates, 65536 / 1216 + 1);
    EXPECT_EQ(rig.C(0).pitch[0][0], 0);

    for (int time : {100, 1}) {
        Rig none;
        none.Wave(0)[L::kWaveRampAmount] = 64;
        none.Wave(0)[L::kWaveRampTime] = static_cast<std::uint8_t>(time);
        none.Start(0, 60, 127);
        EXPECT_EQ(none.C(0).pitch[0][0], 0) << "ramp time " << time << " gives no ramp";
        none.Run(434);
        EXPECT_EQ(none.C(0).pitch[0][0], 0) << "ramp time " << time << " gives no ramp";
    }
}

TEST(CVoiceControlPitch, PitchModulationGlidesToItsTarget)
{
    Rig rig;
    std::uint8_t* w = rig.Wave(0);
    w[L::kWavePitchMod1Source] = kSourceWheel;
    w[L::kWavePitchMod1Amount] = 64;
    rig.Start(0, 60, 100);
    EXPECT_EQ(rig.C(0).pitch[0][0], 0);
    rig.engine->modWheel = 100;
    rig.Run(1302 * 3);
    EXPECT_EQ(rig.C(0).pitch[0][0], (100 * 64) >> 3);
}

TEST(CVoiceControlPitch, LegatoDifferenceCountsFromTheNoteStart)
{
    Rig rig;
    rig.Start(0, 60, 100);
    EXPECT_EQ(CVoiceControl::LegatoDifference(*rig.engine, 0, 69), 1152);
    EXPECT_EQ(CVoiceControl::LegatoDifference(*rig.engine, 0, 72), 1536);
    EXPECT_EQ(CVoiceControl::LegatoDifference(*rig.engine, 0, 40), -2560);
    CVoiceControl::ApplyLegato(*rig.engine, 0, 69, 90, 50, 1152);
    rig.Run(434);
    EXPECT_EQ(rig.C(0).pitch[0][0], 1152);
    EXPECT_EQ(rig.C(0).source[kSourceKey][0], 69);
    EXPECT_EQ(rig.C(0).source[kSourceCenteredKey][0], 10);
}

// ---- Lane ends --------------------------------------------------------------------------------------------

TEST(CVoiceControl, PolyNoteWhoseSamplesEndedFreesItsLanesWhileHeld)
{
    struct Case {
        int modeBits;
        bool firstSounds, partnerSounds;
        bool firstKept, partnerKept;
    } cases[] = {
        {4, false, false, false, false},    // poly, nothing sounds: the whole note goes
        {4, true, false, true, false},      // a silent partner goes alone
        {4, false, true, true, true},       // a partner that sounds keeps the note
        {0, false, false, true, true},      // mono parts are left alone
    };
    for (const Case& c : cases) {
        Rig rig;    // no wave data: oscillators stay parked unless the test moves them
        rig.part[L::kPartModeBits] = static_cast<std::uint8_t>(c.modeBits);
        rig.StartNote(0, 2);
        if (c.firstSounds)
            rig.R(0).oscPosition[0][0] = 1000;
        if (c.partnerSounds)
            rig.R(1).oscPosition[0][1] = 1000;
        rig.Run(1302);
        EXPECT_EQ(rig.C(0).ampStage[0] != 5, c.firstKept) << c.modeBits << c.firstSounds << c.partnerSounds;
        EXPECT_EQ(rig.C(1).ampStage[1] != 5, c.partnerKept) << c.modeBits << c.firstSounds << c.partnerSounds;
        EXPECT_EQ(rig.C(0).gate[0] != 0, c.firstKept);
    }
}

TEST(CVoiceControl, HardSyncedFirstLaneOutlivesItsEnvelopeWhileItsPartnerPlays)
{
    Rig rig;
    rig.patch[L::kPatchHardSync] = 1;
    rig.Wave(0)[L::kWaveAmpRates + 3] = 0;
    rig.StartNote(0, 2);
    CVoiceControl::ReleaseLane(*rig.engine, 0);
    rig.Run(5 * 434);
    EXPECT_EQ(rig.R(0).ampValue[0], 0.0f);
    EXPECT_TRUE(rig.Active(0)) << "the partner at C still plays";
    EXPECT_TRUE(rig.Active(1));
    CVoiceControl::DampLane(*rig.engine, 1);
    rig.Run(2 * 434);
    EXPECT_FALSE(rig.Active(1));
    EXPECT_FALSE(rig.Active(0));
}

// ---- Lane level sent to the effect section -------------------------------------------------------------

TEST(CVoiceControl, VoiceLevelIsSentAsTheEnvSource)
{
    Rig rig;
    rig.Start(0, 60, 100);
    rig.R(0).oscLevelValue[0][0] = 0.01f;
    rig.R(0).ampValue[0] = 1.0f;
    rig.recorder.sent.clear();
    CVoiceControl::UpdateVoiceLevelMod(*rig.engine, 17);
    ASSERT_EQ(rig.recorder.sent.size(), 1u);
    EXPECT_EQ(rig.recorder.sent[0].source, 5);
    EXPECT_EQ(rig.recorder.sent[0].offset, 17);
    EXPECT_FLOAT_EQ(rig.recorder.sent[0].value, 0.01f * 32.0f / 256.0f);
    rig.R(0).oscLevelValue[0][0] = 20.0f;
    CVoiceControl::UpdateVoiceLevelMod(*rig.engine, 0);
    EXPECT_FLOAT_EQ(rig.recorder.sent.back().value, 1.0f);
}

// ---- Damaged records -------------------------------------------------------------------------------------

TEST(CVoiceControl, AnyRecordBytesKeepTheLaneFiniteAndInRange)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 200; ++round) {
        Rig rig(false);
        for (auto& b : rig.patch)
            b = static_cast<std::uint8_t>(random());
        for (auto& b : rig.part)
            b = static_cast<std::uint8_t>(random());
        if (round % 3 == 0) {
            for (auto& b : rig.patch)
                b = b & 1 ? 0xFF : 0x80;
        }
        rig.engine->pitchBend = round % 2 ? 128 : -128;
        rig.engine->modWheel = 127;
        rig.engine->midi1 = -128;
        rig.StartNote(0, 4, static_cast<int>(random() % 128), static_cast<int>(random() % 128));
        for (int s = 0; s < 1302 * 2 + 5; ++s) {
            rig.Sample();
            if (s % 97 == 0)
                CMixEnvelope::UpdateMixEnvelopes(*rig.engine);
        }
        for (int lane = 0; lane < 4; ++lane) {
            const VoiceRenderLanes& r = rig.R(lane);
            const int e = Rig::E(lane);
            EXPECT_TRUE(std::isfinite(r.oscIncrement[0][e]));
            EXPECT_GT(r.oscIncrement[0][e], 0.0f);
            EXPECT_LE(r.oscIncrement[0][e], 8.001f);
            EXPECT_TRUE(std::isfinite(r.ampValue[e]));
            EXPECT_TRUE(std::isfinite(r.poleTarget[e]));
            EXPECT_TRUE(std::isfinite(r.oscLevelTarget[0][e]));
            EXPECT_GE(rig.C(lane).mixLevel[e], 0.0f);
            EXPECT_LE(rig.C(lane).mixLevel[e], 1.0f);
            EXPECT_GE(r.panA[e], 0.0f);
            EXPECT_LE(r.panA[e], 1.0f);
        }
    }
}

TEST(CVoiceControl, MissingRecordsReadAsZeros)
{
    Rig rig;
    VoiceStartInfo info = rig.Info(0, 60, 100);
    info.partRecord = nullptr;
    info.patchRecord = nullptr;
    info.waveRecord = nullptr;
    CVoiceControl::StartVoice(*rig.engine, info);
    rig.Run(3000);
    EXPECT_TRUE(std::isfinite(rig.R(0).oscIncrement[0][0]));
    CVoiceControl::ReleaseLane(*rig.engine, 0);
    CVoiceControl::DampLane(*rig.engine, 0);
    CVoiceControl::StartVoice(*rig.engine, rig.Info(-1, 60, 100));
    CVoiceControl::StartVoice(*rig.engine, rig.Info(400, 60, 100));
    CVoiceControl::ReleaseLane(*rig.engine, 999);
}

}  // namespace
