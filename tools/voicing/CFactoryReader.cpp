#include "CFactoryReader.h"

#include "CWaveCatalogue.h"
#include "effects/FxBlockCodec.h"
#include "engine/CVoiceControlTables.h"
#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"
#include "engine/WaveRomLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <set>
#include <utility>

using namespace vplayout;

namespace {

constexpr int kNoEffectCode = 2;   // effect type 0 + 2
constexpr int kC2 = 36, kC4 = 60, kC7 = 96, kVelocity = 100;
constexpr int kLegato = 3;

// Families in the order their words are tried: the more particular first.
struct FamilyWords {
    const char* family;
    std::vector<const char*> words;
};
const std::vector<FamilyWords>& Families()
{
    static const std::vector<FamilyWords> f = {
        {"Rhythm seq", {" seq", "rhythm", "arp", "groove", "pulse seq"}},
        {"Vector", {"vector", "orbit", "morph"}},
        {"Perc & kit", {"drum", "kit", "hit", "perc", "kick", "snare", "conga", "tom ", "hat", "clap", "bongo"}},
        {"Bell & mallet", {"bell", "chime", "glock", "marimba", "vibe", "xylo", "mallet", "gamelan", "steel pan",
                           "kalimba", "thumb", "metal bar"}},
        {"E.piano & keys", {"tine", "clav", "keys", "dulcimer", "e.p", "e-p", "electric"}},
        {"Piano", {"piano", "pno"}},
        {"Organ", {"organ", "org ", "drawbar", "accordion"}},
        {"Pluck", {"pluck", "plk", "guitar", "gtr", "harp", "koto", "banjo", "mandolin", "nylon", "pizz"}},
        {"Choir", {"choir", "vox", "voice", "vowel", "aah", "ooh", "eee"}},
        {"Sfx", {"storm", "surf", "zap", "scrape", "riser", "rumble", "noise", " fx", "glitch", "drone", "space"}},
        {"Wind", {"english horn", "flute", "recorder", "ocarina", "piccolo", "clarinet", "oboe", "sax", "bassoon",
                  "harmonica", "wind", "air", "breath", "reed"}},
        {"Strings", {"str", "violin", "viola", "cello", "fiddle", "quartet", "arco"}},
        {"Brass", {"brass", "trumpet", "horn", "trombone", "tuba", "flugel"}},
        {"Bass", {"bass"}},
        {"Lead", {"lead", "sync", "solo"}},
        {"Pad", {"pad", "ensemble", "ensmbl", "sweep", "atmos", "halo", "glass", "shimmer", "lush"}},
    };
    return f;
}

// Struck and plucked instruments by the time they take to fall 20 dB,
// the more particular first; a name that also names a sustained sound
// (a bell pad, keys with strings) is none of them.
struct DecayWords {
    double from, to;
    std::vector<const char*> words;
};
const std::vector<DecayWords>& Decays()
{
    static const std::vector<DecayWords> d = {
        {0.0, 1.5, {"marimba", "xylo", "kalimba", "thumb", "pizz", "clav", "banjo", "mandolin", "koto"}},
        {1.5, 99, {"piano", "pno", "tubular", "chime", "long bell", "concert", "ringing"}},
        {0.0, 99, {"bell", "glock", "vibe", "mallet", "gamelan", "steel", "metal bar", "dulcimer", "tine", "keys",
                   "e.p", "e-p", "electric", "harp", "guitar", "gtr", "nylon", "pluck", "plk"}},
    };
    return d;
}
const std::vector<const char*> kSustainedWords = {"pad", "str", "choir", "organ", "swell", "drone", "vox", "voice"};
const std::vector<const char*> kSteadyFamilies = {"Pad", "Strings", "Choir", "Organ"};
const std::vector<const char*> kMovementWords = {"sweep", "swell", "morph", "orbit", "vector", "rotary", "motion", "move",
                                                 "pulse", "trem", "wah", "phase", "flange", "chorus", "shimmer", "wave"};

std::string Lower(const std::string& s)
{
    std::string t = " " + s + " ";
    for (char& c : t)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
}

std::string FamilyOfName(const std::string& name)
{
    const std::string n = Lower(name);
    for (const FamilyWords& f : Families())
        for (const char* w : f.words)
            if (n.find(w) != std::string::npos)
                return f.family;
    return "";
}

std::string NameOf(const unsigned char* record)
{
    std::string s(reinterpret_cast<const char*>(record), kRecordNameLength);
    const std::size_t nul = s.find('\0');
    if (nul != std::string::npos)
        s.resize(nul);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

bool IsCard(int bank) { return bank >= kFirstCardBank && bank <= kLastCardBank; }

int PartBank(const unsigned char* part, int ownBank)
{
    const int n = part[kPartBankNumber], g = part[kPartModeBits] >> kPartGroupShift;
    if (IsCard(ownBank) && n == kOwnCardNumber && g == 0)
        return ownBank;
    return DecodeBankCode(n, g);
}

int WaveBank(const unsigned char* patch, int w, int ownBank)
{
    const unsigned char* wave = patch + WaveOffset(w);
    const int n = wave[kWaveBankNumber];
    const int g = ((patch[kPatchWaveGroups] >> w) & 1) | (((patch[kPatchWaveGroups] >> (4 + w)) & 1) << 1);
    if (IsCard(ownBank) && n == kOwnCardNumber && g == 0)
        return ownBank;
    return DecodeBankCode(n, g);
}

// Wave group 0 (ROM) for banks 3..10, 1..6 for the cards, -1 otherwise.
int GroupOfBank(int bank)
{
    if (bank >= 3 && bank <= 10)
        return 0;
    if (IsCard(bank))
        return bank - 10;
    return -1;
}

struct Sounding {
    const unsigned char* part;
    const unsigned char* patch;
    int patchBank;
};

std::vector<Sounding> PartsAt(int bank, const unsigned char* perf, int key, int velocity)
{
    std::vector<Sounding> out;
    for (int p = 0; p < kPartsPerPerformance; ++p) {
        const unsigned char* part = perf + PartOffset(p);
        const int patch = static_cast<signed char>(part[kPartPatchNumber]);
        const int patchBank = PartBank(part, bank);
        const int transposed = key + static_cast<signed char>(part[kPartTranspose]);
        if (patch < 0 || patch >= kPatchesPerBank || patchBank < 0 || key < part[kPartKeyLow] ||
            key > part[kPartKeyHigh] || velocity < part[kPartVelocityLow] || velocity > part[kPartVelocityHigh] ||
            transposed < 0 || transposed > 127)
            continue;
        out.push_back({part, factory::kPatches[patchBank] + kPatchSize * patch, patchBank});
    }
    return out;
}

std::vector<int> WavesOf(const unsigned char* patch)
{
    switch (patch[kPatchStructure]) {
    case 0: return {0};
    case 1: return {0, 2};
    case 2: return {0, 1, 2, 3};
    default: return {};
    }
}

// A falling segment of the amplifier envelope that loses 15 dB within its
// first 40 ms or so: the record asks for the drop.
bool SegmentFallsFast(int fromLevel, int toLevel, int time)
{
    if (fromLevel <= 0 || toLevel >= fromLevel)
        return false;
    const double ratio = static_cast<double>(toLevel) / fromLevel;
    if (ratio > 0.178)
        return false;
    const double seconds = 434.0 / CVoiceControlTables::Rate(time) / 31250.0;
    return seconds <= 0.15;
}

}  // namespace

CFactoryReader::CFactoryReader()
{
    const std::vector<SetDef> sets = CWaveCatalogue::Build();
    m_sets.resize(sets.size());
    for (const SetDef& s : sets) {
        for (const WaveDef& w : s.waves)
            m_sets[static_cast<std::size_t>(s.set)].push_back({w.kind, static_cast<int>(w.recipe.source)});
        m_total += static_cast<int>(s.waves.size());
    }
}

const CFactoryReader::Wave* CFactoryReader::Find(int group, int number) const
{
    if (group < 0 || group > 6 || number < waverom::kFirstWave || number > waverom::kGroupLastWave[group])
        return nullptr;
    int set = group == 0 ? 0 : group + 1, index = number - waverom::kFirstWave;
    if (group == 0 && number >= waverom::kSet1FirstWave)
        set = 1, index = number - waverom::kSet1FirstWave;
    const auto& waves = m_sets[static_cast<std::size_t>(set)];
    return index < static_cast<int>(waves.size()) ? &waves[static_cast<std::size_t>(index)] : nullptr;
}

std::string CFactoryReader::BankName(int bank)
{
    if (bank < 3)
        return "RAM" + std::to_string(bank + 1);
    if (bank <= 10)
        return "ROM" + std::to_string(bank + 1);
    if (bank <= 16)
        return "CARD" + std::to_string(bank - 10);
    return "BANK18";
}

PerformanceFacts CFactoryReader::Facts(int bank, int program) const
{
    PerformanceFacts f;
    f.bank = bank;
    f.program = program;
    const unsigned char* perf = factory::kPerformances[bank] + kPerformanceSize * program;
    f.name = NameOf(perf);

    FxSettings fx{};
    DecodeFxBlock(perf + kPerfFxBlock, fx);
    f.fx1Type = FxEffectTypeOfCode(fx.fx1Code);
    f.fx2Type = FxEffectTypeOfCode(fx.fx2Code);
    f.effects = f.fx1Type != 0 || f.fx2Type != 0;

    std::memcpy(f.dryRecord.data(), perf, kPerformanceSize);
    for (int p = 0; p < kPartsPerPerformance; ++p) {
        unsigned char* part = f.dryRecord.data() + PartOffset(p);
        const int b = PartBank(part, bank);
        if (b >= 0) {
            const PackedBankCode code = EncodeBankCode(b);
            part[kPartBankNumber] = static_cast<unsigned char>(code.number);
            part[kPartModeBits] = static_cast<unsigned char>((part[kPartModeBits] & 0x3F) | (code.group << kPartGroupShift));
        }
    }
    fx.fx1Code = fx.fx2Code = kNoEffectCode;
    EncodeFxBlock(f.dryRecord.data() + kPerfFxBlock, fx);

    // The family its name gives, else its first sounding patch's name.
    const std::vector<Sounding> atC4 = PartsAt(bank, perf, kC4, kVelocity);
    f.family = FamilyOfName(f.name);
    if (f.family.empty() && !atC4.empty())
        f.family = FamilyOfName(NameOf(atC4.front().patch));
    if (f.family.empty())
        f.family = "Other";

    const std::string lower = Lower(f.name);
    const auto names = [&](const std::vector<const char*>& words) {
        return std::any_of(words.begin(), words.end(), [&](const char* w) { return lower.find(w) != std::string::npos; });
    };
    if (!names(kSustainedWords))
        for (const DecayWords& d : Decays())
            if (names(d.words)) {
                f.struck = true, f.fall20From = d.from, f.fall20To = d.to;
                break;
            }
    f.steady = std::find(kSteadyFamilies.begin(), kSteadyFamilies.end(), f.family) != kSteadyFamilies.end() && !names(kMovementWords);

    for (int key = 0; key < 128; ++key) {
        int lanes = 0;
        for (const Sounding& s : PartsAt(bank, perf, key, kVelocity))
            lanes += static_cast<int>(WavesOf(s.patch).size());
        f.lanesPerKey = std::max(f.lanesPerKey, lanes);
    }

    bool polyAtC2 = false, legatoAtBoth = false;
    for (const Sounding& s : PartsAt(bank, perf, kC2, kVelocity)) {
        const bool legato = (s.part[kPartModeBits] >> 2 & 3) == kLegato;
        polyAtC2 = polyAtC2 || !legato;
        legatoAtBoth = legatoAtBoth || (legato && std::any_of(atC4.begin(), atC4.end(), [&](const Sounding& c) { return c.part == s.part; }));
    }
    f.monoAtC2 = !polyAtC2 && legatoAtBoth;

    for (const Sounding& s : atC4) {
        if (s.patch[kPatchStructure] == 2)
            f.vectorAtC4 = true;
        for (int w : WavesOf(s.patch)) {
            const unsigned char* wave = s.patch + WaveOffset(w);
            if (GetBE16(wave + kWaveNumber) + wave[kWaveNumberExtension] < kFirstMultisample)
                f.sequenceAtC4 = true;
            f.ampFallsFast = f.ampFallsFast || SegmentFallsFast(wave[kWaveAmpLevels + 1], wave[kWaveAmpLevels + 2], wave[kWaveAmpRates + 1]) ||
                             SegmentFallsFast(wave[kWaveAmpLevels + 2], wave[kWaveAmpLevels + 3], wave[kWaveAmpRates + 2]);
        }
    }

    // A wave sequence steps on purpose.
    f.steady = f.steady && !f.sequenceAtC4;

    bool harmonic = true;
    const std::vector<Sounding> atC7 = PartsAt(bank, perf, kC7, kVelocity);
    // The key below, unless a key zone ends there and the key above keeps the parts.
    const auto sameParts = [&](int key) {
        const std::vector<Sounding> at = PartsAt(bank, perf, key, kVelocity);
        return std::equal(at.begin(), at.end(), atC7.begin(), atC7.end(),
                          [](const Sounding& a, const Sounding& b) { return a.part == b.part; });
    };
    f.c7Neighbour = !sameParts(kC7 - 1) && sameParts(kC7 + 1) ? kC7 + 1 : kC7 - 1;
    for (const Sounding& s : atC7) {
        // A delayed part starts its attack later: its onset is no static spectrum.
        f.c7From = std::max(f.c7From, 0.15 + GetBE16(s.part + kPartNoteDelay) * 31.0 / 31250.0);
        for (int w : WavesOf(s.patch)) {
            const unsigned char* wave = s.patch + WaveOffset(w);
            if (wave[kWaveLevel] == 0)
                continue;
            f.soundsAtC7 = true;
            const int number = GetBE16(wave + kWaveNumber) + wave[kWaveNumberExtension];
            const Wave* def = number < kFirstMultisample ? nullptr : Find(GroupOfBank(WaveBank(s.patch, w, s.patchBank)), number);
            // Harmonic loops: static spectra, evolving textures and single cycles.
            if (def == nullptr || (def->kind == 0 && def->source != static_cast<int>(Source::Spectrum) &&
                                   def->source != static_cast<int>(Source::Texture)))
                harmonic = false;
            // A pitch that moves (a ramp, a deep vibrato, an envelope) leaves no harmonic series to judge.
            if (wave[kWaveRampTime] != 100 && wave[kWaveRampAmount] != 0)
                harmonic = false;
            for (int slot : {kWavePitchMod1Source, kWavePitchMod2Source}) {
                const int source = wave[slot], amount = std::abs(static_cast<signed char>(wave[slot + 1]));
                const int depth = source == 4 ? wave[kWaveLfo1 + kLfoAmount] : (source == 5 ? wave[kWaveLfo2 + kLfoAmount] : 0);
                if (amount != 0 && (source == 6 || depth * amount > 200))
                    harmonic = false;
            }
            const int slope = static_cast<signed char>(wave[kWaveSlope]);
            // The part's detune and the wave's fine tuning (1/99 semitone each) move the
            // series too: a detuned layer is a note of its own, not a line off the note.
            const double fine = (static_cast<signed char>(s.part[kPartDetune]) + static_cast<signed char>(wave[kWaveFine])) / 99.0;
            const double key = 60.0 + (kC7 + static_cast<signed char>(s.part[kPartTranspose]) - 60) * slope / 50.0 +
                               static_cast<signed char>(wave[kWaveCoarse]) + fine;
            f.c7Fundamentals.push_back(440.0 * std::exp2((key - 69.0) / 12.0));
            f.c7NeighbourRatios.push_back(std::exp2((f.c7Neighbour - kC7) * slope / 50.0 / 12.0));
        }
    }
    f.staticAtC7 = f.soundsAtC7 && harmonic;
    return f;
}

int CFactoryReader::WavesUsed() const
{
    std::set<std::pair<int, int>> used;
    auto use = [&](int group, int number) {
        if (Find(group, number) != nullptr)
            used.insert({group, number});
    };
    for (int bank = 0; bank < kBanks; ++bank) {
        std::set<int> sequences;   // of this bank's patches, by the bank that holds them
        for (int p = 0; p < kPatchesPerBank; ++p) {
            const unsigned char* patch = factory::kPatches[bank] + kPatchSize * p;
            for (int w : WavesOf(patch)) {
                const unsigned char* wave = patch + WaveOffset(w);
                const int number = GetBE16(wave + kWaveNumber) + wave[kWaveNumberExtension];
                const int waveBank = WaveBank(patch, w, bank);
                if (number >= kFirstMultisample)
                    use(GroupOfBank(waveBank), number);
                else if (waveBank >= 0)
                    sequences.insert(waveBank * 32 + number);
            }
        }
        // Steps of the sequences the patches play, in their stored pools.
        for (int key : sequences) {
            const int seqBank = key / 32, seq = key % 32;
            const unsigned char* block = seqBank < kBanks - 1 ? factory::kRomWaveSeqs[seqBank] : nullptr;
            const unsigned char* pool = block ? block + kRomBlockPool : factory::kBank17WaveSeqs + kBankBlockPools + seq * kWaveSeqPoolSize;
            const int slots = block ? kRomPoolSlots : kWaveSeqPoolSlots;
            const unsigned char* header = (block ? block + kRomBlockHeaders : factory::kBank17WaveSeqs + kBankBlockHeaders) +
                                          kWaveSeqHeaderSize * seq;
            std::set<int> seen;
            for (int link = GetBE16(header + kSeqFirstStep); link != 0 && link < slots && seen.insert(link).second &&
                                                              static_cast<int>(seen.size()) <= kMaxChainSteps;) {
                const unsigned char* step = pool + kWaveSeqStepSize * link;
                const int code = GetBE16(step + kStepWave);
                // Both top bits: a wave of the card that holds the sequence.
                use((step[kStepWave] & 0xC0) == 0xC0 ? GroupOfBank(seqBank) : (code >> 10 & 0xF), code & 0x3FF);
                link = GetBE16(step + kStepNext);
                if (link & 0x8000)
                    break;
            }
        }
    }
    return static_cast<int>(used.size());
}
