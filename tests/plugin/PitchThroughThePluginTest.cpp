// Pitch as a listener measures it: a plain sine patch played through the
// plug-in object, the rate converter and the instrument at host rates, moved
// by every tuning control the instrument has.
#include "CAudioMeasure.h"
#include "SinePatchRig.h"
#include "engine/CVpHost.h"
#include "engine/VpRecordLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// 1/128 semitone in cents.
constexpr double kStep = 100.0 / 128.0;

struct PitchCase {
    const char* what;
    double cents;              // expected, from A4 at 440 Hz
    float hostRate = 44100.0f;
    int key = 69;
    float masterTune = 440.0f;
    int globalTranspose = 0;
    int partTranspose = 0;
    int detune = 0;            // part, 1/99 semitone
    int coarse = 0;            // wave, semitones
    int fine = 0;              // wave, 1/99 semitone
    int slope = 50;            // wave, 50 = one semitone per key
    int bendLsb = 0x00, bendMsb = 0x40;
    int globalBendRange = 2;
    int waveBendRange = -1;    // -1: the global range
    int scale = 0, scaleKey = 0;
    int userA = 0;             // "USER 1" entry of note A
};

PitchCase Case(const char* what, double cents)
{
    PitchCase c;
    c.what = what;
    c.cents = cents;
    return c;
}

template <class F>
PitchCase With(PitchCase c, F change)
{
    change(c);
    return c;
}

class PitchThroughThePlugin : public ::testing::TestWithParam<PitchCase> {
protected:
    SinePatchRig rig;
};

TEST_P(PitchThroughThePlugin, MeasuredFrequencyIsTheTunedKey)
{
    using namespace vplayout;
    const PitchCase& c = GetParam();
    ASSERT_TRUE(rig.Ready());
    CVpHost& instrument = rig.Instrument();
    ASSERT_TRUE(instrument.SetMasterTune(c.masterTune));
    ASSERT_TRUE(instrument.SetTranspose(c.globalTranspose));
    ASSERT_TRUE(instrument.SetBendRange(c.globalBendRange));
    ASSERT_TRUE(instrument.SetUserScaleNote(0, 9, c.userA));
    unsigned char* part = rig.Part(0);
    part[kPartTranspose] = static_cast<unsigned char>(c.partTranspose);
    part[kPartDetune] = static_cast<unsigned char>(c.detune);
    part[kPartScale] = static_cast<unsigned char>(c.scale);
    part[kPartScaleKey] = static_cast<unsigned char>(c.scaleKey);
    unsigned char* wave = rig.Wave(0);
    wave[kWaveCoarse] = static_cast<unsigned char>(c.coarse);
    wave[kWaveFine] = static_cast<unsigned char>(c.fine);
    wave[kWaveSlope] = static_cast<unsigned char>(c.slope);
    wave[kWaveBendRange] = static_cast<unsigned char>(c.waveBendRange);

    rig.Start(0, c.hostRate);
    rig.Note(0xE0, c.bendLsb, c.bendMsb);
    rig.Note(0x90, c.key, 100);
    const std::vector<float> out = rig.Render(static_cast<int>(c.hostRate * 1.5f));
    ASSERT_TRUE(CAudioMeasure::AllFinite(out));
    const std::size_t from = static_cast<std::size_t>(c.hostRate * 0.5f);
    ASSERT_GT(CAudioMeasure::Rms(out, from, out.size()), 1e-4);
    const double hz = CAudioMeasure::Frequency(out, c.hostRate, from, out.size());
    const double expected = 440.0 * std::pow(2.0, c.cents / 1200.0);
    EXPECT_NEAR(CAudioMeasure::Cents(hz, expected), 0.0, 0.5) << c.what << ": " << hz << " Hz, expected " << expected;
}

const PitchCase kCases[] = {
    Case("A4 at 44.1 kHz", 0.0),
    With(Case("A4 at 48 kHz", 0.0), [](PitchCase& c) { c.hostRate = 48000.0f; }),
    With(Case("A4 tuned to 420 Hz", 1200.0 * std::log2(420.0 / 440.0)), [](PitchCase& c) { c.masterTune = 420.0f; }),
    With(Case("A4 tuned to 460 Hz", 1200.0 * std::log2(460.0 / 440.0)), [](PitchCase& c) {
        c.masterTune = 460.0f;
        c.hostRate = 48000.0f;
    }),
    With(Case("global transpose up an octave", 1200.0), [](PitchCase& c) { c.globalTranspose = 12; }),
    With(Case("part transpose down a fifth", -700.0), [](PitchCase& c) { c.partTranspose = -7; }),
    With(Case("middle C", -900.0), [](PitchCase& c) {
        c.key = 60;
        c.hostRate = 48000.0f;
    }),
    // Detune and fine tune count in 1/99 semitone, played in 1/128: 50 -> 65, -99 -> -128, 33 -> 43.
    With(Case("part detune +50", 65 * kStep), [](PitchCase& c) { c.detune = 50; }),
    With(Case("part detune -99", -128 * kStep), [](PitchCase& c) { c.detune = -99; }),
    With(Case("wave fine +33", 43 * kStep), [](PitchCase& c) { c.fine = 33; }),
    With(Case("wave coarse +7", 700.0), [](PitchCase& c) { c.coarse = 7; }),
    With(Case("wave coarse -12", -1200.0), [](PitchCase& c) { c.coarse = -12; }),
    // Slope: 0 plays every key as middle C, 100 two semitones per key, -50 mirrors the keyboard.
    With(Case("slope 0 at key 81", -900.0), [](PitchCase& c) {
        c.key = 81;
        c.slope = 0;
    }),
    With(Case("slope 100 at key 66", 300.0), [](PitchCase& c) {
        c.key = 66;
        c.slope = 100;
    }),
    With(Case("slope -50 at key 72", -2100.0), [](PitchCase& c) {
        c.key = 72;
        c.slope = -50;
    }),
    With(Case("full bend up, global range 2", 200.0), [](PitchCase& c) { c.bendLsb = c.bendMsb = 0x7F; }),
    With(Case("half bend up, global range 2", 100.0), [](PitchCase& c) { c.bendMsb = 0x60; }),
    With(Case("full bend down, global range 12", -1200.0), [](PitchCase& c) {
        c.bendMsb = 0x00;
        c.globalBendRange = 12;
    }),
    With(Case("full bend down, wave range 7", -700.0), [](PitchCase& c) {
        c.bendMsb = 0x00;
        c.waveBendRange = 7;
    }),
    With(Case("bend on a wave with range 0", 0.0), [](PitchCase& c) {
        c.bendLsb = c.bendMsb = 0x7F;
        c.waveBendRange = 0;
    }),
    // "PURE MAJOR" E: -14/128; "PURE MINOR" in D, F: +16/128; "USER 1" A at +40 -> 52/128.
    With(Case("pure major, E", -500.0 - 14 * kStep), [](PitchCase& c) {
        c.key = 64;
        c.scale = 2;
    }),
    With(Case("pure minor in D, F", -400.0 + 16 * kStep), [](PitchCase& c) {
        c.key = 65;
        c.scale = 3;
        c.scaleKey = 2;
        c.hostRate = 48000.0f;
    }),
    With(Case("user scale 1, A +40", 52 * kStep), [](PitchCase& c) {
        c.scale = 4;
        c.userA = 40;
    }),
    // Out-of-range user values count as 99, whose 128/128 is limited to 127/128.
    With(Case("user scale value limited", 127 * kStep), [](PitchCase& c) {
        c.scale = 4;
        c.userA = 500;
    }),
};

INSTANTIATE_TEST_SUITE_P(Tunings, PitchThroughThePlugin, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PitchCase>& i) { return "Case" + std::to_string(i.index); });

}  // namespace
