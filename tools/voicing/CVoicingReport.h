// Gathers the measurements of every performance, prints them per bank, per
// family and overall, and judges the limits the factory sounds must meet.
#pragma once

#include "CFactoryReader.h"
#include "CVoicingAnalysis.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

struct PerformanceResult {
    PerformanceFacts facts;
    double levelDb = 0;          // C4 at velocity 100, loudest second, dBFS RMS
    double chordPeak = 0;        // four notes at velocity 127, sample peak
    double worstFall = 0;        // dB within 40 ms while held
    double at3sDb = 0;           // C4 level 3 s after the note starts
    double loudestNotePeak = 0;  // the loudest of the single notes, dBFS
    double correlation = 1;      // left/right of the held chord
    bool exactlyMono = false;
    double c7OffDb = 0;          // strongest off-harmonic line under the note (static spectra)
    double c7NoteDb = 0;
    double c7OffHz = 0;
    double fallDb = 0;           // held C4, 0.3-0.5 s over 1.9-2.1 s
    double growDb = 0;           // loudest 0.1 s frame after 0.5 s over the loudest before
    double fall20s = 99;         // from the loudest frame until 20 dB under it; 99 never within 3.2 s
    int firstHeard = -1;         // C2 then a chord: 1 still heard, 0 taken, -1 not measured
    double kneeDb = 0;           // distortion the knee adds to the velocity-127 chord, dB under it
    bool clamps = false;         // the chord reaches the output's clamp
    double kneeRoomDb = 0;       // gain the chord takes before the knee's distortion reaches -40 dB
    double knee8Db = 0;          // the same for an eight-note chord at velocity 127
    bool clamps8 = false;
    double knee8RoomDb = 0;      // gain the eight-note chord takes before the knee's distortion reaches -30 dB
    // The touch: a held C4 at each of kTouchVelocities, its loudest second
    // (dBFS RMS) and its onset's spectral centroid (Hz).
    std::array<double, 5> touchDb{}, touchCentroid{};
    double earlyDb = 0;          // C4 at velocity 100, loudest second of its first two, dBFS RMS
    double c7WetOffDb = CVoicingAnalysis::kSilentDb;   // strongest alias line at C7 with the effects in place, dB under the note
    double c7WetOffHz = 0;
    double c7FoldDb = CVoicingAnalysis::kSilentDb;     // strongest fold line at C7 with the effects off, dB under the note
    double c7FoldHz = 0;
    double monoDb = 0;           // mono sum of the held chord against its stereo level
    double swingDb = 0;          // held C4 from 1 s on: 50 ms frame levels about their straight line, peak to peak
    double drySwingDb = 0;       // the same without effects (steady sounds)
    double pitchUp = 0, pitchDown = 0;   // held C4 through the effects against it dry, cents (steady sounds)
    bool pitchMeasured = false;
    double joystickDb = -1;      // largest band-shape change between joystick corners; -1 not measured
    std::vector<double> bands, envelope;   // shape of the held C4
    std::vector<double> lowBands, lowEnvelope;   // shape of a soft held C2
};

class CVoicingReport {
public:
    struct Limit {
        std::string name, text;
        bool met = false;
        std::string value;
    };

    CVoicingReport(std::vector<PerformanceResult> results, int wavesUsed, int wavesTotal);
    void Print(std::FILE* out) const;
    // One tab-separated row per performance, for voicing by hand.
    void PrintTable(std::FILE* out) const;
    const std::vector<Limit>& Limits() const { return m_limits; }

    // Two performances closer than this (dB, band and envelope shapes
    // together, at the held C4 and at the soft C2, whichever differs more)
    // are one sound to a listener.
    static constexpr double kDistinctDb = 2.0;
    // Bank neighbours closer than this render the same.
    static constexpr double kSameDb = 0.5;
    // Lanes one key may start: eight notes then hold within the default 32.
    static constexpr int kLanesPerKey = 4;
    // The knee's distortion must stay this far under the signal: a four-note
    // chord, an eight-note one.
    static constexpr double kKneeUnderDb = 40.0;
    static constexpr double kKnee8UnderDb = 30.0;
    // The sounds the velocity figures leave out (they may stay flat), and
    // those that must open up as well as grow louder.
    static bool VelocityFlat(const PerformanceFacts& f);
    // The velocities the touch is measured at; the soft one, the middle one
    // the top third starts from, and the hardest.
    static constexpr std::array<int, 5> kTouchVelocities = {40, 60, 80, 100, 127};
    static constexpr std::size_t kSoft = 0, kMiddle = 2, kHard = 4;
    static bool VelocityOpens(const PerformanceFacts& f);
    static constexpr double kKneePeak = 0.42264974 * 1.23831275;   // the converter's soft-clip knee at its output

private:
    double Distance(const PerformanceResult& a, const PerformanceResult& b) const;
    void Judge();

    std::vector<PerformanceResult> m_results;
    std::vector<double> m_nearest;     // distance to the nearest other performance
    std::vector<int> m_nearestIndex;
    int m_wavesUsed, m_wavesTotal;
    std::vector<Limit> m_limits;
};
