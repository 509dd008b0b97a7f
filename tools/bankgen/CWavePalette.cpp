#include "CWavePalette.h"

#include "CWaveCatalogue.h"
#include "engine/WaveRomLayout.h"

#include <stdexcept>

namespace {

WaveCharacter CharacterOf(const WaveDef& w)
{
    if (w.kind != waverom::kKindMultisample)
        return WaveCharacter::Cycle;
    switch (w.recipe.source) {
    case Source::Spectrum:
    case Source::Texture: return WaveCharacter::Sustained;
    case Source::Pluck:
    case Source::Modal: return WaveCharacter::Decaying;
    case Source::Noise: return WaveCharacter::Noise;
    default: return WaveCharacter::Percussive;
    }
}

}  // namespace

CWavePalette::CWavePalette()
{
    const std::vector<SetDef> sets = CWaveCatalogue::Build();
    // Set 0 holds ROM waves 32..396, set 1 the ROM waves from 397, sets 2..7
    // the cards; every card numbers its waves from 32.
    for (const SetDef& s : sets) {
        const int group = s.set <= 1 ? 0 : s.set - 1;
        const int first = s.set == 1 ? waverom::kSet1FirstWave : waverom::kFirstWave;
        for (std::size_t i = 0; i < s.waves.size(); ++i) {
            PaletteWave p;
            p.number = first + static_cast<int>(i);
            p.name = s.waves[i].name;
            p.character = CharacterOf(s.waves[i]);
            if (p.number <= waverom::kGroupLastWave[group])
                m_groups[group].push_back(p);
        }
    }
}

int CWavePalette::GroupOfBank(int bank)
{
    if (bank >= 3 && bank <= 10)
        return 0;
    if (bank >= 11 && bank <= 16)
        return bank - 10;
    return -1;
}

int CWavePalette::Find(int group, const std::string& name) const
{
    for (const PaletteWave& w : m_groups[group])
        if (w.name == name)
            return w.number;
    throw std::runtime_error("no wave named \"" + name + "\" in group " + std::to_string(group));
}

const PaletteWave& CWavePalette::Wave(int group, int number) const
{
    for (const PaletteWave& w : m_groups[group])
        if (w.number == number)
            return w;
    throw std::runtime_error("no wave " + std::to_string(number) + " in group " + std::to_string(group));
}

std::vector<PaletteWave> CWavePalette::OfCharacter(int group, WaveCharacter c) const
{
    std::vector<PaletteWave> out;
    for (const PaletteWave& w : m_groups[group])
        if (w.character == c)
            out.push_back(w);
    return out;
}

std::vector<PaletteWave> CWavePalette::Starting(int group, const std::string& prefixes) const
{
    std::vector<std::string> starts;
    for (std::size_t from = 0;;) {
        const std::size_t bar = prefixes.find('|', from);
        starts.push_back(prefixes.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos)
            break;
        from = bar + 1;
    }
    std::vector<PaletteWave> out;
    for (const PaletteWave& w : m_groups[group])
        for (const std::string& s : starts)
            if (!s.empty() && w.name.compare(0, s.size(), s) == 0) {
                out.push_back(w);
                break;
            }
    return out;
}
