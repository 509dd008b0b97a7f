#include "CAudioMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

double CAudioMeasure::Frequency(const std::vector<float>& samples, double sampleRate, std::size_t begin, std::size_t end)
{
    end = std::min(end, samples.size());
    double first = -1.0, last = -1.0;
    long crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const double a = samples[i - 1], b = samples[i];
        if (a < 0.0 && b >= 0.0) {
            const double t = static_cast<double>(i - 1) + (-a) / (b - a);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    return sampleRate * static_cast<double>(crossings - 1) / (last - first);
}

double CAudioMeasure::Cents(double frequency, double reference) { return 1200.0 * std::log2(frequency / reference); }

double CAudioMeasure::Rms(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    end = std::min(end, samples.size());
    if (end <= begin)
        return 0.0;
    double sum = 0.0;
    for (std::size_t i = begin; i < end; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

float CAudioMeasure::Peak(const std::vector<float>& samples, std::size_t begin, std::size_t end)
{
    end = std::min(end, samples.size());
    float peak = 0.0f;
    for (std::size_t i = begin; i < end; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

long CAudioMeasure::FirstAbove(const std::vector<float>& samples, float threshold, std::size_t begin)
{
    for (std::size_t i = begin; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > threshold)
            return static_cast<long>(i);
    return -1;
}

bool CAudioMeasure::AllFinite(const std::vector<float>& samples)
{
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

double CAudioMeasure::Dbfs(double rms)
{
    return rms > 0.0 ? 20.0 * std::log10(rms) : -std::numeric_limits<double>::infinity();
}

void CAudioMeasure::Fft(std::vector<std::complex<double>>& a)
{
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> wl = std::polar(1.0, -2 * 3.14159265358979323846 / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> u(1);
            for (std::size_t j = 0; j < len / 2; ++j) {
                const auto a0 = a[i + j], a1 = a[i + j + len / 2] * u;
                a[i + j] = a0 + a1;
                a[i + j + len / 2] = a0 - a1;
                u *= wl;
            }
        }
    }
}
