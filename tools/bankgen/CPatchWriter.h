// Turns a patch description into a packed patch record: the archetype sets
// envelopes, filter, LFOs and modulation of every wave; the description sets
// waves, tuning and the mix envelope. Derived fields are computed last.
#pragma once

#include <string>
#include <vector>

#include "CFxRecipes.h"
#include "PatchDesc.h"

class CPatchWriter {
public:
    static void Write(const PatchDesc& d, unsigned char* record);
    // The effect style and the voice mode (1 poly, 3 legato) that suit an archetype.
    static FxStyle StyleOf(Archetype a);
    static int VoiceModeOf(Archetype a);
    // True when the archetype plays through the resonant filter.
    static bool ResonantOf(Archetype a);
    // True when the archetype is struck or plucked: it rings and dies away.
    static bool StruckOf(Archetype a);
    // True when the patch is struck or plucked and rings on in one long decay
    // while held (pianos, tubes, long bells).
    static bool RingsLong(const PatchDesc& d);
    // A held pad, string, choir or organ whose name asks for no movement:
    // it should stay level and in tune. `archetypes` are the sounds it plays.
    static bool Steady(const std::string& name, const std::vector<Archetype>& archetypes);
    // A short word for names of performances ("Pad", "Bass" ...).
    static const char* Word(Archetype a);
};
