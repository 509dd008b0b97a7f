// Gathers the measurements of every performance, prints them per bank, per
// family and overall, and judges the limits the factory sounds must meet.
#pragma once

#include "CFactoryReader.h"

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
