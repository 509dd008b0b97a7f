// A performance as the recipes describe it: up to eight parts, each a patch
// of the bank with its key and velocity windows, and the effect settings.
#pragma once

#include "CFxBlockEncoder.h"

#include <string>
#include <vector>

struct PartDesc {
    int patch = 0;
    int level = 99;
    int keyLow = 0, keyHigh = 127;
    int velocityLow = 1, velocityHigh = 127;
    int transpose = 0;
    int detune = 0;
    int voiceMode = 1;   // 1 polyphonic, 3 legato
    int delay = 0;       // note delay in 31-sample units
    int pan = 50;        // 0 left .. 100 right, 50 the middle; kPanByWave
};

// A part pan that lets each wave choose its buses: the factory waves choose
// both main buses at full gain, 3 dB over a part panned to the middle.
constexpr int kPanByWave = 105;

struct PerformanceDesc {
    std::string name;    // up to 15 characters
    FxSetup fx;
    std::vector<PartDesc> parts;
};
