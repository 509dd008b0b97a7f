// The voicing report's count of the alias lines the effects add to a held C7:
// a line folded about the engine's rate is caught, while what a chorus, an
// echo, a ring or noise adds is not an alias.
#ifndef _WIN32   // the voicing report is a build-machine tool

#include "CVoicingAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 44100.0, kPi = 3.14159265358979323846;
constexpr double kC7 = 2093.0045, kEngineRate = 31250.0;
constexpr double kSeconds = 1.0, kFrom = 0.3;
// A key down with full keyboard tracking.
const double kDown = std::exp2(-1.0 / 12);

using Signal = std::function<double(double f0, double t)>;

// The note: harmonics up to the engine's Nyquist frequency at 1/k, the
// fundamental at 0.25 full scale.
double Note(double f0, double t)
{
    double x = 0;
    for (int k = 1; k * f0 < kEngineRate / 2; ++k)
        x += 0.25 / k * std::sin(2 * kPi * k * f0 * t);
    return x;
}

Stereo Render(const Signal& sample, double f0)
{
    Stereo s;
    s.rate = kRate;
    for (int i = 0; i < static_cast<int>(kSeconds * kRate); ++i) {
        const float v = static_cast<float>(sample(f0, i / kRate));
        s.left.push_back(v);
        s.right.push_back(v);
    }
    return s;
}

// A line at `db` under the fundamental.
double Line(double hz, double db, double t) { return 0.25 * std::pow(10.0, db / 20) * std::sin(2 * kPi * hz * t); }

// Harmonic k folded about the engine's rate.
double FoldOf(int k, double f0) { return std::fabs(kEngineRate - k * f0); }

// A drive's fold: harmonics 8 to 14 folded about the engine's rate, the
// fold of harmonic 14 (beside the fundamental) 35 dB under it.
double Folds(double f0, double t)
{
    double x = 0;
    for (int k = 8; k <= 14; ++k)
        x += Line(FoldOf(k, f0), -35 + 20 * std::log10(14.0 / k), t);
    return x;
}

// A chorus: half the note through a delay swept 5 +- 3 ms at 0.7 Hz (a bend of
// up to 1.3%), half straight.
double Chorus(double f0, double t) { return 0.5 * Note(f0, t) + 0.5 * Note(f0, t - 0.005 - 0.003 * std::sin(2 * kPi * 0.7 * t)); }

// A struck note: sharp onset, falling 20 dB a second.
double Struck(double f0, double t) { return t < 0 ? 0.0 : Note(f0, t) * std::exp(-2.3 * t); }

// A pluck falling 40 dB a second through a 30 ms echo fed back at 0.6: its
// lines gain sidebands 33 Hz apart that the dry pluck has not.
double Plucked(double f0, double t) { return t < 0.02 ? 0.0 : Note(f0, t) * std::exp(-4.6 * (t - 0.02)); }
double Echoed(double f0, double t)
{
    double x = 0, gain = 1;
    for (int i = 0; i < 40; ++i, gain *= 0.6)
        x += gain * Plucked(f0, t - 0.03 * i);
    return 0.5 * x;
}

// Steady noise 28 dB under the fundamental, a sample a time.
Signal NoteInNoise(unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, 0.01);
    std::vector<double> noise(static_cast<std::size_t>(kSeconds * kRate) + 1);
    for (double& v : noise)
        v = normal(generator);
    return [noise](double f0, double t) { return Note(f0, t) + noise[static_cast<std::size_t>(std::lround(t * kRate))]; };
}

struct Case {
    std::string name;
    Signal dry, wet;
    std::vector<double> hz;   // where the alias line caught may lie; none for no alias
};

// A hard drive: every harmonic above the engine's Nyquist frequency up to
// the 64th, folded, the 8th 20 dB under the fundamental and the rest at 1/k.
double AliasOf(double hz) { return std::fabs(hz - std::round(hz / kEngineRate) * kEngineRate); }
double HardFolds(double f0, double t)
{
    double x = 0;
    for (int k = 8; k <= 64; ++k)
        x += Line(AliasOf(k * f0), -20 - 20 * std::log10(k / 8.0), t);
    return x;
}
std::vector<double> HardFoldsHz()
{
    std::vector<double> hz;
    for (int k = 8; k <= 64; ++k)
        hz.push_back(AliasOf(k * kC7));
    return hz;
}

// Where a drive's folds of C7 lie.
std::vector<double> FoldsHz()
{
    std::vector<double> hz;
    for (int k = 8; k <= 14; ++k)
        hz.push_back(FoldOf(k, kC7));
    return hz;
}

TEST(VoicingAnalysisTest, AliasLinesCountsFoldsAndNothingElse)
{
    const std::vector<Case> cases = {
        {"fold of harmonic 8, 30 dB under", Note, [](double f0, double t) { return Note(f0, t) + Line(FoldOf(8, f0), -30, t); },
         {FoldOf(8, kC7)}},
        // Under a chorus a fold's lines beside the upper harmonics may pass
        // for their bends; the series reaches down to the fundamental.
        {"folds beside a chorus", Chorus, [](double f0, double t) { return Chorus(f0, t) + Folds(f0, t); }, FoldsHz()},
        {"fold of harmonic 14, beside the fundamental", Note,
         [](double f0, double t) { return Note(f0, t) + Line(FoldOf(14, f0), -35, t); }, {FoldOf(14, kC7)}},
        // Harmonic 17's fold lies 22 Hz from harmonic 18's a key down.
        {"fold of harmonic 17", Note, [](double f0, double t) { return Note(f0, t) + Line(FoldOf(17, f0), -30, t); },
         {FoldOf(17, kC7)}},
        // A hard drive folds every harmonic up to the 64th; each key's folds
        // lie thick, yet they do not hide one another.
        {"dense folds", Note, [](double f0, double t) { return Note(f0, t) + HardFolds(f0, t); }, HardFoldsHz()},
        {"chorus", Note, Chorus, {}},
        {"echo of the onset", Struck,
         [](double f0, double t) { return Struck(f0, t) + 0.5 * Struck(f0, t - 0.25) + 0.25 * Struck(f0, t - 0.5); }, {}},
        {"pluck through a fed-back echo", Plucked, Echoed, {}},
        {"a fixed ring the effect adds", Note, [](double f0, double t) { return Note(f0, t) + Line(3100.0, -25, t); }, {}},
        {"noise", NoteInNoise(1), NoteInNoise(2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CVoicingAnalysis::Lines lines = CVoicingAnalysis::AliasLines(Render(c.wet, kC7), Render(c.dry, kC7),
                                                                           Render(c.wet, kC7 * kDown), kFrom, {kC7}, {kDown}, 10.0);
        EXPECT_GT(lines.noteDb, -40.0);
        if (!c.hz.empty()) {
            EXPECT_GT(lines.offDb, -40.0);
            EXPECT_TRUE(std::any_of(c.hz.begin(), c.hz.end(), [&](double hz) { return std::fabs(lines.offHz - hz) < 3.0; }))
                << "at " << lines.offHz << " Hz";
        } else {
            EXPECT_LT(lines.offDb, -40.0) << "at " << lines.offHz << " Hz";
        }
    }
}

// A sound the keyboard does not move (a hit) keeps its lines, and its folds,
// where they are a key down: what the effect adds still is no alias unless it
// lies on a fold.
TEST(VoicingAnalysisTest, AliasLinesOfAFixedPitch)
{
    const Signal fixedNote = [](double, double t) { return Note(kC7, t); };
    const auto lines = [&](double line) {
        const Signal wet = [line](double, double t) { return Note(kC7, t) + Line(line, -25, t); };
        return CVoicingAnalysis::AliasLines(Render(wet, kC7), Render(fixedNote, kC7), Render(wet, kC7 * kDown), kFrom, {kC7}, {1.0},
                                            10.0);
    };
    EXPECT_LT(lines(5000.0).offDb, -40.0);
    EXPECT_NEAR(lines(FoldOf(9, kC7)).offHz, FoldOf(9, kC7), 3.0);
}

// A neighbouring key that plays nothing excuses no line.
TEST(VoicingAnalysisTest, AliasLinesBesideASilentKey)
{
    const Signal folding = [](double f0, double t) { return Note(f0, t) + Line(FoldOf(9, f0), -30, t); };
    const CVoicingAnalysis::Lines lines = CVoicingAnalysis::AliasLines(
        Render(folding, kC7), Render(Note, kC7), Render([](double, double) { return 0.0; }, kC7), kFrom, {kC7}, {kDown}, 10.0);
    EXPECT_NEAR(lines.offHz, FoldOf(9, kC7), 3.0);
    EXPECT_GT(lines.offDb, -40.0);
}

// The note alone, held against silence, as the report judges a sound with
// its effects off: what follows the note a key away (its harmonics, a bell's
// partials, a pluck's decay, noise) is no fold, and an image of a zone read a
// little under its root, folded about the engine's rate, is.
TEST(VoicingAnalysisTest, FoldLinesOfTheNoteItself)
{
    // A bell's partials at fixed ratios to its fundamental.
    const Signal bell = [](double f0, double t) {
        return 0.25 * (std::sin(2 * kPi * f0 * t) + 0.5 * std::sin(2 * kPi * 2.76 * f0 * t) + 0.3 * std::sin(2 * kPi * 5.4 * f0 * t));
    };
    // A zone rooted four semitones over the note: the read's image of its
    // fundamental at the engine's rate plus the root, played at the note's
    // pitch, folds back into the band 30 dB under it.
    constexpr double kRoot = 2637.0;
    const auto image = [](double f0) { return AliasOf((kEngineRate + kRoot) * f0 / kRoot); };
    const Signal readTooFast = [image](double f0, double t) { return Note(f0, t) + Line(image(f0), -30, t); };
    const Signal silence = [](double, double) { return 0.0; };
    const std::vector<Case> cases = {
        {"a plain note", silence, Note, {}},
        {"a bell's partials", silence, bell, {}},
        {"a pluck", silence, Plucked, {}},
        {"a note in noise", silence, NoteInNoise(3), {}},
        {"an image of a zone read a little under its root", silence, readTooFast, {image(kC7)}},
        {"a fold of harmonic 8", silence, [](double f0, double t) { return Note(f0, t) + Line(FoldOf(8, f0), -30, t); },
         {FoldOf(8, kC7)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CVoicingAnalysis::Lines lines = CVoicingAnalysis::AliasLines(Render(c.wet, kC7), Render(c.dry, kC7),
                                                                           Render(c.wet, kC7 * kDown), kFrom, {kC7}, {kDown}, 10.0);
        if (!c.hz.empty()) {
            EXPECT_GT(lines.offDb, -40.0);
            EXPECT_NEAR(lines.offHz, c.hz.front(), 3.0);
        } else {
            EXPECT_LT(lines.offDb, -40.0) << "at " << lines.offHz << " Hz";
        }
    }
}

}  // namespace

#endif
