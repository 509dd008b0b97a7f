// The waves that each bank group can play, read from the wave-ROM catalogue:
// number, name and a rough character so recipes can pick suitable waves.
#pragma once

#include <string>
#include <vector>

enum class WaveCharacter {
    Sustained,   // looped harmonic spectrum or texture
    Decaying,    // plucked or struck, pitched one-shot
    Percussive,  // drum or transient, not key-tracked
    Noise,       // looped noise
    Cycle,       // built-in single cycle
};

struct PaletteWave {
    int number = 0;   // wave number as records store it (32 and up)
    std::string name;
    WaveCharacter character = WaveCharacter::Sustained;
};

class CWavePalette {
public:
    static constexpr int kGroups = 7;   // 0: the ROM, 1..6: cards 1..6

    CWavePalette();

    // Wave group of a bank: 0 for the ROM banks 3..10, 1..6 for the card
    // banks 11..16, -1 for banks without waveforms of their own.
    static int GroupOfBank(int bank);

    const std::vector<PaletteWave>& Waves(int group) const { return m_groups[group]; }
    // The number of the named wave of a group; throws when it is missing so a
    // recipe can never point at a wave that does not exist.
    int Find(int group, const std::string& name) const;
    const PaletteWave& Wave(int group, int number) const;
    // Waves of a character, in catalogue order.
    std::vector<PaletteWave> OfCharacter(int group, WaveCharacter c) const;
    // Waves whose names start with one of the '|'-separated prefixes of
    // `prefixes` ("Organ|C Bar"), in catalogue order.
    std::vector<PaletteWave> Starting(int group, const std::string& prefixes) const;

private:
    std::vector<PaletteWave> m_groups[kGroups];
};
