// The voice engine alone under load: up to 64 four-wave notes (all 256 lanes) of
// looping multisamples through resonant filters, 32 single-wave notes on 32
// lanes, the idle engine, and a block that carries 1,000 MIDI events. "x_realtime" is audio time per CPU time.
#include "engine/CVoiceEngine.h"
#include "engine/CVoiceRender.h"
#include "engine/VpRecordLayout.h"
#include "engine/WaveRomConstants.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <memory>

namespace {

// Wave number of a ROM multisample found by its name; -1 when missing.
int RomWave(const char* name)
{
    for (int i = 0; i < 484; ++i)
        if (std::strncmp(waverom::kRomWaveNames[i], name, std::strlen(name)) == 0)
            return vplayout::kFirstMultisample + i;
    return -1;
}

struct SilentOwner final : CVoiceEngineOutput {
    const unsigned char* patch = nullptr;
    void SendModSourceValue(int, float, int) override {}
    void SendFootswitch(int, int) override {}
    void RequestProgramChange(int, int) override {}
    void RequestBankSelect(int, int) override {}
    void ReportBendRange(int, int, int) override {}
    void ReportPartParamNrpn(int, int, int) override {}
    bool SetMasterLevel(float) override { return true; }
    const unsigned char* PartPatchRecord(int part) const override { return part == 0 ? patch : nullptr; }
    const unsigned char* WaveSeqHeader(int, int) const override { return nullptr; }
    const unsigned char* WaveSeqPool(int, int) const override { return nullptr; }
};

// One part plays a patch of looping waves (four by default), each through a
// resonant low-pass, on all 256 lanes unless told otherwise.
class LoadedEngine {
public:
    static constexpr int kSingleWave = 0;
    static constexpr int kFourWaves = 2;

    explicit LoadedEngine(int structure = kFourWaves, int lanes = CVoiceEngine::kMaxLanes)
    {
        using namespace vplayout;
        performance.fill(0);
        patch.fill(0);
        for (int p = 0; p < 8; ++p)
            performance[PartOffset(p) + kPartPatchNumber] = 0xFF;
        unsigned char* part = performance.data() + PartOffset(0);
        part[kPartPatchNumber] = 0;
        part[kPartLevel] = 99;
        part[kPartFxBus] = 50;
        part[kPartModeBits] = 4;  // poly
        part[kPartKeyHigh] = 127;
        part[kPartVelocityLow] = 1;
        part[kPartVelocityHigh] = 127;
        patch[kPatchStructure] = static_cast<unsigned char>(structure);
        const char* names[4] = {"Saw Warm", "Sqr Warm", "Pad Sweep", "Air Pad"};
        for (int w = 0; w < 4; ++w) {
            unsigned char* wave = patch.data() + WaveOffset(w);
            const int number = RomWave(names[w]);
            waveNumbers[w] = number;
            wave[kWaveNumber] = static_cast<unsigned char>(number >> 8);
            wave[kWaveNumber + 1] = static_cast<unsigned char>(number);
            wave[kWaveSlope] = 50;
            wave[kWaveLevel] = 99;
            wave[kWaveAmpLevels + 1] = 99;
            wave[kWaveAmpLevels + 2] = 99;
            wave[kWaveAmpLevels + 3] = 99;
            wave[kWaveAmpRates + 3] = 50;
            wave[kWaveCutoff] = 60;
            wave[kWaveResonance] = 0x80 | 90;
        }
        owner.patch = patch.data();
        engine = std::make_unique<CVoiceEngine>();
        loaded = engine->LoadWaveRom() == 1 || engine->HasWaveRom();
        // Every wave must be a looping multisample over the keys the notes play.
        for (int number : waveNumbers) {
            for (int key = kFirstKey; key < kFirstKey + 64 && loaded; ++key) {
                CWaveRomTables::Zone zone;
                loaded = number >= vplayout::kFirstMultisample && engine->WaveRom().ResolveZone(0, number, key, &zone) &&
                         zone.loop && zone.kind == 0;
            }
        }
        engine->SetOutput(&owner);
        engine->SetPerformanceSource(&performancePointer);
        engine->SetVoiceCount(lanes);
    }
    ~LoadedEngine() { engine->Destroy(); }

    void Block() { engine->Render(outputs, CVoiceEngine::kBlockFrames); }
    int ActiveLanes() const
    {
        int n = 0;
        for (int l = 0; l < CVoiceEngine::kMaxLanes; ++l)
            n += engine->LaneActive(l) ? 1 : 0;
        return n;
    }

    static constexpr int kFirstKey = 30;
    std::unique_ptr<CVoiceEngine> engine;
    bool loaded = false;
    int waveNumbers[4] = {-1, -1, -1, -1};

private:
    SilentOwner owner;
    std::array<unsigned char, vplayout::kPerformanceSize> performance{};
    std::array<unsigned char, vplayout::kPatchSize> patch{};
    const unsigned char* performancePointer = performance.data();
    float buses[4][CVoiceEngine::kBlockFrames] = {};
    float* outputs[4] = {buses[0], buses[1], buses[2], buses[3]};
};

void ReportRealtime(benchmark::State& state)
{
    const double frames = static_cast<double>(state.iterations()) * CVoiceEngine::kBlockFrames;
    state.SetItemsProcessed(static_cast<std::int64_t>(frames));
    state.counters["x_realtime"] = benchmark::Counter(frames / 31250.0, benchmark::Counter::kIsRate);
}

void EngineFullLoad(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    LoadedEngine rig;
    if (!rig.loaded) {
        state.SkipWithError("wave data did not load, or a wave is not a looping multisample");
        return;
    }
    const int notes = static_cast<int>(state.range(0));
    for (int n = 0; n < notes; ++n)
        rig.engine->PushMidiEvent(0x90, LoadedEngine::kFirstKey + n, 100, 0, false);
    for (int i = 0; i < 100; ++i)
        rig.Block();
    const int lanes = rig.ActiveLanes();
    for (auto _ : state)
        rig.Block();
    state.counters["lanes"] = lanes;
    ReportRealtime(state);
}
BENCHMARK(EngineFullLoad)->Arg(8)->Arg(16)->Arg(32)->Arg(64);

// All 256 lanes on each vector path of the voice render (1: AVX2, 0: SSE2).
void EngineFullLoadKernel(benchmark::State& state)
{
    const CVoiceRender::Kernel was = CVoiceRender::ActiveKernel();
    if (!CVoiceRender::UseKernel(state.range(1) != 0 ? CVoiceRender::Kernel::Avx2 : CVoiceRender::Kernel::Sse2)) {
        state.SkipWithError("no AVX2 on this CPU");
        return;
    }
    EngineFullLoad(state);
    CVoiceRender::UseKernel(was);
}
BENCHMARK(EngineFullLoadKernel)->ArgNames({"notes", "avx2"})->ArgsProduct({{64}, {0, 1}});

// 32 single-wave notes filling a 32-lane instance.
void EngineSingleWaveNotes(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    LoadedEngine rig(LoadedEngine::kSingleWave, CVoiceEngine::kDefaultLanes);
    if (!rig.loaded) {
        state.SkipWithError("wave data did not load, or a wave is not a looping multisample");
        return;
    }
    for (int n = 0; n < CVoiceEngine::kDefaultLanes; ++n)
        rig.engine->PushMidiEvent(0x90, LoadedEngine::kFirstKey + n, 100, 0, false);
    for (int i = 0; i < 100; ++i)
        rig.Block();
    const int lanes = rig.ActiveLanes();
    for (auto _ : state)
        rig.Block();
    state.counters["lanes"] = lanes;
    ReportRealtime(state);
}
BENCHMARK(EngineSingleWaveNotes);

void EngineIdle(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    LoadedEngine rig(LoadedEngine::kFourWaves, static_cast<int>(state.range(0)));
    for (auto _ : state)
        rig.Block();
    ReportRealtime(state);
}
BENCHMARK(EngineIdle)->Arg(CVoiceEngine::kDefaultLanes)->Arg(CVoiceEngine::kMaxLanes);

// 500 note-ons and 500 note-offs spread over the block, every block.
void EngineMidiBurst(benchmark::State& state)
{
    if (!benchsupport::InstallWaveData()) {
        state.SkipWithError("no wave data");
        return;
    }
    LoadedEngine rig;
    for (auto _ : state) {
        for (int e = 0; e < 1000; ++e) {
            const int key = 24 + (e / 2) % 80;
            const int delay = (e * CVoiceEngine::kBlockFrames) / 1000;
            rig.engine->PushMidiEvent(e % 2 == 0 ? 0x90 : 0x80, key, 100, delay, false);
        }
        rig.Block();
    }
    state.counters["events_per_block"] = 1000;
    ReportRealtime(state);
}
BENCHMARK(EngineMidiBurst);

}  // namespace
