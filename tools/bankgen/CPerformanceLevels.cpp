#include "CPerformanceLevels.h"

#include "CPatchWriter.h"

#include "engine/VpRecordLayout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

using A = Archetype;

// A pair's sides each keep a fifth of the other's level: the mono sum then
// keeps its level, and a channel's two detuned parts never beat deeply.
constexpr int kPanLeft = 4, kPanRight = 96, kPanMiddle = 50;
constexpr double kMaxGainDb = 48.0;

struct Trim {
    int bank;
    const char* name;
    double db;
};

// Measured corrections: scripts/gen-level-trims.py writes this table from the
// voicing report's figures; performances it does not name take none.
const std::vector<Trim> kTrims = {
#include "LevelTrims.inc"
};

// The gain each archetype takes before any trim, in dB over a patch at full
// level: as much as a typical sound of its kind has room for under the
// converter's knee when four keys play at full velocity. Sounds that play one
// key at a time have the most room, struck and plucked ones the least.
double ArchetypeGain(A arch)
{
    switch (arch) {
    case A::Pad: return 4.0;
    case A::Strings: return 4.0;
    case A::Keys: return 4.0;
    case A::Bell: return 10.0;
    case A::Bass: return 18.0;
    case A::Lead: return 15.0;
    case A::Organ: return 0.0;
    case A::Pluck: return 4.0;
    case A::Choir: return 9.0;
    case A::Sfx: return 10.0;
    case A::Rhythm: return 2.0;
    case A::Brass: return 2.0;
    case A::Wind: return 10.0;
    case A::Perc: return 4.0;
    case A::Count: break;
    }
    return 0.0;
}

int WavesOf(const PatchDesc& p)
{
    return p.structure == 0 ? 1 : (p.structure == 1 ? 2 : 4);
}

}  // namespace

// Struck, plucked and bass sounds stay in the middle as one instrument
// would; their copies add up exactly and give twice the level per pair.
bool CPerformanceLevels::WideOf(Archetype arch)
{
    switch (arch) {
    case A::Keys:
    case A::Bell:
    case A::Pluck:
    case A::Perc:
    case A::Bass: return false;
    default: return true;
    }
}

int CPerformanceLevels::SpreadOf(Archetype arch)
{
    switch (arch) {
    case A::Pad:
    case A::Strings:
    case A::Choir:
    case A::Sfx: return 6;
    default: return 4;
    }
}

int CPerformanceLevels::LanesPerKey(const std::vector<PartDesc>& parts, const std::vector<PatchDesc>& patches)
{
    int most = 0;
    for (const PartDesc& v : parts)
        for (int key = 0; key < 128; ++key) {
            int lanes = 0;
            for (const PartDesc& p : parts)
                if (key >= p.keyLow && key <= p.keyHigh && v.velocityLow >= p.velocityLow && v.velocityLow <= p.velocityHigh &&
                    p.patch >= 0 && static_cast<std::size_t>(p.patch) < patches.size())
                    lanes += WavesOf(patches[static_cast<std::size_t>(p.patch)]);
            most = std::max(most, lanes);
        }
    return most;
}

double CPerformanceLevels::TrimOf(int bank, const std::string& name)
{
    for (const Trim& t : kTrims)
        if (t.bank == bank && name == t.name)
            return t.db;
    return 0.0;
}

void CPerformanceLevels::Apply(PerformanceDesc& d, const std::vector<PatchDesc>& patches, double trimDb)
{
    struct Layout {
        const PatchDesc* patch;
        double want;   // against one part at 99 in the middle
        int sides, copies;
        bool done;
    };
    const std::size_t n = d.parts.size();
    std::vector<Layout> lay;
    for (const PartDesc& p : d.parts) {
        if (p.patch < 0 || static_cast<std::size_t>(p.patch) >= patches.size())
            throw std::runtime_error("part plays a patch the bank lacks: " + d.name);
        const PatchDesc& patch = patches[static_cast<std::size_t>(p.patch)];
        const double db = std::clamp(ArchetypeGain(patch.arch) + trimDb, -kMaxGainDb, kMaxGainDb);
        lay.push_back({&patch, p.level * std::pow(10.0, db / 20.0) / 99.0, 1, 1, false});
    }
    // Parts a layout takes, and the most lanes one key starts: parts split
    // by key or velocity share the budget only where their windows overlap.
    const auto cost = [&](int& parts, int& lanes) {
        parts = 0;
        std::vector<PartDesc> laid;
        std::vector<PatchDesc> own;
        for (std::size_t i = 0; i < n; ++i) {
            parts += lay[i].sides * lay[i].copies;
            for (int c = 0; c < lay[i].sides * lay[i].copies; ++c)
                laid.push_back(d.parts[i]);
        }
        lanes = LanesPerKey(laid, patches);
    };
    const auto fits = [&] {
        int parts, lanes;
        cost(parts, lanes);
        return parts <= vplayout::kPartsPerPerformance && lanes <= CPerformanceLevels::kLanesPerKey;
    };
    // Every part that may spread goes to both sides while there is room...
    // (A part the recipe already placed to a side keeps its place.) Not a
    // steady sound's: a detuned pair swells and sinks while held, and a slow
    // beat empties the mono sum; its width comes from its effects.
    std::vector<Archetype> archs;
    for (const Layout& l : lay)
        archs.push_back(l.patch->arch);
    const bool steady = CPatchWriter::Steady(d.name, archs);
    for (std::size_t i = 0; i < n; ++i)
        if (Layout& l = lay[i]; WideOf(l.patch->arch) && d.parts[i].pan == kPanMiddle && !steady) {
            l.sides = 2;
            if (!fits())
                l.sides = 1;
        }
    // ...then the part furthest under its level takes another copy on each
    // side. A part panned to one side plays at full level in that channel,
    // one in the middle (its waves on both buses) at full level in both.
    const auto factor = [](const Layout& l) { return static_cast<double>(l.copies); };
    for (;;) {
        Layout* worst = nullptr;
        for (Layout& l : lay)
            if (!l.done && l.want > factor(l) * 1.0001 && (worst == nullptr || l.want / factor(l) > worst->want / factor(*worst)))
                worst = &l;
        if (worst == nullptr)
            break;
        ++worst->copies;
        if (!fits()) {
            --worst->copies;
            worst->done = true;
        }
    }
    // A pair the recipe placed to the two sides stays a pair: each side
    // keeps as many copies as the other.
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j)
            if (d.parts[i].pan == kPanLeft && d.parts[j].pan == kPanRight && d.parts[i].patch == d.parts[j].patch)
                lay[i].copies = lay[j].copies = std::min(lay[i].copies, lay[j].copies);
    // A wide part still under its level with no room left plays its copies in
    // the middle instead: the same parts and lanes give twice a pair's level.
    // Not for strings, whose width is their nature, nor where another part
    // plays the patch detuned at its pitch and time: in one channel the two
    // would beat. A choir sings from the middle and its hall gives it room.
    for (std::size_t i = 0; i < n; ++i) {
        Layout& l = lay[i];
        bool beats = false;
        for (std::size_t j = 0; j < n; ++j)
            beats = beats || (j != i && d.parts[j].patch == d.parts[i].patch && d.parts[j].transpose == d.parts[i].transpose &&
                              d.parts[j].delay == d.parts[i].delay && d.parts[j].detune != d.parts[i].detune);
        const Archetype a = l.patch->arch;
        const bool keepsWidth = a == A::Strings;
        if (l.sides == 2 && l.want > factor(l) * 1.0001 && !beats && !keepsWidth) {
            l.sides = 1;
            l.copies *= 2;
        }
    }
    std::vector<PartDesc> out;
    for (std::size_t i = 0; i < n; ++i) {
        const Layout& l = lay[i];
        const PartDesc& p = d.parts[i];
        // A part with no room left for its level holds back the others that
        // play its patch at its pitch and time: a pair detuned at equal levels
        // would beat to silence.
        double over = 1.0;
        for (std::size_t j = 0; j < n; ++j)
            if (d.parts[j].patch == p.patch && d.parts[j].transpose == p.transpose && d.parts[j].delay == p.delay)
                over = std::max(over, lay[j].want / factor(lay[j]));
        const int level = std::clamp(static_cast<int>(std::lround(99.0 * l.want / factor(l) / over)), 1, 99);
        for (int c = 0; c < l.copies; ++c)
            for (int s = 0; s < l.sides; ++s) {
                PartDesc q = p;
                q.level = level;
                if (l.sides == 2) {
                    q.pan = s == 0 ? kPanLeft : kPanRight;
                    q.detune = std::clamp(p.detune + (s == 0 ? -1 : 1) * SpreadOf(l.patch->arch), -99, 99);
                } else {
                    q.pan = p.pan == kPanMiddle ? kPanByWave : p.pan;
                }
                out.push_back(q);
            }
    }
    d.parts = out;
}
