#include "CWaveSeqRecipes.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace {

constexpr int kSixteenth = 6;   // clock ticks: 24 to a quarter note
constexpr int kEndless = 127;
constexpr int kBankCount = 18;

// Patch modulation sources.
constexpr int kKey = 0;
constexpr int kVelocity = 2;
constexpr int kLfo1 = 4;
constexpr int kEnv1 = 6;
constexpr int kWheel = 9;
// A velocity start's amount: step thresholds fall at 8191 / amount times the
// step's share of the chain, so at 32 the strike of a three-step swell starts
// from velocity 86 and its body (threshold 127 and over) never does.
constexpr int kStrikeFromVelocity = 32;

struct Rhythm {
    const char* name;
    const char* pattern;   // one character a step, '.' a rest
    int ticks;             // per step
};

// Letters: K kick, k deep kick, S snare, n fat snare, h closed hat, o open hat,
// c clap, r rim, t high tom, T low tom, b cowbell, s shaker, g conga, G bongo,
// w woodblock, a agogo, R ride, z zap.
const Rhythm kRhythms[] = {
    {"Beat 16 ", "K.h.S.hKK.h.S.ho", kSixteenth},
    {"Funk Kit", "K.hS.hK.K.hS.h.h", kSixteenth},
    {"Shuffle ", "K.hS.hK.hS.h", 8},
    {"Latin Pc", "g.Gg.gG.g.Gg.gGw", kSixteenth},
    {"Four Flr", "K.o.K.o.K.o.K.oc", kSixteenth},
    {"BreakBt ", "K.S..SK.K.S..S.h", kSixteenth},
    {"Perc Pat", "b.r.bbr.b.r.b.rr", kSixteenth},
    {"Tom Roll", "ttTTttTTttTTkkkk", kSixteenth},
    {"Half Tim", "k..hn..hk.khn..h", kSixteenth},
    {"Ride Jaz", "R.RRR.RR", 8},
    {"Shaker  ", "sssssssssssssss.", kSixteenth},
    {"Agogo Lp", "a.w.aaw.a.w.a.ww", kSixteenth},
};

struct Arp {
    const char* name;
    std::vector<int> notes;
    int ticks;
    int crossfade;
};

const Arp kArps[] = {
    {"Arp Maj ", {0, 4, 7, 12, 7, 4}, kSixteenth, 0},
    {"Arp Min ", {0, 3, 7, 12, 7, 3}, kSixteenth, 0},
    {"Arp Maj7", {0, 4, 7, 11, 12, 11, 7, 4}, kSixteenth, 0},
    {"Arp Sus4", {0, 5, 7, 12}, 12, 2},
    {"Octaves ", {0, 12, 0, 12, -12, 0}, kSixteenth, 0},
    {"Fifths  ", {0, 7, 12, 19}, 12, 0},
    {"Arp Dim ", {0, 3, 6, 9, 12, 9, 6, 3}, kSixteenth, 0},
    {"Pentatnc", {0, 2, 4, 7, 9, 12, 9, 7}, kSixteenth, 2},
    {"Arp Min9", {0, 3, 7, 10, 14, 10, 7, 3}, kSixteenth, 0},
    {"Trills  ", {0, 2, 0, 2, 0, 2, 0, 2}, 4, 2},
};

std::string Pad8(std::string s)
{
    s.resize(8, ' ');
    return s;
}

// A short label of a wave name for sequence names.
std::string Stem(const std::string& waveName, std::size_t length)
{
    std::string s;
    for (char c : waveName)
        if (c != ' ')
            s += c;
    if (s.size() > length)
        s.resize(length);
    return s;
}

class Builder {
public:
    Builder(const CWavePalette& p, int group, int variant) : m_p(p), m_group(group), m_variant(variant)
    {
        auto add = [](std::vector<PaletteWave>& to, const std::vector<PaletteWave>& from) {
            to.insert(to.end(), from.begin(), from.end());
        };
        add(m_sustained, p.OfCharacter(group, WaveCharacter::Sustained));
        add(m_decaying, p.OfCharacter(group, WaveCharacter::Decaying));
        add(m_percussive, p.OfCharacter(group, WaveCharacter::Percussive));
        add(m_noise, p.OfCharacter(group, WaveCharacter::Noise));
        add(m_cycles, p.OfCharacter(group, WaveCharacter::Cycle));
        // Groups without looped spectra sustain on their single cycles, and a
        // group without those on whatever it has.
        m_tonal = m_sustained;
        add(m_tonal, m_cycles);
        if (m_tonal.empty())
            add(m_tonal, m_decaying);
        if (m_tonal.empty())
            add(m_tonal, m_noise);
        if (m_tonal.empty())
            add(m_tonal, m_percussive);
        m_struck = m_decaying.empty() ? m_tonal : m_decaying;
    }

    std::vector<SeqDesc> Build()
    {
        std::vector<SeqDesc> out;
        // 8 rhythms, 8 arpeggios, 7 morphs, 2 velocity swells, 2 key-start
        // runs, wheel, LFO and envelope scans, 2 detuned steppers.
        for (int i = 0; i < 8; ++i)
            out.push_back(RhythmSeq(kRhythms[(i + m_variant * 3) % std::size(kRhythms)], i));
        for (int i = 0; i < 8; ++i)
            out.push_back(ArpSeq(kArps[(i + m_variant * 2) % std::size(kArps)], i));
        for (int i = 0; i < 7; ++i)
            out.push_back(Morph(i));
        for (int i = 0; i < 2; ++i)
            out.push_back(VelocitySwell(i));
        for (int i = 0; i < 2; ++i)
            out.push_back(KeyRun(i));
        out.push_back(Scan("Wheel Sc", kWheel, 127, 0));
        out.push_back(Scan("LFO Scan", kLfo1, 90, 1));
        out.push_back(Scan("Env Swep", kEnv1, 110, 2));
        for (int i = 0; i < 2; ++i)
            out.push_back(Stepper(i));
        MakeNamesUnique(out);
        return out;
    }

private:
    // Banks sharing a wave group start at places spread over the whole list,
    // so their sequences play different waves.
    const PaletteWave& Pick(const std::vector<PaletteWave>& from, int index) const
    {
        const int n = static_cast<int>(from.size());
        const int spread = std::max(7, n / kBankCount);
        return from[static_cast<std::size_t>(((index + m_variant * spread) % n + n) % n)];
    }

    // The wave a rhythm letter plays and its transposition.
    std::pair<int, int> DrumWave(char letter) const
    {
        static const std::map<char, const char*> kRom = {
            {'K', "Kick"},      {'k', "Kick Deep"}, {'S', "Snare"},   {'n', "Snare Fat"}, {'h', "Hat Closed"},
            {'o', "Hat Open"},  {'c', "Clap"},      {'r', "Rim"},     {'t', "Tom High"},  {'T', "Tom Low"},
            {'b', "Cowbell"},   {'s', "Shaker"},    {'g', "Conga"},   {'G', "Bongo"},     {'w', "Woodblock"},
            {'a', "Agogo"},     {'R', "Ride"},      {'z', "Zap"},
        };
        static const std::map<char, const char*> kCard2 = {
            {'K', "Kick 01"},  {'k', "Kick 03"},  {'S', "Snare 01"}, {'n', "Snare 03"}, {'h', "Hat 01"},
            {'o', "Hat 04"},   {'c', "Clap 01"},  {'r', "Wood 02"},  {'t', "Tom 05"},   {'T', "Tom 02"},
            {'b', "Perc 02"},  {'s', "Hat 02"},   {'g', "Conga 02"}, {'G', "Conga 04"}, {'w', "Wood 01"},
            {'a', "Perc 04"},  {'R', "Crash 01"}, {'z', "Zap 01"},
        };
        // Banks that share a rhythm play it on different kits: the ROM's
        // drums swapped for their deep, fat or wooden kin and its transients.
        static const std::map<char, const char*> kRomKits[3] = {
            {{'K', "Kick Deep"}, {'k', "Kick"}, {'S', "Snare Fat"}, {'n', "Snare"}, {'h', "Shaker"}, {'o', "Cymbal"},
             {'c', "Snap"}, {'r', "Woodblock"}, {'t', "Bongo"}, {'T', "Tom Floor"}, {'b', "Agogo"}, {'s', "Hat Closed"},
             {'g', "Tom Low"}, {'G', "Conga"}, {'w', "Rim"}, {'a', "Cowbell"}, {'R', "Hat Open"}, {'z', "Tick Glass"}},
            {{'K', "Thump"}, {'k', "Kick Deep"}, {'S', "Clap"}, {'n', "Snare Fat"}, {'h', "Tick Metal"}, {'o', "Ride"},
             {'c', "Snare"}, {'r', "Click"}, {'t', "Tom Low"}, {'T', "Kick"}, {'b', "Woodblock"}, {'s', "Hiss"},
             {'g', "Bongo"}, {'G', "Agogo"}, {'w', "Snap"}, {'a', "Rim"}, {'R', "Cymbal"}, {'z', "Scrape"}},
            {{'K', "Kick"}, {'k', "Thump"}, {'S', "Rim"}, {'n', "Clap"}, {'h', "Hat Open"}, {'o', "Hat Closed"},
             {'c', "Snap"}, {'r', "Key Click"}, {'t', "Conga"}, {'T', "Tom Floor"}, {'b', "Cowbell"}, {'s', "Puff"},
             {'g', "Tom High"}, {'G', "Woodblock"}, {'w', "Pick"}, {'a', "Tick Glass"}, {'R', "Ride"}, {'z', "Zap"}},
        };
        // Banks 0..3 the plain kit, 4..7, 8..10 and the last bank the others.
        const int kit = m_variant == 17 ? 3 : m_variant / 4;
        if (m_group == 0)
            return {m_p.Find(0, kit == 0 ? kRom.at(letter) : kRomKits[kit - 1].at(letter)), 0};
        if (m_group == 2)
            return {m_p.Find(2, kCard2.at(letter)), 0};
        // Pitched rhythm from the card's own sounds: low letters low, hats high.
        static const std::string kLow = "KkTtg", kMid = "SncrGbw";
        const std::vector<PaletteWave>& src = m_percussive.empty() ? m_struck : m_percussive;
        if (kLow.find(letter) != std::string::npos)
            return {Pick(src, 0).number, -12};
        if (kMid.find(letter) != std::string::npos)
            return {Pick(src, 1).number, 0};
        return {Pick(src, 2).number, 12};
    }

    SeqDesc RhythmSeq(const Rhythm& r, int index) const
    {
        SeqDesc d;
        d.name = Pad8(r.name);
        int lastWave = DrumWave('h').first;
        const std::string pattern = r.pattern;
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            SeqStep s;
            s.duration = r.ticks;
            if (pattern[i] == '.') {
                s.wave = lastWave;   // a rest keeps the previous sound's wave at level 0
                s.level = 0;
            } else {
                const auto [wave, coarse] = DrumWave(pattern[i]);
                s.wave = lastWave = wave;
                s.coarse = coarse;
                // Downbeats accented, off-beats softer.
                s.level = i % 4 == 0 ? 99 : (i % 2 == 0 ? 86 : 74);
            }
            d.steps.push_back(s);
        }
        d.loopStart = 0;
        d.loopEnd = static_cast<int>(d.steps.size()) - 1;
        d.repeats = kEndless;
        (void)index;
        return d;
    }

    SeqDesc ArpSeq(const Arp& a, int index) const
    {
        SeqDesc d;
        const PaletteWave& w = Pick(index % 2 ? m_struck : m_tonal, index * 3 + 1);
        d.name = Pad8(a.name);
        for (int note : a.notes) {
            SeqStep s;
            s.wave = w.number;
            s.coarse = note;
            s.duration = a.ticks;
            s.crossfade = a.crossfade;
            s.level = 92;
            d.steps.push_back(s);
        }
        d.steps.front().level = 99;
        d.loopEnd = static_cast<int>(d.steps.size()) - 1;
        d.repeats = kEndless;
        return d;
    }

    // Slow crossfades through related timbres, back and forth for ever.
    SeqDesc Morph(int index) const
    {
        SeqDesc d;
        const int count = 4 + index % 3;
        const int length = 48 + 24 * (index % 4);
        for (int i = 0; i < count; ++i) {
            SeqStep s;
            s.wave = Pick(m_tonal, index * 5 + i * 2).number;
            s.coarse = (i == count - 1 && index % 2) ? 12 : 0;
            s.fine = (i % 2) ? 4 : -4;
            s.duration = length;
            s.crossfade = length;
            s.level = 90;
            d.steps.push_back(s);
        }
        d.name = Pad8(Stem(Pick(m_tonal, index * 5).name, 3) + ">" + Stem(Pick(m_tonal, index * 5 + 2).name, 4));
        d.loopStart = 0;
        d.loopEnd = count - 1;
        d.backAndForth = true;
        d.repeats = kEndless;
        return d;
    }

    // Soft notes swell in through a breathy step; hard notes start on the
    // strike, never past it: a body without its strike sounded softer than
    // a gentler note that struck it on the way.
    SeqDesc VelocitySwell(int index) const
    {
        SeqDesc d;
        d.name = index ? "Vel Bite" : "Vel Swel";
        const std::vector<PaletteWave>& air = m_noise.empty() ? m_tonal : m_noise;
        SeqStep breath{Pick(air, index).number, 0, 0, 30, 20, 55};
        SeqStep attack{Pick(m_struck, index + 2).number, 0, 0, 10, 6, 92};
        SeqStep body{Pick(m_tonal, index * 4 + 6).number, 0, 0, 500, 0, 90};
        d.steps = {breath, attack, body};
        d.modSource = kVelocity;
        d.modAmount = kStrikeFromVelocity;
        return d;
    }

    // Low keys start the run from its beginning, high keys further in.
    SeqDesc KeyRun(int index) const
    {
        SeqDesc d;
        d.name = index ? "Key Fall" : "Key Run ";
        const int wave = Pick(m_struck, index * 2 + 5).number;
        const int notes[6] = {0, 5, 7, 12, 17, 19};
        for (int i = 0; i < 6; ++i) {
            const int n = index ? notes[5 - i] - 12 : notes[i];
            d.steps.push_back({wave, n, 0, 8, 0, 95});
        }
        d.steps.back().duration = 500;
        d.modSource = kKey;
        d.modAmount = 40;
        d.startStep = 0;
        return d;
    }

    // The source positions playback along a chain of timbres.
    SeqDesc Scan(const char* name, int source, int amount, int index) const
    {
        SeqDesc d;
        d.name = Pad8(name);
        for (int i = 0; i < 6; ++i)
            d.steps.push_back({Pick(m_tonal, index * 9 + i * 3 + 2).number, 0, 0, 24, 24, 90});
        d.modSource = source;
        d.modAmount = amount;
        d.loopEnd = 5;
        d.repeats = kEndless;
        return d;
    }

    // One wave stepping through small detunings: a slow chorus-like drift.
    SeqDesc Stepper(int index) const
    {
        SeqDesc d;
        const PaletteWave& w = Pick(m_tonal, index * 11 + 4);
        d.name = Pad8("Drft " + Stem(w.name, 3));
        const int fines[6] = {0, 9, -6, 14, -11, 5};
        for (int i = 0; i < 6; ++i)
            d.steps.push_back({w.number, index ? (i % 3 == 2 ? 12 : 0) : 0, fines[i], 20, 20, 90});
        d.loopEnd = 5;
        d.repeats = kEndless;
        return d;
    }

    static void MakeNamesUnique(std::vector<SeqDesc>& seqs)
    {
        std::set<std::string> used;
        for (SeqDesc& s : seqs) {
            std::string n = Pad8(s.name);
            for (int k = 2; used.count(n); ++k) {
                n = Pad8(s.name.substr(0, 6));
                n[6] = static_cast<char>('0' + k / 10 % 10);
                n[7] = static_cast<char>('0' + k % 10);
            }
            used.insert(n);
            s.name = n;
        }
    }

    const CWavePalette& m_p;
    int m_group, m_variant;
    std::vector<PaletteWave> m_sustained, m_decaying, m_percussive, m_noise, m_cycles, m_tonal, m_struck;
};

}  // namespace

std::vector<SeqDesc> CWaveSeqRecipes::Build(int group, int variant) const
{
    return Builder(m_palette, group, variant).Build();
}
