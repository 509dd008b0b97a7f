// Wave-sequence playback on the tempo clock: step durations and crossfades in
// ticks, the hold step, loops with repeats and forward-backward, the start
// step chosen by each note source, scanning by each continuous source, and
// sequences with broken links or zero-length loops that must stay bounded.
#include "CVoiceEngine.h"
#include "CVoiceRender.h"
#include "CVpDerivedFields.h"
#include "CWaveSeqPlayer.h"
#include "VoiceBlock.h"
#include "VoiceLaneTestSupport.h"
#include "VpRecordLayout.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using voicetest::FindRomWave;
using voicetest::PrepareLane;
using vplayout::PutBE16;

struct StepSpec {
    int duration = 10;
    int crossfade = 0;
    int level = 99;
    int coarse = 0;
    int fine = 0;
};

struct SeqSpec {
    std::vector<StepSpec> steps;
    int loopStart = 0;
    int loopEnd = 0;
    int repeats = 0;
    bool forwardBackward = false;
    int startStep = 0;
    int selector = 0;
    int modAmount = 0;
};

// A sequence as the instrument holds it: steps in slots 1, 2, 3 ... with the
// derived fields computed.
struct Sequence {
    unsigned char header[vplayout::kWaveSeqHeaderSize] = {};
    unsigned char pool[vplayout::kWaveSeqPoolSize] = {};

    unsigned char* Slot(int link) { return pool + link * vplayout::kWaveSeqStepSize; }
};

std::unique_ptr<Sequence> Build(const SeqSpec& s, int wave)
{
    auto q = std::make_unique<Sequence>();
    const int n = static_cast<int>(s.steps.size());
    for (int i = 0; i < n; ++i) {
        unsigned char* p = q->Slot(i + 1);
        PutBE16(p + vplayout::kStepNext, i + 1 < n ? i + 2 : 0);
        PutBE16(p + vplayout::kStepPrevious, i > 0 ? i : 0);
        PutBE16(p + vplayout::kStepWave, static_cast<std::uint32_t>(wave));
        p[vplayout::kStepCoarse] = static_cast<unsigned char>(s.steps[i].coarse);
        p[vplayout::kStepFine] = static_cast<unsigned char>(s.steps[i].fine);
        PutBE16(p + vplayout::kStepCrossfade, static_cast<std::uint32_t>(s.steps[i].crossfade));
        PutBE16(p + vplayout::kStepDuration, static_cast<std::uint32_t>(s.steps[i].duration));
        p[vplayout::kStepLevel] = static_cast<unsigned char>(s.steps[i].level);
    }
    PutBE16(q->header + vplayout::kSeqFirstStep, n > 0 ? 1 : 0);
    q->header[vplayout::kSeqLoopStart] = static_cast<unsigned char>(s.loopStart);
    q->header[vplayout::kSeqLoopEnd] = static_cast<unsigned char>(s.loopEnd);
    q->header[vplayout::kSeqLoopMode] = static_cast<unsigned char>((s.repeats & 0x7F) | (s.forwardBackward ? 0x80 : 0));
    q->header[vplayout::kSeqStartStep] = static_cast<unsigned char>(s.startStep);
    q->header[vplayout::kSeqModSource] = static_cast<unsigned char>(s.selector);
    q->header[vplayout::kSeqModAmount] = static_cast<unsigned char>(s.modAmount);
    CVpDerivedFields::UpdateWaveSeqAll(q->header, q->pool);
    return q;
}

std::vector<StepSpec> Steps(std::initializer_list<int> durations, int crossfade = 0)
{
    std::vector<StepSpec> v;
    for (int d : durations) {
        StepSpec s;
        s.duration = d;
        s.crossfade = crossfade;
        v.push_back(s);
    }
    return v;
}

class CWaveSeqPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_.InstallGenerated();
        engine_ = std::make_unique<CVoiceEngine>();
        ASSERT_TRUE(engine_->HasWaveRom());
        wave_ = FindRomWave("Triangle");
        ASSERT_GE(wave_, 32);
        engine_->tickRate = 1.0f / 750.0f;
    }

    VoiceRenderLanes& R() { return engine_->BlockOf(0).render; }
    VoiceControlLanes& C() { return engine_->BlockOf(0).control; }

    void Start(Sequence& q, int key = 60)
    {
        PrepareLane(*engine_, 0, key);
        CWaveSeqPlayer::StartWaveSeq(*engine_, 0, q.header, q.pool);
    }

    int Current() { return R().seqCurrent[0]; }
    // The step the oscillator holding the current step shows.
    int Shown() { return R().seqOscStep[R().seqHolder[0]][0]; }

    // Ticks until the current step changes; -1 when it does not within `limit`.
    int TicksToChange(int limit = 5000)
    {
        const int before = Current();
        const int holder = R().seqHolder[0];
        for (int t = 1; t <= limit; ++t) {
            CWaveSeqPlayer::ClockTick(*engine_);
            if (Current() != before || R().seqHolder[0] != holder)
                return t;
        }
        return -1;
    }

    // The current step after each of `ticks` ticks.
    std::vector<int> Trace(int ticks)
    {
        std::vector<int> v;
        for (int t = 0; t < ticks; ++t) {
            CWaveSeqPlayer::ClockTick(*engine_);
            v.push_back(Current());
        }
        return v;
    }

    WaveRomTestFolder folder_;
    std::unique_ptr<CVoiceEngine> engine_;
    int wave_ = 0;
};

// Durations count ticks from step to step; the end of the last step ends the
// sequence and silences it.
TEST_F(CWaveSeqPlayerTest, StepsLastTheirDurationInTicks)
{
    SeqSpec s;
    s.steps = Steps({10, 20, 30});
    auto q = Build(s, wave_);
    Start(*q);
    EXPECT_EQ(R().crossfadeMode[0], 1);
    EXPECT_EQ(Current(), 1);
    EXPECT_EQ(TicksToChange(), 10);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Shown(), 2);
    EXPECT_EQ(TicksToChange(), 20);
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(TicksToChange(), 30);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(R().seqState[0], -1);
    // The oscillator that took "no step" fades out; the lane keeps running.
    EXPECT_EQ(R().oscLevelTarget[R().seqHolder[0]][0], 0.0f);
    EXPECT_TRUE(engine_->LaneActive(0));
}

struct CrossfadeCase {
    int crossfade;
    int firstSwitch;                    // tick of the first change of step
    std::vector<float> weights;         // oscillator-1 weight targets on the ticks after it
};

class CWaveSeqCrossfadeTest : public CWaveSeqPlayerTest, public ::testing::WithParamInterface<CrossfadeCase> {};

// The crossfade is centred on the step boundary, rounded down to an even
// length, and moves the weight by equal steps per tick.
TEST_P(CWaveSeqCrossfadeTest, CrossfadeRunsItsTicks)
{
    const CrossfadeCase k = GetParam();
    SeqSpec s;
    s.steps = Steps({10, 10, 10});
    s.steps[0].crossfade = k.crossfade;
    auto q = Build(s, wave_);
    Start(*q);
    EXPECT_EQ(TicksToChange(), k.firstSwitch);
    EXPECT_EQ(R().seqHolder[0], 1);
    if (k.weights.empty()) {
        // No crossfade: the weight jumps onto oscillator 2 at once.
        EXPECT_EQ(R().crossfadeValue[0], 0.0f);
        EXPECT_EQ(R().seqState[0], 0);
    }
    for (float w : k.weights) {
        CWaveSeqPlayer::ClockTick(*engine_);
        EXPECT_FLOAT_EQ(R().crossfadeTarget[0], w);
        EXPECT_FLOAT_EQ(R().crossfadeStep[0], (R().crossfadeTarget[0] - R().crossfadeValue[0]) * engine_->tickRate * 2.0f);
    }
    EXPECT_EQ(R().seqState[0], 0);
    // The second step lasts 10 ticks from the middle of the crossfade.
    const int rest = TicksToChange();
    EXPECT_EQ(k.firstSwitch + static_cast<int>(k.weights.size()) + rest, 20);
}

INSTANTIATE_TEST_SUITE_P(Lengths, CWaveSeqCrossfadeTest,
                         ::testing::Values(CrossfadeCase{4, 8, {0.75f, 0.5f, 0.25f, 0.0f}},
                                           CrossfadeCase{3, 9, {0.5f, 0.0f}},
                                           CrossfadeCase{1, 10, {}},
                                           CrossfadeCase{0, 10, {}}));

// The crossfade weight reaches the samples: over a crossfade between a loud
// and a silent step the lane's level falls smoothly to the second step's.
TEST_F(CWaveSeqPlayerTest, CrossfadeMovesTheSoundBetweenOscillators)
{
    SeqSpec s;
    s.steps = Steps({4, 4});
    s.steps[0].crossfade = 4;
    s.steps[1].level = 0;
    auto q = Build(s, wave_);
    Start(*q);
    R().oscLevelValue[0][0] = R().oscLevelTarget[0][0];
    auto peak = [&](int samples) {
        float p = 0.0f;
        for (int i = 0; i < samples; ++i) {
            CVoiceRender::RenderVoices(*engine_);
            p = std::fmax(p, std::fabs(engine_->busSum[0]));
        }
        return p;
    };
    std::vector<float> peaks;
    for (int t = 0; t < 8; ++t) {
        CWaveSeqPlayer::ClockTick(*engine_);
        peaks.push_back(peak(750));
    }
    EXPECT_GT(peaks[0], 0.05f);
    EXPECT_LT(peaks[7], peaks[0] * 0.01f);
    for (std::size_t i = 2; i < peaks.size(); ++i)
        EXPECT_LE(peaks[i], peaks[i - 1] * 1.02f) << i;
}

// Duration 500 holds the step while the key is held, then moves on.
TEST_F(CWaveSeqPlayerTest, HoldStepWaitsForNoteOff)
{
    SeqSpec s;
    s.steps = Steps({10, 500, 10});
    auto q = Build(s, wave_);
    Start(*q);
    EXPECT_EQ(TicksToChange(), 10);
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(TicksToChange(2000), -1);
    C().gate[0] = 0;
    EXPECT_EQ(TicksToChange(), 2);
    EXPECT_EQ(Current(), 3);
}

TEST_F(CWaveSeqPlayerTest, HoldStepAtTheStartMovesOnAtTheFirstTickAfterNoteOff)
{
    SeqSpec s;
    s.steps = Steps({500, 10});
    auto q = Build(s, wave_);
    Start(*q);
    EXPECT_EQ(TicksToChange(1000), -1);
    C().gate[0] = 0;
    EXPECT_EQ(TicksToChange(), 1);
    EXPECT_EQ(Current(), 2);
}

struct LoopCase {
    const char* name;
    int loopStart, loopEnd, repeats;
    bool forwardBackward;
    std::vector<int> trace;   // current step after each tick
};

class CWaveSeqLoopTest : public CWaveSeqPlayerTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(CWaveSeqLoopTest, LoopsPlayTheirSteps)
{
    const LoopCase k = GetParam();
    SeqSpec s;
    s.steps = Steps({1, 1, 1, 1});
    s.loopStart = k.loopStart;
    s.loopEnd = k.loopEnd;
    s.repeats = k.repeats;
    s.forwardBackward = k.forwardBackward;
    auto q = Build(s, wave_);
    Start(*q);
    EXPECT_EQ(Trace(static_cast<int>(k.trace.size())), k.trace) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CWaveSeqLoopTest,
    ::testing::Values(LoopCase{"no repeats", 1, 2, 0, false, {2, 3, 4, 0, 0}},
                      LoopCase{"two repeats play the loop three times", 1, 2, 2, false, {2, 3, 2, 3, 2, 3, 4, 0}},
                      LoopCase{"forward-backward", 1, 2, 2, true, {2, 3, 3, 2, 2, 3, 3, 2, 2, 3, 4, 0}},
                      LoopCase{"forward-backward on one step jumps", 1, 1, 2, true, {2, 2, 2, 3, 4, 0}},
                      LoopCase{"whole sequence", 0, 3, 1, false, {2, 3, 4, 1, 2, 3, 4, 0}}),
    [](const ::testing::TestParamInfo<LoopCase>& i) { return "case" + std::to_string(i.index); });

TEST_F(CWaveSeqPlayerTest, EndlessRepeatsLoopForever)
{
    SeqSpec s;
    s.steps = Steps({1, 1, 1, 1});
    s.loopStart = 1;
    s.loopEnd = 2;
    s.repeats = 127;
    for (bool fb : {false, true}) {
        s.forwardBackward = fb;
        auto q = Build(s, wave_);
        Start(*q);
        for (int step : Trace(5000)) {
            ASSERT_TRUE(step == 2 || step == 3) << step;
        }
    }
}

struct StartCase {
    int selector;
    int value;        // the selected source's value at note on
    int direction;    // header byte 9
    int startStep;    // position the walk starts from
    int expected;     // step link chosen
};

class CWaveSeqStartTest : public CWaveSeqPlayerTest, public ::testing::WithParamInterface<StartCase> {};

// Selectors 0..3 (key, centered key, velocity, curved velocity) choose the
// start step: walk on while the next step's threshold lies below |value|.
TEST_P(CWaveSeqStartTest, NoteSourceChoosesTheStartStep)
{
    const StartCase k = GetParam();
    SeqSpec s;
    s.steps = Steps({10, 10, 10});
    s.selector = k.selector;
    s.modAmount = k.direction;
    s.startStep = k.startStep;
    auto q = Build(s, wave_);
    const int thresholds[3] = {0, 40, 80};
    for (int i = 0; i < 3; ++i)
        q->Slot(i + 1)[vplayout::kStepThreshold] = static_cast<unsigned char>(thresholds[i]);
    PrepareLane(*engine_, 0, 60);
    C().source[k.selector][0] = k.value;
    CWaveSeqPlayer::StartWaveSeq(*engine_, 0, q->header, q->pool);
    EXPECT_EQ(Current(), k.expected);
    EXPECT_EQ(R().seqOscStep[0][0], k.expected);
    EXPECT_EQ(R().seqHolder[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CWaveSeqStartTest,
    ::testing::Values(StartCase{2, 100, 0, 0, 3}, StartCase{2, 30, 0, 0, 1}, StartCase{2, 40, 0, 0, 1},
                      StartCase{2, 41, 0, 0, 2}, StartCase{0, 60, 1, 0, 2}, StartCase{0, 127, 5, 0, 3},
                      StartCase{3, 127, 0, 0, 3}, StartCase{3, 10, 0, 0, 1},
                      // Centered key: a negative value walks forward with a negative direction...
                      StartCase{1, -100, -1, 0, 3},
                      // ... and backward with a positive one.
                      StartCase{1, -100, 1, 2, 1}, StartCase{1, 100, -1, 2, 1}, StartCase{1, 30, -1, 2, 3},
                      StartCase{2, 0, 0, 1, 2}));

// Selectors 4..12 scan: every tick the sequence is positioned at the time the
// source selects, and the oscillators fade to the steps found.
TEST_F(CWaveSeqPlayerTest, EachContinuousSourceScansTheSequence)
{
    for (int selector = 4; selector <= 12; ++selector) {
        SeqSpec s;
        s.steps = Steps({10, 10, 10, 10});
        s.selector = selector;
        s.modAmount = 127;
        auto q = Build(s, wave_);
        ASSERT_EQ(vplayout::GetBE16(q->header + vplayout::kSeqTotalTime), 40);
        PrepareLane(*engine_, 0, 60);
        C().source[selector][0] = 0;
        CWaveSeqPlayer::StartWaveSeq(*engine_, 0, q->header, q->pool);
        EXPECT_EQ(Current(), 1) << selector;
        EXPECT_EQ(Shown(), 1);
        EXPECT_EQ(R().seqOscLoaded[R().seqHolder[0]][0], 1);
        struct Point {
            int value, step;
        };
        for (const Point p : {Point{32, 2}, Point{64, 3}, Point{127, 4}, Point{0, 1}, Point{-50, 1}}) {
            C().source[selector][0] = p.value;
            CWaveSeqPlayer::ClockTick(*engine_);
            EXPECT_EQ(Current(), p.step) << "selector " << selector << " value " << p.value;
            EXPECT_EQ(Shown(), p.step);
            // The holder loads the new step at the next tick and fades back in.
            CWaveSeqPlayer::ClockTick(*engine_);
            const int h = R().seqHolder[0];
            EXPECT_EQ(R().seqOscLoaded[h][0], p.step);
            EXPECT_EQ(R().oscGainTarget[h][0], 1.0f);
        }
    }
}

// Scanning inside a crossfade weighs both steps by the position in it.
TEST_F(CWaveSeqPlayerTest, ScanningIntoACrossfadeWeighsBothSteps)
{
    SeqSpec s;
    s.steps = Steps({10, 10, 10}, 4);
    s.selector = 9;   // wheel
    s.modAmount = 127;
    auto q = Build(s, wave_);
    const int total = vplayout::GetBE16(q->header + vplayout::kSeqTotalTime);
    PrepareLane(*engine_, 0, 60);
    // The first step's plateau is 8 ticks, then a 4-tick crossfade into step 2.
    struct Point {
        int time;
        float weight1;
    };
    for (const Point p : {Point{9, 0.75f}, Point{10, 0.5f}, Point{11, 0.25f}}) {
        // Source value v gives time (v x total >> 7) with the derived amount.
        int value = 0;
        while (value < 127 && ((value * vplayout::GetBE16Signed(q->header + vplayout::kSeqStartTimeMod)) >> 7) < p.time)
            ++value;
        ASSERT_EQ((value * total) >> 7, p.time);
        C().source[kSourceWheel][0] = value;
        CWaveSeqPlayer::StartWaveSeq(*engine_, 0, q->header, q->pool);
        EXPECT_EQ(R().seqState[0], 1);
        EXPECT_EQ(R().seqOscStep[0][0], 1);
        EXPECT_EQ(R().seqOscStep[1][0], 2);
        EXPECT_FLOAT_EQ(R().crossfadeValue[0], p.weight1) << p.time;
    }
}

// Broken records: links outside the pool end the sequence; cycles and loops of
// zero-length steps advance a bounded number of steps per tick.
TEST_F(CWaveSeqPlayerTest, LinkOutsideThePoolEndsTheSequence)
{
    for (std::uint32_t bad : {256u, 300u, 0x8001u, 0xFFFDu}) {
        SeqSpec s;
        s.steps = Steps({5, 5, 5});
        auto q = Build(s, wave_);
        PutBE16(q->Slot(2) + vplayout::kStepNext, bad);
        Start(*q);
        EXPECT_EQ(TicksToChange(), 5);
        EXPECT_EQ(Current(), 2);
        EXPECT_EQ(TicksToChange(), 5);
        EXPECT_EQ(Current(), 0) << bad;
        EXPECT_EQ(R().seqState[0], -1);
        EXPECT_EQ(TicksToChange(100), -1);
    }
}

TEST_F(CWaveSeqPlayerTest, LoopMarkOutsideThePoolEndsTheSequence)
{
    SeqSpec s;
    s.steps = Steps({3, 3, 3});
    s.loopStart = 0;
    s.loopEnd = 1;
    s.repeats = 127;
    auto q = Build(s, wave_);
    PutBE16(q->Slot(2) + vplayout::kStepLoopMarker, 999);
    Start(*q);
    EXPECT_EQ(TicksToChange(), 3);
    EXPECT_EQ(TicksToChange(), 3);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(R().seqState[0], -1);
}

TEST_F(CWaveSeqPlayerTest, StartLinkOutsideThePoolEndsTheSequence)
{
    SeqSpec s;
    s.steps = Steps({3, 3});
    auto q = Build(s, wave_);
    PutBE16(q->header + vplayout::kSeqStartIndex, 4000);
    Start(*q);
    EXPECT_EQ(Current(), 0);
    EXPECT_EQ(R().seqState[0], -1);
    for (int t = 0; t < 10; ++t)
        CWaveSeqPlayer::ClockTick(*engine_);
    EXPECT_EQ(Current(), 0);
}

struct BoundedCase {
    const char* name;
    int selector;
    bool cycle;        // next links form a cycle instead of a loop
};

class CWaveSeqBoundedTest : public CWaveSeqPlayerTest, public ::testing::WithParamInterface<BoundedCase> {};

// Every step lasts 0 ticks and the sequence loops endlessly (or its links
// form a cycle): each tick ends, and the lane plays on.
TEST_P(CWaveSeqBoundedTest, ZeroLengthLoopDoesNotHang)
{
    const BoundedCase k = GetParam();
    SeqSpec s;
    s.steps = Steps({0, 0, 0});
    s.loopStart = 0;
    s.loopEnd = 2;
    s.repeats = 127;
    s.selector = k.selector;
    auto q = Build(s, wave_);
    if (k.cycle) {
        PutBE16(q->Slot(3) + vplayout::kStepNext, 1);
        for (int link = 1; link <= 3; ++link)
            PutBE16(q->Slot(link) + vplayout::kStepLoopMarker, 0xFFFF);
        PutBE16(q->header + vplayout::kSeqTotalTime, 0x7FFF);
    }
    Start(*q);
    for (int t = 0; t < 200; ++t) {
        CWaveSeqPlayer::ClockTick(*engine_);
        ASSERT_GE(Current(), 0) << k.name;
        ASSERT_LE(Current(), 3) << k.name;
    }
    EXPECT_TRUE(engine_->LaneActive(0));
    // The samples stay finite.
    for (int i = 0; i < 1000; ++i) {
        CVoiceRender::RenderVoices(*engine_);
        ASSERT_TRUE(std::isfinite(engine_->busSum[0]));
    }
}

INSTANTIATE_TEST_SUITE_P(Records, CWaveSeqBoundedTest,
                         ::testing::Values(BoundedCase{"loop, playing", 0, false}, BoundedCase{"cycle, playing", 0, true},
                                           BoundedCase{"loop, scanning", 9, false},
                                           BoundedCase{"cycle, scanning", 9, true}));

// A pool of arbitrary bytes never leads outside the pool or into a hang.
TEST_F(CWaveSeqPlayerTest, ArbitraryBytesStayBounded)
{
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<unsigned char>(seed >> 24);
    };
    for (int round = 0; round < 200; ++round) {
        Sequence q;
        for (unsigned char& b : q.header)
            b = next();
        for (unsigned char& b : q.pool)
            b = next();
        // Keep the links mostly inside the pool so the walks go somewhere.
        for (int link = 0; link < 256; ++link)
            for (int f : {vplayout::kStepNext, vplayout::kStepPrevious, vplayout::kStepLoopMarker})
                if (next() < 200)
                    q.Slot(link)[f] = 0;
        q.header[0] = 0;
        q.header[2] = 0;
        Start(q, next() & 0x7F);
        for (int t = 0; t < 50; ++t) {
            CWaveSeqPlayer::ClockTick(*engine_);
            ASSERT_GE(Current(), 0);
            ASSERT_LT(Current(), 256);
        }
        for (int i = 0; i < 64; ++i) {
            CVoiceRender::RenderVoices(*engine_);
            ASSERT_TRUE(std::isfinite(engine_->busSum[0]));
        }
    }
}

// An empty sequence runs in plain mode, silent, and nothing ticks.
TEST_F(CWaveSeqPlayerTest, EmptySequencePlaysNoSteps)
{
    Sequence q;
    PrepareLane(*engine_, 0, 60);
    voicetest::HoldLevel(*engine_, 0, 0, 1.0f);   // a level left over from set-up
    CWaveSeqPlayer::StartWaveSeq(*engine_, 0, q.header, q.pool);
    EXPECT_EQ(R().crossfadeMode[0], 0);
    EXPECT_EQ(R().oscStepLevel[0][0], 0.0f);
    EXPECT_EQ(R().oscStepLevel[1][0], 0.0f);
    for (float v : voicetest::RenderBus(*engine_, 2000))
        ASSERT_EQ(v, 0.0f);
    CWaveSeqPlayer::StartWaveSeq(*engine_, 0, nullptr, nullptr);
    EXPECT_EQ(R().crossfadeMode[0], 0);
    for (int t = 0; t < 10; ++t)
        CWaveSeqPlayer::ClockTick(*engine_);
    EXPECT_EQ(Current(), 0);
}

// A step's coarse tune, fine tune and level reach its oscillator: the lane
// sounds each step's pitch and level.
TEST_F(CWaveSeqPlayerTest, StepTuningAndLevelReachTheOscillator)
{
    SeqSpec s;
    s.steps = Steps({10, 10, 10});
    s.steps[1].coarse = 12;
    s.steps[1].level = 50;
    s.steps[2].coarse = -12;
    s.steps[2].fine = 99;       // 128/128 of a semitone
    auto q = Build(s, wave_);
    Start(*q, 57);
    struct Expect {
        double hz;
        float level;
    };
    const Expect expected[3] = {{220.0, 1.0f}, {440.0, 50.0f / 99.0f}, {110.0 * std::exp2(1.0 / 12.0), 1.0f}};
    for (int step = 0; step < 3; ++step) {
        if (step > 0) {
            ASSERT_EQ(TicksToChange(), 10);
        }
        const int h = R().seqHolder[0];
        EXPECT_FLOAT_EQ(R().oscStepLevel[h][0], expected[step].level);
        const std::vector<float> out = voicetest::RenderBus(*engine_, 31250);
        EXPECT_NEAR(voicetest::Cents(voicetest::MeasureFrequency(out), expected[step].hz), 0.0, 1.0) << "step " << step;
    }
}

}  // namespace
