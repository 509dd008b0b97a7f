#include "engine/CVpHost.h"

#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"
#include "effects/FxBlockCodec.h"

#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

class RecordingOwner : public CVpHostListener {
public:
    std::vector<std::string> calls;
    void notifyEditor(int code, int v1, int v2, int v3) override
    {
        calls.push_back("code " + std::to_string(code) + " " + std::to_string(v1) + " " + std::to_string(v2) + " " +
                        std::to_string(v3));
    }
    void setProgram(int program, int, int) override { calls.push_back("program " + std::to_string(program)); }
    void setBank(int bank, int, int) override { calls.push_back("bank " + std::to_string(bank)); }
    void notifyBendRangeChanged(int range, int, int) override { calls.push_back("bend " + std::to_string(range)); }
    void setPartParamFromNrpn(int index, int part, int value) override
    {
        calls.push_back("nrpn " + std::to_string(index) + " " + std::to_string(part) + " " + std::to_string(value));
    }
};

class InstrumentTest : public ::testing::Test {
protected:
    WaveRomTestFolder noWaveData;  // the instrument without wave data stays silent
    RecordingOwner owner;
    std::unique_ptr<CVpHost> host = std::make_unique<CVpHost>(&owner, nullptr);
};

TEST_F(InstrumentTest, ConstructionBuildsTheBanksAndTheDefaults)
{
    EXPECT_FLOAT_EQ(host->GetSampleRate(), 44100.0f);
    EXPECT_FLOAT_EQ(host->GetMasterTune(), 440.0f);
    EXPECT_EQ(host->GetBendRange(), 2);
    EXPECT_EQ(host->GetTranspose(), 0);
    EXPECT_EQ(host->GetClockSync(), 1);
    const int controllers[4] = {1, 2, 16, 17};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(host->GetControllerNumber(c), controllers[c]);
    for (int f = 0; f < 3; ++f)
        EXPECT_EQ(host->GetMidiFilter(f), 0);
    EXPECT_FLOAT_EQ(host->GetMasterLevel(), 1.0f);
    EXPECT_FLOAT_EQ(host->GetOutputGain(), 1.0f);
    EXPECT_EQ(host->PerformanceEditOrigin().bank, -2);
    EXPECT_EQ(host->WaveSeqEditOrigin().number, -2);
    for (int p = 0; p < 8; ++p)
        EXPECT_EQ(host->PatchEditOrigin(p).bank, -2);
    EXPECT_EQ(host->GetCurrentPart(), 0);
    EXPECT_EQ(host->GetCurrentWave(), 0);
    EXPECT_EQ(host->GetSelectedWaveSeqStep(), -1);
    EXPECT_EQ(host->GetBlockSize(), 1024);
    EXPECT_EQ(host->GetPolyphony(), 32);
    EXPECT_DOUBLE_EQ(host->GetHostTempo(), 0.0);
    // The stored effect controllers agree with the engine's centred joystick.
    EXPECT_EQ(host->GetEffectController(1), 64);
    EXPECT_EQ(host->GetEffectController(0), 64);
    EXPECT_EQ(host->Engine().joystickX, 64);
    EXPECT_EQ(host->Engine().joystickY, 64);
    EXPECT_FALSE(host->IsAuditioning());

    // Every global setting at its default, in the engine's live copy and in the saved one.
    EXPECT_EQ(&host->Globals().Live(), &host->Engine().live);
    for (const GlobalSettings* g : {&host->Globals().Live(), &host->Globals().Saved()}) {
        EXPECT_FLOAT_EQ(g->a4Tuning, 440.0f);
        EXPECT_FLOAT_EQ(g->tuningRatio, 1.0f);
        EXPECT_EQ(std::vector<int>(g->controllerNumbers, g->controllerNumbers + 4), (std::vector<int>{1, 2, 16, 17}));
        EXPECT_EQ(g->controllerBipolar[0], 0);
        EXPECT_EQ(g->controllerBipolar[1], 0);
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(g->midiFilters[f], 0);
        EXPECT_EQ(g->transpose, 0);
        EXPECT_EQ(g->bendRange, 2);
        EXPECT_EQ(g->clockSync, 1);
        for (int t = 0; t < 12; ++t)
            for (int n = 0; n < 12; ++n)
                EXPECT_EQ(g->userScales[t][n], 0) << t << "/" << n;
        EXPECT_EQ(g->controllerPolarity, 0);
        EXPECT_FLOAT_EQ(g->outputGain, 1.0f);
        EXPECT_FLOAT_EQ(g->masterLevel, 1.0f);
    }

    // The effect section heard the output gain and master level; the owner heard code 12.
    const CVpfx& fx = host->Effects();
    EXPECT_FLOAT_EQ(fx.getOutputGain(), 1.0f);
    EXPECT_FLOAT_EQ(fx.getMasterLevel(), 1.0f);
    // Performance 0 of RAM1 is selected from the start: code 6 says it is not edited.
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"code 12 0 0 0", "code 6 0 0 0"}));

    // Factory records are in every bank (card banks differ only where their
    // own-card codes were rewritten), and bank 17's sequences are stored whole.
    for (int bank = 0; bank < 18; ++bank) {
        if (bank >= 11 && bank <= 16)
            continue;
        EXPECT_EQ(std::memcmp(host->Banks().GetPerformance(bank, 0), factory::kPerformances[bank], 181), 0) << bank;
        EXPECT_EQ(std::memcmp(host->Banks().GetPatch(bank, 34), factory::kPatches[bank] + 34 * 426, 16), 0) << bank;
    }
    EXPECT_EQ(std::memcmp(host->Banks().GetWaveSeqBankBlock(17), factory::kBank17WaveSeqs, 131840), 0);
    // No card bank keeps the code for its own card after the remap.
    for (int bank = 11; bank <= 16; ++bank)
        for (int n = 0; n < 50; ++n)
            for (int part = 0; part < 8; ++part) {
                const unsigned char* p = host->Banks().GetPerformance(bank, n) + vplayout::PartOffset(part);
                EXPECT_FALSE(p[0] == 3 && (p[4] & 0xC0) == 0) << bank << " " << n << " " << part;
            }
    for (int bank = 11; bank <= 16; ++bank)
        for (int n = 0; n < 35; ++n)
            for (int w = 0; w < 4; ++w) {
                const unsigned char* patch = host->Banks().GetPatch(bank, n);
                EXPECT_FALSE(patch[vplayout::WaveOffset(w) + 2] == 3 && (patch[88] & (0x11 << w)) == 0)
                    << bank << " " << n << " " << w;
            }
}

TEST_F(InstrumentTest, SelectionPointsThePartsAtTheirPatches)
{
    EXPECT_FALSE(host->SelectPerformance(18, 0));
    EXPECT_FALSE(host->SelectPerformance(0, 50));
    EXPECT_EQ(host->GetCurrentPerformanceNumber(), 0);
    host->SetPartMuteMask(3);
    host->SetSelectedWaveSeqStep(4);
    owner.calls.clear();
    ASSERT_TRUE(host->SelectPerformance(4, 7));
    EXPECT_EQ(owner.calls, (std::vector<std::string>{"code 6 4 7 0"}));
    EXPECT_EQ(host->GetPartMuteMask(), 0);
    EXPECT_EQ(host->GetSelectedWaveSeqStep(), -1);
    EXPECT_EQ(host->CurrentPerformanceRecord(), host->Banks().GetPerformance(4, 7));
    for (int part = 0; part < 8; ++part) {
        const unsigned char* p = host->CurrentPerformanceRecord() + vplayout::PartOffset(part);
        const unsigned char* expected = p[1] <= 34 ? host->Banks().GetPatch(CVpHost::DecodePartBank(p), p[1]) : nullptr;
        EXPECT_EQ(host->PartPatchRecord(part), expected) << part;
    }
}

TEST_F(InstrumentTest, GettersWorkBeforeAnyExplicitSelection)
{
    EXPECT_EQ(host->GetCurrentPerformanceBank(), 0);
    EXPECT_EQ(host->GetCurrentPerformanceNumber(), 0);
    ASSERT_NE(host->CurrentPerformanceRecord(), nullptr);
    for (int part = 0; part < 8; ++part)
        EXPECT_NE(host->GetPartParam(0, 0, part, 2), 0xFFFF);
    EXPECT_EQ(host->GetPartParam(18, 0, 0, 0), 0xFFFF);
    EXPECT_EQ(host->GetPartParam(0, 50, 0, 0), 0xFFFF);
    EXPECT_EQ(host->GetPatchParam(0, 35, 0), 0xFFFF);
    char name[16] = {};
    EXPECT_EQ(host->GetPerformanceName(0, 0, name, 0), 1);
    EXPECT_EQ(std::strlen(name), 15u);
    EXPECT_EQ(host->GetPerformanceName(18, 0, name, 0), 0);
}

TEST_F(InstrumentTest, PlainStoresAndTheirLimits)
{
    const int polyphony[][2] = {{-5, 1}, {0, 0}, {300, 256}, {64, 64}};
    for (const auto& p : polyphony) {
        host->SetPolyphony(p[0]);
        EXPECT_EQ(host->GetPolyphony(), p[1]);
    }
    host->SetHostTempo(400.0);
    EXPECT_DOUBLE_EQ(host->GetHostTempo(), 400.0);
    host->SetHostTempo(400.5);
    host->SetHostTempo(-1.0);
    EXPECT_DOUBLE_EQ(host->GetHostTempo(), 400.0);

    const float joyX = host->Effects().getModSourceValue(13);
    const float joyY = host->Effects().getModSourceValue(14);
    host->SetEffectController(1, 128);
    EXPECT_EQ(host->Effects().getModSourceValue(13), joyX);
    EXPECT_EQ(host->Effects().getModSourceValue(14), joyY);
    host->SetEffectController(0, 64);
    EXPECT_EQ(host->GetEffectController(0), 64);
    EXPECT_EQ(host->Effects().getModSourceValue(13), joyX);
    EXPECT_FLOAT_EQ(host->Effects().getModSourceValue(14), 64.0f / 127.0f);

    EXPECT_FALSE(host->SetMasterLevel(1.5f));
    EXPECT_TRUE(host->SetMasterLevel(0.5f));
    EXPECT_FLOAT_EQ(host->GetMasterLevel(), 0.5f);
    EXPECT_FALSE(host->SetCurrentPart(8));
    EXPECT_FALSE(host->SetCurrentWave(4));
    EXPECT_FALSE(host->SetSelectedWaveSeqStep(256));
    EXPECT_TRUE(host->SetSelectedWaveSeqStep(-1));
    host->SetPartMuteMask(0x1FF);
    EXPECT_EQ(host->GetPartMuteMask(), 0xFF);
}

TEST_F(InstrumentTest, EngineReportsReachTheOwner)
{
    host->ReportBendRange(7, 1, 2);
    EXPECT_EQ(host->GetBendRange(), 7);
    host->ReportPartParamNrpn(5, 7, 100);
    host->ReportPartParamNrpn(6, 0, 1);  // out of range: dropped
    host->ReportPartParamNrpn(0, 8, 1);
    host->RequestProgramChange(3, 0);
    host->RequestBankSelect(5, 0);
    host->SendFootswitch(1, 0);
    EXPECT_EQ(host->Effects().getParameterValue(CVpfx::kUnitSection, 12), 1);
    const std::vector<std::string> tail(owner.calls.begin() + 2, owner.calls.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"bend 7", "nrpn 5 7 100", "program 3", "bank 5"}));
}

TEST_F(InstrumentTest, MidiEventsAreQueuedAndProcessAndReplacingAgree)
{
    vst::VstMidiEvent midi{};
    midi.type = vst::kVstMidiType;
    midi.deltaFrames = 5;
    midi.midiData[0] = char(0x90);
    midi.midiData[1] = char(0xBC);  // data bytes are masked to 7 bits
    midi.midiData[2] = 100;
    vst::VstEvent sysex{};
    sysex.type = vst::kVstSysExType;
    struct {
        vst::int32 numEvents;
        vst::intptr reserved;
        vst::VstEvent* events[2];
    } list{2, 0, {&sysex, reinterpret_cast<vst::VstEvent*>(&midi)}};
    EXPECT_EQ(host->ProcessEvents(reinterpret_cast<vst::VstEvents*>(&list)), 1);

    std::vector<float> a[4], b[4];
    float* pa[4];
    float* pb[4];
    for (int c = 0; c < 4; ++c) {
        a[c].assign(32, 7.0f);
        b[c].assign(32, -7.0f);
        pa[c] = a[c].data();
        pb[c] = b[c].data();
    }
    // Only the MIDI event is queued; the SysEx event is skipped.
    EXPECT_EQ(host->Engine().PendingMidiEvents(), 1);
    host->Process(nullptr, pa, 32);
    EXPECT_EQ(host->Engine().PendingMidiEvents(), 0);
    EXPECT_EQ(host->Engine().heldCount, 1);  // key 0x3C is held
    // Without wave data the instrument is silent either way, and both calls overwrite.
    host->ProcessReplacing(nullptr, pb, 32);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(a[c], b[c]);
}

// Selecting a performance hands its effect slots to the section through the
// slot map: with FX1 of type 9, slots 0 to 6, 11 and 12 arrive at their
// parameters, and slots 7 and 8, which stay in the record, change nothing there.
TEST_F(InstrumentTest, SelectionFeedsOnlyTheMappedEffectSlots)
{
    FxSettings fx{};
    fx.routing = 1;
    fx.fx1Code = 9 + 2;
    fx.fx2Code = 2;
    fx.mix3Level = 11;
    fx.mix4Level = 11;
    const int slots[14] = {60, 3, -4, 250, 6, 70, 40, 9, -7, 0, 0, 5, -6, 0};
    std::copy(std::begin(slots), std::end(slots), fx.fx1Slots);
    EncodeFxBlock(host->Banks().GetPerformance(0, 1) + vplayout::kPerfFxBlock, fx);
    fx.fx1Slots[7] = 2;
    fx.fx1Slots[8] = 5;
    EncodeFxBlock(host->Banks().GetPerformance(0, 2) + vplayout::kPerfFxBlock, fx);

    ASSERT_TRUE(host->SelectPerformance(0, 1));
    EXPECT_EQ(host->Effects().selectedType(0), 9);
    int fed = 0;
    for (int slot = 0; slot < 14; ++slot) {
        const int id = CVpHost::MapEffectParamId(9, slot);
        if (id < 0)
            continue;
        ++fed;
        EXPECT_EQ(host->Effects().getParameterValue(0, id), slots[slot]) << "slot " << slot << " id " << id;
    }
    EXPECT_EQ(fed, 9);
    auto sectionValues = [&] {
        std::vector<int> values;
        for (int id = 0; id < 32; ++id)
            values.push_back(host->Effects().getParameterValue(0, id));
        return values;
    };
    const std::vector<int> before = sectionValues();
    ASSERT_TRUE(host->SelectPerformance(0, 2));
    EXPECT_EQ(sectionValues(), before);
}

// Any bytes in a RAM bank: selecting its performances, every getter by
// address, the names and a few rendered blocks stay inside the records (the
// sanitizer build checks every read).
TEST_F(InstrumentTest, AnyBytesInARamBankAreReadSafely)
{
    std::mt19937 rng(4);
    CVpBankMemory& banks = host->Banks();
    std::vector<float> out[4];
    float* outs[4];
    for (int c = 0; c < 4; ++c) {
        out[c].assign(32, 0.0f);
        outs[c] = out[c].data();
    }
    for (int round = 0; round < 4; ++round) {
        auto fill = [&](unsigned char* p, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i)
                p[i] = round == 0 ? 0xFF : static_cast<unsigned char>(rng());
        };
        fill(banks.GetPerformance(0, 0), 50 * 181);
        fill(banks.GetPatch(0, 0), 35 * 426);
        fill(banks.GetWaveSeqBankBlock(0), 131840);
        if (round == 3) {
            // Short links, so that chains, cycles and loops form.
            for (int j = 0; j < 32; ++j) {
                banks.GetWaveSeqHeader(0, j)[0] = 0;
                unsigned char* pool = banks.GetWaveSeqPool(0, j);
                for (int s = 0; s < 256; ++s)
                    pool[16 * s] = static_cast<unsigned char>(pool[16 * s] & 0x01);
            }
        }
        long long sink = 0;
        char name[16];
        for (int n = 0; n < 50; n += 7) {
            ASSERT_TRUE(host->SelectPerformance(0, n));
            sink += host->GetPerformanceName(0, n, name, 0);
            for (int part = 0; part < 8; ++part)
                for (int index = 0; index <= 17; ++index)
                    sink += host->GetPartParam(0, n, part, index) + host->GetPartParam(0, n, part, index, true);
            for (int patch = 0; patch < 35; patch += 3) {
                sink += host->GetPatchName(0, patch, name, 0);
                for (int index = 0; index <= 26; ++index)
                    sink += host->GetPatchParam(0, patch, index) + host->GetPatchParam(0, patch, index, true);
                for (int wave = 0; wave < 4; ++wave)
                    for (int index = 0; index <= 75; ++index)
                        sink += host->GetWaveParam(0, patch, wave, index);
            }
            host->QueueMidiMessage(0x90, 40 + n, 100, 0, false);
            for (int block = 0; block < 4; ++block)
                host->ProcessReplacing(nullptr, outs, 32);
            host->QueueMidiMessage(0x80, 40 + n, 0, 0, false);
            host->ProcessReplacing(nullptr, outs, 32);
        }
        for (int j = 0; j < 32; ++j) {
            sink += host->GetWaveName(0, j, name, 0);
            ASSERT_LE(banks.GetWaveSeqStepCount(0, j), 255);
            for (int index = 0; index <= 8; ++index) {
                sink += host->GetWaveSeqParam(0, j, index);
                for (int position = 0; position <= 256; position += 15)
                    sink += host->GetWaveSeqStepParam(0, j, position, index);
            }
        }
        (void)sink;
    }
}

}  // namespace
