// A plug-in object (core, VST object, converter, instrument) with the wave
// data installed and RAM1 holding a plain sine patch played by part 0 of
// performances 0 and 1, rendered at a host rate as a host would.
#pragma once

#include "WaveRomTestFolder.h"
#include "effects/FxSettings.h"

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

    bool Ready() const { return ready_; }
    CVPCore& Core() { return *core_; }
    CVPVst& Vst() { return *vst_; }
    CVpHost& Instrument() { return *host_; }

    // Writes the effect block of RAM1 performance n.
    void SetEffects(int performance, const FxSettings& settings);
    void SetPartTranspose(int performance, int semitones);
    // Selects RAM1 performance n and starts processing at the host rate.
    void Start(int performance, float rate);
    void Note(int status, int key, int velocity);
    // Renders frames of the left main output.
    std::vector<float> Render(int frames);

private:
    WaveRomTestFolder folder_;
    CVPCore* core_ = nullptr;
    CVPVst* vst_ = nullptr;
    CVpHost* host_ = nullptr;
    bool ready_ = false;
};
