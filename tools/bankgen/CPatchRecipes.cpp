#include "CPatchRecipes.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>

namespace {

struct Recipe {
    const char* name;
    Archetype arch;
    const char* waves[4];   // A, C, then B and D for four-wave sounds
    int coarse[4];
    MixShape mix;
};

using A = Archetype;
using M = MixShape;

// ROM sounds by archetype. One wave: a single-wave patch; two: A and C
// detuned against each other; four: a vector patch.
const Recipe kRom[] = {
    {"Warm Pad", A::Pad, {"Pad Sweep", "Saw Warm"}, {}, M::SweepAC},
    {"Glass Pad", A::Pad, {"Glass Pad", "Pad Glass"}, {}, M::Swell},
    {"Air Pad", A::Pad, {"Air Pad"}, {}, M::Centre},
    {"Shimmer Pad", A::Pad, {"Shimmer", "Sine Oct"}, {0, 12}, M::SweepAC},
    {"Slow Pad", A::Pad, {"Pad Slow"}, {}, M::Centre},
    {"Vector Pad", A::Pad, {"Pad Sweep", "Glass Pad", "Vox Pad", "Air Pad"}, {}, M::Orbit},
    {"Drone Pad", A::Pad, {"Drone", "Drone Wide"}, {0, -12}, M::Swell},
    {"Vox Pad", A::Pad, {"Vox Pad", "Vox Ah"}, {}, M::SweepAC},
    {"Saw Ensemble", A::Pad, {"Saw Ensmbl", "Saw Warm"}, {}, M::Centre},
    {"Soft Square Pad", A::Pad, {"Sqr Soft", "Tri Soft"}, {0, 12}, M::Swell},
    {"Digital Pad", A::Pad, {"Digital 05", "Digital 12"}, {}, M::SweepAC},
    {"String Ensemble", A::Strings, {"Str Ensmbl"}, {}, M::Centre},
    {"Lush Strings", A::Strings, {"Str Lush", "Str Ensmbl"}, {}, M::Centre},
    {"Violin Section", A::Strings, {"Violin", "Viola"}, {}, M::Centre},
    {"Cello Solo", A::Strings, {"Cello"}, {}, M::Centre},
    {"Arco Bass", A::Strings, {"Contrabass"}, {-12}, M::Centre},
    {"Fiddle", A::Strings, {"Fiddle"}, {}, M::Centre},
    {"Static Strings", A::Strings, {"Str Static", "Str Ensmbl"}, {0, 12}, M::Swell},
    {"String Quartet", A::Strings, {"Violin", "Cello", "Viola", "Contrabass"}, {0, 0, 0, -12}, M::Centre},
    {"Bright Piano", A::Keys, {"Piano Hit"}, {}, M::Centre},
    {"Soft Piano", A::Keys, {"Piano Soft"}, {}, M::Centre},
    {"Layered Piano", A::Keys, {"Piano Hit", "Piano Soft"}, {}, M::AttackC},
    {"Clavinet", A::Keys, {"Clavi"}, {}, M::Centre},
    {"Tine Keys", A::Keys, {"Sine", "Bell"}, {0, 12}, M::AttackC},
    {"Thumb Piano", A::Keys, {"Thumb Pno"}, {}, M::Centre},
    {"Dulcimer", A::Keys, {"Dulcimer"}, {}, M::Centre},
    {"Kalimba", A::Keys, {"Kalimba"}, {}, M::Centre},
    {"Vibraphone", A::Keys, {"Vibes", "Vibes Long"}, {}, M::AttackC},
    {"Glockenspiel", A::Bell, {"Glocken", "Glock Long"}, {}, M::AttackC},
    {"Tubular Bells", A::Bell, {"Tubular"}, {}, M::Centre},
    {"Chimes", A::Bell, {"Chimes"}, {}, M::Centre},
    {"Long Bell", A::Bell, {"Bell Long"}, {}, M::Centre},
    {"Glass Harmonica", A::Bell, {"Glass Harm", "Glass Long"}, {}, M::SweepAC},
    {"Gamelan", A::Bell, {"Gamelan"}, {}, M::Centre},
    {"Steel Pan", A::Bell, {"Steel Pan", "Pan Long"}, {}, M::AttackC},
    {"Marimba", A::Bell, {"Marimba", "Marimba Lg"}, {}, M::AttackC},
    {"Xylophone", A::Bell, {"Xylophone", "Xylo Long"}, {}, M::AttackC},
    {"Metal Bars", A::Bell, {"Metal Bar"}, {}, M::Centre},
    {"Bell Pad", A::Bell, {"Bell", "Pad Slow"}, {12, 0}, M::SweepAC},
    {"Pick Bass", A::Bass, {"Pick Bass"}, {}, M::Centre},
    {"Finger Bass", A::Bass, {"Finger Bs"}, {}, M::Centre},
    {"Saw Bass", A::Bass, {"Saw Bright"}, {-12}, M::Centre},
    {"Square Bass", A::Bass, {"Square"}, {-12}, M::Centre},
    {"Sub Bass", A::Bass, {"Sine", "Tri Warm"}, {-12, -12}, M::Centre},
    {"Reso Bass", A::Bass, {"Reso 05"}, {-12}, M::Centre},
    {"Digital Bass", A::Bass, {"Digital 20"}, {-12}, M::Centre},
    {"Twin Synth Bass", A::Bass, {"Saw Warm", "Pulse 25"}, {-12, -12}, M::Centre},
    {"Pulse Bass", A::Bass, {"Pulse 10"}, {-12}, M::Centre},
    {"Saw Lead", A::Lead, {"Saw Bright", "Saw Warm"}, {}, M::Centre},
    {"Square Lead", A::Lead, {"Square"}, {}, M::Centre},
    {"Sync Lead", A::Lead, {"C Sync 03"}, {}, M::Centre},
    {"Whistle Lead", A::Lead, {"Whistle"}, {12}, M::Centre},
    {"Reed Lead", A::Lead, {"C Reed 02"}, {}, M::Centre},
    {"Pulse Lead", A::Lead, {"Pulse 15"}, {}, M::Centre},
    {"Digital Lead", A::Lead, {"Digital 08"}, {}, M::Centre},
    {"Harmonic Lead", A::Lead, {"Harm 04"}, {}, M::Centre},
    {"Comb Lead", A::Lead, {"Comb 03"}, {}, M::Centre},
    {"Vowel Lead", A::Lead, {"C Vox 02", "Vox Eh"}, {}, M::SweepAC},
    {"Fifth Lead", A::Lead, {"Saw Mellow", "Saw Mellow"}, {0, 7}, M::Centre},
    {"Full Organ", A::Organ, {"Organ 05"}, {}, M::Centre},
    {"Jazz Organ", A::Organ, {"Organ 02"}, {}, M::Centre},
    {"Drawbar Organ", A::Organ, {"Organ 01"}, {}, M::Centre},
    {"Church Organ", A::Organ, {"Organ 18", "Organ 05"}, {0, -12}, M::Centre},
    {"Click Organ", A::Organ, {"Organ 03", "Key Click"}, {}, M::AttackC},
    {"Accordion", A::Organ, {"Accordion"}, {}, M::Centre},
    {"Organ Ensemble", A::Organ, {"Organ Ens"}, {}, M::Centre},
    {"Lush Organ", A::Organ, {"Organ Lush"}, {}, M::Centre},
    {"Bar Organ", A::Organ, {"C Bar 01"}, {}, M::Centre},
    {"Soft Organ", A::Organ, {"Organ 13"}, {}, M::Centre},
    {"Nylon Guitar", A::Pluck, {"Nylon Gtr"}, {}, M::Centre},
    {"Steel Guitar", A::Pluck, {"Steel Gtr"}, {}, M::Centre},
    {"Harp", A::Pluck, {"Harp"}, {}, M::Centre},
    {"Koto", A::Pluck, {"Koto"}, {}, M::Centre},
    {"Banjo", A::Pluck, {"Banjo"}, {}, M::Centre},
    {"Mandolin", A::Pluck, {"Mandolin"}, {}, M::Centre},
    {"Long Nylon", A::Pluck, {"Nylon Long"}, {}, M::Centre},
    {"Concert Harp", A::Pluck, {"Harp Long"}, {}, M::Centre},
    {"Pizzicato", A::Pluck, {"Pizzicato"}, {}, M::Centre},
    {"Twin Guitars", A::Pluck, {"Steel Gtr", "Nylon Gtr"}, {}, M::Centre},
    {"Choir Aah", A::Choir, {"Choir Ah"}, {}, M::Centre},
    {"Choir Ooh", A::Choir, {"Choir Oo"}, {}, M::Centre},
    {"Lush Choir", A::Choir, {"Choir Lush"}, {}, M::Centre},
    {"Choir Eee", A::Choir, {"Choir Ee", "Choir Ah"}, {}, M::SweepAC},
    {"Vowel Vector", A::Choir, {"Vox Ah", "Vox Eh", "Vox Oh", "Vox Oo"}, {}, M::Orbit},
    {"Dark Voices", A::Choir, {"Vox Ah Dk", "Vox Oh Dk"}, {}, M::SweepAC},
    {"Wind Storm", A::Sfx, {"Wind"}, {}, M::Centre},
    {"Ocean Surf", A::Sfx, {"Surf"}, {}, M::Centre},
    {"Hiss Riser", A::Sfx, {"Hiss Loop"}, {}, M::Centre},
    {"Zap Gun", A::Sfx, {"Zap"}, {}, M::Centre},
    {"Metal Scrape", A::Sfx, {"Scrape"}, {}, M::Centre},
    {"Noise Sweep", A::Sfx, {"Noise Band", "Noise High"}, {}, M::SweepAC},
    {"Space Drone", A::Sfx, {"Drone Wide", "Shimmer"}, {-12, 0}, M::Swell},
    {"Comb Glitch", A::Sfx, {"Comb 07"}, {}, M::Centre},
    {"Rumble", A::Sfx, {"Noise Brwn"}, {-12}, M::Centre},
    {"Brass Section", A::Brass, {"Brass Soft", "Brass Brt"}, {}, M::AttackC},
    {"Trumpet", A::Brass, {"Trumpet"}, {}, M::Centre},
    {"French Horn", A::Brass, {"Horn"}, {}, M::Centre},
    {"Trombone", A::Brass, {"Trombone"}, {}, M::Centre},
    {"Tuba", A::Brass, {"Tuba"}, {-12}, M::Centre},
    {"Muted Trumpet", A::Brass, {"Brass Mute"}, {}, M::Centre},
    {"Flugelhorn", A::Brass, {"Flugelhorn"}, {}, M::Centre},
    {"Brass Ensemble", A::Brass, {"Brass Ens"}, {}, M::Centre},
    {"Flute", A::Wind, {"Flute", "Breath"}, {}, M::AttackC},
    {"Pan Flute", A::Wind, {"Pan Flute", "Chiff"}, {}, M::AttackC},
    {"Recorder", A::Wind, {"Recorder"}, {}, M::Centre},
    {"Ocarina", A::Wind, {"Ocarina"}, {}, M::Centre},
    {"Piccolo", A::Wind, {"Piccolo"}, {12}, M::Centre},
    {"Clarinet", A::Wind, {"Clarinet"}, {}, M::Centre},
    {"Oboe", A::Wind, {"Oboe"}, {}, M::Centre},
    {"Alto Sax", A::Wind, {"Sax Alto"}, {}, M::Centre},
    {"Tenor Sax", A::Wind, {"Sax Tenor"}, {}, M::Centre},
    {"Bassoon", A::Wind, {"Bassoon"}, {-12}, M::Centre},
    {"English Horn", A::Wind, {"Eng Horn"}, {}, M::Centre},
    {"Harmonica", A::Wind, {"Harmonica"}, {}, M::Centre},
};

// The archetypes each bank leads with; the rest of its waveform sounds come
// round-robin from these. Banks 11..16 are cards and use their own waves.
const std::vector<Archetype> kThemes[18] = {
    {A::Pad, A::Keys, A::Bass, A::Lead, A::Strings, A::Bell, A::Organ, A::Pluck, A::Choir, A::Brass, A::Wind, A::Sfx},
    {A::Pad, A::Lead, A::Bass, A::Sfx},
    {A::Keys, A::Strings, A::Choir, A::Bell},
    {A::Keys, A::Pluck},
    {A::Strings, A::Pad},
    {A::Brass, A::Wind},
    {A::Lead, A::Bass},
    {A::Bell, A::Keys},
    {A::Organ, A::Choir},
    {A::Pad, A::Sfx},
    {A::Pluck, A::Strings, A::Brass, A::Lead},
    {}, {}, {}, {}, {}, {},
    {A::Pad, A::Lead, A::Bass, A::Bell},
};

// Waveform sounds a bank takes before its sequence sounds.
int WaveformSounds(int bank)
{
    if (bank == 17)
        return 17;
    if (bank == 9)
        return 19;
    return 23;
}

std::string Trimmed(const std::string& s)
{
    std::string t = s;
    while (!t.empty() && t.back() == ' ')
        t.pop_back();
    return t;
}

// The leading word of a wave name; with a one- or two-letter tag in front
// ("S Harm 03") the tag and the next word.
std::string FirstWord(const std::string& s)
{
    std::size_t space = s.find(' ');
    if (space != std::string::npos && space <= 2)
        space = s.find(' ', space + 1);
    return space == std::string::npos ? s : s.substr(0, space);
}

void AddUnique(std::vector<PatchDesc>& out, std::set<std::string>& names, PatchDesc d)
{
    if (names.count(d.name))
        return;
    names.insert(d.name);
    out.push_back(std::move(d));
}

}  // namespace

std::vector<PatchDesc> CPatchRecipes::RomSounds(int bank, int waveBank) const
{
    const std::vector<Archetype>& theme = kThemes[bank];
    // Per archetype, the recipes in table order; banks with the same theme
    // archetype start at different places so they differ.
    std::vector<std::vector<const Recipe*>> byArch(static_cast<std::size_t>(Archetype::Count));
    for (const Recipe& r : kRom)
        byArch[static_cast<std::size_t>(r.arch)].push_back(&r);
    std::vector<PatchDesc> out;
    std::set<std::string> names;
    const int want = WaveformSounds(bank);
    for (int round = 0; static_cast<int>(out.size()) < want && round < 64; ++round) {
        for (std::size_t t = 0; t < theme.size() && static_cast<int>(out.size()) < want; ++t) {
            const auto& list = byArch[static_cast<std::size_t>(theme[t])];
            const std::size_t k = (static_cast<std::size_t>(round) + static_cast<std::size_t>(bank) * 3) % list.size();
            if (round >= static_cast<int>(list.size()))
                continue;
            const Recipe& r = *list[k];
            PatchDesc d;
            d.name = r.name;
            d.arch = r.arch;
            d.mix = r.mix;
            int count = 0;
            while (count < 4 && r.waves[count])
                ++count;
            d.structure = count == 1 ? 0 : (count == 2 ? 1 : 2);
            // Slots A, C, B, D in recipe order.
            const int slotOf[4] = {0, 2, 1, 3};
            for (int i = 0; i < 4; ++i) {
                const int src = i < count ? i : 0;
                WaveSlot& w = d.waves[slotOf[i]];
                w.bank = waveBank;
                w.number = m_palette.Find(0, r.waves[src]);
                w.coarse = r.coarse[src];
                // Two waves beat gently against each other.
                w.fine = count > 1 ? (i % 2 ? 5 : -5) : 0;
                w.level = count > 1 ? 90 : 99;
            }
            AddUnique(out, names, d);
        }
    }
    return out;
}

std::vector<PatchDesc> CPatchRecipes::CardSounds(int bank) const
{
    const int group = CWavePalette::GroupOfBank(bank);
    std::vector<PatchDesc> out;
    std::set<std::string> names;
    const std::vector<PaletteWave>& waves = m_palette.Waves(group);
    struct Try {
        Archetype arch;
        int coarse;      // of wave A
        int layer;       // transposition of wave C in a two-wave version
        const char* suffix;
    };
    // What a card wave is good for: by its name first, else by its character.
    auto triesFor = [](const PaletteWave& w) -> std::vector<Try> {
        const std::string& n = w.name;
        auto has = [&](const char* word) { return n.find(word) != std::string::npos; };
        if (has("Drawbar") || has("Bar "))
            return {{A::Organ, 0, 12, " Organ"}, {A::Organ, 0, 0, " Org"}, {A::Pad, 0, 12, " Pad"}};
        if (has("Voice") || has("Vox") || has("Choir"))
            return {{A::Choir, 0, 0, " Choir"}, {A::Pad, 0, 12, " Pad"}, {A::Lead, 0, 0, " Lead"}};
        if (has("Brass"))
            return {{A::Brass, 0, 0, " Brass"}, {A::Brass, 0, -12, " Sect"}, {A::Pad, 0, 0, " Pad"}};
        if (has("Mallet") || has("Tone"))
            return {{A::Bell, 0, 12, " Bell"}, {A::Keys, 0, 0, " Keys"}, {A::Pluck, 0, 0, " Plk"}};
        if (has("String") && w.character == WaveCharacter::Decaying)
            return {{A::Pluck, 0, 0, " Pluck"}, {A::Keys, 0, 12, " Keys"}, {A::Bass, -12, 0, " Bass"}};
        if (has("Str"))
            return {{A::Strings, 0, 0, " Str"}, {A::Pad, 0, 12, " Pad"}, {A::Strings, -12, 0, " Low"},
                    {A::Strings, 0, 7, " 5th"}, {A::Pluck, 0, 0, " Pizz"}, {A::Lead, 0, 0, " Lead"},
                    {A::Bass, -12, 0, " Bass"}, {A::Choir, 0, 12, " Air"}, {A::Sfx, 0, 0, " FX"}};
        if (has("Synth") || has("Sync") || has("PW") || has("Reed"))
            return {{A::Lead, 0, 0, " Lead"}, {A::Bass, -12, 0, " Bass"}, {A::Pad, 0, 7, " Pad"}};
        if (has("Noise") || has("Attack"))
            return {{A::Sfx, 0, 0, " FX"}, {A::Perc, 0, 0, " Hit"}};
        switch (w.character) {
        case WaveCharacter::Sustained:
            return {{A::Pad, 0, 12, " Pad"}, {A::Strings, 0, 0, " Str"}, {A::Sfx, -12, 0, " FX"}};
        case WaveCharacter::Decaying:
            return {{A::Pluck, 0, 0, " Plk"}, {A::Bell, 12, 0, " Bell"}, {A::Keys, 0, 0, " Keys"}};
        // Short hits need a fast attack: a slow one ends before it opens.
        case WaveCharacter::Percussive: return {{A::Perc, 0, 0, " Hit"}, {A::Perc, -12, 0, " Low"}};
        case WaveCharacter::Noise: return {{A::Sfx, 0, 0, " FX"}, {A::Wind, 0, 0, " Air"}};
        case WaveCharacter::Cycle:
            return {{A::Lead, 0, 0, " Lead"}, {A::Bass, -12, 0, " Bass"}, {A::Organ, 0, 12, " Org"},
                    {A::Pad, 0, 7, " Pad"}, {A::Keys, 0, 12, " Keys"}};
        }
        return {};
    };
    const int want = 23;
    const int n = static_cast<int>(waves.size());
    // Spread over the card: a stride that reaches the whole card in one pass;
    // each wave takes its uses in turn, a small card goes round several times.
    const int stride = n > want ? n / want : 1;
    for (int pass = 0; pass < 12 && static_cast<int>(out.size()) < want; ++pass) {
        for (int i = 0, k = 0; i < n && static_cast<int>(out.size()) < want; i += stride, ++k) {
            const PaletteWave& pw = waves[static_cast<std::size_t>((i + pass) % n)];
            const std::vector<Try> tries = triesFor(pw);
            const Try& t = tries[static_cast<std::size_t>(pass + k) % tries.size()];
            PatchDesc d;
            d.name = pw.name + t.suffix;
            d.arch = t.arch;
            d.ownCard = true;
            d.structure = t.layer != 0 ? 1 : 0;
            d.mix = d.structure ? MixShape::SweepAC : MixShape::Centre;
            for (int s = 0; s < 4; ++s) {
                WaveSlot& w = d.waves[s];
                const bool layer = s >= 2 && d.structure;
                w.bank = bank;
                w.number = pw.number;
                w.coarse = t.coarse + (layer ? t.layer : 0);
                w.fine = layer ? 4 : 0;
                w.level = layer ? 75 : 99;
            }
            if (d.name.size() <= 15)
                AddUnique(out, names, d);
        }
    }
    return out;
}

std::vector<PatchDesc> CPatchRecipes::SequenceSounds(int bank, const std::vector<SeqDesc>& seqs, int count) const
{
    // Rhythms and arpeggios first, then morphs and the modulated sequences.
    const int order[32] = {0, 8, 16, 23, 1, 9, 17, 25, 2, 10, 18, 27, 24, 3, 11, 19,
                           28, 29, 4, 12, 20, 26, 5, 13, 21, 30, 6, 14, 22, 31, 7, 15};
    const int group = std::max(CWavePalette::GroupOfBank(bank), 0);
    std::vector<PatchDesc> out;
    std::set<std::string> names;
    for (int k = 0; k < 32 && static_cast<int>(out.size()) < count; ++k) {
        const int j = order[k];
        const SeqDesc& seq = seqs[static_cast<std::size_t>(j)];
        const std::string seqName = Trimmed(seq.name);
        const std::string wave = FirstWord(m_palette.Wave(group, seq.steps.front().wave).name);
        PatchDesc d;
        // The sequence layout of CWaveSeqRecipes: 0..7 rhythms, 8..15
        // arpeggios, 16..22 morphs, 23..24 velocity, 25..26 key, 27..29
        // scans, 30..31 drifts.
        if (j < 8) {
            d.arch = A::Rhythm;
            d.name = seqName + " Seq";
        } else if (j < 16) {
            d.arch = wave == "Piano" ? A::Keys : A::Pluck;   // a piano's strings ring on
            d.name = seqName + " " + wave;
        } else if (j < 23) {
            d.arch = A::Pad;
            d.name = seqName + " Pad";
        } else if (j < 27) {
            d.arch = A::Keys;
            d.name = seqName + " " + wave;
        } else {
            d.arch = A::Pad;
            d.name = seqName + " " + wave;
        }
        // Sequences of short hits keep a fast attack whatever their kind.
        if (d.arch == A::Pad && m_palette.Wave(group, seq.steps.front().wave).character == WaveCharacter::Percussive)
            d.arch = A::Perc;
        if (d.name.size() > 15)
            d.name.resize(15);
        while (d.name.back() == ' ')
            d.name.pop_back();
        d.ownCard = bank >= 11 && bank <= 16;
        d.structure = 0;
        for (WaveSlot& w : d.waves) {
            w.bank = bank;
            w.number = j;
        }
        AddUnique(out, names, d);
    }
    return out;
}

bool CPatchRecipes::ShortHitsOnly(const PatchDesc& d) const
{
    const int count = d.structure == 0 ? 1 : (d.structure == 1 ? 2 : 4);
    const int slots[4] = {0, 2, 1, 3};
    for (int i = 0; i < count; ++i) {
        const WaveSlot& w = d.waves[slots[i]];
        const int group = CWavePalette::GroupOfBank(w.bank);
        if (w.number < 32 || group < 0 || m_palette.Wave(group, w.number).character != WaveCharacter::Percussive)
            return false;
    }
    return true;
}

std::vector<PatchDesc> CPatchRecipes::Build(int bank, const std::vector<SeqDesc>& seqs) const
{
    std::vector<PatchDesc> out;
    if (bank >= 11 && bank <= 16)
        out = CardSounds(bank);
    else
        // ROM banks name their own waves; the others borrow the ROM through bank 10.
        out = RomSounds(bank, (bank >= 3 && bank <= 10) ? bank : 10);
    std::set<std::string> names;
    for (PatchDesc& d : out) {
        names.insert(d.name);
        // Effects on short hits need a fast attack: a slow one ends before it opens.
        if (d.arch == A::Sfx && ShortHitsOnly(d))
            d.arch = A::Perc;
    }
    for (PatchDesc& d : SequenceSounds(bank, seqs, kPatches))
        if (static_cast<int>(out.size()) < kPatches)
            AddUnique(out, names, d);
    if (static_cast<int>(out.size()) != kPatches)
        throw std::runtime_error("bank " + std::to_string(bank) + " has " + std::to_string(out.size()) + " patches");
    return out;
}
