// Timing to the sample through the plug-in object at the engine's own rate of
// 31,250 Hz, where one host frame is one engine sample: MIDI delays, part
// delays and the tempo clock (fixed, and following the host through clock sync)
// measured in the rendered sound.
#include "CAudioMeasure.h"
#include "SinePatchRig.h"
#include "engine/CVpHost.h"
#include "engine/VpRecordLayout.h"
#include "plugin/CVPCore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr float kEngineRate = 31250.0f;
constexpr float kOnset = 1e-4f;
constexpr int kHostBlock = 512;

enum class Source { kHost, kCore };

// First sample of a note, counted from the host block it was sent before:
// from the host with a frame offset inside that block, or queued with a delay
// through the core's MIDI entry. A second of sound first lets every level the
// plug-in smooths after a resume settle, so notes differ only in their timing.
long OnsetOf(Source source, int delay, int partDelay)
{
    SinePatchRig rig;
    if (!rig.Ready())
        return -1;
    unsigned char* part = rig.Part(0);
    part[vplayout::kPartNoteDelay] = static_cast<unsigned char>(partDelay >> 8);
    part[vplayout::kPartNoteDelay + 1] = static_cast<unsigned char>(partDelay);
    rig.Start(0, kEngineRate);
    rig.Render(kHostBlock * 61);
    if (source == Source::kHost)
        rig.Note(0x90, 69, 100, delay);
    else
        rig.Core().processMidiEvent(0x90, 69, 100, delay);
    const std::vector<float> out = rig.Render(partDelay * 31 + 4096);
    return CAudioMeasure::FirstAbove(out, kOnset);
}

TEST(TimingThroughThePlugin, ANoteQueuedWithDelayDSoundsExactlyDSamplesLater)
{
    const long base = OnsetOf(Source::kCore, 0, 0);
    ASSERT_GT(base, 0);
    // Within one engine block, across block edges, and beyond the host block.
    for (int d : {1, 5, 31, 32, 33, 64, 100, 511, 700})
        EXPECT_EQ(OnsetOf(Source::kCore, d, 0) - base, d) << "delay " << d;
}

TEST(TimingThroughThePlugin, HostMidiStartsAtTheEngineBlockItFallsIn)
{
    // Host events reach the engine at the start of the 32-sample engine block
    // their frame falls in: whole blocks later, never more than a block off.
    const long base = OnsetOf(Source::kHost, 0, 0);
    ASSERT_GT(base, 0);
    for (int d : {1, 5, 31, 32, 33, 64, 100, 300, 511}) {
        const long shift = OnsetOf(Source::kHost, d, 0) - base;
        EXPECT_EQ(shift % 32, 0) << "frame " << d << ": " << shift;
        EXPECT_LT(std::abs(shift - d), 32) << "frame " << d << ": " << shift;
        EXPECT_EQ(OnsetOf(Source::kHost, d + 1, 0) - base - shift, (d + 1) % 32 == 0 ? 32 : 0)
            << "frame " << d << ": a block edge lies between it and the next frame only when the shift grows";
    }
}

TEST(TimingThroughThePlugin, APartDelayOfNUnitsStartsN31SamplesLater)
{
    // A delay of 1 waits for the next 31-sample boundary; each further unit is 31 samples.
    const long none = OnsetOf(Source::kCore, 0, 0);
    const long one = OnsetOf(Source::kCore, 0, 1);
    ASSERT_GT(none, 0);
    EXPECT_GE(one, none);
    EXPECT_LE(one - none, 31);
    for (int n : {2, 3, 10, 100})
        EXPECT_EQ(OnsetOf(Source::kCore, 0, n) - one, 31 * (n - 1)) << "delay " << n;
}

// RAM1 wave sequence 0: the sine for one tick, silence for one tick, looped
// for ever, so the sound stops on every second tempo-clock tick.
void InstallTickSequence(SinePatchRig& rig)
{
    using namespace vplayout;
    unsigned char* header = rig.WaveSeqHeader(0);
    unsigned char* pool = rig.WaveSeqPool(0);
    std::fill(header, header + kWaveSeqHeaderSize, 0);
    std::fill(pool, pool + kWaveSeqPoolSize, 0);
    header[1] = 1;      // first step
    header[3] = 1;      // start step
    header[4] = 1;      // loop from step 1 ...
    header[5] = 2;      // ... to step 2
    header[6] = 127;    // endless, forward
    header[15] = 2;     // total time
    const int sine = rig.SineWave();
    for (int s = 1; s <= 2; ++s) {
        unsigned char* step = pool + s * kWaveSeqStepSize;
        step[kStepNext + 1] = static_cast<unsigned char>(s == 1 ? 2 : 0);
        step[kStepPrevious + 1] = static_cast<unsigned char>(s - 1);
        step[kStepLoopMarker] = s == 1 ? 0xFF : 0x00;
        step[kStepLoopMarker + 1] = s == 1 ? 0xFE : 0x01;
        step[kStepWave] = static_cast<unsigned char>(sine >> 8);
        step[kStepWave + 1] = static_cast<unsigned char>(sine);
        step[kStepDuration + 1] = 1;
        step[kStepLevel] = s == 1 ? 99 : 0;
        step[kStepThreshold] = 127;
    }
    rig.PlayWaveSeq(0);
}

// Samples between the starts of successive silences after the sound first
// sounded (the first two are skipped: the sequence starts mid-tick).
std::vector<long> SilenceSpacing(const std::vector<float>& out)
{
    constexpr int kWindow = 48;
    constexpr float kQuiet = 1e-3f;
    std::vector<long> starts;
    bool loud = false;
    for (std::size_t i = 0; i + kWindow < out.size(); ++i) {
        const bool quiet = CAudioMeasure::Peak(out, i, i + kWindow) < kQuiet;
        if (loud && quiet)
            starts.push_back(static_cast<long>(i));
        loud = !quiet;
    }
    std::vector<long> spacing;
    for (std::size_t i = 3; i < starts.size(); ++i)
        spacing.push_back(starts[i] - starts[i - 1]);
    return spacing;
}

struct ClockCase {
    const char* what;
    int clockSync;
    double hostTempo;       // 0: the host gives no time info
    double ticksPerSecond;
};

class ClockThroughThePlugin : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockThroughThePlugin, WaveSequenceStepsFollowTheTempoClock)
{
    const ClockCase& c = GetParam();
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    InstallTickSequence(rig);
    ASSERT_TRUE(rig.Instrument().SetClockSync(c.clockSync));
    rig.SetHostTempo(c.hostTempo);
    rig.Start(0, kEngineRate);
    rig.Note(0x90, 69, 100);
    const std::vector<float> out = rig.Render(static_cast<int>(kEngineRate * 1.2f));
    ASSERT_TRUE(CAudioMeasure::AllFinite(out));
    const std::vector<long> spacing = SilenceSpacing(out);
    ASSERT_GE(spacing.size(), 10u) << c.what;
    // Two ticks per period; a whole number of samples each time.
    const double period = 2.0 * kEngineRate / c.ticksPerSecond;
    for (long s : spacing)
        EXPECT_TRUE(s == static_cast<long>(std::floor(period)) || s == static_cast<long>(std::ceil(period)))
            << c.what << ": " << s << " samples, expected " << period;
    const double mean = std::accumulate(spacing.begin(), spacing.end(), 0.0) / static_cast<double>(spacing.size());
    EXPECT_NEAR(mean, period, 0.5) << c.what;
}

// 24 ticks per quarter note; the fixed tempo 104.1666641 BPM gives one tick per 750 samples.
INSTANTIATE_TEST_SUITE_P(
    Tempi, ClockThroughThePlugin,
    ::testing::Values(ClockCase{"fixed tempo", 0, 120.0, 31250.0 / 750.0},
                      ClockCase{"host tempo 120 through clock sync", 1, 120.0, 120.0 * 24.0 / 60.0},
                      ClockCase{"host tempo 90 through clock sync", 1, 90.0, 90.0 * 24.0 / 60.0},
                      ClockCase{"clock sync without a host tempo", 1, 0.0, 31250.0 / 750.0}),
    [](const ::testing::TestParamInfo<ClockCase>& i) { return "Case" + std::to_string(i.index); });

}  // namespace
