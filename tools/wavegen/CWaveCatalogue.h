// The catalogue: the single source of truth of the wave data. For every wave
// number of every table set it gives the 10-character name, the kind and the
// recipe that synthesises it.
#pragma once

#include "CWaveSynth.h"

#include <string>
#include <vector>

struct WaveDef {
    std::string name;   // at most 10 characters, padded with blanks when written
    int kind = 0;       // 0 multisample, 1 and 2 the built-in single-cycle sets
    Recipe recipe;
};

struct SetDef {
    int set = 0;                 // 0..7, see WaveRomLayout.h
    int firstSynthetic = 0;      // K: waves from here on are single-cycle sets
    std::vector<WaveDef> waves;  // wave index H = position in this list
};

class CWaveCatalogue {
public:
    // All eight table sets in set order.
    static std::vector<SetDef> Build();
    // Key ranges of a multisample: (root key, top key) per zone, the last zone
    // reaching key 127. Unpitched recipes have one zone with root -1.
    static std::vector<std::pair<int, int>> Zones(const Recipe& r);
    static bool IsPitched(const Recipe& r);
};
