// A voice engine with hand-made part, patch and wave records, lanes started
// straight through the lane set-up, and a per-sample loop that runs the
// control updates and advances the envelope ramps as the render would.
#pragma once

#include "CMixEnvelope.h"
#include "CVoiceControl.h"
#include "CVoiceEngine.h"
#include "CVoiceRender.h"
#include "VpRecordLayout.h"
#include "WaveRomTestFolder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class VoiceControlTestRig {
public:
    struct SentSource {
        int source;
        float value;
        int offset;
    };

    class Recorder : public CVoiceEngineOutput {
    public:
        void SendModSourceValue(int source, float value, int offset) override { sent.push_back({source, value, offset}); }
        void SendFootswitch(int, int) override {}
        void RequestProgramChange(int, int) override {}
        void RequestBankSelect(int, int) override {}
        void ReportBendRange(int, int, int) override {}
        void ReportPartParamNrpn(int, int, int) override {}
        bool SetMasterLevel(float) override { return true; }
        const unsigned char* PartPatchRecord(int) const override { return nullptr; }
        const unsigned char* WaveSeqHeader(int, int) const override { return nullptr; }
        const unsigned char* WaveSeqPool(int, int) const override { return nullptr; }
        std::vector<SentSource> sent;
    };

    // withWaveData: install the generated data file; otherwise the engine has
    // none and every oscillator stays parked (zone trim and pitch 0).
    explicit VoiceControlTestRig(bool withWaveData = false)
    {
        if (withWaveData)
            folder.InstallGenerated();
        else
            folder.RemoveFile();
        engine = std::make_unique<CVoiceEngine>();
        engine->SetOutput(&recorder);
        part.fill(0);
        patch.fill(0);
        // A neutral mono part: full level, centre pan, every key and velocity.
        part[vplayout::kPartLevel] = 99;
        part[vplayout::kPartFxBus] = 50;
        part[vplayout::kPartKeyHigh] = 127;
        part[vplayout::kPartVelocityHigh] = 127;
        for (int w = 0; w < 4; ++w) {
            std::uint8_t* wave = Wave(w);
            wave[vplayout::kWaveNumber + 1] = 40;
            wave[vplayout::kWaveSlope] = 50;
            wave[vplayout::kWaveBendRange] = 0xFF;     // global range
            for (int i = 0; i < 4; ++i)
                wave[vplayout::kWaveAmpLevels + i] = 99;
            // Attack 0, decay and slope at the fastest rate: sustain after four updates.
            wave[vplayout::kWaveAmpRates + 3] = 50;
            wave[vplayout::kWaveCutoff] = 99;
            wave[vplayout::kWaveRampTime] = 100;
            wave[vplayout::kWaveLevel] = 99;
        }
    }

    std::uint8_t* Wave(int w) { return patch.data() + vplayout::WaveOffset(w); }
    VoiceControlLanes& C(int lane) { return engine->BlockOf(lane).control; }
    VoiceRenderLanes& R(int lane) { return engine->BlockOf(lane).render; }
    static int E(int lane) { return lane & 3; }
    bool Active(int lane) const { return engine->LaneActive(lane); }

    VoiceStartInfo Info(int lane, int key, int velocity, int wave = 0, int waveNumber = 40)
    {
        VoiceStartInfo info;
        info.lane = lane;
        info.key = key;
        info.velocity = velocity;
        info.curvedVelocity = CVoiceEngine::CurvedVelocity(velocity);
        info.waveBank = 0;
        info.waveNumber = waveNumber;
        info.partRecord = part.data();
        info.patchRecord = patch.data();
        info.waveRecord = Wave(wave);
        return info;
    }

    void Start(int lane, int key, int velocity, int wave = 0) { CVoiceControl::StartVoice(*engine, Info(lane, key, velocity, wave)); }

    // Starts one note on lanes first.. first + lanes - 1 (waves A, C for a dual note).
    void StartNote(int first, int lanes, int key = 60, int velocity = 100)
    {
        std::array<int, 4> partners = {-1, -1, -1, -1};
        if (lanes == 2) {
            partners[0] = first;
            partners[2] = first + 1;
        } else {
            for (int p = 0; p < lanes; ++p)
                partners[p] = first + p;
        }
        for (int pos = 0; pos < 4; ++pos) {
            const int lane = partners[pos];
            if (lane < 0)
                continue;
            VoiceStartInfo info = Info(lane, key, velocity, pos);
            info.lanesPerNote = lanes;
            info.position = pos;
            for (int q = 0; q < 4; ++q)
                info.partners[q] = partners[q] == lane ? -1 : partners[q];
            CVoiceControl::StartVoice(*engine, info);
        }
    }

    // One engine sample of control work, the envelope ramps advanced as the
    // render does.
    void Sample()
    {
        CVoiceControl::UpdateEnvelopes(*engine);
        CVoiceControl::UpdateLfos(*engine);
        for (int b = 0; b < engine->blockCount; ++b) {
            VoiceRenderLanes& r = engine->blocks[b]->render;
            for (int e = 0; e < 4; ++e) {
                r.ampValue[e] = CVoiceRender::AdvanceRamp(r.ampValue[e], r.ampStep[e], r.ampTarget[e], true);
                r.env1Value[e] = CVoiceRender::AdvanceRamp(r.env1Value[e], r.env1Step[e], r.env1Target[e], true);
            }
        }
    }
    void Run(int samples)
    {
        for (int i = 0; i < samples; ++i)
            Sample();
    }

    WaveRomTestFolder folder;
    Recorder recorder;
    std::unique_ptr<CVoiceEngine> engine;
    std::array<std::uint8_t, vplayout::kPartSize> part{};
    std::array<std::uint8_t, vplayout::kPatchSize> patch{};
};
