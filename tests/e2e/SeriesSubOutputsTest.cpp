// The sub pair through the built plug-in when a project reopens: a fresh
// instance given a chunk whose performance routes SERIES plays buses C and D
// on the sub pair once the section has faded in, at the level the buses have,
// and still does after a change to another SERIES performance.
// A sine played on bus C alone shows it; the same sine through PARALLEL with
// No Effect in FX2 (which hands bus C to the sub pair untouched) gives the
// bus level to compare with.
#include "CAudioMeasure.h"
#include "CPluginHarness.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "effects/FxBlockCodec.h"
#include "effects/FxSettings.h"
#include "engine/CVpBankMemory.h"
#include "engine/CVpHost.h"
#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;
constexpr int kBlock = 64;
constexpr int kNoEffectCode = 2;  // effect type 0 + 2
constexpr std::uint8_t kBusCOnly = 101;
constexpr int kSubLeft = 2;

// The first ROM wave whose list name is "Sine".
int SineWave(const CVpHost& host)
{
    for (int n = 32; n <= 515; ++n) {
        char name[16] = {};
        if (host.GetWaveListName(3, n, name) && std::string(name).rfind("Sine ", 0) == 0)
            return n;
    }
    return -1;
}

// The chunk of an instance whose RAM1 performances 0 (current) and 1 play a
// sine patch on bus C only with both effects off, in the given routing.
std::vector<std::uint8_t> SineOnBusC(int routing)
{
    auto host = std::make_unique<CVpHost>(nullptr, nullptr);
    const int sine = SineWave(*host);
    if (sine < 32)
        return {};
    unsigned char* patch = host->Banks().GetPatch(0, 0);
    std::memcpy(patch, factory::kInitPatch, vplayout::kPatchSize);
    if (!CVpBankMemory::EncodeWaveBank(patch, 0, 3))
        return {};
    unsigned char* waveA = patch + vplayout::WaveOffset(0);
    waveA[3] = static_cast<unsigned char>(sine >> 8);
    waveA[4] = static_cast<unsigned char>(sine & 0xFF);
    waveA[83] = 0;
    for (int n = 0; n < 2; ++n) {
        unsigned char* perf = host->Banks().GetPerformance(0, n);
        std::memcpy(perf, factory::kInitPerformance, vplayout::kPerformanceSize);
        unsigned char* part = perf + vplayout::PartOffset(0);
        CVpHost::EncodePartBank(part, 0);
        part[1] = 0;
        part[vplayout::kPartFxBus] = kBusCOnly;
        FxSettings s{};
        DecodeFxBlock(perf + vplayout::kPerfFxBlock, s);
        s.routing = routing;
        s.fx1Code = s.fx2Code = kNoEffectCode;
        s.mix3Level = routing == 0 ? 1 : 11;
        s.mix4Level = 11;
        EncodeFxBlock(perf + vplayout::kPerfFxBlock, s);
    }
    host->SetSubOutputs(1);
    host->SelectPerformance(0, 0);
    void* data = nullptr;
    const int size = host->GetStateChunk(&data);
    return std::vector<std::uint8_t>(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
}

// The sub left output of a fresh instance of the built plug-in that a host
// reopening a project starts (it plays its own first performance, in SERIES
// as every factory one), then gives the chunk; C4 is held from there on. The
// first two seconds of the chunk's current performance, then two seconds
// after a program change to RAM1 performance 1.
struct SubLeft {
    std::vector<float> first;
    std::vector<float> afterProgramChange;
};

SubLeft SubLeftOfFreshInstance(std::vector<std::uint8_t> chunk)
{
    CPluginHarness host{testpaths::kPlugin};
    if (host.Create() == nullptr)
        return {};
    host.Start(kRate, kBlock);
    host.Render(static_cast<int>(kRate / 4), kBlock);
    host.Dispatch(vst::effSetChunk, 0, static_cast<vst::intptr>(chunk.size()), chunk.data());
    SubLeft sub;
    const int frames = static_cast<int>(kRate) * 2;
    sub.first = host.Render(frames, kBlock, {CPluginHarness::MidiEvent(0, 0x90, 60, 100)})[kSubLeft];
    host.Dispatch(vst::effSetProgram, 0, 1);
    sub.afterProgramChange = host.Render(frames, kBlock)[kSubLeft];
    return sub;
}

TEST(SeriesSubOutputs, AFreshInstanceInSeriesCarriesBusCOnTheSubPairAtTheBusLevel)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    const std::vector<std::uint8_t> series = SineOnBusC(1), parallel = SineOnBusC(0);
    ASSERT_FALSE(series.empty());
    ASSERT_FALSE(parallel.empty());

    const SubLeft sub = SubLeftOfFreshInstance(series);
    const SubLeft bus = SubLeftOfFreshInstance(parallel);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "the chunk's performance" : "after a program change to another SERIES performance");
        const std::vector<float>& s = run == 0 ? sub.first : sub.afterProgramChange;
        const std::vector<float>& b = run == 0 ? bus.first : bus.afterProgramChange;
        ASSERT_EQ(s.size(), b.size());
        ASSERT_TRUE(CAudioMeasure::AllFinite(s));
        // The fade-in is over within a quarter of a second; the last second is measured.
        const std::size_t from = static_cast<std::size_t>(kRate), to = s.size();
        const double busLevel = CAudioMeasure::Rms(b, from, to);
        ASSERT_GT(CAudioMeasure::Dbfs(busLevel), -40.0) << "the sine does not reach bus C";
        const double subLevel = CAudioMeasure::Rms(s, from, to);
        EXPECT_NEAR(CAudioMeasure::Dbfs(subLevel), CAudioMeasure::Dbfs(busLevel), 0.05)
            << "sub left " << subLevel << ", bus C " << busLevel;
    }
}

}  // namespace
