// The vector render must give exactly the numbers of the plain, lane-by-lane
// render: two engines, one on each path, play the same notes and their four
// buses are compared bit for bit, sample by sample. The cases reach the
// vector path's hand-overs to the scalar one: loop seams, one-shots ending
// (with hard sync), wave sequences, resonant filters, stolen lanes.
#include "engine/CVpHost.h"

#include "CVoiceRender.h"
#include "VoiceEngineTestRig.h"
#include "VoiceLaneTestSupport.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Buses = std::array<std::vector<float>, 4>;

// First sample at which two renders differ in any bit; -1 when identical.
long FirstDifference(const Buses& a, const Buses& b)
{
    for (int bus = 0; bus < 4; ++bus) {
        const std::size_t n = a[bus].size();
        if (b[bus].size() != n)
            return 0;
        for (std::size_t i = 0; i < n; ++i)
            if (std::memcmp(&a[bus][i], &b[bus][i], sizeof(float)) != 0)
                return static_cast<long>(i);
    }
    return -1;
}

float Peak(const Buses& buses)
{
    float peak = 0.0f;
    for (const auto& bus : buses)
        for (float x : bus)
            peak = std::max(peak, std::fabs(x));
    return peak;
}

struct PatchCase {
    const char* name;
    int structure;             // VoiceEngineRig::kSingle, kDual, kQuad
    const char* waves[4];
    bool hardSync;
    int resonance;             // wave byte: bit 7 resonant, bits 0..6 amount
    int lanes;                 // polyphony; small values make notes steal lanes
};

const PatchCase kPatchCases[] = {
    {"looping classic waves", VoiceEngineRig::kQuad, {"Saw Warm", "Square Warm", "Pad Sweep", "Air Pad"}, false, 0x80 | 90, 256},
    {"one-shots ending", VoiceEngineRig::kDual, {"Clavi", "Piano Hit", "", ""}, false, 40, 64},
    {"hard sync: a one-shot first wave restarts its partners", VoiceEngineRig::kQuad,
     {"Clavi", "Saw Warm", "Square Warm", "Triangle"}, true, 0x80 | 60, 64},
    {"stolen lanes", VoiceEngineRig::kQuad, {"Saw Bright", "Sine", "Nylon Gtr", "Vox Pad"}, false, 0, 8},
};

void PrintTo(const PatchCase& c, std::ostream* os) { *os << c.name; }

class VectorRender : public ::testing::TestWithParam<PatchCase> {
protected:
    void SetUp() override { folder.InstallGenerated(); }
    WaveRomTestFolder folder;
};

void SetUpPatch(VoiceEngineRig& rig, const PatchCase& c)
{
    using namespace vplayout;
    rig.EnablePart(0, c.structure);
    unsigned char* patch = rig.patchRecords[0].data();
    patch[kPatchHardSync] = c.hardSync ? 1 : 0;
    for (int w = 0; w < 4; ++w) {
        unsigned char* wave = patch + WaveOffset(w);
        const int number = c.waves[w][0] != 0 ? voicetest::FindRomWave(c.waves[w]) : voicetest::FindRomWave("Sine");
        wave[kWaveNumber] = static_cast<unsigned char>(number >> 8);
        wave[kWaveNumber + 1] = static_cast<unsigned char>(number);
        wave[kWaveCutoff] = static_cast<unsigned char>(50 + 10 * w);
        wave[kWaveResonance] = static_cast<unsigned char>(c.resonance);
        wave[kWaveAmpRates + 3] = 70;
    }
    rig.engine->SetVoiceCount(c.lanes);
}

// Notes over two seconds: chords, fast repeats and releases at odd offsets.
Buses Play(VoiceEngineRig& rig)
{
    Buses out;
    std::vector<float> block[4];
    float* outputs[4];
    for (int b = 0; b < 4; ++b) {
        block[b].resize(CVoiceEngine::kBlockFrames);
        outputs[b] = block[b].data();
    }
    for (int n = 0; n < 2000; ++n) {
        if (n % 97 == 0)
            for (int k = 0; k < 6; ++k)
                rig.engine->PushMidiEvent(0x90, 36 + (n / 97 + 5 * k) % 60, 60 + 10 * k, (n + 3 * k) % 32, false);
        if (n % 97 == 60)
            for (int k = 0; k < 6; ++k)
                rig.engine->PushMidiEvent(0x80, 36 + (n / 97 + 5 * k) % 60, 0, (n + 7 * k) % 32, false);
        if (n % 13 == 5)
            rig.engine->PushMidiEvent(0x90, 84 + n % 12, 127, n % 32, false);
        if (n % 13 == 9)
            rig.engine->PushMidiEvent(0x80, 84 + (n - 4) % 12, 0, n % 32, false);
        rig.engine->Render(outputs, CVoiceEngine::kBlockFrames);
        for (int b = 0; b < 4; ++b)
            out[b].insert(out[b].end(), block[b].begin(), block[b].end());
    }
    return out;
}

TEST_P(VectorRender, MatchesThePlainRenderBitForBit)
{
    const PatchCase& c = GetParam();
    VoiceEngineRig vector, plain;
    ASSERT_TRUE(vector.engine->HasWaveRom());
    plain.engine->renderVoices = &CVoiceRender::RenderVoicesPlain;
    SetUpPatch(vector, c);
    SetUpPatch(plain, c);
    const Buses a = Play(vector);
    const Buses b = Play(plain);
    EXPECT_GT(Peak(a), 1e-3f) << "the case must sound";
    EXPECT_EQ(FirstDifference(a, b), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, VectorRender, ::testing::ValuesIn(kPatchCases),
                         [](const ::testing::TestParamInfo<PatchCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != 0 && *p != ':'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// The factory performances of every bank (wave sequences among them), two of
// each, through the whole instrument.
TEST(VectorRenderFactory, EveryBankMatchesThePlainRender)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    struct Owner : CVpHostListener {
        void notifyEditor(int, int, int, int) override {}
        void setProgram(int, int, int) override {}
        void setBank(int, int, int) override {}
        void notifyBendRangeChanged(int, int, int) override {}
        void setPartParamFromNrpn(int, int, int) override {}
    } ownerA, ownerB;
    auto vector = std::make_unique<CVpHost>(&ownerA, nullptr);
    auto plain = std::make_unique<CVpHost>(&ownerB, nullptr);
    plain->Engine().renderVoices = &CVoiceRender::RenderVoicesPlain;
    for (int bank = 0; bank < 18; ++bank) {
        for (int performance : {bank % 50, (bank * 17 + 23) % 50}) {
            SCOPED_TRACE("bank " + std::to_string(bank) + " performance " + std::to_string(performance));
            Buses out[2];
            CVpHost* hosts[2] = {vector.get(), plain.get()};
            for (int h = 0; h < 2; ++h) {
                CVpHost& host = *hosts[h];
                host.SelectPerformance(bank, performance);
                std::vector<float> block[4];
                float* outputs[4];
                for (int b = 0; b < 4; ++b) {
                    block[b].assign(CVoiceEngine::kBlockFrames, 0.0f);
                    outputs[b] = block[b].data();
                }
                for (int n = 0; n < 600; ++n) {
                    if (n == 0)
                        for (int key : {48, 55, 60, 64, 67})
                            host.QueueMidiMessage(0x90, key, 100, n % 32, false);
                    if (n == 300)
                        for (int key : {48, 55, 60, 64, 67})
                            host.QueueMidiMessage(0x80, key, 0, 11, false);
                    host.ProcessReplacing(nullptr, outputs, CVoiceEngine::kBlockFrames);
                    for (int b = 0; b < 4; ++b)
                        out[h][b].insert(out[h][b].end(), block[b].begin(), block[b].end());
                }
            }
            EXPECT_GT(Peak(out[0]), 1e-3f) << "the performance must sound";
            EXPECT_EQ(FirstDifference(out[0], out[1]), -1);
        }
    }
}

}  // namespace
