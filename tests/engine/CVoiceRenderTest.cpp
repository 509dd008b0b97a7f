// The per-sample voice render: oscillators over the generated wave data
// (pitch, loops, one-shots, hard sync), the filter at its extremes, the bus
// routing and limits, and silence instead of reads outside the data.
#include "CVoiceEngine.h"
#include "CVoiceRender.h"
#include "VoiceBlock.h"
#include "VoiceLaneTestSupport.h"
#include "WaveRomLayout.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using voicetest::Cents;
using voicetest::FindRomWave;
using voicetest::HoldLevel;
using voicetest::MeasureFrequency;
using voicetest::PrepareLane;
using voicetest::RenderBus;

class CVoiceRenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.InstallGenerated();
        engine_ = std::make_unique<CVoiceEngine>();
        ASSERT_TRUE(engine_->HasWaveRom());
        triangle_ = FindRomWave("Triangle");
        ASSERT_GE(triangle_, waverom::kFirstWave);
    }

    VoiceRenderLanes& R(int lane) { return engine_->BlockOf(lane).render; }

    // Binds oscillator 1 of `lane` to (group 0, wave) for `key` and plays it at level 1.
    void Play(int lane, int wave, int key)
    {
        PrepareLane(*engine_, lane, key);
        CVoiceRender::SelectOscillatorWave(*engine_, lane, 0, wave, key, 0, 0);
        HoldLevel(*engine_, lane, 0, 1.0f);
    }

    WaveRomTestFolder folder_;
    std::unique_ptr<CVoiceEngine> engine_;
    int triangle_ = -1;
};

struct PitchCase {
    int key;
    float a4;
};

class CVoiceRenderPitchTest : public CVoiceRenderTest, public ::testing::WithParamInterface<PitchCase> {};

// A pitched wave sounds the key's equal-tempered frequency, measured from the
// rendered samples, whichever zone of the multisample plays it.
TEST_P(CVoiceRenderPitchTest, WaveSoundsTheKeysFrequency)
{
    const PitchCase p = GetParam();
    engine_->live.a4Tuning = p.a4;
    engine_->live.tuningRatio = p.a4 / 440.0f;
    Play(0, triangle_, p.key);
    const std::vector<float> out = RenderBus(*engine_, 31250);
    const double expected = p.a4 * std::exp2((p.key - 69) / 12.0);
    const double measured = MeasureFrequency(out);
    ASSERT_GT(measured, 0.0);
    EXPECT_NEAR(Cents(measured, expected), 0.0, 0.5) << "key " << p.key << " measured " << measured << " Hz";
}

INSTANTIATE_TEST_SUITE_P(KeysAndTunings, CVoiceRenderPitchTest,
                         ::testing::Values(PitchCase{69, 440.0f}, PitchCase{57, 440.0f}, PitchCase{81, 440.0f},
                                           PitchCase{45, 440.0f}, PitchCase{60, 440.0f}, PitchCase{93, 440.0f},
                                           PitchCase{69, 420.0f}, PitchCase{69, 460.0f}));

// At the recorded rate with the filter open, the output is the zone's data
// one sample late, looping without a dropped or repeated sample.
TEST_F(CVoiceRenderTest, LoopPlaysTheDataSeamlessly)
{
    Play(0, triangle_, 69);
    VoiceRenderLanes& r = R(0);
    ASSERT_EQ(r.oscLoop[0][0], 1);
    const std::int32_t loopStart = r.oscLoopStart[0][0];
    const std::int32_t end = r.oscEnd[0][0];
    const std::int32_t start = r.oscPosition[0][0];
    ASSERT_GT(end, loopStart);
    r.oscIncrement[0][0] = 1.0f;
    const int frames = 4 * (end - start) + 50;
    const std::vector<float> out = RenderBus(*engine_, frames);
    const std::int16_t* data = engine_->WaveRom().Samples();
    const std::int32_t length = end - loopStart;
    for (int n = 0; n + 1 < frames; ++n) {
        std::int32_t pos = start + n;
        if (pos >= end)
            pos = loopStart + (pos - loopStart) % length;
        ASSERT_EQ(out[static_cast<std::size_t>(n + 1)] * 262144.0f, static_cast<float>(data[pos])) << "sample " << n;
    }
}

// Loop start 100, end 200, increment 1.5 from 199.5: the next position is 101.
TEST_F(CVoiceRenderTest, LoopWrapKeepsTheFraction)
{
    PrepareLane(*engine_, 0, 60);
    VoiceRenderLanes& r = R(0);
    r.oscPosition[0][0] = 199;
    r.oscFraction[0][0] = 0.5f;
    r.oscIncrement[0][0] = 1.5f;
    r.oscLoopStart[0][0] = 100;
    r.oscEnd[0][0] = 200;
    r.oscLoop[0][0] = 1;
    HoldLevel(*engine_, 0, 0, 1.0f);
    CVoiceRender::RenderVoices(*engine_);
    EXPECT_EQ(r.oscPosition[0][0], 101);
    EXPECT_EQ(r.oscFraction[0][0], 0.0f);
}

// A loop shorter than the increment still stays inside the loop.
TEST_F(CVoiceRenderTest, LoopShorterThanTheIncrementStaysInside)
{
    PrepareLane(*engine_, 0, 60);
    VoiceRenderLanes& r = R(0);
    r.oscPosition[0][0] = 1000;
    r.oscIncrement[0][0] = 8.0f;
    r.oscLoopStart[0][0] = 1000;
    r.oscEnd[0][0] = 1003;
    r.oscLoop[0][0] = 1;
    HoldLevel(*engine_, 0, 0, 1.0f);
    for (int i = 0; i < 100; ++i) {
        CVoiceRender::RenderVoices(*engine_);
        ASSERT_GE(r.oscPosition[0][0], 1000);
        ASSERT_LT(r.oscPosition[0][0], 1003);
    }
}

// A one-shot outputs 0 from the sample on which it reaches its end; the lane
// stays active for its envelope to end it.
TEST_F(CVoiceRenderTest, OneShotEndsInSilenceAndParks)
{
    PrepareLane(*engine_, 0, 60);
    VoiceRenderLanes& r = R(0);
    // A stretch of the loud triangle data played as a one-shot.
    Play(0, triangle_, 69);
    const std::int32_t start = r.oscPosition[0][0];
    r.oscEnd[0][0] = start + 40;
    r.oscLoop[0][0] = 0;
    r.oscIncrement[0][0] = 1.0f;
    const std::vector<float> out = RenderBus(*engine_, 100);
    bool sounded = false;
    for (int n = 0; n < 40; ++n)
        sounded = sounded || out[static_cast<std::size_t>(n)] != 0.0f;
    EXPECT_TRUE(sounded);
    // Sample 39 reaches the end: it outputs 0, and the output stage shows it one sample later.
    for (int n = 40; n < 100; ++n)
        ASSERT_EQ(out[static_cast<std::size_t>(n)], 0.0f) << n;
    EXPECT_TRUE(CVoiceRender::IsParked(r, 0, 0));
    EXPECT_EQ(r.oscPosition[0][0], waverom::kParkPosition);
    EXPECT_TRUE(engine_->LaneActive(0));
}

// The first lane's one-shot ending restarts the looping partner of a dual
// note with hard sync; without the flag the partner runs on.
TEST_F(CVoiceRenderTest, HardSyncRestartsTheLoopingPartner)
{
    for (int sync = 0; sync < 2; ++sync) {
        Play(0, triangle_, 69);
        Play(1, triangle_, 69);
        VoiceControlLanes& c = engine_->BlockOf(0).control;
        c.firstLane[0] = 1;
        c.lanesPerNote[0] = 2;
        c.hardSync[0] = sync;
        c.partner[2][0] = 1;
        VoiceRenderLanes& r = R(0);
        r.oscEnd[0][0] = r.oscPosition[0][0] + 10;
        r.oscLoop[0][0] = 0;
        r.oscIncrement[0][0] = 1.0f;
        r.oscIncrement[0][1] = 1.0f;
        const std::int32_t partnerStart = r.oscPosition[0][1];
        ASSERT_EQ(r.oscLoop[0][1], 1);
        RenderBus(*engine_, 10);
        // Lane 0 ends on its tenth sample and lane 1 renders after it in the same sample.
        if (sync)
            EXPECT_EQ(r.oscPosition[0][1], r.oscLoopStart[0][1] + 1);
        else
            EXPECT_EQ(r.oscPosition[0][1], partnerStart + 10);
    }
}

// Parked and unplayable positions read nothing and sound nothing.
TEST_F(CVoiceRenderTest, PositionsOutsideTheDataAreSilent)
{
    struct Case {
        std::int32_t position, end;
        int loop;
        float increment;
    };
    const Case cases[] = {
        {waverom::kSampleCount - 1, waverom::kSampleCount + 100, 0, 1.0f},
        {-100, 50, 0, 1.0f},
        {std::numeric_limits<std::int32_t>::max() - 4, std::numeric_limits<std::int32_t>::max(), 0, 1.0f},
        {1000, 2000, 1, std::numeric_limits<float>::quiet_NaN()},
        {1000, 2000, 0, std::numeric_limits<float>::infinity()},
    };
    for (const Case& k : cases) {
        PrepareLane(*engine_, 0, 60);
        VoiceRenderLanes& r = R(0);
        r.oscPosition[0][0] = k.position;
        r.oscEnd[0][0] = k.end;
        r.oscLoopStart[0][0] = 1000;
        r.oscLoop[0][0] = k.loop;
        r.oscIncrement[0][0] = k.increment;
        HoldLevel(*engine_, 0, 0, 1.0f);
        const std::vector<float> out = RenderBus(*engine_, 16);
        for (float v : out)
            EXPECT_TRUE(std::isfinite(v));
        if (k.position < 0 || k.position > waverom::kSampleCount - 3) {
            EXPECT_EQ(out[1], 0.0f) << k.position;
        }
    }
}

// A wave number below 32 or a group above 6 silences the lane; a wave with no
// zone for the note parks the oscillator.
TEST_F(CVoiceRenderTest, UnplayableWavesAreSilent)
{
    struct Case {
        int group, wave;
        bool staysActive;
    };
    const Case cases[] = {{0, 31, false}, {7, 40, false}, {-1, 40, false}, {15, 600, false}, {0, triangle_, true}};
    for (const Case& k : cases) {
        PrepareLane(*engine_, 0, 60);
        CVoiceRender::SelectOscillatorWave(*engine_, 0, k.group, k.wave, 60, 0, 0);
        EXPECT_EQ(engine_->LaneActive(0), k.staysActive) << k.group << "/" << k.wave;
    }
}

// Filter at the ends of the cutoff table, with and without full resonance,
// driven by a full-scale wave: the output stays finite and within the limits
// and the filter state stays bounded.
TEST_F(CVoiceRenderTest, FilterAtExtremeCutoffsStaysBounded)
{
    const int square = FindRomWave("Square");
    ASSERT_GE(square, waverom::kFirstWave);
    const float maxResonance = 127 * 3.9f / 99 * 0.85f + 0.585f;
    for (int index : {0, 1, 4096, 8190, 8191}) {
        for (int resonance = 0; resonance < 2; ++resonance) {
            for (int key : {24, 60, 108}) {
                Play(0, square, key);
                VoiceRenderLanes& r = R(0);
                if (resonance) {
                    r.poleValue[0] = r.poleTarget[0] = engine_->poleTable[index];
                    r.compValue[0] = r.compTarget[0] = -engine_->phaseCompTable[index];
                    r.inputGain[0] = 1.5f;
                    r.resonanceGain[0] = maxResonance;
                } else {
                    r.poleValue[0] = r.poleTarget[0] = 1.0f - index / 8191.0f;
                }
                const std::vector<float> out = RenderBus(*engine_, 20000);
                float peak = 0.0f;
                for (float v : out) {
                    ASSERT_TRUE(std::isfinite(v));
                    ASSERT_LE(std::fabs(v), 1.0f);
                    peak = std::fmax(peak, std::fabs(v));
                }
                for (float y : {r.filterY1[0], r.filterY2[0], r.filterY3[0], r.filterY4[0], r.filterComp[0]}) {
                    ASSERT_TRUE(std::isfinite(y)) << index << " " << resonance;
                    EXPECT_LT(std::fabs(y), 1.0e6f) << index << " " << resonance;
                }
                if (index == 8191) {
                    EXPECT_GT(peak, 0.01f) << "open filter passes the wave, key " << key;
                }
            }
        }
    }
}

// Resonance off and cutoff 1: the pole coefficient is 0 and y4 follows the input.
TEST_F(CVoiceRenderTest, OpenFilterFollowsTheInput)
{
    Play(0, triangle_, 69);
    VoiceRenderLanes& r = R(0);
    r.inputGain[0] = 1.0f;
    const std::int16_t* data = engine_->WaveRom().Samples();
    r.oscIncrement[0][0] = 1.0f;
    for (int n = 0; n < 64; ++n) {
        const std::int32_t pos = r.oscPosition[0][0];
        CVoiceRender::RenderVoices(*engine_);
        ASSERT_EQ(r.filterY4[0], static_cast<float>(data[pos]));
    }
}

struct RampCase {
    float value, step, target;
    float ampExpected;     // a zero step counts as rising for the envelope ramps
    float poleExpected;    // and as falling for the coefficient ramps
};

// One sample advances every ramp by its step and stops it at its target.
TEST_F(CVoiceRenderTest, RampsStopAtTheirTargets)
{
    const RampCase cases[] = {
        {0.5f, 0.25f, 0.6f, 0.6f, 0.6f},   {0.5f, 0.05f, 0.6f, 0.55f, 0.55f}, {0.5f, -0.25f, 0.4f, 0.4f, 0.4f},
        {0.5f, -0.05f, 0.4f, 0.45f, 0.45f}, {0.5f, 0.0f, 0.4f, 0.4f, 0.5f},    {0.5f, 0.0f, 0.6f, 0.5f, 0.6f},
    };
    for (const RampCase& k : cases) {
        PrepareLane(*engine_, 0, 60);
        VoiceRenderLanes& r = R(0);
        r.ampValue[0] = r.env1Value[0] = r.poleValue[0] = r.compValue[0] = k.value;
        r.ampStep[0] = r.env1Step[0] = r.poleStep[0] = r.compStep[0] = k.step;
        r.ampTarget[0] = r.env1Target[0] = r.poleTarget[0] = r.compTarget[0] = k.target;
        r.oscLevelValue[0][0] = r.oscLevelValue[1][0] = k.value;
        r.oscLevelStep[0][0] = r.oscLevelStep[1][0] = k.step;
        r.oscLevelTarget[0][0] = r.oscLevelTarget[1][0] = k.target;
        CVoiceRender::RenderVoices(*engine_);
        EXPECT_FLOAT_EQ(r.ampValue[0], k.ampExpected);
        EXPECT_FLOAT_EQ(r.env1Value[0], k.ampExpected);
        EXPECT_FLOAT_EQ(r.poleValue[0], k.poleExpected);
        EXPECT_FLOAT_EQ(r.compValue[0], k.poleExpected);
        EXPECT_FLOAT_EQ(r.oscLevelValue[0][0], k.poleExpected);
        EXPECT_FLOAT_EQ(r.oscLevelValue[1][0], k.poleExpected);
    }
}

struct BusCase {
    int lanes;
    float panA, panB;
    int busC, busD;
    float level;             // held filter output of every lane
    float expected[4];
};

class CVoiceRenderBusTest : public CVoiceRenderTest, public ::testing::WithParamInterface<BusCase> {};

// Lanes whose held filter state outputs a constant: the buses sum them with
// the pan gains and the bus flags, scale by 2^-18 and limit to -1..1.
TEST_P(CVoiceRenderBusTest, BusesSumScaleAndLimit)
{
    const BusCase k = GetParam();
    for (int lane = 0; lane < k.lanes; ++lane) {
        PrepareLane(*engine_, lane, 60);
        VoiceRenderLanes& r = R(lane);
        const int j = CVoiceEngine::ElementOf(lane);
        r.poleValue[j] = r.poleTarget[j] = 1.0f;    // the filter holds its state
        r.filterY1[j] = r.filterY2[j] = r.filterY3[j] = r.filterY4[j] = k.level;
        r.exciterPrev[j] = k.level;
        r.panA[j] = k.panA;
        r.panB[j] = k.panB;
        r.busC[j] = k.busC;
        r.busD[j] = k.busD;
    }
    // An inactive lane with the same state adds nothing.
    const int idle = k.lanes;
    PrepareLane(*engine_, idle, 60);
    R(idle).filterY4[CVoiceEngine::ElementOf(idle)] = 30000.0f;
    R(idle).exciterPrev[CVoiceEngine::ElementOf(idle)] = 30000.0f;
    engine_->BlockOf(idle).activeMask &= ~(1u << CVoiceEngine::ElementOf(idle));

    CVoiceRender::RenderVoices(*engine_);
    for (int bus = 0; bus < 4; ++bus)
        EXPECT_FLOAT_EQ(engine_->busSum[bus], k.expected[bus]) << "bus " << bus;
}

constexpr float kFull = 32767.0f * 3.8146973e-6f;

INSTANTIATE_TEST_SUITE_P(
    Routing, CVoiceRenderBusTest,
    ::testing::Values(BusCase{4, 1.0f, 0.0f, 0, 0, 32767.0f, {4 * kFull, 0.0f, 0.0f, 0.0f}},
                      BusCase{1, 181.0f / 255, 181.0f / 255, 0, 0, 32767.0f, {kFull * 181 / 255, kFull * 181 / 255, 0, 0}},
                      BusCase{2, 0.0f, 0.0f, 1, 0, 32767.0f, {0.0f, 0.0f, 2 * kFull, 0.0f}},
                      BusCase{3, 0.0f, 0.0f, 0, 1, -32767.0f, {0.0f, 0.0f, 0.0f, -3 * kFull}},
                      BusCase{1, 0.5f, 1.0f, 1, 1, 1000.0f, {500 * 3.8146973e-6f, 1000 * 3.8146973e-6f,
                                                               1000 * 3.8146973e-6f, 1000 * 3.8146973e-6f}},
                      BusCase{16, 1.0f, 1.0f, 1, 1, 32767.0f, {1.0f, 1.0f, 1.0f, 1.0f}},
                      BusCase{16, 1.0f, 1.0f, 1, 1, -32767.0f, {-1.0f, -1.0f, -1.0f, -1.0f}}));

// Without the wave-data file nothing is bound and nothing is read.
TEST(CVoiceRenderNoData, LanesStaySilentWithoutWaveData)
{
    WaveRomTestFolder folder;
    folder.RemoveFile();
    auto engine = std::make_unique<CVoiceEngine>();
    ASSERT_FALSE(engine->HasWaveRom());
    PrepareLane(*engine, 0, 60);
    CVoiceRender::SelectOscillatorWave(*engine, 0, 0, 34, 60, 0, 0);
    HoldLevel(*engine, 0, 0, 1.0f);
    VoiceRenderLanes& r = engine->BlockOf(0).render;
    EXPECT_TRUE(CVoiceRender::IsParked(r, 0, 0));
    // Even a position that would be valid with data reads nothing.
    PrepareLane(*engine, 1, 60);
    VoiceRenderLanes& r1 = engine->BlockOf(1).render;
    r1.oscPosition[0][1] = 1000;
    r1.oscEnd[0][1] = 2000;
    r1.oscLoopStart[0][1] = 1000;
    r1.oscLoop[0][1] = 1;
    r1.oscIncrement[0][1] = 1.0f;
    HoldLevel(*engine, 1, 0, 1.0f);
    for (float v : RenderBus(*engine, 2000))
        ASSERT_EQ(v, 0.0f);
}

}  // namespace
