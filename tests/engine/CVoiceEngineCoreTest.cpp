// The engine core driven directly: the MIDI ring (classification, filters,
// timing to the sample, a full ring), controller handling, the tempo clock,
// polyphony changes and the construction tables.
#include "VoiceEngineTestRig.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace {

using Kinds = std::vector<int>;

// ---- Classification of every message kind ----------------------------------------

struct ClassifyCase {
    const char* name;
    int status, d1, d2;
    bool internal;
    Kinds kinds;
};

class RingClassification : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(RingClassification, QueuesTheExpectedKinds)
{
    VoiceEngineRig rig;
    const ClassifyCase& c = GetParam();
    rig.engine->PushMidiEvent(c.status, c.d1, c.d2, 0, c.internal);
    EXPECT_EQ(rig.QueuedKinds(), c.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, RingClassification,
    ::testing::Values(
        ClassifyCase{"NoteOn", 0x90, 60, 100, false, {kMidiNote}},
        ClassifyCase{"NoteOnOtherChannel", 0x9F, 60, 100, false, {kMidiNote}},
        ClassifyCase{"NoteOff", 0x85, 60, 64, false, {kMidiNote}},
        ClassifyCase{"PolyPressure", 0xA0, 60, 30, false, {kMidiPolyPressure}},
        ClassifyCase{"WheelAlsoMidi1", 0xB0, 1, 50, false, {kMidiWheel, kMidiAssign1}},
        ClassifyCase{"FootPedal", 0xB0, 4, 50, false, {kMidiFootPedal}},
        ClassifyCase{"DataEntryWithoutNumber", 0xB0, 6, 5, false, {}},
        ClassifyCase{"Volume", 0xB0, 7, 90, false, {kMidiVolume}},
        ClassifyCase{"Pan", 0xB0, 10, 20, false, {kMidiPan}},
        ClassifyCase{"Footswitch", 0xB0, 12, 127, false, {kMidiFootswitch}},
        ClassifyCase{"BankSelect", 0xB0, 32, 3, false, {kMidiBankSelect}},
        ClassifyCase{"Sustain", 0xB0, 64, 127, false, {kMidiSustain}},
        ClassifyCase{"ResetControllers", 0xB0, 120, 0, false, {kMidiResetControllers}},
        ClassifyCase{"AllSoundOff", 0xB0, 121, 0, false, {kMidiFullReset}},
        ClassifyCase{"AllNotesOff123", 0xB0, 123, 0, false, {kMidiAllNotesOff}},
        ClassifyCase{"AllNotesOff127", 0xB0, 127, 0, false, {kMidiAllNotesOff}},
        ClassifyCase{"Midi2", 0xB0, 2, 10, false, {kMidiAssign2}},
        ClassifyCase{"JoystickX", 0xB0, 16, 10, false, {kMidiJoystickX}},
        ClassifyCase{"JoystickY", 0xB0, 17, 10, false, {kMidiJoystickY}},
        ClassifyCase{"UnassignedController", 0xB0, 70, 10, false, {}},
        ClassifyCase{"NrpnNumberQueuesNothing", 0xB0, 99, 2, false, {}},
        ClassifyCase{"ProgramChange", 0xC3, 7, 0, false, {kMidiProgramChange}},
        ClassifyCase{"ChannelPressure", 0xD0, 40, 0, false, {kMidiChannelPressure}},
        ClassifyCase{"PitchBend", 0xE0, 0, 64, false, {kMidiPitchBend}},
        ClassifyCase{"TimingClock", 0xF8, 0, 0, false, {kMidiTimingClock}},
        ClassifyCase{"OtherSystemDropped", 0xFA, 0, 0, false, {}},
        ClassifyCase{"SysExDropped", 0xF0, 0, 0, false, {}},
        ClassifyCase{"DataByteDropped", 0x40, 0, 0, false, {}},
        ClassifyCase{"NegativeStatusDropped", -80, 1, 1, false, {}},
        ClassifyCase{"WideStatusDropped", 0x1B0, 1, 1, false, {}},
        ClassifyCase{"DataBytesMasked", 0x90, 0x80 + 60, 0x80 + 1, false, {kMidiNote}}),
    [](const auto& info) { return std::string(info.param.name); });

// Receive filters: control change, program change, aftertouch (flag 1 = off).
struct FilterCase {
    const char* name;
    int filter;
    int status, d1, d2;
    bool internal;
    Kinds kinds;
};

class RingFilters : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RingFilters, DropWhatTheyFilter)
{
    VoiceEngineRig rig;
    const FilterCase& c = GetParam();
    rig.engine->live.midiFilters[c.filter] = 1;
    rig.engine->PushMidiEvent(c.status, c.d1, c.d2, 0, c.internal);
    EXPECT_EQ(rig.QueuedKinds(), c.kinds);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, RingFilters,
    ::testing::Values(
        FilterCase{"WheelFromHost", 0, 0xB0, 1, 50, false, {}},
        FilterCase{"WheelInternal", 0, 0xB0, 1, 50, true, {kMidiWheel}},
        FilterCase{"JoystickXInternal", 0, 0xB0, 16, 50, true, {kMidiJoystickX}},
        FilterCase{"JoystickYFromHost", 0, 0xB0, 17, 50, false, {}},
        FilterCase{"Volume", 0, 0xB0, 7, 50, false, {}},
        FilterCase{"Sustain", 0, 0xB0, 64, 127, false, {}},
        FilterCase{"ResetPassesControlFilter", 0, 0xB0, 120, 0, false, {kMidiResetControllers}},
        FilterCase{"NotesPassControlFilter", 0, 0x90, 60, 1, false, {kMidiNote}},
        FilterCase{"BankSelectByProgramFilter", 1, 0xB0, 32, 1, false, {}},
        FilterCase{"ProgramChange", 1, 0xC0, 1, 0, false, {}},
        FilterCase{"VolumePassesProgramFilter", 1, 0xB0, 7, 1, false, {kMidiVolume}},
        FilterCase{"PolyPressure", 2, 0xA0, 60, 1, false, {}},
        FilterCase{"ChannelPressure", 2, 0xD0, 60, 0, false, {}},
        FilterCase{"BendPassesAftertouchFilter", 2, 0xE0, 0, 64, false, {kMidiPitchBend}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VoiceEngineRing, WheelSendsSourcesAtQueueingWithTheMessageDelay)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xB0, 1, 127, 7, false);
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModWheel, 1.0f), std::vector<int>{7});
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModMidi1, 1.0f), std::vector<int>{7});
    EXPECT_EQ(rig.engine->modWheel, 0);  // applied only when due
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->modWheel, 127);
    EXPECT_EQ(rig.engine->midi1, 127);
    // WH+AT from the frame it applied at.
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModWheelAftertouch, 1.0f), std::vector<int>{7});
}

TEST(VoiceEngineRing, AFullRingDropsTheNewestAndKeepsTheQueued)
{
    VoiceEngineRig rig;
    for (int i = 0; i < CVoiceEngine::kRingSize + 76; ++i)
        rig.engine->PushMidiEvent(0xA0, i & 0x7F, (i >> 7) & 0x7F, 0, false);
    EXPECT_EQ(rig.engine->PendingMidiEvents(), CVoiceEngine::kRingSize);
    EXPECT_EQ(rig.engine->DroppedMidiEvents(), 76u);
    // The oldest is first in line, the 1,024th last.
    const auto& first = rig.engine->ring[rig.engine->ringRead & 1023].event;
    const auto& last = rig.engine->ring[(rig.engine->ringRead + 1023) & 1023].event;
    EXPECT_EQ(first.data[0], 0);
    EXPECT_EQ(last.data[0] + 128 * last.data[1], 1023);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->PendingMidiEvents(), 0);
    // Space again after draining.
    rig.engine->PushMidiEvent(0xA0, 5, 9, 0, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->polyPressure[5], 9);
}

TEST(VoiceEngineRing, ConcurrentProducersLoseNothingThatFits)
{
    VoiceEngineRig rig;
    auto produce = [&](int status) {
        for (int i = 0; i < 500; ++i)
            rig.engine->PushMidiEvent(status, i & 0x7F, 1, 0, false);
    };
    std::thread a(produce, 0xA0), b(produce, 0xA1);
    a.join();
    b.join();
    EXPECT_EQ(rig.engine->PendingMidiEvents(), 1000);
    EXPECT_EQ(rig.engine->DroppedMidiEvents(), 0u);
    for (int kind : rig.QueuedKinds())
        EXPECT_EQ(kind, kMidiPolyPressure);
}

// ---- Timing to the sample ---------------------------------------------------------

TEST(VoiceEngineTiming, NoteOnWithDelayAppliesAtThatEngineFrame)
{
    for (int delay : {0, 1, 5, 31, 32, 40, 95}) {
        VoiceEngineRig rig;
        rig.engine->PushMidiEvent(0x90, 60, 100, delay, false);
        for (int block = 0; block < 4; ++block) {
            const std::size_t before = rig.out.sources.size();
            rig.RenderBlock();
            for (std::size_t i = before; i < rig.out.sources.size(); ++i) {
                if (rig.out.sources[i].source == CVoiceEngine::kModKeyDown && rig.out.sources[i].value == 1.0f) {
                    EXPECT_EQ(block * 32 + rig.out.sources[i].offset, delay) << "delay " << delay;
                }
            }
        }
        EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModKeyDown, 1.0f).size(), 1u) << "delay " << delay;
        EXPECT_EQ(rig.HeldKeys(), std::vector<int>{60});
    }
}

// The lane starts on the 32nd frame counted from its allocation (the note's
// frame); the output stage hands the filter's value on one sample later.
TEST(VoiceEngineTiming, ALaneSoundsOnTheBuses32SamplesAfterItsNoteOn)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    for (int delay : {0, 7, 40}) {
        VoiceEngineRig rig;
        ASSERT_TRUE(rig.engine->HasWaveRom());
        rig.EnablePart(0, VoiceEngineRig::kSingle);
        unsigned char* wave = rig.patchRecords[0].data() + vplayout::WaveOffset(0);
        wave[vplayout::kWaveCutoff] = 99;   // open filter, no exciter: the output stage only delays
        // A wave whose first sample for key 60 is not zero, so its first sample shows.
        int number = -1;
        for (int n = 32; n <= 515 && number < 0; ++n) {
            CWaveRomTables::Zone zone;
            if (rig.engine->WaveRom().ResolveZone(0, n, 60, &zone) && rig.engine->WaveRom().Samples()[zone.start] != 0)
                number = n;
        }
        ASSERT_GE(number, 32);
        wave[vplayout::kWaveNumber] = static_cast<unsigned char>(number >> 8);
        wave[vplayout::kWaveNumber + 1] = static_cast<unsigned char>(number);
        rig.engine->PushMidiEvent(0x90, 60, 100, delay, false);
        int started = -1, sounded = -1;
        for (int i = 0; i < 128 && sounded < 0; ++i) {
            float buses[4][1] = {};
            float* outputs[4] = {buses[0], buses[1], buses[2], buses[3]};
            rig.engine->Render(outputs, 1);
            if (started < 0 && rig.engine->LaneActive(0))
                started = i;
            if (buses[0][0] != 0.0f)
                sounded = i;
        }
        EXPECT_EQ(started, delay + 31) << "delay " << delay;
        EXPECT_EQ(sounded, delay + 32) << "delay " << delay;
    }
}

TEST(VoiceEngineTiming, NoteOnAndOffAtDelayZeroBothApplyAtFrameZeroInOrder)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0x90, 60, 100, 0, false);
    rig.engine->PushMidiEvent(0x80, 60, 30, 0, false);
    rig.RenderBlock();
    ASSERT_EQ(rig.out.sources.size() >= 2, true);
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModKeyDown, 1.0f), std::vector<int>{0});
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModKeyDown, 0.0f), std::vector<int>{0});
    EXPECT_TRUE(rig.HeldKeys().empty());
}

TEST(VoiceEngineTiming, AnEventNotYetDueHoldsBackTheOnesBehindIt)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xA0, 1, 11, 20, false);
    rig.engine->PushMidiEvent(0xA0, 2, 22, 3, false);
    rig.Render(10);
    EXPECT_EQ(rig.engine->polyPressure[2], 0);
    rig.Render(11);
    EXPECT_EQ(rig.engine->polyPressure[1], 11);
    EXPECT_EQ(rig.engine->polyPressure[2], 22);
}

TEST(VoiceEngineTiming, TempoClockTicksEvery750SamplesAtTheFixedTempo)
{
    VoiceEngineRig rig;
    std::vector<long> ticks;
    for (int i = 0; i < 750 * 40; ++i) {
        const std::uint32_t before = rig.engine->clockTicks;
        rig.Render(1);
        if (rig.engine->clockTicks != before)
            ticks.push_back(i);
    }
    ASSERT_GE(ticks.size(), 39u);
    EXPECT_EQ(ticks[0], 751);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i] - ticks[i - 1], 750);
}

int TicksIn(VoiceEngineRig& rig, int blocks)
{
    const std::uint32_t before = rig.engine->clockTicks;
    for (int b = 0; b < blocks; ++b)
        rig.RenderBlock();
    return static_cast<int>(rig.engine->clockTicks - before);
}

TEST(VoiceEngineTiming, ClockSyncWithoutHostTempoRunsTheFixedTempo)
{
    VoiceEngineRig rig;
    rig.engine->live.clockSync = 1;
    rig.engine->SetHostTempo(0.0);
    rig.engine->SetHostTempo(std::nan(""));
    EXPECT_FALSE(rig.engine->HasValidHostTempo());
    // 31,250 samples: 41 or 42 ticks at 104.17 BPM x 24.
    const int fixed = TicksIn(rig, 31250 / 32 + 1);
    EXPECT_NEAR(fixed, 41, 1);
    EXPECT_NEAR(rig.engine->tickRate, 1.0f / 750.0f, 1e-9f);
}

TEST(VoiceEngineTiming, ClockSyncFollowsAValidHostTempoAndKeepsIt)
{
    VoiceEngineRig rig;
    rig.engine->live.clockSync = 1;
    rig.engine->SetHostTempo(150.0);
    TicksIn(rig, 40);
    // 150 BPM: 60 ticks per second.
    EXPECT_NEAR(TicksIn(rig, 31250 / 32), 60, 1);
    EXPECT_FLOAT_EQ(rig.engine->tickRate, static_cast<float>(150.0 * 1.28e-5));
    // A later invalid tempo keeps the last valid one.
    rig.engine->SetHostTempo(-3.0);
    EXPECT_NEAR(TicksIn(rig, 31250 / 32), 60, 1);
    // Clock sync off: the fixed tempo again.
    rig.engine->live.clockSync = 0;
    EXPECT_NEAR(TicksIn(rig, 31250 / 32), 42, 1);
}

// ---- Applying the kinds -------------------------------------------------------------

TEST(VoiceEngineControllers, PitchBendScalesToPlusMinus128)
{
    struct Case {
        int lsb, msb, bend;
    };
    for (const Case c : {Case{0x7F, 0x7F, 128}, Case{0, 0, -128}, Case{0, 0x40, 0}, Case{0x3F, 0x40, 0},
                         Case{0, 0x60, 64}}) {
        VoiceEngineRig rig;
        rig.engine->PushMidiEvent(0xE0, c.lsb, c.msb, 0, false);
        rig.RenderBlock();
        EXPECT_EQ(rig.engine->pitchBend, c.bend) << c.lsb << "/" << c.msb;
    }
}

TEST(VoiceEngineControllers, SimpleControllersStoreTheirValues)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xB0, 4, 33, 0, false);
    rig.engine->PushMidiEvent(0xB0, 7, 127, 0, false);
    rig.engine->PushMidiEvent(0xB0, 10, 20, 0, false);
    rig.engine->PushMidiEvent(0xB0, 2, 90, 0, false);
    rig.engine->PushMidiEvent(0xB0, 16, 5, 0, false);
    rig.engine->PushMidiEvent(0xB0, 17, 5, 0, false);
    rig.engine->PushMidiEvent(0xD0, 40, 0, 0, false);
    rig.engine->PushMidiEvent(0xA0, 61, 70, 0, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->footPedal, 33);
    EXPECT_EQ(rig.engine->volume, 127);
    EXPECT_FLOAT_EQ(rig.out.masterLevel, 1.0f);
    EXPECT_EQ(rig.engine->pan, 20);
    EXPECT_EQ(rig.engine->midi2, 90);
    EXPECT_EQ(rig.engine->joystickX, 5);
    EXPECT_EQ(rig.engine->joystickY, 122);  // inverted unless the polarity flag is set
    EXPECT_EQ(rig.engine->channelPressure, 40);
    EXPECT_EQ(rig.engine->polyPressure[61], 70);
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModPedal, 33 / 127.0f), std::vector<int>{0});
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModJoyX, 5 / 127.0f), std::vector<int>{0});
}

TEST(VoiceEngineControllers, BipolarAssignablesAndJoystickPolarity)
{
    VoiceEngineRig rig;
    rig.engine->live.controllerBipolar[0] = 1;
    rig.engine->live.controllerBipolar[1] = 1;
    rig.engine->live.controllerPolarity = 1;
    rig.engine->PushMidiEvent(0xB0, 1, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 2, 127, 0, false);
    rig.engine->PushMidiEvent(0xB0, 17, 5, 0, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->midi1, -128);
    EXPECT_EQ(rig.engine->midi2, 126);
    EXPECT_EQ(rig.engine->joystickY, 5);
}

TEST(VoiceEngineControllers, FootswitchTogglesOnEachPress)
{
    VoiceEngineRig rig;
    for (int v : {127, 100, 0, 64, 10})
        rig.engine->PushMidiEvent(0xB0, 12, v, 0, false);
    rig.RenderBlock();
    // Presses at 127 and at 64 (after 0): on, then off.
    EXPECT_EQ(rig.out.Count(RecordingOutput::kFootswitch), 2);
    EXPECT_EQ(rig.engine->footswitchToggle, 0);
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModFootswitchToggle, 1.0f).size(), 1u);
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModFootswitch, 1.0f).size(), 3u);
    EXPECT_EQ(rig.out.OffsetsOf(CVoiceEngine::kModFootswitch, 0.0f).size(), 2u);
}

TEST(VoiceEngineControllers, ProgramAndBankSelectWrapAndRespectTheBlocks)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xB0, 32, 20, 0, false);
    rig.engine->PushMidiEvent(0xC0, 60, 0, 3, false);
    rig.RenderBlock();
    ASSERT_EQ(rig.out.calls.size(), 2u);
    EXPECT_EQ(rig.out.calls[0], (std::array<int, 3>{RecordingOutput::kBank, 2, 0}));
    EXPECT_EQ(rig.out.calls[1], (std::array<int, 3>{RecordingOutput::kProgram, 10, 3}));

    rig.engine->programChangeBlock = 1;
    rig.engine->PushMidiEvent(0xC0, 1, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 32, 1, 0, false);
    rig.RenderBlock();
    rig.engine->programChangeBlock = 0;
    rig.engine->audition = 1;
    rig.engine->PushMidiEvent(0xC0, 1, 0, 0, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.out.calls.size(), 2u);
}

TEST(VoiceEngineControllers, RpnZeroSetsTheBendRangeLimitedTo12)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xB0, 101, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 100, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 6, 24, 0, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->live.bendRange, 12);
    EXPECT_EQ(rig.out.Count(RecordingOutput::kBendRange), 1);
    rig.engine->PushMidiEvent(0xB0, 6, 5, 0, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->live.bendRange, 5);
    // Another RPN: data entry is dropped.
    rig.engine->PushMidiEvent(0xB0, 100, 1, 0, false);
    rig.engine->PushMidiEvent(0xB0, 6, 9, 0, false);
    EXPECT_TRUE(rig.QueuedKinds().empty());
}

TEST(VoiceEngineControllers, NrpnPartParametersAreReportedAtOnceAndStoredWhenDue)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xB0, 99, 5, 0, false);
    rig.engine->PushMidiEvent(0xB0, 98, 7, 0, false);
    rig.engine->PushMidiEvent(0xB0, 6, 42, 10, false);
    ASSERT_EQ(rig.out.nrpns.size(), 1u);
    EXPECT_EQ(rig.out.nrpns[0], (std::array<int, 3>{5, 7, 42}));
    EXPECT_EQ(rig.engine->nrpnTable[5][7], 0);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->nrpnTable[5][7], 42);
    // Out of bounds: dropped.
    rig.engine->PushMidiEvent(0xB0, 99, 6, 0, false);
    rig.engine->PushMidiEvent(0xB0, 6, 1, 0, false);
    rig.engine->PushMidiEvent(0xB0, 99, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 98, 8, 0, false);
    rig.engine->PushMidiEvent(0xB0, 6, 1, 0, false);
    EXPECT_TRUE(rig.QueuedKinds().empty());
    EXPECT_EQ(rig.out.nrpns.size(), 1u);
}

TEST(VoiceEngineControllers, DataEntryAfterResetChangesNothing)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xB0, 101, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 100, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 120, 0, 0, false);
    rig.RenderBlock();
    rig.engine->PushMidiEvent(0xB0, 6, 7, 0, false);
    EXPECT_TRUE(rig.QueuedKinds().empty());
    EXPECT_EQ(rig.engine->live.bendRange, 2);
}

TEST(VoiceEngineControllers, ResetRestoresControllerDefaultsButKeepsTheToggle)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0xB0, 1, 99, 0, false);
    rig.engine->PushMidiEvent(0xB0, 7, 10, 0, false);
    rig.engine->PushMidiEvent(0xB0, 12, 127, 0, false);
    rig.engine->PushMidiEvent(0xE0, 0, 0, 0, false);
    rig.engine->PushMidiEvent(0xB0, 120, 0, 0, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->modWheel, 0);
    EXPECT_EQ(rig.engine->volume, 100);
    EXPECT_EQ(rig.engine->pan, 64);
    EXPECT_EQ(rig.engine->footswitch, 0);
    EXPECT_EQ(rig.engine->pitchBend, 0);
    EXPECT_EQ(rig.engine->footswitchToggle, 1);
}

TEST(VoiceEngineControllers, AllSoundOffKeepsTheEventsQueuedBehindIt)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kSingle);
    rig.engine->PushMidiEvent(0x90, 50, 100, 0, false);
    rig.engine->PushMidiEvent(0xB0, 121, 0, 2, false);
    rig.engine->PushMidiEvent(0x90, 60, 100, 2, false);
    rig.engine->PushMidiEvent(0xA0, 61, 70, 9, false);
    rig.engine->PushMidiEvent(0x90, 62, 100, 40, false);
    rig.RenderBlock();
    EXPECT_EQ(rig.HeldKeys(), std::vector<int>{60});
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>{60});
    EXPECT_EQ(rig.engine->polyPressure[61], 70);
    EXPECT_EQ(rig.engine->PendingMidiEvents(), 1);
    rig.RenderBlock();
    EXPECT_EQ(rig.HeldKeys(), (std::vector<int>{60, 62}));
}

TEST(VoiceEngineControllers, AFullResetFromTheInstrumentEmptiesTheRing)
{
    VoiceEngineRig rig;
    rig.engine->PushMidiEvent(0x90, 60, 100, 100, false);
    rig.engine->FullReset();
    EXPECT_EQ(rig.engine->PendingMidiEvents(), 0);
}

TEST(VoiceEngineControllers, JoystickOperations)
{
    VoiceEngineRig rig;
    rig.engine->SetJoystick(1, 100);
    rig.engine->SetJoystick(2, 3);
    rig.engine->SetJoystick(1, 128);  // ignored
    EXPECT_EQ(rig.engine->joystickX, 100);
    EXPECT_EQ(rig.engine->joystickY, 3);
    rig.engine->ResetJoystick();
    EXPECT_EQ(rig.engine->joystickX, 64);
    EXPECT_EQ(rig.engine->joystickY, 64);
    EXPECT_EQ(rig.out.Last(CVoiceEngine::kModJoyY)->value, 64 / 127.0f);
}

// ---- Polyphony -----------------------------------------------------------------------

// The sounding notes go with the old lanes; what was queued for the block
// plays on the new ones.
TEST(VoiceEnginePolyphony, ARequestAppliesAtTheNextBlockAndKeepsTheQueuedEvents)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kQuad);
    rig.engine->PushMidiEvent(0x90, 60, 100, 0, false);
    rig.Render(64);
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>(4, 60));
    rig.engine->PushMidiEvent(0x90, 62, 100, 5, false);
    rig.engine->RequestVoiceCount(64);
    EXPECT_EQ(rig.engine->laneCount, 32);
    rig.RenderBlock();
    EXPECT_EQ(rig.engine->laneCount, 64);
    EXPECT_EQ(rig.engine->blockCount, 16);
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>(4, 62));
    EXPECT_EQ(rig.engine->PendingMidiEvents(), 0);
}

// A state restore sets the count at once and keeps the queue the same way.
TEST(VoiceEnginePolyphony, SettingTheCountAtOnceKeepsTheQueuedEvents)
{
    VoiceEngineRig rig;
    rig.EnablePart(0, VoiceEngineRig::kQuad);
    rig.engine->PushMidiEvent(0x90, 60, 100, 0, false);
    rig.Render(64);
    rig.engine->PushMidiEvent(0x90, 62, 100, 0, false);
    rig.engine->SetVoiceCount(128);
    EXPECT_TRUE(rig.ActiveKeys().empty());
    EXPECT_EQ(rig.engine->PendingMidiEvents(), 1);
    rig.RenderBlock();
    EXPECT_EQ(rig.ActiveKeys(), std::vector<int>(4, 62));
}

TEST(VoiceEnginePolyphony, LaneCountsAreLimitedTo8To256)
{
    VoiceEngineRig rig;
    for (auto [asked, got] : {std::pair{1, 8}, std::pair{0, 8}, std::pair{-5, 8}, std::pair{300, 256},
                              std::pair{100, 100}}) {
        rig.engine->SetVoiceCount(asked);
        EXPECT_EQ(rig.engine->laneCount, got);
        EXPECT_EQ(rig.engine->blockCount, (got + 3) / 4);
        rig.engine->RequestVoiceCount(asked);
        rig.RenderBlock();
        EXPECT_EQ(rig.engine->laneCount, got);
    }
}

// ---- Construction ----------------------------------------------------------------

TEST(VoiceEngineConstruction, DefaultsAndTables)
{
    VoiceEngineRig rig;
    const CVoiceEngine& e = *rig.engine;
    EXPECT_EQ(e.laneCount, 32);
    EXPECT_EQ(e.blockCount, 8);
    EXPECT_EQ(e.volume, 100);
    EXPECT_EQ(e.pan, 64);
    EXPECT_EQ(e.joystickX, 64);
    EXPECT_EQ(e.live.clockSync, 0);
    EXPECT_EQ(e.live.bendRange, 2);
    EXPECT_EQ(e.selectedStep, -1);
    EXPECT_DOUBLE_EQ(e.clockAccumulator, -1875000.0);
    EXPECT_DOUBLE_EQ(e.semitoneTable[140], 1.0);
    EXPECT_NEAR(e.semitoneTable[152], 2.0, 1e-12);
    EXPECT_NEAR(e.semitoneTable[0], std::pow(2.0, -140.0 / 12.0), 1e-18);
    EXPECT_NEAR(e.fineTable[127], std::pow(2.0, 127.0 / 1536.0), 1e-12);
    for (const auto* block : e.blocks)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    // Pole coefficients fall toward their floor as the cutoff rises; all finite.
    for (int k = 1; k < CVoiceEngine::kFilterEntries; ++k) {
        ASSERT_GE(e.poleTable[k], 0.17157399654388428f) << k;
        ASSERT_TRUE(std::isfinite(e.poleTable[k]) && std::isfinite(e.phaseCompTable[k])) << k;
        ASSERT_LE(e.poleTable[k], e.poleTable[k - 1]) << k;
    }
    EXPECT_GT(e.poleTable[0], 0.99f);
}

TEST(VoiceEngineConstruction, RendersSilenceAfterDestroy)
{
    VoiceEngineRig rig;
    rig.engine->Destroy();
    std::vector<float> buses[4];
    float* outputs[4];
    for (int b = 0; b < 4; ++b) {
        buses[b].assign(32, 1.0f);
        outputs[b] = buses[b].data();
    }
    rig.engine->PushMidiEvent(0x90, 60, 100, 0, false);
    rig.engine->Render(outputs, 32);
    for (int b = 0; b < 4; ++b)
        for (float v : buses[b])
            EXPECT_EQ(v, 0.0f);
}

}  // namespace
