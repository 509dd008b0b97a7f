// A plug-in object (core, VST object, converter, instrument) with the wave
// data installed and RAM1 holding a plain sine patch played by part 0 of
// performances 0 and 1, rendered at a host rate as a host would. The host
// side answers time-info requests with a tempo when one is set.
#pragma once

#include "WaveRomTestFolder.h"
#include "effects/FxSettings.h"
#include "framework/vst/VstAbi.h"

#include <vector>

class CVPCore;
class CVPVst;
class CVpHost;

class SinePatchRig {
public:
    SinePatchRig();
    ~SinePatchRig();
    SinePatchRig(const SinePatchRig&) = delete;
    SinePatchRig& operator=(const SinePatchRig&) = delete;

    // Makes RAM1 patch 0 the sine patch and RAM1 performances 0 and 1 play it
    // on part 0, in any instrument with the wave data; the sine's wave
    // number, or -1 when there is no sine to play.
    static int InstallSinePatch(CVpHost& host);

    bool Ready() const { return ready_; }
    CVPCore& Core() { return *core_; }
    CVPVst& Vst() { return *vst_; }
    CVpHost& Instrument() { return *host_; }

    // Writes the effect block of RAM1 performance n.
    void SetEffects(int performance, const FxSettings& settings);
    void SetPartTranspose(int performance, int semitones);
    // Part 0 of RAM1 performance n, and wave record w of the sine patch.
    unsigned char* Part(int performance);
    unsigned char* Wave(int w = 0);
    int SineWave() const { return sine_; }
    // Wave A of the patch plays RAM1 wave sequence n; its header and step pool.
    void PlayWaveSeq(int number);
    unsigned char* WaveSeqHeader(int number);
    unsigned char* WaveSeqPool(int number);
    // The tempo the host reports; 0 or less: no time info at all.
    void SetHostTempo(double bpm) { hostTempo_ = bpm; }
    // Selects RAM1 performance n and starts processing at the host rate.
    void Start(int performance, float rate);
    void Note(int status, int key, int velocity, int deltaFrames = 0);
    // Renders frames of the left main output.
    std::vector<float> Render(int frames);

private:
    static vst::intptr Callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                void* ptr, float opt);

    WaveRomTestFolder folder_;
    int sine_ = -1;
    double hostTempo_ = 0.0;
    vst::VstTimeInfo timeInfo_{};
    CVPCore* core_ = nullptr;
    CVPVst* vst_ = nullptr;
    CVpHost* host_ = nullptr;
    bool ready_ = false;
};
