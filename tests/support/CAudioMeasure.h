// What a listener would measure in rendered audio: pitch, level, onset.
#pragma once

#include <complex>
#include <cstddef>
#include <vector>

class CAudioMeasure {
public:
    // Fundamental frequency in Hz from the mean period between rising zero
    // crossings (linearly interpolated), over samples [begin, end); 0 when
    // fewer than two crossings.
    static double Frequency(const std::vector<float>& samples, double sampleRate, std::size_t begin, std::size_t end);
    // Difference of two frequencies in cents.
    static double Cents(double frequency, double reference);
    static double Rms(const std::vector<float>& samples, std::size_t begin, std::size_t end);
    static float Peak(const std::vector<float>& samples, std::size_t begin, std::size_t end);
    // Index of the first sample whose magnitude exceeds threshold, or -1.
    static long FirstAbove(const std::vector<float>& samples, float threshold, std::size_t begin = 0);
    static bool AllFinite(const std::vector<float>& samples);
    // Level in dBFS of an RMS value (-inf for 0).
    static double Dbfs(double rms);
    // Forward transform in place; the size must be a power of two.
    static void Fft(std::vector<std::complex<double>>& a);
};
