// Writes the five built-in MIDI phrases: a Standard MIDI File per phrase for
// the Windows resource script, and one C++ source that registers the same
// bytes as embedded resources for builds without module resources.
// Usage: calderaphon-phrasegen <PhraseResources.cpp> <128.mid> ... <132.mid>
#include "CPhraseBuilder.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

constexpr int kBar = CPhraseBuilder::kBar;

// A pad intro: each bar's chord builds up voice by voice.
std::vector<std::uint8_t> IntroLoop()
{
    CPhraseBuilder p("Intro Loop ");
    const int chords[3][3] = {{48, 55, 64}, {53, 60, 69}, {55, 62, 77}};
    for (int bar = 0; bar < 3; ++bar) {
        const int start = bar * kBar;
        const int end = bar == 2 ? 3 * kBar - 1 : start + kBar;
        for (int voice = 0; voice < 3; ++voice) {
            const int on = start + voice * 480;
            p.Note(on, end - on, chords[bar][voice], 96 - voice * 8);
        }
    }
    return p.Build(3 * kBar - 1);
}

// A dotted-eighth arpeggio over Am, F, C, G that drifts across the bar lines,
// with two modulation swells.
std::vector<std::uint8_t> Arpeggio()
{
    CPhraseBuilder p("Arpeggio  ");
    const int keys[21] = {45, 52, 57, 60, 64, 53, 57, 60, 65, 69, 48, 55, 60, 64, 67, 72, 43, 50, 59, 67, 76};
    const int groupStarts[4] = {0, 5, 10, 16};
    for (int i = 0; i < 21; ++i) {
        bool accent = false;
        for (int g : groupStarts)
            accent = accent || g == i;
        p.Note(i * 360, 330, keys[i], accent ? 104 : 84);
    }
    p.ModulationSwell(0, 7560, 100, 2, 110);
    return p.Build(4 * kBar - 5);
}

// An eighth-note bass under off-beat four-note stabs, C, Am, F, G, with a
// modulation swell in the last bar.
std::vector<std::uint8_t> BassAndChord()
{
    CPhraseBuilder p("Bass&Chord  ");
    const int roots[4] = {36, 45, 41, 43};
    const int offsets[8] = {0, 0, 12, 0, 7, 0, 12, 7};
    const std::vector<int> chords[4] = {{60, 64, 67, 72}, {57, 60, 64, 69}, {57, 60, 65, 69}, {55, 59, 62, 67}};
    for (int bar = 0; bar < 4; ++bar) {
        for (int step = 0; step < 8; ++step)
            p.Note(bar * kBar + step * 240, 200, roots[bar] + offsets[step], step % 2 == 0 ? 100 : 80);
        for (int beat = 0; beat < 4; ++beat)
            p.Chord(bar * kBar + beat * 480 + 240, 180, chords[bar], 88);
    }
    p.Chord(0, 200, chords[0], 96);
    p.ModulationSwell(3 * kBar, 7620, 31, 1, 96);
    return p.Build(4 * kBar - 1);
}

// A melody doubled an octave up, with a slow vibrato-like modulation.
std::vector<std::uint8_t> Octave()
{
    CPhraseBuilder p("Octave  ");
    const int ticks[10] = {0, 960, 1920, 2880, 3840, 4800, 5760, 6240, 6720, 7640};
    const int keys[9] = {48, 55, 60, 64, 62, 67, 72, 67, 60};
    for (int i = 0; i < 9; ++i) {
        const int length = ticks[i + 1] - ticks[i] - 20;
        p.Note(ticks[i], length, keys[i], 96);
        p.Note(ticks[i], length, keys[i] + 12, 84);
    }
    p.ModulationSwell(0, 7600, 132, 4, 100);
    return p.Build(4 * kBar - 30);
}

// Nine legato five-voice chords in F, with three long modulation swells.
std::vector<std::uint8_t> SlowChord()
{
    CPhraseBuilder p("Slow Chord ");
    const int ticks[10] = {0, 960, 1920, 2880, 3840, 4800, 5760, 6720, 7200, 7679};
    const std::vector<int> chords[9] = {{53, 57, 60, 64, 67}, {53, 57, 60, 62, 69}, {53, 58, 62, 65, 69},
                                        {55, 60, 65, 67, 70}, {55, 60, 64, 67, 72}, {57, 60, 62, 65, 76},
                                        {55, 58, 62, 65, 74}, {58, 64, 67, 70, 82}, {53, 60, 64, 69, 77}};
    for (int i = 0; i < 9; ++i)
        p.Chord(ticks[i], ticks[i + 1] - ticks[i], chords[i], 80);
    p.ModulationSwell(0, 7560, 211, 3, 90);
    return p.Build(4 * kBar - 1);
}

bool WriteBinary(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string SourceFile(const std::vector<std::vector<std::uint8_t>>& phrases)
{
    std::ostringstream s;
    s << "// Written by calderaphon-phrasegen: the built-in MIDI phrases, registered as\n"
         "// embedded resources at load time where the module carries no resources.\n"
         "#include \"framework/platform/Platform.h\"\n\n"
         "namespace {\n\n";
    for (std::size_t i = 0; i < phrases.size(); ++i) {
        s << "const unsigned char kPhrase" << 128 + i << "[" << phrases[i].size() << "] = {";
        for (std::size_t j = 0; j < phrases[i].size(); ++j) {
            if (j % 16 == 0)
                s << "\n   ";
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X,", phrases[i][j]);
            s << hex;
        }
        s << "\n};\n\n";
    }
    s << "const platform::EmbeddedResource kPhrases[] = {\n";
    for (std::size_t i = 0; i < phrases.size(); ++i)
        s << "    {\"MIDI\", " << 128 + i << ", kPhrase" << 128 + i << ", sizeof kPhrase" << 128 + i << "},\n";
    s << "};\n\n"
         "struct PhraseRegistration {\n"
         "    PhraseRegistration() { platform::RegisterEmbeddedResources(kPhrases, sizeof kPhrases / sizeof kPhrases[0]); }\n"
         "};\n"
         "const PhraseRegistration g_registration;\n\n"
         "}  // namespace\n";
    return s.str();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::cerr << "usage: calderaphon-phrasegen <source.cpp> <128.mid> <129.mid> <130.mid> <131.mid> <132.mid>\n";
        return 2;
    }
    try {
        const std::vector<std::vector<std::uint8_t>> phrases = {IntroLoop(), Arpeggio(), BassAndChord(), Octave(),
                                                                 SlowChord()};
        for (std::size_t i = 0; i < phrases.size(); ++i) {
            if (!WriteBinary(argv[2 + i], phrases[i])) {
                std::cerr << "calderaphon-phrasegen: cannot write " << argv[2 + i] << "\n";
                return 1;
            }
        }
        const std::string source = SourceFile(phrases);
        if (!WriteBinary(argv[1], std::vector<std::uint8_t>(source.begin(), source.end()))) {
            std::cerr << "calderaphon-phrasegen: cannot write " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "calderaphon-phrasegen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
