// Pitch as a listener measures it: a plain sine patch played through the
// plug-in object, the rate converter and the instrument at host rates.
#include "CAudioMeasure.h"
#include "WaveRomTestFolder.h"
#include "engine/CVpBankMemory.h"
#include "engine/CVpHost.h"
#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// The first ROM wave whose list name is "Sine".
int SineWaveNumber(const CVpHost& host)
{
    for (int n = 32; n <= 515; ++n) {
        char name[16] = {};
        if (host.GetWaveListName(3, n, name) && std::string(name).rfind("Sine ", 0) == 0)
            return n;
    }
    return -1;
}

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
    void SetUp() override
    {
        folder.InstallGenerated();
        core = new CVPCore();
        vst = new CVPVst(&Callback, core);
        vst->Setup();
        core->SetVst(vst);
        host = core->GetInstrument();
        ASSERT_TRUE(host->Engine().HasWaveRom());
        const int sine = SineWaveNumber(*host);
        ASSERT_GE(sine, 32);

        // RAM1 patch 0: the init patch playing the sine on wave A.
        unsigned char* patch = host->Banks().GetPatch(0, 0);
        std::memcpy(patch, factory::kInitPatch, vplayout::kPatchSize);
        unsigned char* waveA = patch + vplayout::WaveOffset(0);
        ASSERT_TRUE(CVpBankMemory::EncodeWaveBank(patch, 0, 3));
        waveA[3] = static_cast<unsigned char>(sine >> 8);
        waveA[4] = static_cast<unsigned char>(sine & 0xFF);
        waveA[83] = 0;
        // RAM1 performance 0: the init performance with part 0 playing that patch.
        unsigned char* perf = host->Banks().GetPerformance(0, 0);
        std::memcpy(perf, factory::kInitPerformance, vplayout::kPerformanceSize);
        unsigned char* part = perf + vplayout::PartOffset(0);
        CVpHost::EncodePartBank(part, 0);
        part[1] = 0;
    }
    void TearDown() override { delete vst; }

    std::vector<float> PlayKey(int key, float rate, int partTranspose)
    {
        host->Banks().GetPerformance(0, 0)[vplayout::PartOffset(0) + 9] = static_cast<unsigned char>(partTranspose);
        core->setBank(0);
        core->setProgram(0);
        vst->setSampleRate(rate);
        vst->setBlockSize(512);
        vst->resume();
        vst::VstMidiEvent on{};
        on.type = vst::kVstMidiType;
        on.byteSize = sizeof on;
        on.midiData[0] = char(0x90);
        on.midiData[1] = static_cast<char>(key);
        on.midiData[2] = 100;
        struct {
            vst::int32 numEvents;
            vst::intptr reserved;
            vst::VstEvent* events[1];
        } list{1, 0, {reinterpret_cast<vst::VstEvent*>(&on)}};
        vst->processEvents(reinterpret_cast<vst::VstEvents*>(&list));
        const int frames = static_cast<int>(rate * 1.5f);
        std::vector<float> left(static_cast<std::size_t>(frames)), scratch[3];
        for (auto& s : scratch)
            s.assign(512, 0.0f);
        for (int start = 0; start < frames; start += 512) {
            float* outs[4] = {left.data() + start, scratch[0].data(), scratch[1].data(), scratch[2].data()};
            vst->processReplacing(nullptr, outs, std::min(512, frames - start));
        }
        return left;
    }

    WaveRomTestFolder folder;
    CVPCore* core = nullptr;
    CVPVst* vst = nullptr;
    CVpHost* host = nullptr;
};

TEST_P(PitchThroughThePlugin, MeasuredFrequencyIsTheTunedKey)
{
    const PitchCase& c = GetParam();
    ASSERT_TRUE(host->SetMasterTune(c.masterTune));
    ASSERT_TRUE(host->SetTranspose(c.globalTranspose));
    const std::vector<float> out = PlayKey(c.key, c.hostRate, c.partTranspose);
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
