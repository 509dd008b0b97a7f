// Every factory performance of every bank, played through the built plug-in:
// a held chord sounds, stays finite and within full scale, and dies away after
// the keys are released.
#include "CAudioMeasure.h"
#include "CPluginHarness.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 31250.0f;
constexpr int kBlock = 512;

class FactoryPerformances : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        folder.InstallGenerated();
        ASSERT_TRUE(host.Loaded());
        ASSERT_NE(host.Create(), nullptr);
        host.Start(kRate, kBlock);
    }
    WaveRomTestFolder folder;
    CPluginHarness host{testpaths::kPlugin};
};

TEST_P(FactoryPerformances, EveryPerformanceSoundsAndFallsSilent)
{
    const int bank = GetParam();
    // Bank select reaches the core while a block renders; programs then come from that bank.
    host.Render(kBlock, kBlock, {CPluginHarness::MidiEvent(0, 0xB0, 32, bank)});  // bank select (controller 32)
    const int chord[] = {36, 48, 60, 64, 67, 72};
    for (int program = 0; program < 50; ++program) {
        SCOPED_TRACE("bank " + std::to_string(bank) + " performance " + std::to_string(program));
        host.Dispatch(vst::effSetProgram, 0, program);
        ASSERT_EQ(host.Dispatch(vst::effGetProgram), program);

        std::vector<vst::VstMidiEvent> on, off;
        for (int key : chord) {
            on.push_back(CPluginHarness::MidiEvent(0, 0x90, key, 100));
            off.push_back(CPluginHarness::MidiEvent(0, 0x80, key, 0));
        }
        const auto held = host.Render(static_cast<int>(kRate * 0.4f), kBlock, on);
        float peak = 0.0f;
        for (const auto& channel : held) {
            ASSERT_TRUE(CAudioMeasure::AllFinite(channel));
            peak = std::max(peak, CAudioMeasure::Peak(channel, 0, channel.size()));
        }
        EXPECT_GT(peak, 1e-3f) << "silent, peak " << peak;
        EXPECT_LE(peak, 1.0f);

        // After the release: below -100 dBFS within 12 seconds.
        host.Render(kBlock, kBlock, off);
        bool silent = false;
        for (int step = 0; step < 120 && !silent; ++step) {
            const auto tail = host.Render(static_cast<int>(kRate * 0.1f), kBlock);
            double rms = 0.0;
            for (const auto& channel : tail) {
                ASSERT_TRUE(CAudioMeasure::AllFinite(channel));
                ASSERT_LE(CAudioMeasure::Peak(channel, 0, channel.size()), 1.0f);
                rms = std::max(rms, CAudioMeasure::Rms(channel, 0, channel.size()));
            }
            silent = CAudioMeasure::Dbfs(rms) < -100.0;
        }
        EXPECT_TRUE(silent) << "still sounding 12 s after release";
    }
}

// MIDI bank select and program change from the host pick the performance
// (bank value mod 18, program mod 50) that then plays.
TEST(FactoryPerformancesByMidi, BankSelectAndProgramChangeSelectAndPlay)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    std::string expectedName;
    {
        CPluginHarness reference{testpaths::kPlugin};
        ASSERT_NE(reference.Create(), nullptr);
        reference.Start(kRate, kBlock);
        reference.Render(kBlock, kBlock, {CPluginHarness::MidiEvent(0, 0xB0, 32, 2)});
        reference.Dispatch(vst::effSetProgram, 0, 10);
        expectedName = reference.Text(vst::effGetProgramName);
    }
    CPluginHarness host{testpaths::kPlugin};
    ASSERT_NE(host.Create(), nullptr);
    host.Start(kRate, kBlock);
    host.Render(kBlock, kBlock, {CPluginHarness::MidiEvent(0, 0xB3, 32, 20), CPluginHarness::MidiEvent(0, 0xC3, 60, 0)});
    EXPECT_EQ(host.Dispatch(vst::effGetProgram), 10);
    EXPECT_EQ(host.Text(vst::effGetProgramName), expectedName);
    const auto held = host.Render(static_cast<int>(kRate * 0.4f), kBlock, {CPluginHarness::MidiEvent(0, 0x90, 60, 100)});
    float peak = 0.0f;
    for (const auto& channel : held)
        peak = std::max(peak, CAudioMeasure::Peak(channel, 0, channel.size()));
    EXPECT_GT(peak, 1e-3f);
}

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers a RAM, a ROM, a card and the last bank stand for the
// rest (their renders take ten times as long there); the plain trees play all.
const auto kBanks = ::testing::Values(0, 4, 12, 17);
#else
const auto kBanks = ::testing::Range(0, 18);
#endif

INSTANTIATE_TEST_SUITE_P(AllBanks, FactoryPerformances, kBanks,
                         [](const ::testing::TestParamInfo<int>& i) { return "Bank" + std::to_string(i.param); });

}  // namespace
