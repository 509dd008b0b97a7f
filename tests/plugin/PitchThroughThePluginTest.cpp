// Pitch as a listener measures it: a plain sine patch played through the
// plug-in object, the rate converter and the instrument at host rates.
#include "CAudioMeasure.h"
#include "SinePatchRig.h"
#include "engine/CVpHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct PitchCase {
    const char* what;
    float hostRate;
    float masterTune;
    int globalTranspose;
    int partTranspose;
    int key;
    double expectedHz;
};

class PitchThroughThePlugin : public ::testing::TestWithParam<PitchCase> {
protected:
    SinePatchRig rig;
};

TEST_P(PitchThroughThePlugin, MeasuredFrequencyIsTheTunedKey)
{
    const PitchCase& c = GetParam();
    ASSERT_TRUE(rig.Ready());
    ASSERT_TRUE(rig.Instrument().SetMasterTune(c.masterTune));
    ASSERT_TRUE(rig.Instrument().SetTranspose(c.globalTranspose));
    rig.SetPartTranspose(0, c.partTranspose);
    rig.Start(0, c.hostRate);
    rig.Note(0x90, c.key, 100);
    const std::vector<float> out = rig.Render(static_cast<int>(c.hostRate * 1.5f));
    ASSERT_TRUE(CAudioMeasure::AllFinite(out));
    const std::size_t from = static_cast<std::size_t>(c.hostRate * 0.5f);
    ASSERT_GT(CAudioMeasure::Rms(out, from, out.size()), 1e-4);
    const double hz = CAudioMeasure::Frequency(out, c.hostRate, from, out.size());
    EXPECT_NEAR(CAudioMeasure::Cents(hz, c.expectedHz), 0.0, 0.5) << c.what << ": " << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Tunings, PitchThroughThePlugin,
    ::testing::Values(PitchCase{"A4 at 44.1 kHz", 44100.0f, 440.0f, 0, 0, 69, 440.0},
                      PitchCase{"A4 at 48 kHz", 48000.0f, 440.0f, 0, 0, 69, 440.0},
                      PitchCase{"A4 tuned to 420 Hz", 44100.0f, 420.0f, 0, 0, 69, 420.0},
                      PitchCase{"A4 tuned to 460 Hz", 48000.0f, 460.0f, 0, 0, 69, 460.0},
                      PitchCase{"global transpose up an octave", 44100.0f, 440.0f, 12, 0, 69, 880.0},
                      PitchCase{"part transpose down a fifth", 44100.0f, 440.0f, 0, -7, 69, 440.0 * std::pow(2.0, -7.0 / 12.0)},
                      PitchCase{"middle C", 48000.0f, 440.0f, 0, 0, 60, 440.0 * std::pow(2.0, -9.0 / 12.0)}),
    [](const ::testing::TestParamInfo<PitchCase>& i) { return "Case" + std::to_string(i.index); });

}  // namespace
