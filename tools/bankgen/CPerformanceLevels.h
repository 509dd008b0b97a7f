// Brings a performance to the common loudness of the factory banks. A part
// plays at most a full-scale patch at level 99, so a quiet sound gains level
// from layers: identical copies add up exactly (6 dB for each doubling); a
// sound that may be wide plays as a pair detuned a little against itself and
// panned to either side (3 dB more in each channel than one part in the
// middle, and a wide sound), then copies on each side. The gain a part needs
// comes from its archetype, corrected by the performance's measured trim
// (scripts/gen-level-trims.py writes the trims from the voicing report).
#pragma once

#include "PatchDesc.h"
#include "PerformanceDesc.h"

#include <string>
#include <vector>

class CPerformanceLevels {
public:
    // Lanes one key may start when every part plays it: eight keep a
    // four-note chord within the instrument's 32 voices.
    static constexpr int kLanesPerKey = 8;

    // Raises each part over the level the recipe gave it by its archetype's
    // gain and the performance's trim (dB), and lays the parts out in stereo
    // within eight parts and kLanesPerKey; the parts keep their order.
    static void Apply(PerformanceDesc& d, const std::vector<PatchDesc>& patches, double trimDb);
    // The measured trim of a performance of `bank` named `name`; 0 for one
    // the trims do not know.
    static double TrimOf(int bank, const std::string& name);
    // How far a detuned pair spreads each side, in 1/99 semitone.
    static int SpreadOf(Archetype arch);
    // Whether the archetype's layers spread to the sides as a detuned pair.
    static bool WideOf(Archetype arch);
};
