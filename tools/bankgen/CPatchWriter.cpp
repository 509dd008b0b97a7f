#include "CPatchWriter.h"

#include "engine/CVpDerivedFields.h"
#include "engine/VpRecordLayout.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <stdexcept>

using namespace vplayout;

namespace {

// The wave record every wave starts from: the init patch's wave, whose
// defaults (wheel and aftertouch to vibrato depth, slope 50, wave level 99)
// the sounds keep unless their archetype says otherwise.
constexpr unsigned char kWaveTemplate[kWaveSize] = {
    0x00, 0x00, 0x02, 0x00, 0x20, 0x32, 0x5B, 0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x08, 0x0F, 0x5B, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x1E, 0x1E, 0x0A, 0x63, 0x63, 0x63, 0x63, 0x00, 0x6E,
    0x00, 0x1E, 0x1E, 0x0A, 0x63, 0x63, 0x63, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x04, 0x0A, 0x05,
    0x00, 0x14, 0x06, 0x00, 0x05, 0x00, 0x7F, 0x00, 0x00, 0x05, 0x00, 0x07, 0x00, 0x00, 0x00, 0x63, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x63, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F, 0x00,
};

// Modulation sources.
constexpr int kVelocity = 2, kLfo1 = 4, kLfo2 = 5, kEnv1 = 6, kAftertouch = 7, kWheel = 9;
// The touch. Both amplitude slots on velocity add up past full scale, so the
// level stays full from velocity 127 * 128 / (127 + kVelocityOver) (about
// 103) up and falls under it as the square of the velocity: 4 dB down at 80
// and 16 dB at 40, with the amplifier's own velocity slope on top all the way
// up. Full scale any earlier left the touch dead from mezzo-forte up; any
// later, and a loud note would have to give up level a sound at all its
// layers cannot win back. A sound whose LFO moves its level keeps that slot;
// a hard touch then swamps its tremolo.
constexpr int kVelocityOver = 31, kTremolo = 30;
// Struck, plucked and brass sounds open with the touch: envelope 1 sweeps the
// cutoff in proportion to velocity, from a cutoff dark enough to be heard.
constexpr int kOpeningEnv1Velocity = 127;
// LFO shapes.
constexpr int kTriangle = 0, kRandom = 4;
constexpr int kUser = -1;   // macro value: set by hand
// A resonant filter takes its input at 1.5 times, velocity 127 doubles the
// level, and at the cutoff its feedback k (0.585 + 3.9 x 0.85 x resonance/99)
// raises the input by 1 / (1 - k/4) again: past 32,767 bright waves clip at
// the filter's input and the clipped harmonics alias (a C7 lead grew lines
// 20 dB under the note). The wave level that keeps a full-scale (15,500)
// wave clean up to velocity 127; the passband gives back 1.5 / (1 + k) of
// it, so a little resonance costs far less level than a lot.
int ResonantLevel(int level, int resonance)
{
    const double k = 0.585 + 3.9 * 0.85 * resonance / 99.0;
    const double clean = 32767.0 / (1.5 * 2.0 * 15500.0) * (1.0 - k / 4.0);
    return static_cast<int>(level * clean);
}

struct Sound {
    int amp[8];        // attack, decay, slope, release times; levels L0..L3
    int env1[9];       // four times, levels L0..L4
    int cutoff;        // 0..99
    int resonance;     // -1: plain low-pass, else resonant with this amount
    int filterEnv;     // ENV 1 to cutoff
    int keyTrack;      // filter keyboard tracking
    int vibrato[4];    // LFO 1: rate, initial depth, delay, fade-in
    int lfo2[3];       // LFO 2: rate, depth, shape
    int lfo2Target;    // 0 none, 1 amplitude (tremolo), 2 pitch (drift), 3 cutoff
    int velocity;      // amplifier velocity sensitivity
    int keyRates;      // higher keys shorten decay and release
    int ramp[2];       // pitch ramp amount and time (100: none)
    FxStyle fx;
    int voiceMode;     // 1 polyphonic, 3 legato
    const char* word;
};

const Sound kSounds[static_cast<int>(Archetype::Count)] = {
    // Pad
    {{45, 40, 50, 55, 0, 99, 95, 90}, {55, 60, 70, 50, 0, 99, 80, 70, 0}, 58, -1, 22, 20, {66, 0, 0, 0},
     {18, 70, 0}, 3, 55, 0, {0, 100}, FxStyle::ChorusHall, 1, "Pad"},
    // Strings
    {{30, 40, 60, 42, 0, 99, 96, 92}, {35, 50, 60, 40, 0, 99, 85, 80, 0}, 74, -1, 15, 25, {70, 10, 40, 40},
     {0, 0, 0}, 0, 70, 10, {0, 100}, FxStyle::StringHall, 1, "Str"},
    // Keys: struck, dying away while held (the decay follows the name below)
    {{0, 44, 70, 26, 0, 99, 50, 0}, {0, 40, 60, 30, 99, 99, 50, 30, 0}, 15, -1, 95, 35, {70, 0, 0, 0},
     {0, 0, 0}, 0, 110, 30, {0, 100}, FxStyle::KeysRoom, 1, "Keys"},
    // Bell: struck, dying away while held (the decay follows the name below)
    {{0, 44, 70, 60, 0, 99, 50, 0}, {0, 50, 70, 50, 99, 99, 60, 40, 0}, 25, -1, 90, 30, {70, 0, 0, 0},
     {40, 20, 0}, 1, 90, 25, {0, 100}, FxStyle::BellSpace, 1, "Bell"},
    // Bass
    {{0, 45, 60, 14, 0, 99, 80, 72}, {0, 26, 40, 15, 99, 99, 30, 20, 0}, 34, 10, 45, 26, {70, 0, 0, 0},
     {0, 0, 0}, 0, 80, 20, {0, 100}, FxStyle::BassRoom, 3, "Bass"},
    // Lead
    {{2, 40, 50, 20, 0, 99, 90, 88}, {0, 30, 45, 20, 99, 99, 60, 55, 0}, 58, -1, 35, 30, {72, 14, 35, 30},
     {0, 0, 0}, 0, 75, 10, {0, 100}, FxStyle::LeadEcho, 3, "Lead"},
    // Organ
    {{0, 0, 0, 8, 99, 99, 99, 99}, {0, 0, 0, 0, 99, 99, 99, 99, 0}, 92, -1, 0, 0, {74, 0, 0, 0},
     {0, 0, 0}, 0, 0, 0, {0, 100}, FxStyle::OrganRotary, 1, "Organ"},
    // Pluck
    {{0, 36, 56, 24, 0, 99, 60, 0}, {0, 25, 40, 20, 99, 99, 30, 10, 0}, 20, -1, 95, 35, {70, 0, 0, 0},
     {0, 0, 0}, 0, 100, 30, {0, 100}, FxStyle::PluckPingPong, 1, "Pluck"},
    // Choir
    {{40, 40, 50, 50, 0, 99, 95, 92}, {40, 50, 60, 50, 0, 99, 85, 80, 0}, 76, -1, 12, 20, {64, 10, 30, 40},
     {12, 40, 0}, 1, 60, 0, {0, 100}, FxStyle::ChoirHall, 1, "Choir"},
    // Sfx
    {{20, 60, 70, 60, 0, 99, 90, 80}, {30, 70, 80, 60, 0, 99, 70, 40, 0}, 70, -1, 30, 0, {60, 0, 0, 0},
     {60, 90, kRandom}, 3, 50, 0, {60, 70}, FxStyle::SfxFlange, 1, "FX"},
    // Rhythm
    {{0, 50, 60, 20, 0, 99, 99, 99}, {0, 40, 50, 20, 99, 99, 80, 70, 0}, 80, -1, 10, 10, {70, 0, 0, 0},
     {0, 0, 0}, 0, 60, 0, {0, 100}, FxStyle::RhythmEcho, 1, "Seq"},
    // Brass
    {{12, 40, 60, 25, 0, 99, 88, 85}, {10, 35, 50, 25, 0, 99, 70, 60, 0}, 15, -1, 90, 30, {70, 8, 40, 30},
     {0, 0, 0}, 0, 85, 15, {-8, 20}, FxStyle::BrassHall, 1, "Brass"},
    // Wind
    {{15, 35, 50, 20, 0, 99, 92, 90}, {15, 30, 40, 20, 0, 99, 80, 70, 0}, 60, -1, 25, 25, {68, 14, 25, 35},
     {0, 0, 0}, 0, 80, 5, {0, 100}, FxStyle::WindPlate, 3, "Wind"},
    // Perc
    {{0, 60, 60, 30, 0, 99, 99, 99}, {0, 30, 40, 20, 99, 99, 50, 30, 0}, 90, -1, 0, 0, {70, 0, 0, 0},
     {0, 0, 0}, 0, 100, 0, {0, 100}, FxStyle::RhythmEcho, 1, "Hit"},
};

// How long a struck or plucked sound rings, by a word of its name: the
// first entry that names it wins. Times and levels as Sound::amp.
struct Ring {
    const char* words[10];
    int amp[8];
    bool longDecay = false;  // one long decay while held: no layer is dropped for level
};
const Ring kRings[] = {
    // Rubbed and bowed sounds of struck archetypes hold on like a pad.
    {{"Pad", "Harmonica"}, {20, 62, 82, 50, 0, 99, 70, 60}},
    // Wood, short tines and plucked strings: gone within a second.
    {{"Marimba", "Xylo", "Kalimba", "Thumb", "Pizz", "Banjo", "Mandolin", "Koto"}, {0, 36, 56, 24, 0, 99, 40, 0}},
    // A clavinet's string rings on while its key is held, if not for long.
    {{"Clavi"}, {0, 40, 58, 24, 0, 99, 50, 0}},
    // Metal bars ring on a while at a level nearer their strike's.
    {{"Bars"}, {0, 50, 70, 60, 0, 99, 68, 0}},
    // Piano strings, tubes and long bells: one long decay, falling evenly in
    // dB all the while the key is held.
    {{"Piano", "Tubular", "Chime", "Long", "Concert", "Ringing"}, {0, 78, 0, 26, 0, 99, 0, 0}, true},
};

// The ring a struck or plucked patch's name asks for; none for other sounds.
const Ring* RingOf(const PatchDesc& d)
{
    if (!CPatchWriter::StruckOf(d.arch))
        return nullptr;
    for (const Ring& r : kRings)
        for (const char* w : r.words)
            if (w != nullptr && d.name.find(w) != std::string::npos)
                return &r;
    return nullptr;
}

Sound SoundOf(const PatchDesc& d)
{
    Sound s = kSounds[static_cast<int>(d.arch)];
    // A steady sound keeps no tremolo or stepped cutoff: a held note would
    // pulse with them, even at a quarter of their depth.
    // Nor a pitch ramp: the effects' delays would hear the glide at another
    // point, and the sound would seem out of tune through them.
    if (CPatchWriter::Steady(d.name, {d.arch})) {
        if (s.lfo2Target == 1 || s.lfo2Target == 3)
            s.lfo2[1] = 0;
        s.ramp[0] = 0, s.ramp[1] = 100;
    }
    // Four waves at a quarter each leave a vector sound 6 dB under one wave,
    // with no lanes to layer: it keeps the full wave level a plain filter
    // allows, and the filter stays open enough not to take more.
    if (d.mix == MixShape::Orbit) {
        s.resonance = -1;
        s.cutoff = std::max(s.cutoff, 80);
    }
    if (const Ring* r = RingOf(d))
        std::copy(std::begin(r->amp), std::end(r->amp), s.amp);
    return s;
}

struct MixPath {
    int rates[4];
    int x[5], y[5];
    int repeats, loop;
};

MixPath PathOf(MixShape m, Archetype a)
{
    // A struck sound's attack wave gives way to its body at once: a body that
    // came in slowly would swell while the note dies away.
    if (m == MixShape::AttackC && CPatchWriter::StruckOf(a))
        return {{1, 2, 3, 30}, {150, 120, 110, 110, 110}, {127, 127, 127, 127, 127}, 0, 0};
    switch (m) {
    case MixShape::SweepAC: return {{40, 50, 60, 40}, {10, 80, 170, 230, 230}, {127, 127, 127, 127, 127}, 0, 0};
    case MixShape::AttackC: return {{8, 25, 40, 30}, {255, 180, 127, 110, 110}, {127, 127, 127, 127, 127}, 0, 0};
    case MixShape::Orbit: return {{35, 45, 45, 40}, {127, 230, 127, 25, 127}, {127, 127, 230, 127, 25}, 127, 5};
    case MixShape::Swell: return {{50, 60, 70, 40}, {0, 40, 90, 127, 127}, {0, 40, 90, 127, 127}, 0, 0};
    case MixShape::Layered: return {{20, 20, 20, 20}, {105, 105, 105, 105, 105}, {127, 127, 127, 127, 127}, 0, 0};
    case MixShape::Centre: break;
    }
    return {{20, 20, 20, 20}, {127, 127, 127, 127, 127}, {127, 127, 127, 127, 127}, 0, 0};
}

void Put(unsigned char* w, int offset, int value)
{
    w[offset] = static_cast<unsigned char>(value);
}

void WriteWave(const Sound& s, Archetype arch, const WaveSlot& slot, bool ownCard, int index, unsigned char* patch)
{
    unsigned char* w = patch + WaveOffset(index);
    std::memcpy(w, kWaveTemplate, kWaveSize);
    Put(w, kWaveCoarse, slot.coarse);
    Put(w, kWaveFine, slot.fine);
    // Bank code: number in the wave, group bits in the patch.
    const PackedBankCode code = ownCard ? PackedBankCode{kOwnCardNumber, 0} : EncodeBankCode(slot.bank);
    if (code.number < 0)
        throw std::runtime_error("wave bank out of range");
    Put(w, kWaveBankNumber, code.number);
    patch[kPatchWaveGroups] = static_cast<unsigned char>(patch[kPatchWaveGroups] | (code.group & 1) << index |
                                                         (code.group >> 1 & 1) << (4 + index));
    const int stored = slot.number > kMaxStoredWaveNumber ? kMaxStoredWaveNumber : slot.number;
    PutBE16(w + kWaveNumber, static_cast<std::uint32_t>(stored));
    Put(w, kWaveNumberExtension, slot.number - stored);

    for (int i = 0; i < 4; ++i) {
        Put(w, kWaveAmpRates + i, s.amp[i]);
        Put(w, kWaveAmpLevels + i, s.amp[4 + i]);
        Put(w, kWaveEnv1Rates + i, s.env1[i]);
    }
    for (int i = 0; i < 5; ++i)
        Put(w, kWaveEnv1Levels + i, s.env1[4 + i]);
    Put(w, kWaveCutoff, s.cutoff);
    Put(w, kWaveResonance, s.resonance < 0 ? 0 : 0x80 | s.resonance);
    Put(w, kWaveFilterKeyTrack, s.keyTrack);
    Put(w, kWaveFilterMod1Source, kEnv1);
    Put(w, kWaveFilterMod1Amount, s.filterEnv);
    // Aftertouch opens the filter a little on every sound.
    Put(w, kWaveFilterMod2Source, kAftertouch);
    Put(w, kWaveFilterMod2Amount, 20);

    Put(w, kWaveLfo1 + kLfoRate, s.vibrato[0]);
    Put(w, kWaveLfo1 + kLfoAmount, s.vibrato[1]);
    Put(w, kWaveLfo1 + kLfoDelay, s.vibrato[2]);
    Put(w, kWaveLfo1 + kLfoFadeIn, s.vibrato[3]);
    Put(w, kWaveLfo1 + kLfoShape, kTriangle);
    Put(w, kWaveLfo2 + kLfoRate, s.lfo2[0]);
    Put(w, kWaveLfo2 + kLfoAmount, s.lfo2[1]);
    Put(w, kWaveLfo2 + kLfoShape, s.lfo2[2]);
    Put(w, kWavePitchMod1Source, kLfo1);
    Put(w, kWavePitchMod1Amount, 10);
    Put(w, kWavePitchMod2Source, kLfo2);
    Put(w, kWavePitchMod2Amount, s.lfo2Target == 2 ? 24 : 0);
    const bool tremolo = s.lfo2Target == 1 && s.lfo2[1] > 0;
    if (s.velocity == 0) {
        // Organs play at one level however they are struck.
        Put(w, kWaveAmpMod1Source, kLfo2);
        Put(w, kWaveAmpMod1Amount, 0);
        Put(w, kWaveAmpMod2Source, kWheel);
        Put(w, kWaveAmpMod2Amount, 0);
    } else if (tremolo) {
        Put(w, kWaveAmpMod1Source, kLfo2);
        Put(w, kWaveAmpMod1Amount, kTremolo);
        Put(w, kWaveAmpMod2Source, kVelocity);
        Put(w, kWaveAmpMod2Amount, 127);
    } else {
        Put(w, kWaveAmpMod1Source, kVelocity);
        Put(w, kWaveAmpMod1Amount, 127);
        Put(w, kWaveAmpMod2Source, kVelocity);
        Put(w, kWaveAmpMod2Amount, kVelocityOver);
    }
    if (CPatchWriter::StruckOf(arch) || arch == Archetype::Brass)
        Put(w, kWaveEnv1Velocity, kOpeningEnv1Velocity);
    // Stepped random cutoffs: deep enough to be heard, shallow enough that a
    // step down does not cut a noisy sound off.
    if (s.lfo2Target == 3) {
        Put(w, kWaveFilterMod2Source, kLfo2);
        Put(w, kWaveFilterMod2Amount, 24);
    }
    Put(w, kWaveAmpVelocity, s.velocity);
    Put(w, kWaveAmpKeyRates, s.keyRates);
    Put(w, kWaveEnv1KeyRates, s.keyRates);
    Put(w, kWaveRampAmount, s.ramp[0]);
    Put(w, kWaveRampTime, s.ramp[1]);
    // A resonant filter takes its input at 1.5 times plus its feedback, and
    // velocity 127 doubles the level: the wave level keeps a full-scale wave
    // under the filter's input limit, where it would otherwise clip.
    Put(w, kWaveLevel, s.resonance < 0 ? slot.level : ResonantLevel(slot.level, s.resonance));
    // Hand-set sounds: the pages show the macros as "USER"; no pan macro.
    Put(w, kWavePitchMacro, kUser);
    Put(w, kWaveFilterMacro, kUser);
    Put(w, kWaveAmpMacro, kUser);
    Put(w, kWaveEnv1Macro, kUser);
    Put(w, kWavePanMacro, 0);
    // Buses A and B when a part lets the patch choose.
    Put(w, kWaveFxRouting, 3);
    CVpDerivedFields::UpdateLfoFadeIn(w, 1);
    CVpDerivedFields::UpdateLfoFadeIn(w, 2);
}

}  // namespace

void CPatchWriter::Write(const PatchDesc& d, unsigned char* p)
{
    std::memset(p, 0, kPatchSize);
    if (d.name.empty() || d.name.size() > static_cast<std::size_t>(kRecordNameLength))
        throw std::runtime_error("patch name must have 1 to 15 characters: " + d.name);
    std::memset(p, ' ', kRecordNameLength);
    std::memcpy(p, d.name.data(), d.name.size());

    const MixPath m = PathOf(d.structure == 0 ? MixShape::Centre : d.mix, d.arch);
    for (int i = 0; i < 4; ++i)
        p[kPatchMixRates + i] = static_cast<unsigned char>(m.rates[i]);
    for (int i = 0; i < 5; ++i) {
        p[kPatchMixX + i] = static_cast<unsigned char>(m.x[i]);
        p[kPatchMixY + i] = static_cast<unsigned char>(m.y[i]);
    }
    p[kPatchRepeats] = static_cast<unsigned char>(m.repeats);
    p[kPatchLoop] = static_cast<unsigned char>(m.loop);
    // The wheel moves the mix point along X, aftertouch along Y.
    p[kPatchMixModX1Source] = kWheel;
    p[kPatchMixModX1Amount] = static_cast<unsigned char>(d.mix == MixShape::Orbit ? 40 : 0);
    p[kPatchMixModX2Source] = kLfo1;
    p[kPatchMixModY1Source] = kAftertouch;
    p[kPatchMixModY1Amount] = static_cast<unsigned char>(d.structure == 2 ? 30 : 0);
    p[kPatchMixModY2Source] = kLfo2;
    p[kPatchStructure] = static_cast<unsigned char>(d.structure);
    p[kPatchHardSync] = 0;

    const Sound s = SoundOf(d);
    for (int w = 0; w < kWavesPerPatch; ++w)
        WriteWave(s, d.arch, d.waves[w], d.ownCard, w, p);
    CVpDerivedFields::UpdateMixEnvAll(p);
}

bool CPatchWriter::Steady(const std::string& name, const std::vector<Archetype>& archetypes)
{
    static const char* const kHeld[] = {"pad", "str", "choir", "vox", "voice", "vowel", "aah", "ooh", "eee", "organ", "drawbar",
                                        "accordion", "ensemble", "ensmbl", "atmos", "halo", "lush", "glass", "violin", "viola", "cello", "fiddle", "quartet", "arco"};
    static const char* const kMoving[] = {"sweep", "swell", "morph", "orbit", "vector", "rotary", "motion", "move",
                                          "pulse", "trem", "wah", "phase", "flange", "chorus", "shimmer", "wave",
                                          "fx"};   // an effects sound moves by nature
    std::string lower = name;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto names = [&](const auto& words) {
        return std::any_of(std::begin(words), std::end(words), [&](const char* w) { return lower.find(w) != std::string::npos; });
    };
    const bool held = names(kHeld) || std::any_of(archetypes.begin(), archetypes.end(), [](Archetype a) {
                          return a == Archetype::Pad || a == Archetype::Strings || a == Archetype::Choir || a == Archetype::Organ;
                      });
    return held && !names(kMoving);
}

FxStyle CPatchWriter::StyleOf(Archetype a)
{
    return kSounds[static_cast<int>(a)].fx;
}

int CPatchWriter::VoiceModeOf(Archetype a)
{
    return kSounds[static_cast<int>(a)].voiceMode;
}

bool CPatchWriter::ResonantOf(Archetype a)
{
    return kSounds[static_cast<int>(a)].resonance >= 0;
}

bool CPatchWriter::RingsLong(const PatchDesc& d)
{
    const Ring* r = RingOf(d);
    return r != nullptr && r->longDecay;
}

bool CPatchWriter::StruckOf(Archetype a) { return a == Archetype::Keys || a == Archetype::Bell || a == Archetype::Pluck; }

const char* CPatchWriter::Word(Archetype a)
{
    return kSounds[static_cast<int>(a)].word;
}
