#include "CWaveCatalogue.h"

#include "engine/WaveRomLayout.h"

#include <cstdio>
#include <stdexcept>

namespace {

std::string Numbered(const char* stem, int n)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%s %02d", stem, n);
    return buf;
}

// Builders for one list of waves.
struct List {
    std::vector<WaveDef>& w;
    std::uint32_t seed = 1;

    void Add(const std::string& name, int kind, Recipe r)
    {
        if (name.size() > static_cast<std::size_t>(waverom::kNameLength))
            throw std::runtime_error("name longer than 10 characters: " + name);
        r.seed = seed++ * 7919u + 17u;
        w.push_back({name, kind, r});
    }
    void Shape(const std::string& n, int shape, double p1 = 0, double p2 = 0, double p3 = 0, int span = 12)
    {
        Recipe r;
        r.source = Source::Spectrum;
        r.shape = shape, r.p1 = p1, r.p2 = p2, r.p3 = p3, r.zoneSpan = span;
        Add(n, 0, r);
    }
    void Tex(const std::string& n, int motion, int spectrum, double param, double depth, double seconds, int span = 32)
    {
        Recipe r;
        r.source = Source::Texture;
        r.shape = motion, r.p1 = spectrum, r.p2 = param, r.p3 = depth, r.seconds = seconds, r.zoneSpan = span;
        Add(n, 0, r);
    }
    void Pluck(const std::string& n, int shape, double pos, double bright, double damp, double seconds, int span = 16)
    {
        Recipe r;
        r.source = Source::Pluck;
        r.shape = shape, r.p1 = pos, r.p2 = bright, r.p3 = damp, r.seconds = seconds, r.zoneSpan = span;
        Add(n, 0, r);
    }
    void Modal(const std::string& n, int set, double decay, double seconds, int span = 16)
    {
        Recipe r;
        r.source = Source::Modal;
        r.shape = set, r.p1 = decay, r.seconds = seconds, r.zoneSpan = span;
        Add(n, 0, r);
    }
    void Noise(const std::string& n, int color, double p1, double p2, double seconds)
    {
        Recipe r;
        r.source = Source::Noise;
        r.shape = color, r.p1 = p1, r.p2 = p2, r.seconds = seconds;
        Add(n, 0, r);
    }
    void Drum(const std::string& n, int shape, double p1, double seconds)
    {
        Recipe r;
        r.source = Source::Drum;
        r.shape = shape, r.p1 = p1, r.seconds = seconds;
        Add(n, 0, r);
    }
    void Burst(const std::string& n, int color, double p1, double p2, double rise, double seconds)
    {
        Recipe r;
        r.source = Source::Burst;
        r.shape = color, r.p1 = p1, r.p2 = p2, r.p3 = rise, r.seconds = seconds;
        Add(n, 0, r);
    }
    void Cycle(const std::string& n, int kind, int shape, double p1 = 0, double p2 = 0, double p3 = 0)
    {
        Recipe r;
        r.source = Source::Spectrum;
        r.shape = shape, r.p1 = p1, r.p2 = p2, r.p3 = p3;
        Add(n, kind, r);
    }
};

// Drawbar registrations (16' 5 1/3' 8' 4' 2 2/3' 2' 1 3/5' 1 1/3' 1'); all keep the 8'.
constexpr long long kRegistrations[] = {
    888000000, 808000000, 868000000, 888800000, 888888888, 808000888, 848000000, 688600000,
    876000000, 838000008, 888000888, 808808008, 608000000, 886000000, 8800000, 808000800,
    648000000, 887654321, 868600006, 808400000, 878000000, 888600000, 806000400, 838300000,
};

void Classic(List& l, const char* suffix, double corner)
{
    const std::string s(suffix);
    l.Shape("Saw" + s, 0, corner);
    l.Shape("Sqr" + s, 1, corner);
    l.Shape("Tri" + s, 3, corner);
}

void CycleFamilies(List& l, int kind, const char* tag, int count, int variant)
{
    // Spectra that suit a single cycle; a variant offsets every family so two
    // calls give different waves.
    for (int i = 0; i < count; ++i) {
        const int f = (i + variant) % 8;
        const int n = i / 8 + 1 + variant;
        const std::string t(tag);
        switch (f) {
        case 0: l.Cycle(Numbered((t + "Sync").c_str(), n), kind, 12, 0, 2 + (n * 3) % 14); break;
        case 1: l.Cycle(Numbered((t + "Vox").c_str(), n), kind, 6, 0, n % 10); break;
        case 2: l.Cycle(Numbered((t + "Bar").c_str(), n), kind, 5, 0, static_cast<double>(kRegistrations[n % 24])); break;
        case 3: l.Cycle(Numbered((t + "Digi").c_str(), n), kind, 9, 0, 0.5 + (n % 5) * 0.2, 0.2); break;
        case 4: l.Cycle(Numbered((t + "Harm").c_str(), n), kind, 10, 0, static_cast<double>(1 | ((n * 2654435761u) & 0xFFFFFF)), 0.6); break;
        case 5: l.Cycle(Numbered((t + "PW").c_str(), n), kind, 2, 0, 0.04 * (n % 12 + 1)); break;
        case 6: l.Cycle(Numbered((t + "Comb").c_str(), n), kind, 14, 0, 0.3 + 0.37 * n); break;
        default: l.Cycle(Numbered((t + "Reed").c_str(), n), kind, 8, 0, 0.08 * (n % 10)); break;
        }
    }
}

std::vector<WaveDef> Set0()
{
    std::vector<WaveDef> w;
    List l{w, 1};
    // Classic band-limited waves.
    l.Shape("Saw Bright", 0, 0);
    l.Shape("Square", 1, 0);
    l.Shape("Triangle", 3, 0);
    Classic(l, " Warm", 3000);
    Classic(l, " Mellow", 1800);
    Classic(l, " Soft", 900);
    l.Shape("Saw Dark", 0, 600);
    l.Shape("Sine", 4);
    l.Shape("Sine Oct", 10, 0, 0b11, 0);
    l.Shape("Sine Fifth", 10, 0, 0b101, 0);
    l.Shape("Sine Chord", 10, 0, 0b1011, 0.3);
    for (int pw = 5; pw <= 45; pw += 5)
        l.Shape(Numbered("Pulse", pw), 2, 0, pw / 100.0);
    for (int pw = 10; pw <= 40; pw += 10)
        l.Shape(Numbered("Pulse", pw) + "S", 2, 2000, pw / 100.0);
    // Organ registrations.
    for (int i = 0; i < 24; ++i)
        l.Shape(Numbered("Organ", i + 1), 5, 0, static_cast<double>(kRegistrations[i]));
    // Vowels, bright and dark.
    const char* vowels[10] = {"Ah", "Eh", "Ee", "Oh", "Oo", "Ah Hi", "Eh Hi", "Ee Hi", "Oh Hi", "Oo Hi"};
    for (int v = 0; v < 10; ++v)
        l.Shape(std::string("Vox ") + vowels[v], 6, 0, v);
    for (int v = 0; v < 10; ++v)
        l.Shape(std::string("Vox ") + vowels[v] + (v < 5 ? " Dk" : "D"), 6, 1800, v);
    // Brass, reeds, strings and flutes as static spectra.
    l.Shape("Brass Soft", 7, 2200, 1.0);
    l.Shape("Brass Brt", 7, 6000, 0.7);
    l.Shape("Trumpet", 7, 5000, 0.6);
    l.Shape("Horn", 7, 1500, 1.1);
    l.Shape("Trombone", 7, 2500, 0.9);
    l.Shape("Tuba", 7, 900, 1.2);
    l.Shape("Brass Mute", 12, 4000, 9);
    l.Shape("Flugelhorn", 7, 1800, 1.0);
    l.Shape("Clarinet", 8, 4000, 0.08);
    l.Shape("Oboe", 6, 5000, 1);
    l.Shape("Sax Alto", 8, 3500, 0.6);
    l.Shape("Sax Tenor", 8, 2500, 0.7);
    l.Shape("Bassoon", 8, 1500, 0.4);
    l.Shape("Eng Horn", 6, 3000, 3);
    l.Shape("Harmonica", 8, 5000, 0.9);
    l.Shape("Accordion", 12, 5000, 7);
    l.Shape("Violin", 11, 6000);
    l.Shape("Viola", 11, 4000);
    l.Shape("Cello", 11, 2500);
    l.Shape("Contrabass", 11, 1500);
    l.Shape("Fiddle", 11, 8000);
    l.Shape("Str Static", 11, 3500);
    l.Shape("Flute", 13, 0, 0.22);
    l.Shape("Pan Flute", 13, 0, 0.12);
    l.Shape("Recorder", 13, 0, 0.3);
    l.Shape("Ocarina", 13, 0, 0.06);
    l.Shape("Piccolo", 13, 0, 0.18);
    l.Shape("Whistle", 4);
    for (int i = 1; i <= 40; ++i)
        l.Shape(Numbered("Digital", i), 9, i % 3 ? 0 : 4000, 0.4 + (i % 6) * 0.15, (i % 4) * 0.15);
    for (int i = 1; i <= 20; ++i)
        l.Shape(Numbered("Harm", i), 10, 0, static_cast<double>(1 | ((static_cast<unsigned>(i) * 2654435761u) & 0xFFFFF)), 0.4 + (i % 4) * 0.2);
    for (int i = 2; i <= 13; ++i)
        l.Shape(Numbered("Reso", i), 12, 0, i);
    for (int i = 1; i <= 8; ++i)
        l.Shape(Numbered("Comb", i), 14, 0, 0.25 + 0.33 * i);
    // Evolving textures (quarter-second loops here; the long ones live in the second section and on cards).
    l.Tex("Pad Sweep", 0, 0, 0, 0, 0.3);
    l.Tex("Shimmer", 1, 0, 0, 0, 0.3);
    l.Tex("Ensemble", 2, 0, 0, 2, 0.3);
    l.Tex("Choir Ah", 3, 6, 0, 2, 0.3);
    l.Tex("Choir Oo", 3, 6, 4, 2, 0.3);
    l.Tex("Str Ensmbl", 2, 11, 0, 3, 0.3);
    l.Tex("Glass Pad", 1, 10, 0b1000100101, 0, 0.3);
    l.Tex("Drone", 1, 8, 0.5, 0, 0.3);
    l.Tex("Air Pad", 0, 13, 0.4, 0, 0.3);
    l.Tex("Vox Pad", 3, 6, 5, 1, 0.3);
    l.Tex("Brass Ens", 2, 7, 0.8, 2, 0.3);
    l.Tex("Organ Ens", 2, 5, 888000000, 1, 0.3);
    // Plucked and struck one-shots.
    l.Pluck("Nylon Gtr", 0, 0.2, 2.2, 1.0, 0.2);
    l.Pluck("Steel Gtr", 0, 0.12, 1.6, 0.7, 0.2);
    l.Pluck("Harp", 0, 0.5, 2.4, 0.8, 0.2);
    l.Pluck("Pick Bass", 3, 0.1, 1.5, 1.2, 0.2);
    l.Pluck("Clavi", 1, 0.05, 1.2, 0.2, 0.2);
    l.Pluck("Koto", 0, 0.08, 1.4, 1.1, 0.2);
    l.Pluck("Pizzicato", 1, 0.3, 2.6, 2.0, 0.2);
    l.Pluck("Mandolin", 2, 0.1, 1.5, 1.6, 0.2);
    l.Pluck("Banjo", 1, 0.06, 1.2, 1.8, 0.2);
    l.Pluck("Piano Hit", 3, 0.12, 1.1, 0.9, 0.2);
    const char* mallets[10] = {"Marimba", "Vibes", "Xylophone", "Glocken", "Bell", "Tubular", "Kalimba", "Steel Pan", "Glass Harm", "Metal Bar"};
    for (int i = 0; i < 10; ++i)
        l.Modal(mallets[i], i, 3.0, 0.18);
    // Noises.
    l.Noise("Noise Wht", 0, 0, 0, 0.3);
    l.Noise("Noise Pink", 1, 0, 0, 0.3);
    l.Noise("Noise Brwn", 2, 0, 0, 0.3);
    l.Noise("Noise Low", 3, 300, 1.0, 0.3);
    l.Noise("Noise Mid", 3, 1200, 1.0, 0.3);
    l.Noise("Noise High", 3, 5000, 1.0, 0.3);
    l.Noise("Noise Air", 4, 6000, 0, 0.3);
    l.Noise("Noise Band", 3, 2000, 0.3, 0.3);
    // Percussion and transients for wave sequences.
    l.Drum("Kick", 0, 0, 0.3);
    l.Drum("Snare", 1, 0, 0.2);
    l.Drum("Tom High", 2, 220, 0.25);
    l.Drum("Tom Low", 2, 110, 0.3);
    l.Drum("Hat Closed", 3, 0.035, 0.08);
    l.Drum("Hat Open", 3, 0.25, 0.3);
    l.Drum("Cymbal", 4, 0.6, 0.4);
    l.Drum("Clap", 5, 0, 0.2);
    l.Drum("Cowbell", 6, 560, 0.2);
    l.Drum("Rim", 7, 1800, 0.06);
    l.Drum("Shaker", 8, 6000, 0.12);
    l.Drum("Zap", 9, 3000, 0.15);
    l.Burst("Click", 0, 0, 0, 0.0001, 0.01);
    l.Burst("Pick", 3, 2500, 1.5, 0.0002, 0.02);
    l.Burst("Breath", 3, 1500, 1.5, 0.02, 0.2);
    l.Burst("Chiff", 3, 3000, 0.7, 0.005, 0.06);
    l.Burst("Key Click", 5, 4000, 0, 0.0001, 0.015);
    l.Burst("Tick Metal", 3, 7000, 0.4, 0.0001, 0.03);
    l.Burst("Tick Glass", 3, 9000, 0.3, 0.0001, 0.04);
    l.Burst("Scrape", 4, 3000, 0, 0.01, 0.15);
    l.Burst("Puff", 3, 600, 1.2, 0.01, 0.12);
    l.Burst("Thump", 3, 150, 1.0, 0.001, 0.08);
    l.Burst("Snap", 3, 5000, 1.0, 0.0001, 0.025);
    l.Burst("Hiss", 4, 8000, 0, 0.02, 0.2);
    return w;
}

}  // namespace

bool CWaveCatalogue::IsPitched(const Recipe& r)
{
    return r.source == Source::Spectrum || r.source == Source::Texture || r.source == Source::Pluck ||
           r.source == Source::Modal;
}

std::vector<std::pair<int, int>> CWaveCatalogue::Zones(const Recipe& r)
{
    std::vector<std::pair<int, int>> zones;
    if (!IsPitched(r)) {
        zones.push_back({-1, 127});
        return zones;
    }
    const int span = r.zoneSpan;
    // A static spectrum's top zone is stored so that its top key reads four
    // samples a step; over a wide zone its lower keys then read the fundamental
    // at a tenth of a cycle a sample, where the oscillator's images stand out.
    // Its zones go on up to key 120 instead; their loops are short.
    const int last = r.source == Source::Spectrum ? 121 : 115;
    int lo = 0, hi = 23 + span;
    for (;;) {
        if (hi >= last)
            hi = 127;
        const int root = lo == 0 ? hi - span / 2 : lo + span / 2;
        zones.push_back({root, hi});
        if (hi == 127)
            break;
        lo = hi + 1;
        hi = lo + span - 1;
    }
    return zones;
}

std::vector<SetDef> CWaveCatalogue::Build()
{
    std::vector<SetDef> sets(waverom::kSetCount);
    for (int i = 0; i < waverom::kSetCount; ++i)
        sets[static_cast<std::size_t>(i)].set = i;

    // Set 0: group 0 waves 32..396 (365 waves): multisamples, then the single-cycle
    // sets, kind 2 before kind 1 so their regions follow one another.
    {
        SetDef& s = sets[0];
        s.waves = Set0();
        List l{s.waves, 1000};
        int filler = 41;
        while (s.waves.size() < 245) {
            l.Shape(Numbered("Digital", filler), 9, filler % 2 ? 0 : 5000, 0.5 + (filler % 5) * 0.15, (filler % 3) * 0.2);
            ++filler;
        }
        s.firstSynthetic = static_cast<int>(s.waves.size());
        const int cycles = 365 - s.firstSynthetic;
        CycleFamilies(l, 2, "C ", cycles / 2, 0);
        CycleFamilies(l, 1, "W ", cycles - cycles / 2, 0);
    }
    // Set 1: group 0 waves 397..515 (119 waves).
    {
        SetDef& s = sets[1];
        List l{s.waves, 2000};
        l.Tex("Pad Slow", 0, 0, 0, 0, 0.3);
        l.Tex("Pad Glass", 1, 10, 0b100010101, 0, 0.3);
        l.Tex("Str Lush", 2, 11, 0, 3, 0.3);
        l.Tex("Choir Lush", 3, 6, 0, 3, 0.3);
        l.Tex("Choir Ee", 3, 6, 7, 2, 0.3);
        l.Tex("Organ Lush", 2, 5, 868000000, 1, 0.3);
        l.Tex("Saw Ensmbl", 2, 0, 0, 3, 0.3);
        l.Tex("Drone Wide", 1, 9, 0.6, 0, 0.3);
        l.Pluck("Nylon Long", 0, 0.2, 2.2, 0.7, 0.5);
        l.Pluck("Steel Long", 0, 0.12, 1.6, 0.5, 0.5);
        l.Pluck("Harp Long", 0, 0.5, 2.4, 0.6, 0.5);
        l.Pluck("Piano Soft", 3, 0.12, 1.5, 0.6, 0.5);
        l.Pluck("Finger Bs", 3, 0.2, 2.0, 0.8, 0.5);
        l.Pluck("Dulcimer", 2, 0.08, 1.3, 0.9, 0.5);
        const char* mallets[10] = {"Marimba Lg", "Vibes Long", "Xylo Long", "Glock Long", "Bell Long", "Chimes", "Thumb Pno", "Pan Long", "Glass Long", "Gamelan"};
        for (int i = 0; i < 10; ++i)
            l.Modal(mallets[i], i, 1.8, 0.35);
        for (int i = 1; i <= 20; ++i)
            l.Shape(Numbered("Wave", i), 9, i % 2 ? 3500 : 0, 0.5 + (i % 4) * 0.2, 0.1 * (i % 5));
        for (int i = 1; i <= 12; ++i)
            l.Shape(Numbered("Formant", i), 6, 1200 + 400 * i, (i * 3) % 10);
        for (int i = 1; i <= 12; ++i)
            l.Shape(Numbered("Bright", i), 14, 0, 0.4 + 0.21 * i);
        for (int i = 1; i <= 10; ++i)
            l.Shape(Numbered("Mix", i), 12, 3000 + 500 * i, 3 + i);
        l.Drum("Kick Deep", 0, 120, 0.45);
        l.Drum("Snare Fat", 1, 200, 0.3);
        l.Drum("Tom Floor", 2, 80, 0.45);
        l.Drum("Ride", 4, 1.2, 0.6);
        l.Drum("Conga", 10, 240, 0.3);
        l.Drum("Bongo", 10, 420, 0.2);
        l.Drum("Woodblock", 7, 900, 0.1);
        l.Drum("Agogo", 6, 820, 0.3);
        l.Noise("Wind", 3, 800, 2.0, 0.6);
        l.Noise("Surf", 1, 0, 0, 0.6);
        l.Noise("Hiss Loop", 4, 4000, 0, 0.6);
        while (s.waves.size() < 99)
            l.Shape(Numbered("Wave", static_cast<int>(s.waves.size())), 9, 2500, 0.9, 0.3);
        s.firstSynthetic = static_cast<int>(s.waves.size());
        CycleFamilies(l, 1, "X ", 20, 3);
    }
    // Group 1 (bank 11): one large wave with at most 10 zones.
    {
        SetDef& s = sets[2];
        List l{s.waves, 3000};
        l.Tex("Grand Str", 2, 11, 0, 2, 1.0, 16);
        s.firstSynthetic = 1;
    }
    // Group 2 (bank 12): 48 one-zone percussion and transients (the fixed tables
    // leave room for 58 descriptors).
    {
        SetDef& s = sets[3];
        List l{s.waves, 4000};
        for (int i = 0; i < 4; ++i)
            l.Drum(Numbered("Kick", i + 1), 0, 120 + 30 * i, 0.25);
        for (int i = 0; i < 4; ++i)
            l.Drum(Numbered("Snare", i + 1), 1, 180 + 40 * i, 0.16);
        for (int i = 0; i < 6; ++i)
            l.Drum(Numbered("Tom", i + 1), 2, 90 + 35 * i, 0.2);
        for (int i = 0; i < 4; ++i)
            l.Drum(Numbered("Hat", i + 1), 3, 0.03 + 0.04 * i, 0.08 + 0.04 * i);
        for (int i = 0; i < 3; ++i)
            l.Drum(Numbered("Crash", i + 1), 4, 0.3 + 0.1 * i, 0.25);
        for (int i = 0; i < 3; ++i)
            l.Drum(Numbered("Clap", i + 1), 5, 0, 0.15);
        for (int i = 0; i < 4; ++i)
            l.Drum(Numbered("Perc", i + 1), 6, 400 + 200 * i, 0.12);
        for (int i = 0; i < 4; ++i)
            l.Drum(Numbered("Wood", i + 1), 7, 1000 + 400 * i, 0.05);
        for (int i = 0; i < 4; ++i)
            l.Drum(Numbered("Conga", i + 1), 10, 160 + 90 * i, 0.15);
        for (int i = 0; i < 4; ++i)
            l.Drum(Numbered("Zap", i + 1), 9, 1500 + 800 * i, 0.1);
        for (int i = 0; i < 8; ++i)
            l.Burst(Numbered("Hit", i + 1), i % 6, 800 + 900 * i, 1.0, 0.0002, 0.03 + 0.01 * i);
        s.firstSynthetic = 48;
    }
    // Group 3 (bank 13): 32 multisamples of three or four zones, then 34 cycles.
    {
        SetDef& s = sets[4];
        List l{s.waves, 5000};
        for (int i = 0; i < 8; ++i)
            l.Shape(Numbered("Drawbar", i + 1), 5, 0, static_cast<double>(kRegistrations[(i * 5 + 3) % 24]), 0, 36);
        for (int i = 0; i < 10; ++i)
            l.Shape(Numbered("Voice", i + 1), 6, 0, i, 0, 36);
        for (int i = 0; i < 8; ++i)
            l.Shape(Numbered("Synth", i + 1), i % 2 ? 12 : 2, 2500 + 800 * i, i % 2 ? 3 + i : 0.06 * (i + 1), 0, 36);
        for (int i = 0; i < 6; ++i)
            l.Shape(Numbered("Tone", i + 1), 10, 0, static_cast<double>(0b1 | (0b1010 << i)), 0.5, 36);
        s.firstSynthetic = 32;
        CycleFamilies(l, 1, "K ", 34, 1);
    }
    // Group 4 (bank 14): 16 long evolving textures.
    {
        SetDef& s = sets[5];
        List l{s.waves, 6000};
        const char* names[16] = {"Atmosphere", "Strings Ev", "Choir Ev", "Glass Ev", "Organ Ev", "Brass Ev", "Sweep Ev",
                                 "Drift", "Halo", "Nebula", "Tides", "Vapor", "Aurora", "Cathedral", "Mist", "Ember"};
        const int motion[16] = {0, 2, 3, 1, 2, 2, 0, 1, 1, 0, 2, 3, 1, 2, 0, 1};
        const int spectrum[16] = {0, 11, 6, 10, 5, 7, 8, 9, 13, 6, 0, 6, 12, 5, 13, 14};
        const double param[16] = {0, 0, 2, 0b10010101, 808808008, 0.8, 0.5, 0.7, 0.3, 1, 0, 8, 6, 888000888, 0.35, 1.7};
        for (int i = 0; i < 16; ++i)
            l.Tex(names[i], motion[i], spectrum[i], param[i], 2 + i % 2, 0.6, 32);
        s.firstSynthetic = 16;
    }
    // Group 5 (bank 15): 66 multisamples, then 33 cycles.
    {
        SetDef& s = sets[6];
        List l{s.waves, 7000};
        for (int i = 0; i < 10; ++i)
            l.Pluck(Numbered("String", i + 1), i % 4, 0.08 + 0.04 * i, 1.2 + 0.12 * i, 0.7 + 0.1 * i, 0.22, 16);
        for (int i = 0; i < 10; ++i)
            l.Modal(Numbered("Mallet", i + 1), i, 2.5, 0.2, 16);
        for (int i = 0; i < 20; ++i)
            l.Shape(Numbered("Spect", i + 1), 9, i % 2 ? 0 : 3000, 0.5 + 0.05 * i, 0.1 * (i % 4));
        for (int i = 0; i < 10; ++i)
            l.Shape(Numbered("Brass", i + 1), 7, 1200 + 600 * i, 0.6 + 0.06 * i);
        for (int i = 0; i < 8; ++i)
            l.Noise(Numbered("Noise", i + 1), i % 5, 400 + 900 * i, 0.8, 0.25);
        for (int i = 0; i < 8; ++i)
            l.Burst(Numbered("Attack", i + 1), (i + 2) % 6, 1000 + 1100 * i, 0.8, 0.0003 * (i + 1), 0.03 + 0.01 * i);
        s.firstSynthetic = 66;
        CycleFamilies(l, 2, "S ", 16, 2);
        CycleFamilies(l, 1, "T ", 17, 4);
    }
    // Group 6 (bank 16): 66 cycles. With K = 99 their regions come before the
    // group's base; kind 1 first so the kind 2 regions follow without overlap.
    {
        SetDef& s = sets[7];
        List l{s.waves, 8000};
        CycleFamilies(l, 1, "A ", 33, 5);
        CycleFamilies(l, 2, "B ", 33, 6);
        s.firstSynthetic = 99;
    }
    return sets;
}
