// calderaphon-voicing: renders every factory performance through the plug-in
// at 44,100 Hz and prints the voicing report.
//   calderaphon-voicing [--threads N] [--banks FIRST-LAST] [--check all|NAME,NAME...] [--table FILE] PLUGIN DATAFILE
// With --check the program fails (exit 1) when one of the named limits is not met;
// --table writes every performance's figures as tab-separated rows.
#include "CFactoryReader.h"
#include "CVoicingAnalysis.h"
#include "CVoicingRenderer.h"
#include "CVoicingReport.h"

#include "engine/WaveRomLayout.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int kC2 = 36, kC4 = 60, kC5 = 72, kC7 = 96, kE4 = 64, kG4 = 67, kC6 = 84;

double Dbfs(double peak) { return peak > 0 ? 20 * std::log10(peak) : CVoicingAnalysis::kSilentDb; }

constexpr int kSoftVelocity = 64;
// An eight-note chord over three octaves, as two hands play it.
const std::vector<int> kEightNotes = {48, 52, 55, 60, 64, 67, 72, 76};
// A line the effects make counts when it stands this far over anything the
// dry note has near it.
constexpr double kAddedOverDb = 10.0;

// The first `count` frame levels relative to their loudest, floored 60 dB
// under it: the envelope's shape without its level.
std::vector<double> Shape(std::vector<double> frames, std::size_t count)
{
    frames.resize(std::min(frames.size(), count));
    const double top = frames.empty() ? 0.0 : *std::max_element(frames.begin(), frames.end());
    for (double& f : frames)
        f = std::max(f - top, -60.0);
    return frames;
}

// The instances one performance is measured on, each opened fresh. The held
// C7 has four of its own that go through the same steps before the note, so
// that a wave sequence, whose steps follow the instrument's clock, plays the
// same steps in each; so has each velocity of the touch, so that no LFO or
// effect a render before leaves behind tips one velocity against another.
struct Instances {
    CVoicingRenderer wet, dry, c7Dry, c7DryNeighbour, c7Wet, c7Neighbour;
    std::array<CVoicingRenderer, CVoicingReport::kTouchVelocities.size()> touch;

    bool Open(const std::string& plugin, std::string* error)
    {
        for (CVoicingRenderer* r : {&wet, &dry, &c7Dry, &c7DryNeighbour, &c7Wet, &c7Neighbour})
            if (!r->Open(plugin, error))
                return false;
        for (CVoicingRenderer& r : touch)
            if (!r.Open(plugin, error))
                return false;
        return true;
    }
};

PerformanceResult Measure(const PerformanceFacts& facts, Instances& in)
{
    CVoicingRenderer& wet = in.wet;
    CVoicingRenderer& dry = in.dry;
    PerformanceResult r;
    r.facts = facts;
    wet.SelectFactory(facts.bank, facts.program);

    // A held C4: level, falls, what is left after 3 s, the sound's shape.
    const Stereo c4 = wet.Hold({kC4}, 100, 3.2);
    r.levelDb = CVoicingAnalysis::LoudestSecondDb(c4);
    {
        Stereo early = c4;
        const std::size_t two = static_cast<std::size_t>(2.0 * c4.rate);
        early.left.resize(std::min(early.left.size(), two));
        early.right.resize(std::min(early.right.size(), two));
        r.earlyDb = CVoicingAnalysis::LoudestSecondDb(early);
    }
    r.worstFall = CVoicingAnalysis::WorstFall(CVoicingAnalysis::FrameDb(c4, 0.01), 4, 40.0);
    std::vector<double> frames = CVoicingAnalysis::FrameDb(c4, 0.1);
    r.at3sDb = frames.size() > 30 ? frames[30] : CVoicingAnalysis::kSilentDb;
    r.envelope = Shape(frames, 30);
    r.bands = CVoicingAnalysis::BandShape(c4, 0.1, 1.5);
    r.fallDb = CVoicingAnalysis::RangeDb(c4, 0.3, 0.5) - CVoicingAnalysis::RangeDb(c4, 1.9, 2.1);
    {
        const auto early = frames.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(frames.size(), 5));
        const double attack = early == frames.begin() ? CVoicingAnalysis::kSilentDb : *std::max_element(frames.begin(), early);
        r.growDb = early == frames.end() ? 0.0 : *std::max_element(early, frames.end()) - attack;
        const auto top = std::max_element(frames.begin(), frames.end());
        for (auto f = top; f != frames.end(); ++f)
            if (*f < *top - 20.0) {
                r.fall20s = static_cast<double>(f - top) * 0.1;
                break;
            }
        // The swing about the line the level follows from 1 s on: a slow
        // attack or a fade is no swing.
        r.swingDb = CVoicingAnalysis::SwingDb(c4, 1.0);
    }
    double loudest = CVoicingAnalysis::Peak(c4);

    // A soft C2 as well: the other side of a key or velocity split, which a
    // C4 at velocity 100 never reaches.
    wet.Silence();
    const Stereo low = wet.Hold({kC2}, kSoftVelocity, 1.6);
    r.lowEnvelope = Shape(CVoicingAnalysis::FrameDb(low, 0.1), 15);
    r.lowBands = CVoicingAnalysis::BandShape(low, 0.1, 1.5);

    wet.Silence();
    const Stereo chord = wet.Hold({kC4, kE4, kG4, kC5}, 127, 1.5);
    r.chordPeak = CVoicingAnalysis::Peak(chord);
    r.correlation = CVoicingAnalysis::Correlation(chord, 0.2, 1.5);
    r.exactlyMono = CVoicingAnalysis::ExactlyMono(chord);
    r.monoDb = CVoicingAnalysis::MonoSumDb(chord, 0.2, 1.5);
    const CVoicingAnalysis::Knee knee = CVoicingAnalysis::KneeAt(chord, 0.0);
    r.kneeDb = -knee.distortionDb;
    r.clamps = knee.clamps;
    r.kneeRoomDb = CVoicingAnalysis::KneeRoomDb(chord, CVoicingReport::kKneeUnderDb);

    for (int key : {kC2, kC6}) {
        wet.Silence();
        loudest = std::max(loudest, CVoicingAnalysis::Peak(wet.Hold({key}, 127, 0.8)));
    }
    r.loudestNotePeak = Dbfs(loudest);

    if (facts.vectorAtC4) {
        wet.Silence();
        const std::vector<Stereo> corners = wet.HoldWithJoystick(kC4, 100, {{0.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}, {1.f, 0.f}}, 0.5);
        std::vector<std::vector<double>> shapes;
        std::vector<double> levels;
        for (const Stereo& s : corners) {
            shapes.push_back(CVoicingAnalysis::BandShape(s, 0.25, 0.5));
            const std::vector<double> f = CVoicingAnalysis::FrameDb(s, 0.25);
            levels.push_back(f.size() > 1 ? f[1] : CVoicingAnalysis::kSilentDb);
        }
        r.joystickDb = 0;
        for (std::size_t i = 0; i < corners.size(); ++i)
            for (std::size_t j = i + 1; j < corners.size(); ++j)
                r.joystickDb = std::max({r.joystickDb, CVoicingAnalysis::Distance(shapes[i], shapes[j]), std::fabs(levels[i] - levels[j])});
    }

    // The same C4 from soft to as hard as can be: how much louder and
    // brighter the touch makes it at each step.
    for (std::size_t i = 0; i < CVoicingReport::kTouchVelocities.size(); ++i) {
        in.touch[i].SelectFactory(facts.bank, facts.program);
        const Stereo touch = in.touch[i].Hold({kC4}, CVoicingReport::kTouchVelocities[i], 1.6);
        r.touchDb[i] = CVoicingAnalysis::LoudestSecondDb(touch);
        r.touchCentroid[i] = CVoicingAnalysis::CentroidHz(touch, 0.0, 0.5);
    }

    wet.Silence();
    const Stereo eight = wet.Hold(kEightNotes, 127, 1.5);
    const CVoicingAnalysis::Knee knee8 = CVoicingAnalysis::KneeAt(eight, 0.0);
    r.knee8Db = -knee8.distortionDb;
    r.clamps8 = knee8.clamps;
    r.knee8RoomDb = CVoicingAnalysis::KneeRoomDb(eight, CVoicingReport::kKnee8UnderDb);

    // A C2, then a four-note chord over it: is the C2 still heard? Without
    // effects, what the C2 adds to the chord is the C2 itself while it holds
    // its lanes, and nearly nothing once the chord has taken them.
    dry.SelectRecord(facts.dryRecord);
    // What the effects do to the pitch of a steady sound: its held C4 dry,
    // on an instance as fresh as the wet one, so the patch's own vibrato
    // lines up and cancels.
    if (facts.steady) {
        const Stereo plain = dry.Hold({kC4}, 100, 3.2);
        dry.Silence();
        const CVoicingAnalysis::Spread spread = CVoicingAnalysis::PitchSpread(c4, plain, 0.5, 3.0);
        r.drySwingDb = CVoicingAnalysis::SwingDb(plain, 1.0);
        r.pitchMeasured = spread.measured;
        r.pitchUp = spread.upCents;
        r.pitchDown = spread.downCents;
    }
    if (!facts.monoAtC2 && facts.family != "Perc & kit" && facts.family != "Rhythm seq") {
        constexpr double kAt = 0.3, kLength = 1.4;
        const Stereo both = dry.HoldLater({kC2}, {kC4, kE4, kG4, kC5}, kAt, 100, kLength);
        dry.Silence();
        const Stereo chordOnly = dry.HoldLater({}, {kC4, kE4, kG4, kC5}, kAt, 100, kLength);
        dry.Silence();
        const Stereo alone = dry.Hold({kC2}, 100, kLength);
        dry.Silence();
        const double aloneDb = CVoicingAnalysis::RangeDb(alone, 0.8, kLength);
        if (aloneDb > -80.0 && CVoicingAnalysis::RangeDb(alone, 0.0, kAt) > -70.0)
            r.firstHeard = CVoicingAnalysis::RangeDb(CVoicingAnalysis::Difference(both, chordOnly), 0.8, kLength) > aloneDb - 6.0;
    }

    if (facts.soundsAtC7) {
        in.c7Dry.SelectRecord(facts.dryRecord);
        const Stereo plain = in.c7Dry.Hold({kC7}, 100, facts.c7From + 0.45);
        const CVoicingAnalysis::Lines lines = CVoicingAnalysis::OffHarmonicLines(plain, facts.c7From, facts.c7Fundamentals);
        r.c7NoteDb = lines.noteDb;
        r.c7OffDb = lines.offDb;
        r.c7OffHz = lines.offHz;
        // The note itself must fold nothing either (a zone's sample read too
        // fast, an interpolation image): every line of it that does not
        // follow the note to the key beside it, held against silence.
        in.c7DryNeighbour.SelectRecord(facts.dryRecord);
        const Stereo plainNeighbour = in.c7DryNeighbour.Hold({facts.c7Neighbour}, 100, facts.c7From + 0.45);
        Stereo silence = plain;
        std::fill(silence.left.begin(), silence.left.end(), 0.f);
        std::fill(silence.right.begin(), silence.right.end(), 0.f);
        const CVoicingAnalysis::Lines folds = CVoicingAnalysis::AliasLines(
            plain, silence, plainNeighbour, facts.c7From, facts.c7Fundamentals, facts.c7NeighbourRatios, kAddedOverDb);
        if (folds.noteDb > -80.0)
            r.c7FoldDb = folds.offDb, r.c7FoldHz = folds.offHz;
        // Through the effects: the note must gain no alias line (a
        // distortion folding its harmonics about the engine's rate), told
        // from what else the effects add by the key beside it, where a fold
        // lands elsewhere.
        in.c7Wet.SelectFactory(facts.bank, facts.program);
        in.c7Neighbour.SelectFactory(facts.bank, facts.program);
        const Stereo through = in.c7Wet.Hold({kC7}, 100, facts.c7From + 0.45);
        const Stereo neighbour = in.c7Neighbour.Hold({facts.c7Neighbour}, 100, facts.c7From + 0.45);
        const CVoicingAnalysis::Lines wetLines = CVoicingAnalysis::AliasLines(
            through, plain, neighbour, facts.c7From, facts.c7Fundamentals, facts.c7NeighbourRatios, kAddedOverDb);
        if (wetLines.noteDb > -80.0)
            r.c7WetOffDb = wetLines.offDb, r.c7WetOffHz = wetLines.offHz;
    }
    return r;
}

unsigned UsableCores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

int Usage()
{
    std::fprintf(stderr, "usage: calderaphon-voicing [--threads N] [--banks FIRST-LAST] [--check all|NAME,...] [--table FILE] PLUGIN DATAFILE\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned threads = UsableCores();
    int firstBank = 0, lastBank = CFactoryReader::kBanks - 1;
    std::set<std::string> checks;
    bool checkAll = false;
    std::vector<std::string> positional;
    std::string tablePath;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--threads" && i + 1 < argc) {
            threads = static_cast<unsigned>(std::max(1, std::atoi(argv[++i])));
        } else if (a == "--banks" && i + 1 < argc) {
            if (std::sscanf(argv[++i], "%d-%d", &firstBank, &lastBank) != 2 || firstBank < 0 || lastBank >= CFactoryReader::kBanks ||
                firstBank > lastBank)
                return Usage();
        } else if (a == "--check" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string name; std::getline(list, name, ',');)
                if (name == "all")
                    checkAll = true;
                else if (!name.empty())
                    checks.insert(name);
        } else if (a == "--table" && i + 1 < argc) {
            tablePath = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            return Usage();
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2)
        return Usage();
    const auto t0 = std::chrono::steady_clock::now();

    // The plug-in finds its wave data in <common files>/ZUNO/CALDERAPHON.
    std::error_code ec;
    const fs::path common = fs::temp_directory_path() / ("calderaphon-voicing-" + std::to_string(::getpid()));
    const fs::path folder = common / waverom::kVendorFolder / waverom::kProductFolder;
    fs::create_directories(folder, ec);
    fs::copy_file(positional[1], folder / waverom::kFileName, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "calderaphon-voicing: cannot place the data file %s: %s\n", positional[1].c_str(), ec.message().c_str());
        return 3;
    }
    ::setenv("CALDERAPHON_COMMON_FILES", common.c_str(), 1);

    const CFactoryReader reader;
    std::vector<PerformanceFacts> jobs;
    for (int bank = firstBank; bank <= lastBank; ++bank)
        for (int p = 0; p < CFactoryReader::kPrograms; ++p)
            jobs.push_back(reader.Facts(bank, p));
    threads = std::min<unsigned>(threads, static_cast<unsigned>(jobs.size()));

    // Instances are opened one at a time; each then renders on its own thread.
    std::vector<std::unique_ptr<CVoicingRenderer>> wet, dry;
    for (unsigned t = 0; t < threads; ++t) {
        wet.push_back(std::make_unique<CVoicingRenderer>());
        dry.push_back(std::make_unique<CVoicingRenderer>());
        std::string error;
        if (!wet.back()->Open(positional[0], &error) || !dry.back()->Open(positional[0], &error)) {
            std::fprintf(stderr, "calderaphon-voicing: %s\n", error.c_str());
            return 3;
        }
    }
    // Every performance is measured on instances of its own, so that what one
    // leaves behind (LFO and sequence phases, converter position, effect tails)
    // never colours the next and the report is the same run after run. The
    // first instances stay open meanwhile and keep the shared wave data loaded.
    std::vector<PerformanceResult> results(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> openFailed{false};
    std::mutex opening;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&] {
            for (std::size_t j; !openFailed && (j = next.fetch_add(1)) < jobs.size();) {
                auto fresh = std::make_unique<Instances>();
                std::string error;
                {
                    const std::lock_guard<std::mutex> lock(opening);
                    if (!fresh->Open(positional[0], &error)) {
                        std::fprintf(stderr, "calderaphon-voicing: %s\n", error.c_str());
                        openFailed = true;
                        return;
                    }
                }
                results[j] = Measure(jobs[j], *fresh);
                const std::lock_guard<std::mutex> lock(opening);
                fresh.reset();
            }
        });
    for (std::thread& w : workers)
        w.join();
    wet.clear();
    dry.clear();
    fs::remove_all(common, ec);
    if (openFailed)
        return 3;

    const CVoicingReport report(std::move(results), reader.WavesUsed(), reader.WavesTotal());
    report.Print(stdout);
    if (!tablePath.empty()) {
        std::FILE* table = std::fopen(tablePath.c_str(), "w");
        if (table == nullptr) {
            std::fprintf(stderr, "calderaphon-voicing: cannot write %s\n", tablePath.c_str());
            return 3;
        }
        report.PrintTable(table);
        std::fclose(table);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("Rendered on %u threads in %.1f s\n", threads, seconds);

    int failed = 0;
    for (const CVoicingReport::Limit& l : report.Limits()) {
        const bool checked = checkAll || checks.erase(l.name) > 0;
        if (checked && !l.met) {
            std::printf("FAILED: %s (%s)\n", l.name.c_str(), l.value.c_str());
            ++failed;
        }
    }
    for (const std::string& unknown : checks) {
        std::fprintf(stderr, "calderaphon-voicing: no limit named %s\n", unknown.c_str());
        ++failed;
    }
    return failed ? 1 : 0;
}
