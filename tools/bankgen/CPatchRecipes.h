// The 35 patches of each bank, from readable recipes: ROM-wave sounds by
// archetype, chosen by each bank's theme; four-wave vector sounds; card
// sounds from the card's own waves; and patches that play the bank's wave
// sequences.
#pragma once

#include "CWavePalette.h"
#include "PatchDesc.h"
#include "WaveSeqDesc.h"

#include <vector>

class CPatchRecipes {
public:
    static constexpr int kPatches = 35;
    static constexpr int kBanks = 18;

    explicit CPatchRecipes(const CWavePalette& palette);

    std::vector<PatchDesc> Build(int bank, const std::vector<SeqDesc>& seqs) const;

private:
    // The waveform sounds of every bank that plays ROM waves, dealt in bank
    // order: a recipe another bank already plays comes back as a variant, and
    // wave families hand out their next member, so banks differ and the
    // catalogue is used through.
    void PlanRomBanks();
    std::vector<PatchDesc> CardSounds(int bank) const;
    std::vector<PatchDesc> SequenceSounds(int bank, const std::vector<SeqDesc>& seqs, int count) const;
    // Every wave the patch plays is a short percussive one-shot.
    bool ShortHitsOnly(const PatchDesc& d) const;

    const CWavePalette& m_palette;
    std::vector<PatchDesc> m_rom[kBanks];
};
