// The engine's render (blocks taken one by one over runs of samples, vector
// instructions) must give exactly the numbers of the plain, lane-by-lane
// render, one sample at a time: two engines, one on each path, play the same
// notes and their four buses are compared bit for bit, sample by sample. The
// cases reach the hand-overs to the scalar path (loop seams, one-shots ending,
// hard sync across blocks, wave sequences) and the places where runs of
// samples must end (MIDI at every offset, delayed notes, mono legato,
// controllers, envelope and LFO updates). Every check runs on both vector
// paths, SSE2 and AVX2.
#include "engine/CVpHost.h"

#include "CVoiceRender.h"
#include "RenderKernelScope.h"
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
#include <tuple>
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
    int mode = 4;              // part 0's play mode: 4 poly, 0 mono
    int delayedPart = 0;       // > 0: part 1 plays the same notes this many 31-sample periods later
    bool denseMidi = false;    // dozens of events per block: notes, bend, wheel, pressure
};

const PatchCase kPatchCases[] = {
    {"looping classic waves", VoiceEngineRig::kQuad, {"Saw Warm", "Square Warm", "Pad Sweep", "Air Pad"}, false, 0x80 | 90, 256},
    {"one-shots ending", VoiceEngineRig::kDual, {"Tom High", "Snare", "", ""}, false, 40, 64},
    // The hard-sync cases have lane counts off the four-lane grid, so their
    // notes straddle blocks however long the one-shots ring.
    {"hard sync: a one-shot first wave restarts its partners", VoiceEngineRig::kQuad,
     {"Hat Closed", "Saw Warm", "Square Warm", "Triangle"}, true, 0x80 | 60, 62},
    {"hard sync on two-wave notes", VoiceEngineRig::kDual, {"Rim", "Saw Warm", "", ""}, true, 0x80 | 30, 29},
    {"stolen lanes", VoiceEngineRig::kQuad, {"Saw Bright", "Sine", "Nylon Gtr", "Vox Pad"}, false, 0, 8},
    {"mono legato with a delayed second part", VoiceEngineRig::kDual, {"Saw Warm", "Clavi", "", ""}, false, 0x80 | 70,
     48, 0, 3},
    {"dense MIDI on single waves", VoiceEngineRig::kSingle, {"Square Warm", "", "", ""}, false, 0x80 | 50, 40, 4, 0,
     true},
    {"dense MIDI with hard sync and a delayed part", VoiceEngineRig::kQuad, {"Snare", "Saw Warm", "Sine", "Air Pad"},
     true, 0x80 | 40, 30, 4, 1, true},
};

void PrintTo(const PatchCase& c, std::ostream* os) { *os << c.name; }

using Kernel = CVoiceRender::Kernel;
const auto kKernels = ::testing::Values(Kernel::Sse2, Kernel::Avx2);

class VectorRender : public ::testing::TestWithParam<std::tuple<PatchCase, Kernel>> {
protected:
    void SetUp() override { folder.InstallGenerated(); }
    WaveRomTestFolder folder;
};

void SetUpPatch(VoiceEngineRig& rig, const PatchCase& c)
{
    using namespace vplayout;
    rig.EnablePart(0, c.structure, c.mode);
    if (c.delayedPart > 0) {
        rig.EnablePart(1, c.structure);
        rig.Part(1)[kPartNoteDelay] = static_cast<unsigned char>(c.delayedPart >> 8);
        rig.Part(1)[kPartNoteDelay + 1] = static_cast<unsigned char>(c.delayedPart);
    }
    for (int part = 0; part < (c.delayedPart > 0 ? 2 : 1); ++part) {
        unsigned char* patch = rig.patchRecords[part].data();
        patch[kPatchHardSync] = c.hardSync ? 1 : 0;
        for (int w = 0; w < 4; ++w) {
            unsigned char* wave = patch + WaveOffset(w);
            const int number = c.waves[w][0] != 0 ? voicetest::FindRomWave(c.waves[w]) : voicetest::FindRomWave("Sine");
            wave[kWaveNumber] = static_cast<unsigned char>(number >> 8);
            wave[kWaveNumber + 1] = static_cast<unsigned char>(number);
            wave[kWaveCutoff] = static_cast<unsigned char>(50 + 10 * w - 20 * part);
            wave[kWaveResonance] = static_cast<unsigned char>(c.resonance);
            wave[kWaveAmpRates + 3] = 70;
        }
    }
    rig.engine->SetVoiceCount(c.lanes);
}

// Blocks so far in which a hard-synced first lane had a partner in another
// block (a restart that has to fall between two samples).
int CrossBlockSyncs(const CVoiceEngine& engine)
{
    for (int lane = 0; lane < engine.laneCount; ++lane) {
        if (!engine.LaneActive(lane))
            continue;
        const VoiceControlLanes& c = engine.BlockOf(lane).control;
        const int j = CVoiceEngine::ElementOf(lane);
        if (!c.firstLane[j] || !c.hardSync[j])
            continue;
        for (int p = 1; p < 4; ++p)
            if (c.partner[p][j] >= 0 && c.partner[p][j] / 4 != lane / 4)
                return 1;
    }
    return 0;
}

// Notes over two seconds: chords, fast repeats and releases at odd offsets;
// with `dense`, bursts of notes and controllers at every offset of a block.
Buses Play(VoiceEngineRig& rig, bool dense, int* crossBlockSyncs = nullptr)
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
        if (dense && n % 5 != 4) {
            for (int e = 0; e < 40; ++e) {
                const int offset = (e * 7 + n) % 32;
                const int key = 40 + (e * 11 + n) % 48;
                switch (e % 8) {
                case 0: case 3: rig.engine->PushMidiEvent(0x90, key, 30 + e, offset, false); break;
                case 1: case 5: rig.engine->PushMidiEvent(0x80, key, 0, offset, false); break;
                case 2: rig.engine->PushMidiEvent(0xE0, 0, (n * 5 + e) % 128, offset, false); break;
                case 4: rig.engine->PushMidiEvent(0xB0, 1, (n + e) % 128, offset, false); break;
                case 6: rig.engine->PushMidiEvent(0xD0, (n * 3 + e) % 128, 0, offset, false); break;
                default: rig.engine->PushMidiEvent(0xB0, 64, n % 50 < 20 ? 127 : 0, offset, false); break;
                }
            }
        }
        rig.engine->Render(outputs, CVoiceEngine::kBlockFrames);
        if (crossBlockSyncs != nullptr)
            *crossBlockSyncs += CrossBlockSyncs(*rig.engine);
        for (int b = 0; b < 4; ++b)
            out[b].insert(out[b].end(), block[b].begin(), block[b].end());
    }
    return out;
}

TEST_P(VectorRender, MatchesThePlainRenderBitForBit)
{
    const PatchCase& c = std::get<0>(GetParam());
    const RenderKernelScope kernel(std::get<1>(GetParam()));
    if (kernel.RefusedForThisCpu())
        return;
    VoiceEngineRig vector, plain;
    ASSERT_TRUE(vector.engine->HasWaveRom());
    plain.engine->renderVoices = &CVoiceRender::RenderVoicesPlain;
    SetUpPatch(vector, c);
    SetUpPatch(plain, c);
    int crossBlockSyncs = 0;
    const Buses a = Play(vector, c.denseMidi, &crossBlockSyncs);
    const Buses b = Play(plain, c.denseMidi);
    EXPECT_GT(Peak(a), 1e-3f) << "the case must sound";
    if (c.hardSync) {
        EXPECT_GT(crossBlockSyncs, 0) << "the case must sync lanes of different blocks";
    }
    EXPECT_EQ(FirstDifference(a, b), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, VectorRender, ::testing::Combine(::testing::ValuesIn(kPatchCases), kKernels),
                         [](const ::testing::TestParamInfo<std::tuple<PatchCase, Kernel>>& info) {
                             std::string name;
                             for (const char* p = std::get<0>(info.param).name; *p != 0 && *p != ':'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name + "_" + RenderKernelScope::Name(std::get<1>(info.param));
                         });

// Every factory performance of every bank (wave sequences among them) through
// the whole instrument, for a short chord: held across envelope, LFO and clock
// updates, then released.
class VectorRenderFactory : public ::testing::TestWithParam<Kernel> {};

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers a RAM, a ROM, a card and the last bank stand for the
// rest (each path renders 900 performances twice); the plain trees play all.
constexpr int kFactoryBanks[] = {0, 4, 12, 17};
#else
constexpr int kFactoryBanks[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
#endif

TEST_P(VectorRenderFactory, EveryPerformanceMatchesThePlainRender)
{
    const RenderKernelScope kernel(GetParam());
    if (kernel.RefusedForThisCpu())
        return;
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
    int silent = 0;
    for (int bank : kFactoryBanks) {
        for (int performance = 0; performance < 50; ++performance) {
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
                for (int n = 0; n < 72; ++n) {
                    if (n == 0)
                        for (int key : {48, 55, 60, 64, 67})
                            host.QueueMidiMessage(0x90, key, 100, (key * 3) % 32, false);
                    if (n == 48)
                        for (int key : {48, 55, 60, 64, 67})
                            host.QueueMidiMessage(0x80, key, 0, 11, false);
                    host.ProcessReplacing(nullptr, outputs, CVoiceEngine::kBlockFrames);
                    for (int b = 0; b < 4; ++b)
                        out[h][b].insert(out[h][b].end(), block[b].begin(), block[b].end());
                }
                // The next performance starts from silence.
                host.Engine().AllNotesOff();
                for (int n = 0; n < 4; ++n)
                    host.ProcessReplacing(nullptr, outputs, CVoiceEngine::kBlockFrames);
            }
            silent += Peak(out[0]) > 1e-3f ? 0 : 1;
            ASSERT_EQ(FirstDifference(out[0], out[1]), -1);
        }
    }
    // A few performances may sound only above or below the chord.
    EXPECT_LT(silent, static_cast<int>(std::size(kFactoryBanks)) * 50 / 10) << "the performances must sound";
}

INSTANTIATE_TEST_SUITE_P(Kernels, VectorRenderFactory, kKernels,
                         [](const ::testing::TestParamInfo<Kernel>& info) { return RenderKernelScope::Name(info.param); });

}  // namespace
