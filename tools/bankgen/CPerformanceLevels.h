// Brings a performance to the common loudness of the factory banks. A part
// plays at most a full-scale patch at level 99; one in the middle sends its
// waves to both main buses at full gain. A quiet sound gains level from
// layers within the lanes a key may start: identical copies add up exactly
// (6 dB for each doubling); a sound that may be wide (and is not steady:
// a held pad must not beat) plays as a pair detuned a little against itself
// and panned to either side while the level allows, then copies on each
// side. The gain a part needs
// comes from its archetype, corrected by the performance's measured trim
// (scripts/gen-level-trims.py writes the trims from the voicing report).
#pragma once

#include "PatchDesc.h"
#include "PerformanceDesc.h"

#include <string>
#include <vector>

class CPerformanceLevels {
public:
    // Lanes one key may start when every part plays it: four keep eight
    // held notes within the instrument's 32 voices.
    static constexpr int kLanesPerKey = 4;

    // Raises each part over the level the recipe gave it by its archetype's
    // gain and the performance's trim (dB), and lays the parts out in stereo
    // within eight parts and kLanesPerKey; the parts keep their order.
    static void Apply(PerformanceDesc& d, const std::vector<PatchDesc>& patches, double trimDb);
    // The most lanes one key starts, over the keys and the velocities: the
    // parts that sound there, each with its patch's waves.
    static int LanesPerKey(const std::vector<PartDesc>& parts, const std::vector<PatchDesc>& patches);
    // The measured trim of a performance of `bank` named `name`; 0 for one
    // the trims do not know.
    static double TrimOf(int bank, const std::string& name);
    // How far a detuned pair spreads each side, in 1/99 semitone.
    static int SpreadOf(Archetype arch);
    // Whether the archetype's layers spread to the sides as a detuned pair.
    static bool WideOf(Archetype arch);
};
