#include "CPerformanceRecipes.h"

#include "CFxRecipes.h"
#include "CPatchWriter.h"
#include "CPerformanceLevels.h"
#include "engine/WaveRomLayout.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using A = Archetype;

constexpr int kSplitKey = 54;        // F#3: bass below, the rest above
constexpr int kHardVelocity = 96;    // velocity switch point
constexpr int kEchoDelay = 252;      // about a quarter second in 31-sample units

struct Layer {
    A arch;
    int keyLow, keyHigh, velocityLow, velocityHigh;
    int transpose, detune, level, delay;
};

struct Combo {
    const char* form;   // name pattern: %1 and %2 are the words of parts 0 and 1
    std::vector<Layer> layers;
    int fxFrom;         // the part whose archetype chooses the effects
};

const Combo kCombos[] = {
    {"%1/%2 Split", {{A::Bass, 0, kSplitKey - 1, 1, 127, 0, 0, 99, 0}, {A::Keys, kSplitKey, 127, 1, 127, 0, 0, 92, 0}}, 1},
    {"%1 & %2", {{A::Pad, 0, 127, 1, 127, 0, 0, 85, 0}, {A::Bell, 0, 127, 1, 127, 0, 0, 80, 0}}, 1},
    {"%1 & %2", {{A::Strings, 0, 127, 1, 127, 0, 0, 90, 0}, {A::Choir, 0, 127, 1, 127, 0, 0, 75, 0}}, 0},
    {"Vel %1>%2", {{A::Strings, 0, 127, 1, kHardVelocity - 1, 0, 0, 95, 0}, {A::Brass, 0, 127, kHardVelocity, 127, 0, 0, 95, 0}}, 0},
    {"%1/%2 Split", {{A::Bass, 0, kSplitKey - 1, 1, 127, 0, 0, 99, 0}, {A::Lead, kSplitKey, 127, 1, 127, 0, 0, 90, 0}}, 1},
    {"%1 & %2", {{A::Organ, 0, 127, 1, 127, 0, 0, 90, 0}, {A::Pad, 0, 127, 1, 127, 0, 0, 70, 0}}, 0},
    {"Octave %1", {{A::Lead, 0, 127, 1, 127, 0, -7, 90, 0}, {A::Lead, 0, 127, 1, 127, 12, 7, 75, 0}}, 0},
    {"%1/%2/Bell", {{A::Bass, 0, 47, 1, 127, 0, 0, 99, 0}, {A::Pad, 48, 83, 1, 127, 0, 0, 88, 0}, {A::Bell, 84, 127, 1, 127, 0, 0, 85, 0}}, 1},
    {"%1 + %2", {{A::Rhythm, 0, 127, 1, 127, 0, 0, 90, 0}, {A::Pad, 0, 127, 1, 127, 0, 0, 75, 0}}, 0},
    {"%1 Echo", {{A::Pluck, 0, 127, 1, 127, 0, 0, 95, 0}, {A::Pluck, 0, 127, 1, 127, 12, 5, 60, kEchoDelay}}, 0},
    {"%1/%2 Split", {{A::Choir, 0, 59, 1, 127, 0, 0, 90, 0}, {A::Bell, 60, 127, 1, 127, 0, 0, 90, 0}}, 0},
    {"%1 & %2", {{A::Keys, 0, 127, 1, 127, 0, 0, 95, 0}, {A::Strings, 0, 127, 1, 127, 0, 0, 70, 0}}, 0},
    {"%1 over %2", {{A::Sfx, 0, 127, 1, 127, 0, 0, 85, 0}, {A::Pad, 0, 127, 1, 127, 0, 0, 80, 0}}, 0},
    {"%1 & %2", {{A::Wind, 0, 127, 1, 127, 0, 0, 92, 0}, {A::Strings, 0, 127, 1, 127, -12, 0, 70, 0}}, 0},
    {"Stack %1+%2", {{A::Bass, 0, 47, 1, 127, 0, 0, 99, 0}, {A::Pad, 48, 127, 1, 127, 0, 0, 80, 0},
                     {A::Strings, 48, 127, 1, 127, 0, 4, 75, 0}, {A::Bell, 48, 127, 100, 127, 12, 0, 70, 0}}, 1},
};

// The effect setups that suit each archetype, besides its own style: the
// reflection, gated and multi-tap setups (R), the modulated ones (M), the tone
// ones (T) and the stereo-modulation ones (P), by number. A single-patch
// performance takes its style or one of these in turn, so every effect type
// has a place in the banks where it flatters the sound.
enum class FxFamily { Reflect, Mod, Tone, Pan };
struct FxPick {
    FxFamily family;
    int k;
};
constexpr FxFamily R = FxFamily::Reflect, M = FxFamily::Mod, T = FxFamily::Tone, P = FxFamily::Pan;

const std::vector<FxPick>& FittingFx(A arch)
{
    static const std::vector<FxPick> kFits[static_cast<int>(A::Count)] = {
        /* Pad     */ {{M, 0}, {M, 4}, {M, 6}, {T, 4}, {P, 0}, {P, 1}, {R, 1}, {M, 1}},
        /* Strings */ {{R, 1}, {M, 0}, {T, 4}, {T, 5}},
        /* Keys    */ {{R, 0}, {R, 2}, {M, 0}, {M, 3}, {M, 8}, {T, 4}, {P, 0}},
        /* Bell    */ {{R, 2}, {R, 5}, {M, 5}, {P, 0}},
        /* Bass    */ {{T, 0}, {T, 1}, {T, 2}, {T, 6}},
        // Not the delay/drive pairs for leads: a bright lead driven on one
        // side and dry on the other turns the sides against each other, and
        // a mono sum loses it (a bass keeps its sides together).
        /* Lead    */ {{R, 5}, {R, 7}, {M, 1}, {M, 3}, {M, 5}, {T, 2}, {P, 2}},
        /* Organ   */ {{M, 7}, {M, 8}, {T, 2}},
        // Not multi-tap 1 for plucks: they ring on as steady tones, which its
        // strong taps comb into deep notches while the key is held.
        /* Pluck   */ {{R, 0}, {R, 6}, {M, 3}, {M, 5}, {T, 3}, {P, 2}},
        /* Choir   */ {{R, 1}, {M, 6}, {T, 5}, {P, 1}},
        /* Sfx     */ {{R, 4}, {R, 7}, {M, 1}, {M, 2}, {M, 4}, {P, 1}},
        /* Rhythm  */ {{R, 3}, {R, 4}, {R, 6}, {M, 2}, {P, 2}},
        /* Brass   */ {{R, 0}, {T, 0}, {T, 5}},
        /* Wind    */ {{R, 0}, {T, 5}},
        /* Perc    */ {{R, 3}, {R, 4}, {T, 6}},
    };
    return kFits[static_cast<int>(arch)];
}

// The n-th choice for a sound of `arch`: its own style first, then the
// setups that suit it.
FxSetup FxFor(A arch, int n)
{
    const std::vector<FxPick>& fits = FittingFx(arch);
    const int choices = static_cast<int>(fits.size()) + 1;
    const int c = ((n % choices) + choices) % choices;
    if (c == 0)
        return CFxRecipes::Style(CPatchWriter::StyleOf(arch));
    const FxPick pick = fits[static_cast<std::size_t>(c - 1)];
    switch (pick.family) {
    case FxFamily::Reflect: return CFxRecipes::Showcase(pick.k);
    case FxFamily::Mod: return CFxRecipes::ModulationShowcase(pick.k);
    case FxFamily::Tone: return CFxRecipes::ToneShowcase(pick.k);
    case FxFamily::Pan: return CFxRecipes::PanPhaserShowcase(pick.k);
    }
    throw std::logic_error("unknown effect family");
}

// The patch a layer plays: the next patch of the archetype not yet used by
// this combination, from a rotating place, whose waves leave the parts so
// far within the lanes a key may start, and room for the layers still to
// come (`later`, as one-wave parts) where there is such a patch; -1 when the
// bank has none.
int PickPatch(const std::vector<PatchDesc>& patches, A arch, int rotate, const std::set<int>& taken, std::vector<PartDesc>& parts,
              const std::vector<PartDesc>& later)
{
    const int n = static_cast<int>(patches.size());
    for (const bool roomForLater : {true, false})
        for (int k = 0; k < n; ++k) {
            const int i = (k + rotate) % n;
            if (patches[static_cast<std::size_t>(i)].arch != arch || taken.count(i))
                continue;
            parts.back().patch = i;
            std::vector<PartDesc> all = parts;
            if (roomForLater)
                all.insert(all.end(), later.begin(), later.end());
            if (CPerformanceLevels::LanesPerKey(all, patches) <= CPerformanceLevels::kLanesPerKey)
                return i;
        }
    return -1;
}

// A one-wave patch of the bank, to stand for a layer not yet chosen; -1 when there is none.
int OneWavePatch(const std::vector<PatchDesc>& patches)
{
    for (std::size_t i = 0; i < patches.size(); ++i)
        if (patches[i].structure == 0)
            return static_cast<int>(i);
    return -1;
}

FxSetup CalmIfSteady(FxSetup fx, const std::string& name, const std::vector<A>& archs)
{
    return CPatchWriter::Steady(name, archs) ? CFxRecipes::Calm(fx) : fx;
}

std::string Fill(std::string form, const std::string& w1, const std::string& w2)
{
    const auto replace = [&](const char* key, const std::string& word) {
        const std::size_t at = form.find(key);
        if (at != std::string::npos)
            form.replace(at, 2, word);
    };
    replace("%1", w1);
    replace("%2", w2);
    return form;
}

// A name shortened by whole words, so that it still reads as words: middle
// words go first ("Kick 01 Hit" -> "Kick Hit"), then, of two, the first keeps
// the instrument ("Bright Piano" -> "Piano") and the last the description. A
// single word too long for the room is cut.
std::string Fit(std::string name, std::size_t room, bool fromFront)
{
    while (name.size() > room) {
        const std::size_t first = name.find(' '), last = name.rfind(' ');
        if (first == last)
            break;
        const std::size_t before = name.rfind(' ', last - 1);
        name.erase(before, last - before);
    }
    while (name.size() > room) {
        const std::size_t space = fromFront ? name.find(' ') : name.rfind(' ');
        if (space == std::string::npos)
            break;
        name = fromFront ? name.substr(space + 1) : name.substr(0, space);
    }
    if (name.size() > room)
        name.resize(room);
    return name;
}

std::string Unique(std::string name, std::set<std::string>& used)
{
    name = Fit(name, 15, false);
    std::string candidate = name;
    for (int k = 2; used.count(candidate); ++k) {
        const std::string suffix = " " + std::to_string(k);
        candidate = Fit(name, 15 - suffix.size(), false) + suffix;
    }
    used.insert(candidate);
    return candidate;
}

// The highest key a part transposed up may play: where its patch's highest
// wave, or a sequence's highest step, would pass key 119, above which the
// single-cycle tables hold four samples a cycle, whose images stand out.
int HighestKey(const PatchDesc& p, int transpose)
{
    int up = 0;
    for (int w = 0; w < (p.structure == 0 ? 1 : (p.structure == 1 ? 3 : 4)); w += p.structure == 1 ? 2 : 1)
        up = std::max(up, p.waves[w].coarse + p.waves[w].stepsUp);
    return std::min(127, 119 - transpose - up);
}

}  // namespace

std::vector<PerformanceDesc> CPerformanceRecipes::Build(const std::vector<PatchDesc>& patches, int bank)
{
    std::vector<PerformanceDesc> out;
    std::set<std::string> used;
    // Combinations, as many as leave room for every patch on its own: first
    // those whose archetypes the bank has, then doublings of single patches.
    const int combos = kPerformances - static_cast<int>(patches.size());
    std::set<std::vector<int>> made;   // each combination's patches and form so far
    for (int c = 0; c < 2 * static_cast<int>(std::size(kCombos)) && static_cast<int>(out.size()) < combos; ++c) {
        const Combo& combo = kCombos[static_cast<std::size_t>(c) % std::size(kCombos)];
        PerformanceDesc d;
        std::set<int> taken;
        std::vector<A> archs;
        bool complete = true;
        const int standIn = OneWavePatch(patches);
        for (std::size_t li = 0; li < combo.layers.size(); ++li) {
            const Layer& l = combo.layers[li];
            std::vector<PartDesc> later;
            for (std::size_t lj = li + 1; lj < combo.layers.size() && standIn >= 0; ++lj) {
                PartDesc q;
                q.patch = standIn;
                q.keyLow = combo.layers[lj].keyLow, q.keyHigh = combo.layers[lj].keyHigh;
                q.velocityLow = combo.layers[lj].velocityLow, q.velocityHigh = combo.layers[lj].velocityHigh;
                later.push_back(q);
            }
            PartDesc part;
            part.level = l.level;
            part.keyLow = l.keyLow;
            part.keyHigh = l.keyHigh;
            part.velocityLow = l.velocityLow;
            part.velocityHigh = l.velocityHigh;
            part.transpose = l.transpose;
            part.detune = l.detune;
            part.delay = l.delay;
            part.voiceMode = CPatchWriter::VoiceModeOf(l.arch);
            d.parts.push_back(part);
            const int patch = PickPatch(patches, l.arch, c * 5, taken, d.parts, later);
            if (patch < 0) {
                d.parts.pop_back();
                // A layer beyond the two that name the combination may go
                // where no patch of the bank's leaves room for it.
                const bool has = std::any_of(patches.begin(), patches.end(), [&](const PatchDesc& p) { return p.arch == l.arch; });
                if (d.parts.size() >= 2 && has)
                    continue;
                complete = false;
                break;
            }
            taken.insert(patch);
            archs.push_back(l.arch);
            // A layer an octave up stops where the octave form does: its echo
            // of a pluck an octave up sounded a fold 30 dB under a C7.
            if (l.transpose > 0)
                d.parts.back().keyHigh = std::min(l.keyHigh, HighestKey(patches[static_cast<std::size_t>(patch)], l.transpose));
        }
        // The same patches in the same layers again would sound the same.
        std::vector<int> key = {c % static_cast<int>(std::size(kCombos))};
        for (const PartDesc& p : d.parts)
            key.push_back(p.patch);
        if (!complete || !made.insert(key).second)
            continue;
        const std::string name = Fill(combo.form, CPatchWriter::Word(archs[0]),
                                      CPatchWriter::Word(archs.size() > 1 ? archs[1] : archs[0]));
        d.name = Unique(name, used);
        d.fx = CalmIfSteady(CFxRecipes::Style(CPatchWriter::StyleOf(archs[static_cast<std::size_t>(combo.fxFrom)])), d.name, archs);
        CPerformanceLevels::Apply(d, patches, CPerformanceLevels::TrimOf(bank, d.name));
        out.push_back(d);
    }
    std::set<int> doubled;
    for (int k = 0; static_cast<int>(out.size()) < combos; ++k) {
        // A waveform patch doubled: detuned wide, an octave up, or echoed;
        // a four-wave patch would take twice the lanes a key may start.
        const PatchDesc& p = patches[static_cast<std::size_t>(k * 3) % patches.size()];
        const int patch = static_cast<int>(static_cast<std::size_t>(k * 3) % patches.size());
        if (k > 10 * kPerformances)
            throw std::runtime_error("too few patches to double");
        if (2 * (p.structure == 0 ? 1 : (p.structure == 1 ? 2 : 4)) > CPerformanceLevels::kLanesPerKey)
            continue;
        // Struck, plucked and hit sounds double one-wave patches first: those
        // still leave room for a copy of each part. A doubled two-wave patch
        // fills the lanes a key may start with one copy and splits each copy's
        // level between its waves, so it plays about 10 dB quieter, and a
        // short sound has no sustain to make up for it.
        const bool shortSound = CPatchWriter::StruckOf(p.arch) || p.arch == A::Perc;
        if (shortSound && p.structure != 0 && k < 3 * static_cast<int>(patches.size()))
            continue;
        PerformanceDesc d;
        PartDesc a, b;
        a.patch = b.patch = patch;
        a.voiceMode = b.voiceMode = CPatchWriter::VoiceModeOf(p.arch);
        std::string name;
        // Hits and rhythms keep their pitch: detuned they would sound the same.
        const bool unpitched = p.arch == A::Perc || p.arch == A::Rhythm;
        // A steady sound is not doubled wide: at one pitch the pair would be
        // the sound itself, detuned it would swell and sink while held.
        // The wide pair's short name may lose the word that says the patch
        // moves ("Shimmer Pad" as "Wide Pad"): it is then steady by name too.
        const bool steady = CPatchWriter::Steady(p.name, {p.arch}) || CPatchWriter::Steady("Wide " + Fit(p.name, 10, true), {p.arch});
        const int form = unpitched ? 2 : (steady && k % 3 == 0 ? 1 : k % 3);
        // A wave sequence an octave up plays the same steps: it would sound
        // much the same. A patch doubled twice, even in two ways, would too.
        const bool sequence = p.waves[0].number < waverom::kFirstWave;   // the numbers under it name sequences
        if ((form == 1 && sequence) || !doubled.insert(patch).second)
            continue;
        switch (form) {
        case 0:
            a.detune = -6, b.detune = 6, a.level = 88, b.level = 76;   // unequal: pure tones never beat to silence
            // Each to its side, a little of it in the other: no channel
            // beats, and the mono sum keeps its level.
            a.pan = 4, b.pan = 96;
            name = "Wide " + Fit(p.name, 10, true);
            break;
        case 1:
            b.transpose = 12, b.level = 72;
            b.keyHigh = HighestKey(p, b.transpose);
            name = Fit(p.name, 11, true) + " Oct";
            break;
        default:
            b.delay = kEchoDelay, b.level = 55;
            // A hit's echo answers from one side: in the middle, its tail
            // would beat against the hit's own and notch the sound. A fifth
            // of it stays in the other channel, so that a mono sum of the
            // ringing tail keeps its level.
            if (unpitched)
                b.pan = 96;
            name = Fit(p.name, 10, true) + " Echo";
            break;
        }
        d.parts = {a, b};
        d.name = Unique(name, used);
        d.fx = CalmIfSteady(CFxRecipes::Style(CPatchWriter::StyleOf(p.arch)), d.name, {p.arch});
        CPerformanceLevels::Apply(d, patches, CPerformanceLevels::TrimOf(bank, d.name));
        out.push_back(d);
    }
    // Every patch on its own, named after it.
    std::map<A, int> sameArch;
    for (std::size_t i = 0; i < patches.size(); ++i) {
        PerformanceDesc d;
        PartDesc part;
        part.patch = static_cast<int>(i);
        part.voiceMode = CPatchWriter::VoiceModeOf(patches[i].arch);
        d.parts.push_back(part);
        // The effects suit the sound: its archetype's style or a setup that
        // fits it, in turn over the patches of the archetype and the banks.
        d.name = Unique(patches[i].name, used);
        d.fx = CalmIfSteady(FxFor(patches[i].arch, sameArch[patches[i].arch]++ + bank), d.name, {patches[i].arch});
        CPerformanceLevels::Apply(d, patches, CPerformanceLevels::TrimOf(bank, d.name));
        out.push_back(d);
    }
    if (static_cast<int>(out.size()) != kPerformances)
        throw std::runtime_error("wrong number of performances");
    return out;
}
