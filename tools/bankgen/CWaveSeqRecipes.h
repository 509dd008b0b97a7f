// The 32 wave sequences of each bank: drum and pulse rhythms, arpeggios,
// slow timbre morphs, and sequences whose start step or position follows
// velocity, key, wheel, LFO or envelope.
#pragma once

#include "CWavePalette.h"
#include "WaveSeqDesc.h"

#include <vector>

class CWaveSeqRecipes {
public:
    static constexpr int kSequences = 32;

    explicit CWaveSeqRecipes(const CWavePalette& palette) : m_palette(palette) {}

    // The sequences of a bank, their waves taken from `group` (0 the ROM,
    // 1..6 a card). `variant` makes banks sharing a group differ.
    std::vector<SeqDesc> Build(int group, int variant) const;

private:
    const CWavePalette& m_palette;
};
