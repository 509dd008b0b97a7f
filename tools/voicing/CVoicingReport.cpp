#include "CVoicingReport.h"

#include "CVoicingAnalysis.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const double pos = p * static_cast<double>(v.size() - 1);
    const std::size_t i = static_cast<std::size_t>(pos);
    const double f = pos - static_cast<double>(i);
    return i + 1 < v.size() ? v[i] * (1 - f) + v[i + 1] * f : v[i];
}

std::string Format(const char* fmt, double a, double b = 0, double c = 0)
{
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// The C4 level a performance would have were it raised by a plain gain until
// the knee's distortion of one of its velocity-127 chords reaches its limit.
double Ceiling(const PerformanceResult& r)
{
    return r.levelDb + std::min(r.kneeRoomDb, r.knee8RoomDb);
}

// The sounds that must come within kNearFamilyDb of their family's median
// level, in their loudest second and in their first two: they sat far under
// it with room to spare under the knee. A formant morph sings with the voices.
struct HeldBackSound {
    const char* name;
    bool withVoices;
};
const HeldBackSound kHeldBack[] = {
    {"Bright Clavinet", false}, {"Wide Clavinet", false}, {"Octave Bars", false}, {"Formant Morph", true}};
constexpr double kNearFamilyDb = 6.0;
// The touch: velocity 40 to 127 raises a held C4 at least this much...
constexpr double kRiseDb = 6.0, kRiseMedianDb = 10.0;
// ...the top third of it, 80 to 127, still this much: a player who digs in
// gets louder...
constexpr double kTopRiseDb = 2.0, kTopRiseMedianDb = 3.0;
// ...no step up the velocities loses more than this (a performance whose
// layers switch by velocity may dip at its crossover, no more than the most)...
constexpr double kStepFallDb = 1.0, kStepFallMostDb = 3.0;
// ...and a struck, plucked, brass or key sound's onset opens: its spectral
// centroid rises a semitone in the median and at least this far in 80%, and
// goes on rising over the top third.
constexpr double kOpensCents = 25.0, kOpensMedianCents = 100.0, kTopOpensMedianCents = 50.0;

double RiseDb(const PerformanceResult& r) { return r.touchDb[CVoicingReport::kHard] - r.touchDb[CVoicingReport::kSoft]; }
double TopRiseDb(const PerformanceResult& r) { return r.touchDb[CVoicingReport::kHard] - r.touchDb[CVoicingReport::kMiddle]; }
// The most the level falls from one velocity to the next.
double StepFallDb(const PerformanceResult& r)
{
    double most = 0;
    for (std::size_t i = 0; i + 1 < r.touchDb.size(); ++i)
        most = std::max(most, r.touchDb[i] - r.touchDb[i + 1]);
    return most;
}
double CentsBetween(double from, double to) { return from > 0 && to > 0 ? 1200.0 * std::log2(to / from) : 0.0; }
double OpensCents(const PerformanceResult& r)
{
    return CentsBetween(r.touchCentroid[CVoicingReport::kSoft], r.touchCentroid[CVoicingReport::kHard]);
}
double TopOpensCents(const PerformanceResult& r)
{
    return CentsBetween(r.touchCentroid[CVoicingReport::kMiddle], r.touchCentroid[CVoicingReport::kHard]);
}

std::string Who(const PerformanceResult& r)
{
    return CFactoryReader::BankName(r.facts.bank) + "/" + std::to_string(r.facts.program) + " " + r.facts.name;
}

// Rhythmic sequences stop between their steps by design, like an envelope that asks for it.
bool FallsAbrupt(const PerformanceResult& r) { return r.worstFall > 15.0 && !r.facts.ampFallsFast && !r.facts.sequenceAtC4; }
bool C7Fails(const PerformanceResult& r) { return r.facts.staticAtC7 && r.c7NoteDb > -80.0 && r.c7OffDb > -40.0; }
bool PianoFades(const PerformanceResult& r) { return r.facts.family == "Piano" && r.at3sDb <= -60.0; }
// A struck or plucked sound that holds on, or dies away outside its family's time.
bool HoldsOn(const PerformanceResult& r)
{
    return r.facts.struck && (r.fallDb < 10.0 || r.fall20s < r.facts.fall20From || r.fall20s > r.facts.fall20To);
}
bool Grows(const PerformanceResult& r) { return r.facts.struck && r.growDb > 1.0; }
bool Swings(const PerformanceResult& r) { return r.facts.steady && r.swingDb > 6.0; }
bool PitchStrays(const PerformanceResult& r) { return r.facts.steady && r.pitchMeasured && std::max(r.pitchUp, -r.pitchDown) > 15.0; }
bool MonoLoses(const PerformanceResult& r) { return r.monoDb < -3.0; }
bool KneeHeard(const PerformanceResult& r) { return r.kneeDb < CVoicingReport::kKneeUnderDb; }
bool Knee8Heard(const PerformanceResult& r) { return r.knee8Db < CVoicingReport::kKnee8UnderDb; }
bool Flat(const PerformanceResult& r) { return !CVoicingReport::VelocityFlat(r.facts) && RiseDb(r) < kRiseDb; }
bool TopFlat(const PerformanceResult& r) { return !CVoicingReport::VelocityFlat(r.facts) && TopRiseDb(r) < kTopRiseDb; }
bool StepFalls(const PerformanceResult& r) { return !CVoicingReport::VelocityFlat(r.facts) && StepFallDb(r) > kStepFallDb; }
bool Dull(const PerformanceResult& r) { return CVoicingReport::VelocityOpens(r.facts) && OpensCents(r) < kOpensCents; }
bool Aliases(const PerformanceResult& r) { return r.c7WetOffDb > -40.0; }
bool Folds(const PerformanceResult& r) { return r.c7FoldDb > -40.0; }
const HeldBackSound* HeldBackOf(const PerformanceResult& r)
{
    for (const HeldBackSound& h : kHeldBack)
        if (r.facts.name == h.name)
            return &h;
    return nullptr;
}
bool HeldBack(const PerformanceResult& r) { return HeldBackOf(r) != nullptr; }
// The voices a formant morph is heard among: the choirs and every formant sound.
bool Voice(const PerformanceResult& r)
{
    return r.facts.family == "Choir" || r.facts.name.find("Formant") != std::string::npos;
}

}  // namespace

CVoicingReport::CVoicingReport(std::vector<PerformanceResult> results, int wavesUsed, int wavesTotal)
    : m_results(std::move(results)), m_wavesUsed(wavesUsed), m_wavesTotal(wavesTotal)
{
    const std::size_t n = m_results.size();
    m_nearest.assign(n, 1e9);
    m_nearestIndex.assign(n, -1);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            const double d = Distance(m_results[i], m_results[j]);
            if (d < m_nearest[i])
                m_nearest[i] = d, m_nearestIndex[i] = static_cast<int>(j);
            if (d < m_nearest[j])
                m_nearest[j] = d, m_nearestIndex[j] = static_cast<int>(i);
        }
    Judge();
}

// A performance that splits the keyboard or the velocity range plays at the
// C4 what another plays there and differs below: two sound the same only
// where both notes do.
double CVoicingReport::Distance(const PerformanceResult& a, const PerformanceResult& b) const
{
    auto at = [](const std::vector<double>& bandsA, const std::vector<double>& bandsB, const std::vector<double>& envA,
                 const std::vector<double>& envB) {
        const double db = CVoicingAnalysis::Distance(bandsA, bandsB), de = CVoicingAnalysis::Distance(envA, envB);
        return std::sqrt((db * db + de * de) / 2);
    };
    return std::max(at(a.bands, b.bands, a.envelope, b.envelope), at(a.lowBands, b.lowBands, a.lowEnvelope, b.lowEnvelope));
}

bool CVoicingReport::VelocityFlat(const PerformanceFacts& f) { return f.family == "Organ"; }

bool CVoicingReport::VelocityOpens(const PerformanceFacts& f)
{
    static const char* const kOpening[] = {"Piano", "E.piano & keys", "Bell & mallet", "Pluck", "Brass"};
    return f.struck || std::any_of(std::begin(kOpening), std::end(kOpening), [&](const char* n) { return f.family == n; });
}

void CVoicingReport::Judge()
{
    std::vector<double> levels, correlations;
    std::map<std::string, std::vector<double>> families;
    int belowKnee = 0, falls = 0, pianos = 0, pianosFading = 0, statics = 0, c7 = 0, copies = 0, vectors = 0,
        quiet = 0, mono = 0, wideKeys = 0, firstAsked = 0, firstTaken = 0, struck = 0, holding = 0, growing = 0, steady = 0,
        swinging = 0, pitched = 0, straying = 0, monoLoss = 0, kneeHeard = 0, clamping = 0, under32 = 0, knee8Heard = 0,
        flat = 0, touched = 0, opening = 0, dull = 0, aliasing = 0, c7Wet = 0, topFlat = 0, stepFalls = 0, folding = 0;
    std::vector<double> rises, topRises, opens, topOpens, voices;
    double worstStep = 0;
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        const PerformanceResult& r = m_results[i];
        if (!VelocityFlat(r.facts)) {
            rises.push_back(RiseDb(r));
            topRises.push_back(TopRiseDb(r));
            worstStep = std::max(worstStep, StepFallDb(r));
            ++touched;
        }
        flat += Flat(r);
        topFlat += TopFlat(r);
        stepFalls += StepFalls(r);
        if (VelocityOpens(r.facts)) {
            opens.push_back(OpensCents(r));
            topOpens.push_back(TopOpensCents(r));
            ++opening;
        }
        dull += Dull(r);
        folding += Folds(r);
        if (Voice(r) && !HeldBack(r))
            voices.push_back(r.levelDb);
        knee8Heard += Knee8Heard(r);
        c7Wet += r.facts.soundsAtC7;
        aliasing += Aliases(r);
        levels.push_back(r.levelDb);
        correlations.push_back(r.correlation);
        families[r.facts.family].push_back(r.levelDb);
        belowKnee += r.chordPeak < kKneePeak;
        falls += FallsAbrupt(r);
        pianos += r.facts.family == "Piano";
        pianosFading += PianoFades(r);
        statics += r.facts.staticAtC7 && r.c7NoteDb > -80.0;
        c7 += C7Fails(r);
        const int k = m_nearestIndex[i];
        copies += k > static_cast<int>(i) && m_results[static_cast<std::size_t>(k)].facts.bank == r.facts.bank && m_nearest[i] < kSameDb;
        vectors += r.joystickDb >= kDistinctDb;
        quiet += r.loudestNotePeak <= -30.0;
        mono += r.facts.effects && r.exactlyMono;
        wideKeys += r.facts.lanesPerKey > kLanesPerKey;
        firstAsked += r.firstHeard >= 0;
        firstTaken += r.firstHeard == 0;
        struck += r.facts.struck;
        holding += HoldsOn(r);
        growing += Grows(r);
        steady += r.facts.steady;
        swinging += Swings(r);
        pitched += r.facts.steady && r.pitchMeasured;
        straying += PitchStrays(r);
        monoLoss += MonoLoses(r);
        kneeHeard += KneeHeard(r);
        clamping += r.clamps;
        under32 += r.levelDb < -32.0;
    }
    // Distinct sounds: performances kept in order while at least kDistinctDb
    // from every one kept before them.
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        bool near = false;
        for (std::size_t k : kept)
            if ((near = Distance(m_results[i], m_results[k]) < kDistinctDb))
                break;
        if (!near)
            kept.push_back(i);
    }
    double worstSpread = 0;
    std::string worstFamily;
    for (const auto& [name, v] : families) {
        const double spread = Percentile(v, 0.9) - Percentile(v, 0.1);
        if (spread > worstSpread)
            worstSpread = spread, worstFamily = name;
    }
    // The held-back sounds against their family's median.
    double furthest = 0;
    int heldBack = 0, found = 0;
    std::string furthestName;
    for (const PerformanceResult& r : m_results)
        if (const HeldBackSound* h = HeldBackOf(r)) {
            ++found;
            const double median = Percentile(h->withVoices ? voices : families[r.facts.family], 0.5);
            const double under = median - std::min(r.levelDb, r.earlyDb);
            heldBack += under > kNearFamilyDb;
            if (under > furthest || furthestName.empty())
                furthest = under, furthestName = r.facts.name;
        }
    const double n = static_cast<double>(m_results.size());
    const double median = Percentile(levels, 0.5), correlation = Percentile(correlations, 0.5);
    m_limits = {
        {"level-median", "median C4 at velocity 100, loudest second, -25 dBFS RMS or louder", median >= -25.0,
         Format("%.1f dB (from %.1f to %.1f dB)", median, *std::min_element(levels.begin(), levels.end()),
                *std::max_element(levels.begin(), levels.end()))},
        {"level-quiet", "fewer than 10% of the performances under -32 dBFS", under32 < 0.1 * n,
         Format("%.1f%% under", 100.0 * under32 / n)},
        {"family-spread", "10th to 90th percentile of each family within 10 dB", worstSpread <= 10.0,
         Format("widest %.1f dB", worstSpread) + " (" + worstFamily + ")"},
        {"held-back",
         "Bright and Wide Clavinet, Octave Bars and Formant Morph (among the voices) within 6 dB of their family's median, "
         "in the loudest second and the first two",
         heldBack == 0 && found > 0, Format("%.0f of %.0f further; ", heldBack, found) + furthestName + Format(" %.1f dB under", furthest)},
        {"velocity-median", "velocity 40 to 127 raises a held C4 10 dB or more in the median (organs may stay flat)",
         Percentile(rises, 0.5) >= kRiseMedianDb, Format("%.1f dB", Percentile(rises, 0.5))},
        {"velocity-share", "velocity 40 to 127 raises a held C4 6 dB or more in 85% of the performances (organs may stay flat)",
         flat <= 0.15 * touched, Format("%.1f%% rise 6 dB (%.0f under)", 100.0 * (touched - flat) / std::max(1, touched), flat)},
        {"velocity-top-median", "velocity 80 to 127 raises a held C4 3 dB or more in the median (organs may stay flat)",
         Percentile(topRises, 0.5) >= kTopRiseMedianDb, Format("%.1f dB", Percentile(topRises, 0.5))},
        {"velocity-top-share", "velocity 80 to 127 raises a held C4 2 dB or more in 80% of the performances (organs may stay flat)",
         topFlat <= 0.2 * touched, Format("%.1f%% rise 2 dB (%.0f under)", 100.0 * (touched - topFlat) / std::max(1, touched), topFlat)},
        {"velocity-steps",
         "along velocity 40, 60, 80, 100, 127 a held C4 falls at most 1 dB a step in 95% of the performances, and never 3 dB",
         stepFalls <= 0.05 * touched && worstStep <= kStepFallMostDb,
         Format("%.1f%% fall more than 1 dB; the most %.1f dB", 100.0 * stepFalls / std::max(1, touched), worstStep)},
        {"velocity-opens",
         "struck, plucked, brass and key sounds: the onset's spectral centroid from velocity 40 to 127 rises 100 cents in the median, "
         "25 in 80%",
         Percentile(opens, 0.5) >= kOpensMedianCents && dull <= 0.2 * opening,
         Format("median %.0f cents; %.0f of %.0f under 25", Percentile(opens, 0.5), dull, opening)},
        {"velocity-top-opens",
         "struck, plucked, brass and key sounds: the onset's spectral centroid from velocity 80 to 127 rises 50 cents in the median",
         Percentile(topOpens, 0.5) >= kTopOpensMedianCents, Format("median %.0f cents", Percentile(topOpens, 0.5))},
        {"knee8-distortion", "eight-note chord at velocity 127: the knee's distortion 30 dB under the signal in 90% of performances",
         knee8Heard <= 0.1 * n, Format("%.1f%% within 30 dB", 100.0 * knee8Heard / n)},
        {"c7-alias", "at C7 through the effects no alias line (one that does not follow the note a key away) within 40 dB of it", aliasing == 0,
         Format("%.0f of %.0f over -40 dB", aliasing, c7Wet)},
        {"c7-folds", "at C7 with the effects off no fold line (one that does not follow the note a key away) within 40 dB of it",
         folding == 0, Format("%.0f of %.0f over -40 dB", folding, c7Wet)},
        {"knee-distortion", "four-note chord at velocity 127: the knee's distortion 40 dB under the signal in 90% of performances",
         kneeHeard <= 0.1 * n, Format("%.1f%% within 40 dB", 100.0 * kneeHeard / n, belowKnee)},
        {"clamp", "four-note chord at velocity 127 reaches the output's clamp in at most 2% of performances",
         clamping <= 0.02 * n, Format("%.1f%% reach it", 100.0 * clamping / n)},
        {"lanes", "no performance starts more than 4 voice lanes a key at velocity 100", wideKeys == 0,
         Format("%.0f start more", wideKeys)},
        {"first-note", "a C2 held under a four-note chord still heard in 95% of pitched performances", firstTaken <= 0.05 * firstAsked,
         Format("%.0f of %.0f taken", firstTaken, firstAsked)},
        {"struck-decay", "90% of struck and plucked sounds fall 10 dB from 0.3-0.5 s to 1.9-2.1 s, in their family's time",
         holding <= 0.1 * struck, Format("%.0f of %.0f hold on", holding, struck)},
        {"struck-grow", "no struck or plucked sound grows over 1 dB louder after its attack", growing == 0,
         Format("%.0f grow", growing)},
        {"steady-swing", "held steady pads, strings, choirs and organs swing at most 6 dB", swinging == 0,
         Format("%.0f of %.0f swing", swinging, steady)},
        {"pitch-spread", "held steady pads, strings, choirs and organs: pitch through the effects within 15 cents of it dry",
         straying == 0, Format("%.0f of %.0f stray", straying, pitched)},
        {"mono-sum", "every held chord's mono sum within 3 dB of its stereo level", monoLoss == 0,
         Format("%.0f lose more", monoLoss)},
        {"sustain-fall", "no fall of 15 dB within 40 ms while held, unless the amplifier envelope or a wave sequence makes it", falls == 0,
         Format("%.0f performances fall", falls)},
        {"piano-3s", "a held piano C4 above -60 dBFS after 3 s", pianosFading == 0,
         Format("%.0f of %.0f pianos fade", pianosFading, pianos)},
        {"c7-lines", "at C7 the strongest off-harmonic line 40 dB under the note (static spectra, effects off)", c7 == 0,
         Format("%.0f of %.0f over -40 dB", c7, statics)},
        {"bank-copies", "no two performances of a bank render the same", copies == 0, Format("%.0f pairs", copies)},
        {"distinct", "at least 850 distinct performances", kept.size() >= 850, Format("%.0f distinct", static_cast<double>(kept.size()))},
        {"waves-used", "at least 600 waves used by some patch", m_wavesUsed >= 600,
         Format("%.0f of %.0f", m_wavesUsed, m_wavesTotal)},
        {"vectors", "at least 60 four-wave vector performances that follow the joystick", vectors >= 60,
         Format("%.0f", vectors)},
        {"audible", "every performance's loudest note peaks above -30 dBFS", quiet == 0, Format("%.0f quieter", quiet)},
        {"correlation", "median left/right correlation of a held chord at most 0.8", correlation <= 0.8,
         Format("%.3f", correlation)},
        {"effects-stereo", "no effect performance exactly mono", mono == 0, Format("%.0f mono", mono)},
    };
}

void CVoicingReport::Print(std::FILE* out) const
{
    std::fprintf(out, "Voicing report: %zu performances at 44,100 Hz\n\n", m_results.size());
    std::fprintf(out, "%-7s %6s %6s %6s %5s %5s %5s %7s %6s %5s %5s %5s\n", "bank", "level", "min", "max", "knee", "falls",
                 "C7>40", "C7worst", "corr", "mono", "near", "quiet");
    for (int bank = 0; bank < CFactoryReader::kBanks; ++bank) {
        std::vector<double> levels, corr;
        int knee = 0, falls = 0, c7 = 0, mono = 0, near = 0, quiet = 0;
        double worst = CVoicingAnalysis::kSilentDb;
        for (std::size_t i = 0; i < m_results.size(); ++i) {
            const PerformanceResult& r = m_results[i];
            if (r.facts.bank != bank)
                continue;
            levels.push_back(r.levelDb);
            corr.push_back(r.correlation);
            knee += r.chordPeak >= kKneePeak;
            falls += FallsAbrupt(r);
            c7 += C7Fails(r);
            if (r.facts.staticAtC7 && r.c7NoteDb > -80.0)
                worst = std::max(worst, r.c7OffDb);
            mono += r.facts.effects && r.exactlyMono;
            near += m_nearest[i] < kDistinctDb;
            quiet += r.loudestNotePeak <= -30.0;
        }
        if (levels.empty())
            continue;
        std::fprintf(out, "%-7s %6.1f %6.1f %6.1f %5d %5d %5d %7.1f %6.2f %5d %5d %5d\n", CFactoryReader::BankName(bank).c_str(),
                     Percentile(levels, 0.5), *std::min_element(levels.begin(), levels.end()),
                     *std::max_element(levels.begin(), levels.end()), knee, falls, c7, worst, Percentile(corr, 0.5), mono, near,
                     quiet);
    }
    std::fprintf(out, "(level: median C4 loudest second dBFS; knee: chords at or over the soft-clip knee; falls: 15 dB in\n"
                      " 40 ms while held; C7>40: static spectra with an off-harmonic line over -40 dB; corr: median chord\n"
                      " correlation; mono: effect performances exactly mono; near: closer than %.1f dB to another\n"
                      " performance; quiet: loudest note under -30 dBFS)\n\n", kDistinctDb);

    std::map<std::string, std::vector<double>> families, ceilings, rises, topRises, opens, knee8;
    std::vector<double> allCeilings;
    for (const PerformanceResult& r : m_results) {
        families[r.facts.family].push_back(r.levelDb);
        ceilings[r.facts.family].push_back(Ceiling(r));
        allCeilings.push_back(Ceiling(r));
        rises[r.facts.family].push_back(RiseDb(r));
        topRises[r.facts.family].push_back(TopRiseDb(r));
        opens[r.facts.family].push_back(OpensCents(r));
        knee8[r.facts.family].push_back(r.knee8Db);
    }
    std::fprintf(out, "%-15s %4s %6s %6s %6s %6s %7s %6s %6s %6s %6s\n", "family", "n", "p10", "median", "p90", "spread", "ceiling",
                 "rise", "top", "opens", "knee8");
    for (const auto& [name, v] : families)
        std::fprintf(out, "%-15s %4zu %6.1f %6.1f %6.1f %6.1f %7.1f %6.1f %6.1f %6.0f %6.1f\n", name.c_str(), v.size(),
                     Percentile(v, 0.1), Percentile(v, 0.5), Percentile(v, 0.9), Percentile(v, 0.9) - Percentile(v, 0.1),
                     Percentile(ceilings[name], 0.5), Percentile(rises[name], 0.5), Percentile(topRises[name], 0.5),
                     Percentile(opens[name], 0.5), Percentile(knee8[name], 0.5));
    std::fprintf(out, "(ceiling: median C4 level were each performance raised until the knee distorts its four-note chord 40 dB\n"
                      " or its eight-note chord 30 dB under it; overall %.1f dBFS. rise: median dB a held C4 gains from velocity\n"
                      " 40 to 127; top: from 80 to 127; opens: median rise of its onset's spectral centroid from 40 to 127,\n"
                      " cents; knee8: median dB the knee's distortion of an eight-note velocity-127 chord stays under it)\n",
                 Percentile(allCeilings, 0.5));

    // The touch over the whole velocity range, median level against velocity 127's.
    std::fprintf(out, "\nTouch: median level of a held C4 against velocity 127, dB (organs left out)\n ");
    for (int v : kTouchVelocities)
        std::fprintf(out, " %6s", ("v" + std::to_string(v)).c_str());
    std::fprintf(out, "\n ");
    for (std::size_t i = 0; i < kTouchVelocities.size(); ++i) {
        std::vector<double> at;
        for (const PerformanceResult& r : m_results)
            if (!VelocityFlat(r.facts))
                at.push_back(r.touchDb[i] - r.touchDb[kHard]);
        std::fprintf(out, " %6.1f", Percentile(at, 0.5));
    }
    std::fprintf(out, "\n");

    std::fprintf(out, "\nLimits:\n");
    for (const Limit& l : m_limits)
        std::fprintf(out, "  %-4s %-15s %-40s %s\n", l.met ? "met" : "NOT", l.name.c_str(), l.value.c_str(), l.text.c_str());

    // The worst offenders of the limits not met, as a voicing to-do list.
    auto list = [&](const char* title, auto pick, auto value, double (*detail)(const PerformanceResult&) = nullptr) {
        std::vector<const PerformanceResult*> v;
        for (const PerformanceResult& r : m_results)
            if (pick(r))
                v.push_back(&r);
        if (v.empty())
            return;
        std::sort(v.begin(), v.end(), [&](const auto* a, const auto* b) { return value(*a) > value(*b); });
        std::fprintf(out, "\n%s (%zu):", title, v.size());
        for (std::size_t i = 0; i < v.size() && i < 8; ++i)
            if (detail != nullptr)
                std::fprintf(out, "%s %s (%.1f at %.0f)", i ? "," : "", Who(*v[i]).c_str(), value(*v[i]), detail(*v[i]));
            else
                std::fprintf(out, "%s %s (%.1f)", i ? "," : "", Who(*v[i]).c_str(), value(*v[i]));
        std::fprintf(out, "\n");
    };
    list("Quietest", [](const PerformanceResult& r) { return r.levelDb < -32.0; }, [](const PerformanceResult& r) { return -r.levelDb; });
    list("Chords the knee distorts within 40 dB", KneeHeard, [](const PerformanceResult& r) { return -r.kneeDb; });
    list("Chords at the clamp", [](const PerformanceResult& r) { return r.clamps; }, [](const PerformanceResult& r) { return r.chordPeak; });
    list("More than 4 lanes a key", [](const PerformanceResult& r) { return r.facts.lanesPerKey > kLanesPerKey; },
         [](const PerformanceResult& r) { return static_cast<double>(r.facts.lanesPerKey); });
    list("C2 taken by the chord", [](const PerformanceResult& r) { return r.firstHeard == 0; },
         [](const PerformanceResult& r) { return static_cast<double>(r.facts.lanesPerKey); });
    list("Struck sounds that hold on, dB fallen (s to fall 20 dB)", HoldsOn, [](const PerformanceResult& r) { return -r.fallDb; },
         [](const PerformanceResult& r) { return r.fall20s; });
    list("Struck sounds that grow, dB", Grows, [](const PerformanceResult& r) { return r.growDb; });
    list("Steady sounds that swing, dB", Swings, [](const PerformanceResult& r) { return r.swingDb; });
    list("Steady sounds whose pitch strays, cents", PitchStrays, [](const PerformanceResult& r) { return std::max(r.pitchUp, -r.pitchDown); });
    list("Mono sums that lose, dB", MonoLoses, [](const PerformanceResult& r) { return -r.monoDb; });
    list("Abrupt falls", FallsAbrupt, [](const PerformanceResult& r) { return r.worstFall; });
    list("Fading pianos", PianoFades, [](const PerformanceResult& r) { return -r.at3sDb; });
    list("Off-harmonic lines at C7, dB under the note (at Hz)", C7Fails, [](const PerformanceResult& r) { return r.c7OffDb; },
         [](const PerformanceResult& r) { return r.c7OffHz; });
    list("Flat under the touch, dB from velocity 40 to 127", Flat, [](const PerformanceResult& r) { return -RiseDb(r); });
    list("Flat at the top of the touch, dB from velocity 80 to 127", TopFlat, [](const PerformanceResult& r) { return -TopRiseDb(r); });
    list("Falling with the touch, dB lost from one velocity to the next", StepFalls, StepFallDb);
    list("Fold lines at C7 with the effects off, dB under the note (at Hz)", Folds, [](const PerformanceResult& r) { return r.c7FoldDb; },
         [](const PerformanceResult& r) { return r.c7FoldHz; });
    list("Struck, plucked, brass and key sounds that stay dull, cents", Dull, [](const PerformanceResult& r) { return -OpensCents(r); });
    list("Held-back sounds, dB level (the quieter of the loudest second and the first two)", HeldBack,
         [](const PerformanceResult& r) { return -std::min(r.levelDb, r.earlyDb); });
    list("Eight-note chords the knee distorts within 30 dB", Knee8Heard, [](const PerformanceResult& r) { return -r.knee8Db; });
    list("Alias lines at C7 through the effects, dB under the note (at Hz)", Aliases, [](const PerformanceResult& r) { return r.c7WetOffDb; },
         [](const PerformanceResult& r) { return r.c7WetOffHz; });
    list("Inaudible", [](const PerformanceResult& r) { return r.loudestNotePeak <= -30.0; },
         [](const PerformanceResult& r) { return -r.loudestNotePeak; });
    list("Mono effect performances", [](const PerformanceResult& r) { return r.facts.effects && r.exactlyMono; },
         [](const PerformanceResult& r) { return r.correlation; });
    std::fprintf(out, "\n");
}

void CVoicingReport::PrintTable(std::FILE* out) const
{
    std::fprintf(out, "bank\tprogram\tname\tfamily\tlevel\tchord_peak_db\tceiling\tloudest_note_db\tworst_fall\tat_3s\tc7_off_db\tcorrelation\tnearest\tnearest_to\tjoystick"
                      "\tlanes\tfirst_heard\tstruck\tfall_db\tgrow_db\tfall20_s\tknee_db\tclamps\tmono_db\tswing_db\tdry_swing_db\tsteady\tpitch_up\tpitch_down\tfx1\tfx2"
                      "\tv40_db\tv60_db\tv80_db\tv100_db\tv127_db\trise_db\ttop_rise_db\topens_cents\ttop_opens_cents\tknee8_db\tclamps8"
                      "\tc7_wet_off_db\tc7_wet_off_hz\tstatic_c7\tceiling4\tearly_db\tc7_fold_db\tc7_fold_hz\n");
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        const PerformanceResult& r = m_results[i];
        const int k = m_nearestIndex[i];
        std::fprintf(out, "%s\t%d\t%s\t%s\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.3f\t%.2f\t%s\t%.1f"
                          "\t%d\t%d\t%d\t%.1f\t%.1f\t%.1f\t%.1f\t%d\t%.1f\t%.1f\t%.1f\t%d\t%.1f\t%.1f\t%d\t%d"
                          "\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\t%.0f\t%.0f\t%.1f\t%d\t%.1f\t%.0f\t%d\t%.1f\t%.1f\t%.1f\t%.0f\n",
                     CFactoryReader::BankName(r.facts.bank).c_str(), r.facts.program, r.facts.name.c_str(), r.facts.family.c_str(),
                     r.levelDb, r.chordPeak > 0 ? 20 * std::log10(r.chordPeak) : CVoicingAnalysis::kSilentDb, Ceiling(r),
                     r.loudestNotePeak, r.worstFall, r.at3sDb, r.c7OffDb, r.correlation, m_nearest[i],
                     k < 0 ? "" : Who(m_results[static_cast<std::size_t>(k)]).c_str(), r.joystickDb, r.facts.lanesPerKey,
                     r.firstHeard, r.facts.struck ? 1 : 0, r.fallDb, r.growDb, r.fall20s, r.kneeDb, r.clamps ? 1 : 0, r.monoDb,
                     r.swingDb, r.drySwingDb, r.facts.steady ? 1 : 0, r.pitchUp, r.pitchDown, r.facts.fx1Type, r.facts.fx2Type,
                     r.touchDb[0], r.touchDb[1], r.touchDb[2], r.touchDb[3], r.touchDb[4], RiseDb(r), TopRiseDb(r), OpensCents(r),
                     TopOpensCents(r), r.knee8Db, r.clamps8 ? 1 : 0, r.c7WetOffDb, r.c7WetOffHz, r.facts.staticAtC7 ? 1 : 0,
                     r.levelDb + r.kneeRoomDb, r.earlyDb, r.c7FoldDb, r.c7FoldHz);
    }
}
