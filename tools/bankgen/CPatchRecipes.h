// The 35 patches of each bank, from readable recipes: ROM-wave sounds by
// archetype, chosen by each bank's theme; card sounds from the card's own
// waves; and patches that play the bank's wave sequences.
#pragma once

#include "CWavePalette.h"
#include "PatchDesc.h"
#include "WaveSeqDesc.h"

#include <vector>

class CPatchRecipes {
public:
    static constexpr int kPatches = 35;

    explicit CPatchRecipes(const CWavePalette& palette) : m_palette(palette) {}

    std::vector<PatchDesc> Build(int bank, const std::vector<SeqDesc>& seqs) const;

private:
    std::vector<PatchDesc> RomSounds(int bank, int waveBank) const;
    std::vector<PatchDesc> CardSounds(int bank) const;
    std::vector<PatchDesc> SequenceSounds(int bank, const std::vector<SeqDesc>& seqs, int count) const;
    // Every wave the patch plays is a short percussive one-shot.
    bool ShortHitsOnly(const PatchDesc& d) const;

    const CWavePalette& m_palette;
};
