#include "CPatchRecipes.h"

#include "CPatchWriter.h"
#include "engine/WaveRomLayout.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

struct Recipe {
    const char* name;
    Archetype arch;
    // A, C, then B and D for four-wave sounds. A name ending in '*' is a wave
    // family: the waves starting with one of its '|'-separated prefixes, which
    // hand out their members in turn.
    const char* waves[4];
    int coarse[4];
    MixShape mix;
};

using A = Archetype;
using M = MixShape;

// ROM sounds by archetype. One wave: a single-wave patch; two: A and C
// detuned against each other.
const Recipe kRom[] = {
    {"Warm Pad", A::Pad, {"Pad Sweep", "Saw Warm"}, {}, M::SweepAC},
    {"Glass Pad", A::Pad, {"Glass Pad", "Pad Glass"}, {}, M::Swell},
    {"Air Pad", A::Pad, {"Air Pad"}, {}, M::Centre},
    {"Shimmer Pad", A::Pad, {"Shimmer", "Sine Oct"}, {0, 12}, M::SweepAC},
    {"Slow Pad", A::Pad, {"Pad Slow"}, {}, M::Centre},
    {"Drone Pad", A::Pad, {"Drone", "Drone Wide"}, {0, -12}, M::Swell},
    {"Vox Pad", A::Pad, {"Vox Pad", "Vox *"}, {}, M::SweepAC},
    {"Saw Ensemble", A::Pad, {"Saw Ensmbl", "Saw Warm"}, {}, M::Centre},
    {"Soft Square Pad", A::Pad, {"Sqr Soft", "Tri Soft"}, {0, 12}, M::Swell},
    {"Digital Pad", A::Pad, {"Digital*", "Digital*"}, {}, M::SweepAC},
    {"Wave Pad", A::Pad, {"Wave*", "Wave*"}, {}, M::SweepAC},
    {"Formant Pad", A::Pad, {"Formant*", "Pad Slow"}, {}, M::Swell},
    {"Harmonic Pad", A::Pad, {"Harm*", "Harm*"}, {0, 12}, M::Swell},
    {"Crystal Pad", A::Pad, {"Bright*", "Sine Oct"}, {0, 12}, M::SweepAC},
    {"Blend Pad", A::Pad, {"Mix*", "Tri Soft"}, {}, M::Swell},
    {"Wavetable Pad", A::Pad, {"W |X *", "W |X *"}, {}, M::SweepAC},
    {"Pulse Pad", A::Pad, {"Pulse*", "Pulse*"}, {0, 12}, M::SweepAC},
    {"Ensemble Pad", A::Pad, {"Ensemble", "Saw Soft"}, {}, M::Centre},
    {"Vowel Pad", A::Pad, {"C Vox|W Vox|X Vox*", "Vox *"}, {0, 12}, M::Swell},
    {"String Ensemble", A::Strings, {"Str Ensmbl"}, {}, M::Centre},
    {"Lush Strings", A::Strings, {"Str Lush", "Str Ensmbl"}, {}, M::Centre},
    {"Violin Section", A::Strings, {"Violin", "Viola"}, {}, M::Centre},
    {"Cello Solo", A::Strings, {"Cello"}, {}, M::Centre},
    {"Arco Bass", A::Strings, {"Contrabass"}, {-12}, M::Centre},
    {"Fiddle", A::Strings, {"Fiddle"}, {}, M::Centre},
    {"Static Strings", A::Strings, {"Str Static", "Str Ensmbl"}, {0, 12}, M::Swell},
    {"String Quartet", A::Strings, {"Violin", "Cello", "Viola", "Contrabass"}, {0, 0, 0, -12}, M::Centre},
    {"Viola", A::Strings, {"Viola"}, {}, M::Centre},
    {"Octave Strings", A::Strings, {"Str Ensmbl", "Violin"}, {0, 12}, M::Centre},
    {"Chamber Strings", A::Strings, {"Violin", "Cello"}, {0, -12}, M::Centre},
    {"Synth Strings", A::Strings, {"Saw Ensmbl", "Str Static"}, {}, M::Centre},
    {"Slow Strings", A::Strings, {"Str Lush", "Str Static"}, {}, M::Swell},
    {"Digital Strings", A::Strings, {"Digital*", "Str Ensmbl"}, {}, M::SweepAC},
    {"Glow Strings", A::Strings, {"C Harm|W Harm|X Harm*", "Str Lush"}, {12, 0}, M::Swell},
    {"Bright Piano", A::Keys, {"Piano Hit"}, {}, M::Centre},
    {"Soft Piano", A::Keys, {"Piano Soft"}, {}, M::Centre},
    {"Layered Piano", A::Keys, {"Piano Hit", "Piano Soft"}, {}, M::AttackC},
    {"Clavinet", A::Keys, {"Clavi"}, {}, M::Centre},
    {"Tine Keys", A::Keys, {"Sine", "Bell"}, {0, 12}, M::AttackC},
    {"Thumb Piano", A::Keys, {"Thumb Pno"}, {}, M::Centre},
    {"Dulcimer", A::Keys, {"Dulcimer"}, {}, M::Centre},
    {"Kalimba", A::Keys, {"Kalimba"}, {}, M::Centre},
    {"Vibraphone", A::Keys, {"Vibes", "Vibes Long"}, {}, M::AttackC},
    {"Electric Piano", A::Keys, {"Sine", "Key Click"}, {}, M::AttackC},
    {"Digital Keys", A::Keys, {"Digital*", "Tick Glass"}, {}, M::AttackC},
    {"Glass Keys", A::Keys, {"Glass Harm", "Sine"}, {0, 12}, M::AttackC},
    {"Reed Keys", A::Keys, {"C Reed|W Reed|X Reed*", "Key Click"}, {}, M::AttackC},
    {"Wave Keys", A::Keys, {"Wave*", "Pick"}, {}, M::AttackC},
    {"Formant Keys", A::Keys, {"Formant*", "Tick Metal"}, {}, M::AttackC},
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
    {"Comb Bells", A::Bell, {"Comb*", "Bell"}, {12, 0}, M::AttackC},
    {"Digital Bells", A::Bell, {"Digital*", "Glocken"}, {12, 0}, M::AttackC},
    {"Harmonic Bells", A::Bell, {"Harm*", "Bell Long"}, {12, 0}, M::AttackC},
    {"Pick Bass", A::Bass, {"Pick Bass"}, {}, M::Centre},
    {"Finger Bass", A::Bass, {"Finger Bs"}, {}, M::Centre},
    {"Saw Bass", A::Bass, {"Saw Bright"}, {-12}, M::Centre},
    {"Square Bass", A::Bass, {"Square"}, {-12}, M::Centre},
    {"Sub Bass", A::Bass, {"Sine", "Tri Warm"}, {-12, -12}, M::Centre},
    {"Reso Bass", A::Bass, {"Reso*"}, {-12}, M::Centre},
    {"Digital Bass", A::Bass, {"Digital*"}, {-12}, M::Centre},
    {"Twin Synth Bass", A::Bass, {"Saw Warm", "Pulse 25"}, {-12, -12}, M::Centre},
    {"Pulse Bass", A::Bass, {"Pulse*"}, {-12}, M::Centre},
    {"Sync Bass", A::Bass, {"C Sync|W Sync|X Sync*"}, {-12}, M::Centre},
    {"Harmonic Bass", A::Bass, {"Harm*"}, {-12}, M::Centre},
    {"Comb Bass", A::Bass, {"Comb*"}, {-12}, M::Centre},
    {"Wave Bass", A::Bass, {"Wave*"}, {-12}, M::Centre},
    {"Chip Bass", A::Bass, {"C Digi|W Digi|X Digi*"}, {-12}, M::Centre},
    {"Reed Bass", A::Bass, {"C Reed|W Reed|X Reed*", "Sine"}, {-12, -12}, M::Centre},
    {"Saw Lead", A::Lead, {"Saw Bright", "Saw Warm"}, {}, M::Centre},
    {"Square Lead", A::Lead, {"Square"}, {}, M::Centre},
    {"Sync Lead", A::Lead, {"C Sync|W Sync|X Sync*"}, {}, M::Centre},
    {"Whistle Lead", A::Lead, {"Whistle"}, {12}, M::Centre},
    {"Reed Lead", A::Lead, {"C Reed|W Reed|X Reed*"}, {}, M::Centre},
    {"Pulse Lead", A::Lead, {"Pulse*"}, {}, M::Centre},
    {"Digital Lead", A::Lead, {"Digital*"}, {}, M::Centre},
    {"Harmonic Lead", A::Lead, {"Harm*"}, {}, M::Centre},
    {"Comb Lead", A::Lead, {"Comb*"}, {}, M::Centre},
    {"Vowel Lead", A::Lead, {"C Vox|W Vox|X Vox*", "Vox Eh"}, {}, M::SweepAC},
    {"Fifth Lead", A::Lead, {"Saw Mellow", "Saw Mellow"}, {0, 7}, M::Centre},
    {"Wave Lead", A::Lead, {"Wave*"}, {}, M::Centre},
    {"Formant Lead", A::Lead, {"Formant*"}, {}, M::Centre},
    {"Glass Lead", A::Lead, {"Bright*"}, {}, M::Centre},
    {"Drawbar Lead", A::Lead, {"C Bar|W Bar|X Bar*"}, {}, M::Centre},
    {"Chip Lead", A::Lead, {"C Digi|W Digi|X Digi*"}, {}, M::Centre},
    {"Nasal Lead", A::Lead, {"C PW|W PW|X PW*"}, {}, M::Centre},
    {"Full Organ", A::Organ, {"Organ 0*"}, {}, M::Centre},
    {"Jazz Organ", A::Organ, {"Organ 1*"}, {}, M::Centre},
    {"Drawbar Organ", A::Organ, {"Organ 2*"}, {}, M::Centre},
    {"Church Organ", A::Organ, {"Organ 1*", "Organ 0*"}, {0, -12}, M::Centre},
    {"Click Organ", A::Organ, {"Organ 0|Organ 2*", "Key Click"}, {}, M::AttackC},
    {"Accordion", A::Organ, {"Accordion"}, {}, M::Centre},
    {"Organ Ensemble", A::Organ, {"Organ Ens"}, {}, M::Centre},
    {"Lush Organ", A::Organ, {"Organ Lush"}, {}, M::Centre},
    {"Bar Organ", A::Organ, {"C Bar|W Bar|X Bar*"}, {}, M::Centre},
    {"Soft Organ", A::Organ, {"Organ 1|Organ 2*"}, {}, M::Centre},
    {"Theatre Organ", A::Organ, {"Organ 1|Organ 2*", "Organ 0*"}, {0, 12}, M::Centre},
    {"Gospel Organ", A::Organ, {"Organ 0|Organ 1|Organ 2*"}, {}, M::Centre},
    {"Chapel Organ", A::Organ, {"Organ 2|Organ 1*", "Organ 0*"}, {0, -12}, M::Centre},
    {"Combo Organ", A::Organ, {"C Bar|W Bar|X Bar*", "Organ*"}, {}, M::Centre},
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
    {"Ringing Steel", A::Pluck, {"Steel Long"}, {}, M::Centre},
    {"Digital Pluck", A::Pluck, {"Digital*", "Pick"}, {}, M::AttackC},
    {"Harmonic Pluck", A::Pluck, {"Harm*", "Pick"}, {}, M::AttackC},
    {"Choir Aah", A::Choir, {"Choir Ah"}, {}, M::Centre},
    {"Choir Ooh", A::Choir, {"Choir Oo"}, {}, M::Centre},
    {"Lush Choir", A::Choir, {"Choir Lush"}, {}, M::Centre},
    {"Choir Eee", A::Choir, {"Choir Ee", "Choir Ah"}, {}, M::SweepAC},
    {"Dark Voices", A::Choir, {"Vox Ah Dk", "Vox Oh Dk"}, {}, M::SweepAC},
    {"Formant Choir", A::Choir, {"Formant*", "Choir Ah"}, {}, M::SweepAC},
    {"High Voices", A::Choir, {"Vox Ah Hi|Vox Eh Hi|Vox Ee Hi|Vox Oh Hi|Vox Oo Hi*", "Choir Oo"}, {}, M::SweepAC},
    {"Soft Voices", A::Choir, {"Vox Ah HiD|Vox Eh HiD|Vox Ee HiD|Vox Oh HiD|Vox Oo HiD*"}, {}, M::Centre},
    {"Dark Choir", A::Choir, {"Vox Oo Dk", "Choir Lush"}, {}, M::SweepAC},
    {"Vowel Choir", A::Choir, {"C Vox|W Vox|X Vox*", "Choir Ah"}, {}, M::SweepAC},
    {"Wind Storm", A::Sfx, {"Wind"}, {}, M::Centre},
    {"Ocean Surf", A::Sfx, {"Surf"}, {}, M::Centre},
    {"Hiss Riser", A::Sfx, {"Hiss Loop"}, {}, M::Centre},
    {"Zap Gun", A::Sfx, {"Zap"}, {}, M::Centre},
    {"Metal Scrape", A::Sfx, {"Scrape"}, {}, M::Centre},
    {"Noise Sweep", A::Sfx, {"Noise*", "Noise*"}, {}, M::SweepAC},
    {"Space Drone", A::Sfx, {"Drone Wide", "Shimmer"}, {-12, 0}, M::Swell},
    {"Comb Glitch", A::Sfx, {"Comb*"}, {}, M::Centre},
    {"Rumble", A::Sfx, {"Noise Brwn"}, {-12}, M::Centre},
    {"Reso Sweep", A::Sfx, {"Reso*", "Noise Band"}, {}, M::SweepAC},
    {"Glass Rain", A::Sfx, {"Digital*", "Tick Glass"}, {12, 0}, M::AttackC},
    {"Metal Noise", A::Sfx, {"Noise High", "Comb*"}, {}, M::SweepAC},
    {"Comb Drone", A::Sfx, {"C Comb|W Comb|X Comb*", "Noise Band"}, {-12, 0}, M::Swell},
    {"Brass Section", A::Brass, {"Brass Soft", "Brass Brt"}, {}, M::AttackC},
    {"Trumpet", A::Brass, {"Trumpet"}, {}, M::Centre},
    {"French Horn", A::Brass, {"Horn"}, {}, M::Centre},
    {"Trombone", A::Brass, {"Trombone"}, {}, M::Centre},
    {"Tuba", A::Brass, {"Tuba"}, {-12}, M::Centre},
    {"Muted Trumpet", A::Brass, {"Brass Mute"}, {}, M::Centre},
    {"Flugelhorn", A::Brass, {"Flugelhorn"}, {}, M::Centre},
    {"Brass Ensemble", A::Brass, {"Brass Ens"}, {}, M::Centre},
    {"Horn Section", A::Brass, {"Horn", "Trombone"}, {}, M::Centre},
    {"Synth Brass", A::Brass, {"Saw Bright", "Brass Brt"}, {}, M::AttackC},
    {"Brass Stabs", A::Brass, {"Brass Brt", "Saw Warm"}, {0, 12}, M::Centre},
    {"Formant Brass", A::Brass, {"Formant*", "Brass Soft"}, {}, M::AttackC},
    {"Low Brass", A::Brass, {"Trombone", "Tuba"}, {0, -12}, M::Centre},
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

// Four-wave vector sounds: the mix envelope circles through the waves and the
// joystick pulls towards pairs of them (A and B, B and C, C and D, D and A),
// so each recipe sets unlike waves or registers against each other.
const Recipe kVectors[] = {
    {"Vector Pad", A::Pad, {"Pad Sweep", "Vox Pad", "Glass Pad", "Air Pad"}, {0, 0, 0, 12}, M::Orbit},
    {"Vowel Vector", A::Choir, {"Vox Ah", "Vox Oo", "Vox Ee", "Vox Oh Dk"}, {0, -12, 0, 0}, M::Orbit},
    {"Digital Vector", A::Pad, {"Digital*", "Harm*", "Digital*", "Bright*"}, {0, 0, 0, 12}, M::Orbit},
    {"Wave Orbit", A::Pad, {"Wave*", "Formant*", "Wave*", "Mix*"}, {0, 0, 12, 0}, M::Orbit},
    {"Cycle Orbit", A::Lead, {"C *", "W *", "C *", "X *"}, {0, 0, 0, 12}, M::Orbit},
    {"Organ Vector", A::Organ, {"Organ 0*", "Organ 1*", "Organ 2*", "Organ 0|Organ 1*"}, {0, 0, 0, 12}, M::Orbit},
    {"String Morph", A::Strings, {"Str Ensmbl", "Cello", "Violin", "Str Lush"}, {0, -12, 0, 12}, M::Orbit},
    {"Brass Morph", A::Brass, {"Brass Soft", "Tuba", "Brass Brt", "Trumpet"}, {0, -12, 0, 12}, M::Orbit},
    {"Glass Orbit", A::Pad, {"Glass Pad", "Sine Chord", "Pad Glass", "Shimmer"}, {0, 12, 0, 12}, M::Orbit},
    {"Reso Vector", A::Sfx, {"Reso*", "Comb*", "Reso*", "Comb*"}, {0, 0, 0, 12}, M::Orbit},
    {"Pulse Vector", A::Lead, {"Pulse*", "Saw *", "Pulse*", "Tri*"}, {0, 0, 12, 0}, M::Orbit},
    {"Drone Orbit", A::Pad, {"Drone", "Noise Band", "Drone Wide", "Noise Air"}, {0, 0, -12, 0}, M::Orbit},
    {"Choir Orbit", A::Choir, {"Choir Ah", "Formant*", "Choir Oo", "Vox *"}, {0, 0, 0, 12}, M::Orbit},
    {"Harmonic Orbit", A::Pad, {"Harm*", "Sine Oct", "Harm*", "Sine Fifth"}, {0, 12, 0, 0}, M::Orbit},
    // A formant sweeping into a voice: four formants at a quarter each sang
    // 10 dB under the other voices, with no lanes left to layer them, and two
    // formants so alike cancelled each other half-way.
    {"Formant Morph", A::Choir, {"Formant*", "Vox *"}, {0, 0}, M::SweepAC},
    {"Ensemble Orbit", A::Strings, {"Ensemble", "Brass Ens", "Saw Ensmbl", "Organ Ens"}, {0, 0, 0, 12}, M::Orbit},
    {"Wind Vector", A::Wind, {"Flute", "Oboe", "Clarinet", "Sax Alto"}, {12, 0, 0, 0}, M::Orbit},
    {"Bass Orbit", A::Bass, {"Saw *", "Reso*", "Pulse*", "Sine"}, {-12, -12, -12, 0}, M::Orbit},
    {"Digital Morph", A::Lead, {"Digital*", "Wave*", "Bright*", "Mix*"}, {0, 0, 0, 12}, M::Orbit},
    {"Sync Orbit", A::Lead, {"C Sync|W Sync|X Sync*", "C PW|W PW|X PW*", "C Sync|W Sync|X Sync*", "C Comb|W Comb|X Comb*"}, {0, 0, 0, 12}, M::Orbit},
    {"Vocal Morph", A::Choir, {"C Vox|W Vox|X Vox*", "Vox *", "C Vox|W Vox|X Vox*", "Choir Lush"}, {0, 0, 0, -12}, M::Orbit},
    {"Texture Vector", A::Pad, {"Pad Slow", "Digital*", "Str Lush", "C Harm|W Harm|X Harm*"}, {0, 12, 0, 0}, M::Orbit},
    {"Chip Orbit", A::Lead, {"C Digi|W Digi|X Digi*", "C Bar|W Bar|X Bar*", "C Digi|W Digi|X Digi*", "C Reed|W Reed|X Reed*"}, {0, 0, 0, 12}, M::Orbit},
    {"Comb Morph", A::Sfx, {"C Comb|W Comb|X Comb*", "Noise Band", "C Harm|W Harm|X Harm*", "Reso*"}, {0, 0, 12, 0}, M::Orbit},
    {"Wavetable Orbit", A::Pad, {"W *", "C *", "X *", "W *"}, {0, 0, 0, 12}, M::Orbit},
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

// Of those, four-wave vector sounds: fewer in banks of struck sounds, where
// they are pads beside the theme.
int VectorSounds(const std::vector<Archetype>& theme)
{
    for (Archetype a : theme)
        if (a != Archetype::Keys && a != Archetype::Pluck && a != Archetype::Bell)
            return 5;
    return 2;
}

bool IsCardBank(int bank) { return bank >= 11 && bank <= 16; }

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

std::string LastWord(const std::string& s)
{
    const std::size_t space = s.rfind(' ');
    return space == std::string::npos ? s : s.substr(space + 1);
}

bool AddUnique(std::vector<PatchDesc>& out, std::set<std::string>& names, PatchDesc d)
{
    if (d.name.empty() || d.name.size() > 15 || names.count(d.name))
        return false;
    names.insert(d.name);
    out.push_back(std::move(d));
    return true;
}

int WaveCount(const Recipe& r)
{
    int count = 0;
    while (count < 4 && r.waves[count])
        ++count;
    return count;
}

bool IsFamily(const char* wave) { return std::string(wave).back() == '*'; }

bool HasFamily(const Recipe& r)
{
    for (int i = 0; i < WaveCount(r); ++i)
        if (IsFamily(r.waves[i]))
            return true;
    return false;
}

// Hands out the waves of one wave group: named waves as they are, families
// member after member, so repeated uses reach every wave of the family.
class WaveDealer {
public:
    WaveDealer(const CWavePalette& p, int group) : m_p(p), m_group(group) {}

    bool Percussive(int number) const { return m_p.Wave(m_group, number).character == WaveCharacter::Percussive; }

    int Take(const std::string& wanted)
    {
        if (wanted.empty() || wanted.back() != '*') {
            const int number = m_p.Find(m_group, wanted);
            ++m_uses[number];
            return number;
        }
        auto it = m_families.find(wanted);
        if (it == m_families.end())
            it = m_families.emplace(wanted, Family(wanted.substr(0, wanted.size() - 1))).first;
        // The member used least so far, from the family's cursor on: families
        // that share waves ("Saw *" and "Saw Bright") spread over them too.
        const std::vector<PaletteWave>& family = it->second;
        int& next = m_next[wanted];
        std::size_t best = 0;
        for (std::size_t j = 1; j < family.size(); ++j)
            if (m_uses[family[(static_cast<std::size_t>(next) + j) % family.size()].number] <
                m_uses[family[(static_cast<std::size_t>(next) + best) % family.size()].number])
                best = j;
        const int number = family[(static_cast<std::size_t>(next) + best) % family.size()].number;
        next += static_cast<int>(best) + 1;
        ++m_uses[number];
        return number;
    }

private:
    // The members of every prefix in turn ("C Sync 01", "W Sync 01", ...),
    // so that early uses already reach all of them.
    std::vector<PaletteWave> Family(const std::string& prefixes) const
    {
        std::vector<std::vector<PaletteWave>> lists;
        for (std::size_t from = 0; from <= prefixes.size();) {
            std::size_t bar = prefixes.find('|', from);
            if (bar == std::string::npos)
                bar = prefixes.size();
            lists.push_back(m_p.Starting(m_group, prefixes.substr(from, bar - from)));
            from = bar + 1;
        }
        std::vector<PaletteWave> out;
        for (std::size_t k = 0;; ++k) {
            bool any = false;
            for (const auto& l : lists)
                if (k < l.size()) {
                    out.push_back(l[k]);
                    any = true;
                }
            if (!any)
                break;
        }
        if (out.empty())
            throw std::runtime_error("no wave of the family \"" + prefixes + "\"");
        return out;
    }

    const CWavePalette& m_p;
    int m_group;
    std::map<std::string, std::vector<PaletteWave>> m_families;
    std::map<std::string, int> m_next;
    std::map<int, int> m_uses;   // by wave number
};

constexpr int kTransientLevel = 25;

// A name for the variant-th use of a recipe without wave families across the
// banks: the recipe's own name first, then with a word that says how the
// variant differs. Recipes with families differ by their waves.
std::string VariantName(const std::string& name, int variant, int turn)
{
    if (variant == 0)
        return name;
    // Words for a layer an octave up (odd variants) or down (even ones).
    static const char* const kUp[4] = {"Bright", "High", "Airy", "Octave"};
    static const char* const kDown[4] = {"Deep", "Low", "Dark", "Heavy"};
    // Of a name too long, the word that names the instrument: the last one,
    // unless that says how it is played ("Cello Solo", "Brass Section").
    static const std::set<std::string> kManner = {"Solo", "Section", "Quartet", "Ensemble", "Sax"};
    const std::string last = LastWord(name), first = name.substr(0, name.find(' '));
    const std::string noun = kManner.count(last) ? first : last;
    for (int k = 0; k < 4; ++k) {
        const std::string word = (variant % 2 ? kUp : kDown)[(turn + k) % 4];
        if (name.find(word) != std::string::npos)
            continue;
        for (const std::string& candidate : {word + " " + name, word + " " + noun})
            if (candidate.size() <= 15 && noun != word)
                return candidate;
    }
    return "";
}

// A recipe as a patch. Variants of a recipe without wave families add its
// waves an octave up (odd variants) or down (even ones); a struck or plucked
// sound of one wave that dies away plays it there instead. Its octave layer
// would take half the lanes a key may start and half the mix, about 9 dB,
// and a short sound has no sustain to make up for it. (A long ring keeps
// its layer: it has the sustain, and alone an octave up it rings on through
// its effects louder than it struck.)
PatchDesc MakePatch(const Recipe& r, int variant, WaveDealer& dealer, int waveBank)
{
    PatchDesc d;
    d.name = r.name;
    d.arch = r.arch;
    d.mix = r.mix;
    const int count = WaveCount(r);
    int coarse[4] = {r.coarse[0], r.coarse[1], r.coarse[2], r.coarse[3]};
    const char* waves[4] = {r.waves[0], r.waves[1], r.waves[2], r.waves[3]};
    int used = count;
    if (variant > 0 && !HasFamily(r)) {
        const int shift = variant % 2 ? 12 : -12;
        if (count == 1 && CPatchWriter::StruckOf(r.arch) && !CPatchWriter::RingsLong(d)) {
            coarse[0] += shift;
        } else if (count == 1) {
            waves[1] = waves[0];
            coarse[1] = coarse[0] + shift;
            used = 2;
        } else if (count == 2) {
            coarse[1] += shift;
        } else {
            // Vectors: C and D up or A and B down, so that the joystick's pair
            // A and B and its pair C and D lie an octave further apart.
            coarse[variant % 2 ? 1 : 0] += shift;
            coarse[variant % 2 ? 3 : 2] += shift;
        }
        for (int& c : coarse)
            c = std::clamp(c, -24, 24);
    }
    d.structure = used == 1 ? 0 : (used == 2 ? 1 : 2);
    // Slots A, C, B, D in recipe order.
    const int slotOf[4] = {0, 2, 1, 3};
    int numbers[4] = {};
    for (int i = 0; i < used; ++i)
        numbers[i] = dealer.Take(waves[i]);
    // Two waves of one family at one pitch, or two voices, are so alike that,
    // detuned, they beat deeply wherever the mix holds both: they sound at
    // one pitch too.
    const bool alike = used == 2 && count == 2 && coarse[0] == coarse[1] &&
                       (std::string(waves[0]) == waves[1] || d.arch == Archetype::Choir);
    for (int i = 0; i < 4; ++i) {
        const int src = i < used ? i : 0;
        WaveSlot& w = d.waves[slotOf[i]];
        w.bank = waveBank;
        w.number = numbers[src];
        w.coarse = coarse[src];
        // Two waves beat gently against each other; in a steady sound they
        // sound at one pitch, where even a slow beat would swell and sink.
        const int spread = CPatchWriter::Steady(d.name, {d.arch}) || alike ? 0 : 5;
        w.fine = used > 1 ? (i % 2 ? spread : -spread) : 0;
        // Full level for two waves too: the mix envelope shares one full
        // level between them, so they never add up past it.
        w.level = 99;
    }
    // A layer added by a variant sits under the recipe's own wave, and a
    // click or pick over a held wave only marks its start: at full level it
    // would tower over the body and the note would seem to drop after it.
    // Held at full level, the layer takes less of the mix instead of half of
    // it at a lower level: the same balance, and 1.5 dB more of the two.
    if (used == 2 && count == 1 && d.mix == MixShape::Centre)
        d.mix = MixShape::Layered;
    else if (used == 2 && count == 1)
        d.waves[2].level = 70;
    if (used == 2 && dealer.Percussive(numbers[1]) && !dealer.Percussive(numbers[0]))
        d.waves[2].level = kTransientLevel;
    return d;
}

// The recipe of `list` a bank takes next: the one the banks so far used
// least, the bank's own place in the list breaking ties.
std::vector<std::size_t> ByUse(const std::vector<std::size_t>& list, const std::vector<int>& uses, int start)
{
    std::vector<std::size_t> order(list.size());
    for (std::size_t k = 0; k < list.size(); ++k)
        order[k] = k;
    const std::size_t n = list.size();
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const int ua = uses[list[a]], ub = uses[list[b]];
        if (ua != ub)
            return ua < ub;
        return (a + n - static_cast<std::size_t>(start) % n) % n < (b + n - static_cast<std::size_t>(start) % n) % n;
    });
    std::vector<std::size_t> out;
    for (std::size_t k : order)
        out.push_back(list[k]);
    return out;
}

// ---- Cards ----------------------------------------------------------------

// The readable stem of a card wave: a tagged single cycle ("A PW 06") by the
// word for its family and its number, others by their name without the
// leading zero.
std::string Readable(const std::string& wave)
{
    static const std::map<std::string, std::string> kWords = {
        {"Sync", "Sync"}, {"Vox", "Vowel"},  {"Bar", "Drawbar"}, {"Digi", "Digital"}, {"Harm", "Harmonic"},
        {"PW", "Pulse"},  {"Comb", "Comb"}, {"Reed", "Reed"},   {"Spect", "Spectral"},
    };
    std::string s = wave;
    if (s.size() > 2 && s[1] == ' ')
        s = s.substr(2);
    // "Choir Ev": an evolving texture, as all of its card's waves are.
    if (s.size() > 3 && s.compare(s.size() - 3, 3, " Ev") == 0)
        s.resize(s.size() - 3);
    const std::size_t space = s.rfind(' ');
    std::string stem = space == std::string::npos ? s : s.substr(0, space);
    std::string number = space == std::string::npos ? "" : s.substr(space + 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return s;
    const auto it = kWords.find(stem);
    if (it != kWords.end())
        stem = it->second;
    while (number.size() > 1 && number[0] == '0')
        number.erase(0, 1);
    return stem + " " + number;
}

// A sequence's 8-character name in whole words.
std::string SeqWords(const std::string& name)
{
    static const std::map<std::string, std::string> kWords = {
        {"Latin Pc", "Latin Perc"}, {"Four Flr", "Four Floor"}, {"BreakBt", "Breakbeat"}, {"Perc Pat", "Perc Groove"},
        {"Half Tim", "Half Time"},  {"Ride Jaz", "Ride Jazz"},  {"Agogo Lp", "Agogo Loop"}, {"Pentatnc", "Pentatonic"},
        {"Vel Swel", "Swell"},      {"Vel Bite", "Bite"},       {"Wheel Sc", "Wheel Scan"}, {"Env Swep", "Env Sweep"},
    };
    const auto it = kWords.find(name);
    if (it != kWords.end())
        return it->second;
    if (name.rfind("Drft ", 0) == 0)
        return "Drift";
    return name;
}

// A card sound's name: the wave's stem and what it is played as, with
// another word where the stem says it already ("Choir Choir").
std::string CardName(const std::string& stem, const std::string& suffix)
{
    static const std::map<std::string, std::string> kOther = {
        {" Choir", " Voices"}, {" Hit", " Stab"}, {" Brass", " Section"}, {" Strings", " Section"},
        {" Organ", " Combo"},  {" Pad", " Layer"}, {" Lead", " Solo"},
    };
    if (stem.find(suffix.substr(1)) == std::string::npos)
        return stem + suffix;
    const auto it = kOther.find(suffix);
    return stem + (it == kOther.end() ? " Layer" : it->second);
}

// The single-wave card: one large string wave played in registers, layers,
// and as a vector of four registers.
const Recipe kGrandCard[] = {
    {"Grand Strings", A::Strings, {"Grand Str"}, {}, M::Centre},
    {"Low Strings", A::Strings, {"Grand Str"}, {-12}, M::Centre},
    {"Octave Strings", A::Strings, {"Grand Str", "Grand Str"}, {0, 12}, M::Centre},
    {"String Fifths", A::Strings, {"Grand Str", "Grand Str"}, {0, 7}, M::Centre},
    {"String Pad", A::Pad, {"Grand Str", "Grand Str"}, {0, 12}, M::Swell},
    {"Pizzicato", A::Pluck, {"Grand Str"}, {}, M::Centre},
    {"Pizz Octaves", A::Pluck, {"Grand Str", "Grand Str"}, {0, 12}, M::Centre},
    {"String Lead", A::Lead, {"Grand Str"}, {}, M::Centre},
    {"String Bass", A::Bass, {"Grand Str"}, {-12}, M::Centre},
    {"Bowed Bass", A::Bass, {"Grand Str", "Grand Str"}, {-12, -24}, M::Centre},
    {"Airy Strings", A::Choir, {"Grand Str", "Grand Str"}, {0, 12}, M::SweepAC},
    {"String Swell", A::Pad, {"Grand Str", "Grand Str"}, {0, 7}, M::Swell},
    {"String Stabs", A::Brass, {"Grand Str", "Grand Str"}, {0, 12}, M::Centre},
    {"String Keys", A::Keys, {"Grand Str"}, {}, M::Centre},
    {"High Strings", A::Strings, {"Grand Str", "Grand Str"}, {12, 24}, M::Centre},
    {"String Drone", A::Sfx, {"Grand Str", "Grand Str"}, {-12, -5}, M::Swell},
    {"String Bells", A::Bell, {"Grand Str", "Grand Str"}, {12, 19}, M::AttackC},
    {"Cello Line", A::Wind, {"Grand Str"}, {-12}, M::Centre},
    {"Grand Orbit", A::Pad, {"Grand Str", "Grand Str", "Grand Str", "Grand Str"}, {0, 12, -12, 7}, M::Orbit},
    {"Grand Vector", A::Strings, {"Grand Str", "Grand Str", "Grand Str", "Grand Str"}, {0, -12, 12, 19}, M::Orbit},
    {"Fifths Morph", A::Pad, {"Grand Str", "Grand Str", "Grand Str", "Grand Str"}, {0, 7, -5, 12}, M::Orbit},
    {"Octave Orbit", A::Choir, {"Grand Str", "Grand Str", "Grand Str", "Grand Str"}, {0, 12, 0, -12}, M::Orbit},
    {"Rising Morph", A::Strings, {"Grand Str", "Grand Str", "Grand Str", "Grand Str"}, {-12, 12, -5, 19}, M::Orbit},
};

}  // namespace

CPatchRecipes::CPatchRecipes(const CWavePalette& palette) : m_palette(palette)
{
    PlanRomBanks();
}

void CPatchRecipes::PlanRomBanks()
{
    WaveDealer dealer(m_palette, 0);
    std::vector<int> romUses(std::size(kRom), 0), vectorUses(std::size(kVectors), 0);
    std::vector<std::vector<std::size_t>> byArch(static_cast<std::size_t>(Archetype::Count));
    for (std::size_t i = 0; i < std::size(kRom); ++i)
        byArch[static_cast<std::size_t>(kRom[i].arch)].push_back(i);

    for (int bank = 0; bank < kBanks; ++bank) {
        if (IsCardBank(bank))
            continue;
        // ROM banks name their own waves; the others borrow the ROM through bank 10.
        const int waveBank = (bank >= 3 && bank <= 10) ? bank : 10;
        const std::vector<Archetype>& theme = kThemes[bank];
        auto inTheme = [&](Archetype a) { return std::find(theme.begin(), theme.end(), a) != theme.end(); };
        std::set<std::string> names;
        // Vector sounds of the bank's archetypes, or pads; they come last in
        // the bank, after the sounds of its theme.
        std::vector<PatchDesc> vectors;
        std::vector<std::size_t> all(std::size(kVectors));
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = i;
        std::vector<std::size_t> order = ByUse(all, vectorUses, bank * 5);
        std::stable_partition(order.begin(), order.end(), [&](std::size_t r) { return inTheme(kVectors[r].arch); });
        for (std::size_t r : order) {
            if (static_cast<int>(vectors.size()) == VectorSounds(theme))
                break;
            if (!inTheme(kVectors[r].arch) && kVectors[r].arch != A::Pad)
                continue;
            PatchDesc d = MakePatch(kVectors[r], vectorUses[r], dealer, waveBank);
            d.name = HasFamily(kVectors[r]) ? kVectors[r].name : VariantName(kVectors[r].name, vectorUses[r], bank + static_cast<int>(r));
            if (AddUnique(vectors, names, d))
                ++vectorUses[r];
        }
        std::vector<PatchDesc>& out = m_rom[bank];
        const int plain = WaveformSounds(bank) - static_cast<int>(vectors.size());
        for (int round = 0; static_cast<int>(out.size()) < plain && round < 64; ++round) {
            for (std::size_t t = 0; t < theme.size() && static_cast<int>(out.size()) < plain; ++t) {
                const std::vector<std::size_t>& list = byArch[static_cast<std::size_t>(theme[t])];
                for (std::size_t r : ByUse(list, romUses, bank * 3 + round)) {
                    PatchDesc d = MakePatch(kRom[r], romUses[r], dealer, waveBank);
                    d.name = HasFamily(kRom[r]) ? kRom[r].name : VariantName(kRom[r].name, romUses[r], bank + static_cast<int>(r));
                    if (AddUnique(out, names, d)) {
                        ++romUses[r];
                        break;
                    }
                }
            }
        }
        out.insert(out.end(), vectors.begin(), vectors.end());
    }
}

std::vector<PatchDesc> CPatchRecipes::CardSounds(int bank) const
{
    const int group = CWavePalette::GroupOfBank(bank);
    std::vector<PatchDesc> out;
    std::set<std::string> names;
    const int want = 23;
    auto ownCard = [&](PatchDesc& d) {
        d.ownCard = true;
        for (WaveSlot& w : d.waves)
            w.bank = bank;
    };
    const std::vector<PaletteWave>& waves = m_palette.Waves(group);
    if (waves.size() == 1) {
        WaveDealer dealer(m_palette, group);
        for (const Recipe& r : kGrandCard) {
            PatchDesc d = MakePatch(r, 0, dealer, bank);
            ownCard(d);
            AddUnique(out, names, d);
        }
        return out;
    }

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
            return {{A::Organ, 0, 12, " Organ"}, {A::Organ, 0, 0, " Combo"}, {A::Pad, 0, 12, " Pad"}};
        if (has("Voice") || has("Vox") || has("Choir"))
            return {{A::Choir, 0, 0, " Choir"}, {A::Pad, 0, 12, " Pad"}, {A::Lead, 0, 0, " Lead"}};
        if (has("Brass"))
            return {{A::Brass, 0, 0, " Brass"}, {A::Brass, 0, -12, " Section"}, {A::Pad, 0, 0, " Pad"}};
        if (has("Mallet") || has("Tone"))
            return {{A::Bell, 0, 12, " Bell"}, {A::Keys, 0, 0, " Keys"}, {A::Pluck, 0, 0, " Pluck"}};
        if (has("String") && w.character == WaveCharacter::Decaying)
            return {{A::Pluck, 0, 0, " Pluck"}, {A::Keys, 0, 12, " Keys"}, {A::Bass, -12, 0, " Bass"}};
        if (has("Synth") || has("Sync") || has("PW") || has("Reed"))
            return {{A::Lead, 0, 0, " Lead"}, {A::Bass, -12, 0, " Bass"}, {A::Pad, 0, 7, " Pad"}};
        if (has("Noise") || has("Attack"))
            return {{A::Sfx, 0, 0, " FX"}, {A::Perc, 0, 0, " Hit"}};
        switch (w.character) {
        case WaveCharacter::Sustained:
            return {{A::Pad, 0, 12, " Pad"}, {A::Strings, 0, 0, " Strings"}, {A::Sfx, -12, 0, " Drone"}};
        case WaveCharacter::Decaying:
            return {{A::Pluck, 0, 0, " Pluck"}, {A::Bell, 12, 0, " Bell"}, {A::Keys, 0, 0, " Keys"}};
        // Short hits need a fast attack: a slow one ends before it opens.
        case WaveCharacter::Percussive: return {{A::Perc, 0, 0, " Hit"}, {A::Perc, -12, 0, " Low"}};
        case WaveCharacter::Noise: return {{A::Sfx, 0, 0, " FX"}, {A::Wind, 0, 0, " Air"}};
        case WaveCharacter::Cycle:
            return {{A::Lead, 0, 0, " Lead"}, {A::Bass, -12, 0, " Bass"}, {A::Organ, 0, 12, " Organ"},
                    {A::Pad, 0, 7, " Pad"}, {A::Keys, 0, 12, " Keys"}};
        }
        return {};
    };
    // Waves that hold their sound, for vectors; and every wave's partners of
    // its own character, for two-wave layers.
    std::vector<PaletteWave> tonal;
    std::map<WaveCharacter, std::vector<PaletteWave>> kinds;
    for (const PaletteWave& w : waves) {
        kinds[w.character].push_back(w);
        if (w.character == WaveCharacter::Sustained || w.character == WaveCharacter::Cycle)
            tonal.push_back(w);
    }
    // Cards of many held waves lean on vectors, the way to play them in turn.
    const int vectors = tonal.size() >= 24 ? 7 : (tonal.size() >= 4 ? 5 : 0);
    const int n = static_cast<int>(waves.size());
    std::map<WaveCharacter, int> partnerNext;
    for (auto& [kind, list] : kinds)
        partnerNext[kind] = static_cast<int>(list.size()) / 2;
    // Spread over the card: a stride that reaches the whole card in one pass;
    // each wave takes its uses in turn, a small card goes round several times.
    const int plain = want - vectors;
    const int stride = n > plain ? n / plain : 1;
    // Waves the card plays: those of the sounds so far and the first waves of
    // the first pass to come.
    std::set<int> playing;
    for (int i = 0, k = 0; i < n && k < plain; i += stride, ++k)
        playing.insert(waves[static_cast<std::size_t>(i)].number);
    for (int pass = 0; pass < 12 && static_cast<int>(out.size()) < plain; ++pass) {
        for (int i = 0, k = 0; i < n && static_cast<int>(out.size()) < plain; i += stride, ++k) {
            const PaletteWave& pw = waves[static_cast<std::size_t>((i + pass) % n)];
            const std::vector<Try> tries = triesFor(pw);
            const Try& t = tries[static_cast<std::size_t>(pass + k) % tries.size()];
            PatchDesc d;
            d.name = CardName(Readable(pw.name), t.suffix);
            d.arch = t.arch;
            // Two waves of a kind: the card's next wave of that kind joins as
            // wave C, where a kind of one wave layers itself transposed.
            // The first wave of the kind the card does not play yet, from
            // the kind's cursor on.
            const std::vector<PaletteWave>& kin = kinds[pw.character];
            int partner = pw.number;
            if (kin.size() > 1) {
                int& next = partnerNext[pw.character];
                for (std::size_t j = 0; j < 2 * kin.size(); ++j) {
                    const int candidate = kin[(static_cast<std::size_t>(next) + j) % kin.size()].number;
                    if (candidate != pw.number && (!playing.count(candidate) || j >= kin.size())) {
                        partner = candidate;
                        next += static_cast<int>(j);
                        break;
                    }
                }
            }
            d.structure = t.layer != 0 || partner != pw.number ? 1 : 0;
            d.mix = d.structure ? MixShape::SweepAC : MixShape::Centre;
            // A detuned layer beats against the wave; a steady sound keeps one pitch.
            const int detune = CPatchWriter::Steady(d.name, {d.arch}) ? 0 : 4;
            for (int s = 0; s < 4; ++s) {
                WaveSlot& w = d.waves[s];
                const bool layer = s >= 2 && d.structure;
                w.number = layer ? partner : pw.number;
                w.coarse = t.coarse + (layer ? t.layer : 0);
                w.fine = layer ? detune : 0;
                w.level = layer ? 75 : 99;
            }
            ownCard(d);
            if (AddUnique(out, names, d)) {
                playing.insert(pw.number);
                playing.insert(partner);
                if (partner != pw.number)
                    ++partnerNext[pw.character];
            }
        }
    }
    // Vectors through the card's held waves, four at a time, those no sound
    // plays yet first.
    std::stable_partition(tonal.begin(), tonal.end(), [&](const PaletteWave& w) { return !playing.count(w.number); });
    const char* kinds4[3] = {" Vector", " Orbit", " Morph"};
    const int tonalCount = static_cast<int>(tonal.size());
    for (int v = 0, tries = 0; v < vectors && tries < 4 * vectors; ++tries) {
        PatchDesc d;
        const int first = (tries * 4) % tonalCount;
        const PaletteWave& a = tonal[static_cast<std::size_t>(first)];
        d.name = FirstWord(Readable(a.name)) + kinds4[tries % 3];
        d.arch = a.character == WaveCharacter::Cycle ? A::Lead : A::Pad;
        d.structure = 2;
        d.mix = MixShape::Orbit;
        const int slotOf[4] = {0, 2, 1, 3};
        // C and D an octave over A and B, so the joystick's pairs differ even
        // where the card's waves are alike.
        const int coarse[4] = {0, 12, 0, 12};   // A, C, B, D
        for (int i = 0; i < 4; ++i) {
            WaveSlot& w = d.waves[slotOf[i]];
            w.number = tonal[static_cast<std::size_t>((first + i) % tonalCount)].number;
            w.coarse = d.arch == A::Lead ? coarse[i] - 12 : coarse[i];
            w.level = 99;
        }
        ownCard(d);
        if (names.count(d.name))
            d.name = Readable(a.name) + kinds4[tries % 3];
        v += AddUnique(out, names, d);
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
    std::set<std::string> taken;
    for (int k = 0; k < 32 && static_cast<int>(out.size()) < count; ++k) {
        const int j = order[k];
        const SeqDesc& seq = seqs[static_cast<std::size_t>(j)];
        const std::string seqName = SeqWords(Trimmed(seq.name));
        auto waveWord = [&](std::size_t step) {
            const SeqStep& st = seq.steps[std::min(step, seq.steps.size() - 1)];
            return FirstWord(Readable(m_palette.Wave(group, st.wave).name));
        };
        const std::string wave = waveWord(0);
        PatchDesc d;
        // The sequence layout of CWaveSeqRecipes: 0..7 rhythms, 8..15
        // arpeggios, 16..22 morphs, 23..24 velocity, 25..26 key, 27..29
        // scans, 30..31 drifts. Names: the first that fits in whole words.
        std::vector<std::string> names;
        if (j < 8) {
            d.arch = A::Rhythm;
            names = {seqName + " Seq"};
        } else if (j < 16) {
            d.arch = wave == "Piano" ? A::Keys : A::Pluck;   // a piano's strings ring on
            names = {seqName + " " + wave, seqName.rfind("Arp", 0) == 0 ? seqName : seqName + " Arp", seqName};
        } else if (j < 23) {
            d.arch = A::Pad;
            const std::string to = waveWord(2);
            if (to != wave)
                names.push_back(wave + " " + to + " Blend");
            names.insert(names.end(), {wave + " Blend Pad", wave + " Blend"});
        } else if (j < 27) {
            d.arch = A::Keys;
            names = {seqName + " " + wave, seqName + " Keys"};
        } else {
            d.arch = A::Pad;
            names = {seqName + " " + wave, seqName + " Pad"};
        }
        for (const std::string& n : names)
            if (n.size() <= 15 && !taken.count(n)) {
                d.name = n;
                break;
            }
        // Sequences of short hits keep a fast attack whatever their kind.
        if (d.arch == A::Pad && m_palette.Wave(group, seq.steps.front().wave).character == WaveCharacter::Percussive)
            d.arch = A::Perc;
        d.ownCard = IsCardBank(bank);
        d.structure = 0;
        int stepsUp = 0;
        for (const SeqStep& st : seq.steps)
            stepsUp = std::max(stepsUp, st.coarse);
        for (WaveSlot& w : d.waves) {
            w.bank = bank;
            w.number = j;
            w.stepsUp = stepsUp;
        }
        AddUnique(out, taken, d);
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
        if (w.number < waverom::kFirstWave || group < 0 || m_palette.Wave(group, w.number).character != WaveCharacter::Percussive)
            return false;
    }
    return true;
}

std::vector<PatchDesc> CPatchRecipes::Build(int bank, const std::vector<SeqDesc>& seqs) const
{
    if (bank < 0 || bank >= kBanks)
        throw std::runtime_error("no bank " + std::to_string(bank));
    std::vector<PatchDesc> out = IsCardBank(bank) ? CardSounds(bank) : m_rom[bank];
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
