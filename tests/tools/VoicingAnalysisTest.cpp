// The voicing report's count of the lines the effects add to a held C7: a
// line folded about the engine's rate is caught, while what a chorus, an echo
// or noise adds is not a line of its own.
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

// The note: harmonics up to the engine's Nyquist frequency at 1/k, the
// fundamental at 0.25 full scale.
double Note(double t)
{
    double x = 0;
    for (int k = 1; k * kC7 < kEngineRate / 2; ++k)
        x += 0.25 / k * std::sin(2 * kPi * k * kC7 * t);
    return x;
}

Stereo Render(const std::function<double(double)>& sample)
{
    Stereo s;
    s.rate = kRate;
    for (int i = 0; i < static_cast<int>(kSeconds * kRate); ++i) {
        const float v = static_cast<float>(sample(i / kRate));
        s.left.push_back(v);
        s.right.push_back(v);
    }
    return s;
}

// A line at `db` under the fundamental.
double Line(double hz, double db, double t) { return 0.25 * std::pow(10.0, db / 20) * std::sin(2 * kPi * hz * t); }

// A drive's fold: harmonics 8 to 14 folded about the engine's rate, the
// fold of harmonic 14 (beside the fundamental) 35 dB under it.
double Folds(double t)
{
    double x = 0;
    for (int k = 8; k <= 14; ++k)
        x += Line(kEngineRate - k * kC7, -35 + 20 * std::log10(14.0 / k), t);
    return x;
}

// A chorus: half the note through a delay swept 5 +- 3 ms at 0.7 Hz (a bend of
// up to 1.3%), half straight.
double Chorus(double t) { return 0.5 * Note(t) + 0.5 * Note(t - 0.005 - 0.003 * std::sin(2 * kPi * 0.7 * t)); }

// A struck note: sharp onset, falling 20 dB a second.
double Struck(double t) { return t < 0 ? 0.0 : Note(t) * std::exp(-2.3 * t); }

// Steady noise 28 dB under the fundamental, a sample a time.
std::function<double(double)> NoteInNoise(unsigned seed)
{
    std::mt19937 generator(seed);
    std::normal_distribution<double> normal(0.0, 0.01);
    std::vector<double> noise(static_cast<std::size_t>(kSeconds * kRate) + 1);
    for (double& v : noise)
        v = normal(generator);
    return [noise](double t) { return Note(t) + noise[static_cast<std::size_t>(std::lround(t * kRate))]; };
}

struct Case {
    std::string name;
    std::function<double(double)> dry, wet;
    std::vector<double> hz;   // where the alias line caught may lie; none for no alias
};

// Where a drive's folds lie.
std::vector<double> FoldsHz()
{
    std::vector<double> hz;
    for (int k = 8; k <= 14; ++k)
        hz.push_back(kEngineRate - k * kC7);
    return hz;
}

TEST(VoicingAnalysisTest, AddedLinesCountsFoldsAndNothingElse)
{
    // Harmonic 8 folded about the engine's rate, 30 dB under the fundamental.
    const double fold = kEngineRate - 8 * kC7;
    const std::vector<Case> cases = {
        {"fold", Note, [&](double t) { return Note(t) + Line(fold, -30, t); }, {fold}},
        // Under a chorus a fold's lines beside the upper harmonics may pass
        // for their bends; the series reaches down to the fundamental.
        {"folds beside a chorus", Chorus, [](double t) { return Chorus(t) + Folds(t); }, FoldsHz()},
        {"fold of harmonic 14, beside the fundamental", Note,
         [](double t) { return Note(t) + Line(kEngineRate - 14 * kC7, -35, t); }, {kEngineRate - 14 * kC7}},
        {"chorus", Note, Chorus, {}},
        {"echo of the onset", Struck, [](double t) { return Struck(t) + 0.5 * Struck(t - 0.25) + 0.25 * Struck(t - 0.5); },
         {}},
        {"noise", NoteInNoise(1), NoteInNoise(2), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CVoicingAnalysis::Lines lines = CVoicingAnalysis::AddedLines(Render(c.wet), Render(c.dry), kFrom, {kC7}, 10.0);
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

}  // namespace

#endif
