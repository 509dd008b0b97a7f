#include "CWaveSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 15500.0;        // stored peaks stay below 16,000
constexpr double kBandMargin = 0.90;     // content stays under 90% of the alias limit
constexpr int kControlStep = 64;         // texture amplitudes are updated on this grid

// Small deterministic generator, the same on every platform.
struct Rng {
    std::uint32_t s;
    explicit Rng(std::uint32_t seed) : s(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    double Uniform() { return (Next() >> 8) * (1.0 / 16777216.0); }
};

void Fft(std::vector<std::complex<double>>& a, bool inverse)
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
        const double ang = 2 * kPi / static_cast<double>(len) * (inverse ? 1 : -1);
        const std::complex<double> wl(std::cos(ang), std::sin(ang));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1);
            for (std::size_t j = 0; j < len / 2; ++j) {
                const auto u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

std::vector<std::int16_t> Quantise(const std::vector<double>& x, double peak = kPeak)
{
    double m = 0;
    for (double v : x)
        m = std::max(m, std::fabs(v));
    const double g = m > 0 ? peak / m : 0;
    std::vector<std::int16_t> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(x[i] * g));
    return out;
}

// The signs a sum of partials may take: all upright, then the Rudin-Shapiro
// pair, grown as a' = a b, b' = a -b; each covers at least count partials.
std::array<std::vector<int>, 3> SignPatterns(std::size_t count)
{
    std::vector<int> a{1}, b{1};
    while (a.size() < count) {
        std::vector<int> na = a, nb = a;
        na.insert(na.end(), b.begin(), b.end());
        for (int v : b)
            nb.push_back(-v);
        a = std::move(na);
        b = std::move(nb);
    }
    return {std::vector<int>(std::max<std::size_t>(count, 1), 1), std::move(a), std::move(b)};
}

// A loop of L samples holding `cycles` cycles of the harmonics `amps` (harmonic
// i + 1 at amps[i], none where 0), every one in sine phase so that the loop
// starts at 0, some of them inverted. All upright, a rich or peaky spectrum
// piles up into one tall spike per cycle: normalised to its peak, such a wave
// carries little level. Of plain sines and the two Rudin-Shapiro sign
// patterns, which spread the peaks over the cycle, the lowest peak is kept;
// saws, squares and triangles stay upright, where they are lowest already.
std::vector<double> SumHarmonics(int L, int cycles, const std::vector<double>& amps)
{
    std::vector<double> table(static_cast<std::size_t>(L));
    for (int m = 0; m < L; ++m)
        table[static_cast<std::size_t>(m)] = std::sin(2 * kPi * m / L);
    const std::array<std::vector<int>, 3> patterns = SignPatterns(amps.size());
    std::vector<double> best;
    double bestPeak = 0;
    for (const std::vector<int>& signs : patterns) {
        std::vector<double> x(static_cast<std::size_t>(L), 0.0);
        for (std::size_t i = 0; i < amps.size(); ++i) {
            if (amps[i] == 0)
                continue;
            const double g = amps[i] * signs[i];
            const long long step = static_cast<long long>(i + 1) * cycles % L;
            long long m = 0;
            for (int n = 0; n < L; ++n) {
                x[static_cast<std::size_t>(n)] += g * table[static_cast<std::size_t>(m)];
                m += step;
                if (m >= L)
                    m -= L;
            }
        }
        double peak = 0;
        for (double v : x)
            peak = std::max(peak, std::fabs(v));
        // Only a clearly lower peak turns harmonics over.
        if (best.empty() || peak < 0.9 * bestPeak) {
            best = std::move(x);
            bestPeak = peak;
        }
    }
    return best;
}

double Tilt(double freq, double corner)
{
    if (corner <= 0)
        return 1;
    const double r = freq / corner;
    return 1 / std::sqrt(1 + r * r * r * r);
}

struct Formant {
    double f, bw, gain;
};
// Vowel formant sets: ah, eh, ee, oh, oo, and brighter female/child variants.
constexpr Formant kVowels[10][4] = {
    {{730, 90, 1}, {1090, 110, 0.5}, {2440, 160, 0.25}, {3400, 250, 0.1}},
    {{530, 80, 1}, {1840, 120, 0.45}, {2480, 160, 0.3}, {3500, 250, 0.1}},
    {{270, 60, 1}, {2290, 140, 0.35}, {3010, 180, 0.3}, {3700, 250, 0.1}},
    {{570, 80, 1}, {840, 90, 0.6}, {2410, 160, 0.15}, {3300, 250, 0.05}},
    {{300, 60, 1}, {870, 90, 0.35}, {2240, 160, 0.08}, {3300, 250, 0.03}},
    {{850, 100, 1}, {1220, 120, 0.55}, {2810, 180, 0.3}, {3900, 250, 0.12}},
    {{610, 90, 1}, {2330, 140, 0.5}, {2990, 180, 0.35}, {4000, 250, 0.12}},
    {{310, 70, 1}, {2790, 160, 0.4}, {3310, 200, 0.35}, {4300, 250, 0.1}},
    {{590, 90, 1}, {920, 100, 0.6}, {2710, 180, 0.2}, {3800, 250, 0.06}},
    {{370, 70, 1}, {950, 100, 0.35}, {2670, 180, 0.1}, {3800, 250, 0.04}},
};
constexpr Formant kBody[5] = {{280, 80, 1.2}, {460, 120, 0.8}, {1100, 300, 0.6}, {2700, 600, 0.5}, {3500, 800, 0.3}};

double FormantGain(const Formant* set, int count, double freq)
{
    double g = 0;
    for (int i = 0; i < count; ++i) {
        const double d = (freq - set[i].f) / (set[i].bw * 0.5);
        g += set[i].gain / std::sqrt(1 + d * d);
    }
    return g;
}

// 16', 5 1/3', 8', 4', 2 2/3', 2', 1 3/5', 1 1/3', 1' as harmonics of the 16' pipe.
constexpr int kDrawbarHarmonic[9] = {1, 3, 2, 4, 6, 8, 10, 12, 16};

int BaseDivisor(const Recipe& r) { return r.shape == 5 ? 2 : 1; }

// One decaying sinusoid of a modal sound.
struct Mode {
    double freq, amp, decay;   // Hz, linear, 1/s
};

std::vector<double> RenderModes(const std::vector<Mode>& modes, int n)
{
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    for (const Mode& m : modes) {
        if (m.amp == 0)
            continue;
        const double w = 2 * kPi * m.freq / CWaveSynth::kRate;
        const std::complex<double> step = std::exp(std::complex<double>(-m.decay / CWaveSynth::kRate, w));
        std::complex<double> unit(1, 0);
        // Sine phase: every mode starts at 0, so the onset needs no window.
        for (int i = 0; i < n; ++i) {
            x[static_cast<std::size_t>(i)] += m.amp * unit.imag();
            unit *= step;
            if ((i & 4095) == 4095)   // keep the recursion from drifting
                unit = std::polar(std::exp(-m.decay * (i + 1) / CWaveSynth::kRate), w * (i + 1));
        }
    }
    return x;
}

// Noise of n samples whose spectrum follows `shape` up to `limit` Hz; periodic in n.
std::vector<double> ShapedNoise(int n, int color, double p1, double p2, double limit, std::uint32_t seed)
{
    std::vector<std::complex<double>> a(static_cast<std::size_t>(n));
    Rng rng(seed);
    for (int b = 1; b < n / 2; ++b) {
        const double f = b * CWaveSynth::kRate / n;
        double mag = 0;
        if (f >= 20 && f <= limit) {
            switch (color) {
            case 0: mag = 1; break;                                       // white
            case 1: mag = 1 / std::sqrt(f / 100); break;                  // pink
            case 2: mag = 1 / (f / 100); break;                           // brown
            case 3: {                                                     // band around p1, width p2 octaves
                const double o = std::log2(f / p1) / p2;
                mag = std::exp(-o * o * 2);
                break;
            }
            case 4: mag = f > p1 ? 1 : std::pow(f / p1, 4); break;        // high-passed at p1
            default: mag = Tilt(f, p1); break;                            // low-passed at p1
            }
        }
        const double ph = rng.Uniform() * 2 * kPi;
        a[static_cast<std::size_t>(b)] = std::polar(mag, ph);
        a[static_cast<std::size_t>(n - b)] = std::conj(a[static_cast<std::size_t>(b)]);
    }
    Fft(a, true);
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = a[static_cast<std::size_t>(i)].real();
    return x;
}

// A noise loop is heard for its spectrum, not for its waveform, yet its
// random phases pile up into a few tall peaks, so that a loop normalised to
// its peak carries little level. Clipping the peaks and giving the loop its
// spectrum back, a few times over, lowers them while every bin keeps its
// magnitude. `x` is periodic and a power of two long.
void FlattenPeaks(std::vector<double>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> a(x.begin(), x.end());
    Fft(a, false);
    std::vector<double> mags(n);
    for (std::size_t i = 0; i < n; ++i)
        mags[i] = std::abs(a[i]);
    for (int round = 0; round < 16; ++round) {
        double sum = 0;
        for (double v : x)
            sum += v * v;
        const double clip = 1.8 * std::sqrt(sum / static_cast<double>(n));
        for (std::size_t i = 0; i < n; ++i)
            a[i] = std::clamp(x[i], -clip, clip);
        Fft(a, false);
        for (std::size_t i = 0; i < n; ++i)
            a[i] = std::abs(a[i]) > 0 ? a[i] * (mags[i] / std::abs(a[i])) : std::complex<double>(mags[i], 0.0);
        Fft(a, true);
        for (std::size_t i = 0; i < n; ++i)
            x[i] = a[i].real() / static_cast<double>(n);
    }
}

int NextPow2(int n)
{
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

double Rate(int semis, int delta) { return std::exp2(semis / 12.0 + delta / 1536.0); }

// Alias limit in Hz of the stored sample for a zone played up to `top` from `root`.
double BandLimit(int root, int top, int delta)
{
    const double r = root < 0 ? Rate(0, delta) : Rate(top - root, delta);
    return kBandMargin * CWaveSynth::kNyquist / std::max(1.0, r);
}

int PitchDelta(double target, double actual) { return static_cast<int>(std::lrint(1536.0 * std::log2(target / actual))); }

// What the instrument adds to a stored partial on its way out: the
// oscillator's three-point interpolation leaves images of a partial at nu
// cycles per stored sample (they alias wherever the increment puts them), and
// the rate converter's filter lets an image of an engine-rate partial at f Hz
// through at 31,250 - f. Both as the ratio of the image to the partial.
constexpr double kSpurLimit = 0.0056;   // images stay 45 dB under the loudest partial
constexpr int kInterpTable = 512;

double InterpolationKernelMagnitude(double nu)
{
    // The read's kernel over [-2, 1): three quadratic pieces.
    constexpr int n = 1536;
    double re = 0, im = 0;
    for (int i = 0; i < n; ++i) {
        const double x = -2.0 + 3.0 * (i + 0.5) / n;
        double k;
        if (x >= 0)
            k = (x - 1) * (x - 2) / 2;
        else if (x >= -1)
            k = (x + 1) * (1 - x);
        else
            k = (x + 2) * (x + 1) / 2;
        re += k * std::cos(2 * kPi * nu * x);
        im -= k * std::sin(2 * kPi * nu * x);
    }
    return std::hypot(re, im) * 3.0 / n;
}

double InterpolationImage(double nu)
{
    static const std::vector<double> table = [] {
        std::vector<double> t(kInterpTable + 1);
        for (int i = 0; i <= kInterpTable; ++i) {
            const double v = 0.5 * i / kInterpTable;
            double image = 0;
            for (double m : {1 - v, 1 + v, 2 - v, 2 + v})
                image = std::max(image, InterpolationKernelMagnitude(m));
            t[static_cast<std::size_t>(i)] = image / InterpolationKernelMagnitude(v);
        }
        return t;
    }();
    const double pos = std::clamp(std::fabs(nu), 0.0, 0.5) * 2 * kInterpTable;
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(pos), kInterpTable - 1);
    return table[i] + (table[i + 1] - table[i]) * (pos - static_cast<double>(i));
}

double ConverterGain(double f)
{
    // 24 taps of a windowed sinc on a 16-phase grid: its continuous response.
    double sum = 0, dc = 0;
    for (int m = -192; m <= 192; ++m) {
        const double a = std::abs(m);
        const double sinc = m == 0 ? 1.0 : std::sin(kPi * a / 16) / (kPi * a / 16);
        const double j = 192 - a;
        const double w = 0.3635819 - 0.4891775 * std::cos(2 * kPi * j / 386) + 0.1365995 * std::cos(4 * kPi * j / 386) -
                         0.0106411 * std::cos(6 * kPi * j / 386);
        sum += sinc * w * std::cos(2 * kPi * f * m / (16 * CWaveSynth::kRate));
        dc += sinc * w;
    }
    return std::fabs(sum / dc);
}

double ConverterImage(double f)
{
    constexpr int steps = 640;
    static const std::vector<double> table = [] {
        std::vector<double> t(steps + 1);
        for (int i = 0; i <= steps; ++i) {
            const double fi = CWaveSynth::kNyquist * i / steps;
            t[static_cast<std::size_t>(i)] = ConverterGain(CWaveSynth::kRate - fi) / ConverterGain(fi);
        }
        return t;
    }();
    const double pos = std::clamp(f / CWaveSynth::kNyquist, 0.0, 1.0) * steps;
    const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(pos), steps - 1);
    return table[i] + (table[i + 1] - table[i]) * (pos - static_cast<double>(i));
}

// How many times lower a zone stores a partial of f Hz that it always keeps
// (a power of two), so that the read's images of it stay 45 dB under it.
int StretchFor(double f)
{
    int stretch = 1;
    while (InterpolationImage(f / stretch / CWaveSynth::kRate) > kSpurLimit)
        stretch *= 2;
    return stretch;
}

// Whether a partial of amplitude a at `stored` Hz (at the recorded rate) may be
// kept in a zone whose top key plays it `rateTop` times faster, the zone's
// loudest partial having amplitude aMax: it stays under the alias limit and
// its images stay 45 dB under that loudest partial.
bool KeepPartial(double stored, double a, double aMax, double rateTop)
{
    const double top = stored * rateTop;
    if (top >= kBandMargin * CWaveSynth::kNyquist)
        return false;
    const double image = std::max(InterpolationImage(stored / CWaveSynth::kRate), ConverterImage(top));
    return std::fabs(a) * image <= aMax * kSpurLimit;
}

// The increment a zone's top key should play its stored loop at: the stored
// wave is stretched so far that its highest partials sit low in the stored
// band, where the oscillator's interpolation images are weak.
constexpr double kTopIncrement = 4.0;

ZoneSound RenderSpectrum(const Recipe& r, int root, int top)
{
    const int q = BaseDivisor(r);
    const double f = CWaveSynth::KeyFrequency(root) / q;
    // Low zones hold many weak harmonics high in the band: only high ones need stretching.
    const double stretch = f > 400.0 ? std::max(1.0, kTopIncrement / Rate(top - root, 0)) : 1.0;
    const double period = CWaveSynth::kRate * stretch / f;
    const int cycles = std::max(1, static_cast<int>(std::ceil(64.0 / period)));
    const int L = static_cast<int>(std::lrint(cycles * period));
    const double fs = cycles * CWaveSynth::kRate / L;
    ZoneSound z;
    z.pitchDelta = PitchDelta(f, fs);
    const double rateTop = Rate(top - root, z.pitchDelta);
    // Harmonics as they sound at the root key, and the loudest of those under the alias limit.
    const double sounding = f / fs;
    double aMax = 0;
    for (int k = 1; k * fs * rateTop < kBandMargin * CWaveSynth::kNyquist; ++k)
        aMax = std::max(aMax, std::fabs(CWaveSynth::SpectrumAmplitude(r, k, k * fs * sounding)));
    std::vector<double> amps;
    for (int k = 1; k * fs * rateTop < kBandMargin * CWaveSynth::kNyquist; ++k) {
        const double a = CWaveSynth::SpectrumAmplitude(r, k, k * fs * sounding);
        // The fundamental, the key's own pitch (the 8' of a drawbar set) and the
        // loudest partial carry the pitch: always kept.
        const bool keep = a != 0 && !(k > 1 && k != q && std::fabs(a) < aMax && !KeepPartial(k * fs, a, aMax, rateTop));
        amps.push_back(keep ? a : 0.0);
    }
    const std::vector<double> x = SumHarmonics(L, cycles, amps);
    z.samples = Quantise(x);
    z.loopLength = L;
    return z;
}

ZoneSound RenderTexture(const Recipe& r, int root, int top)
{
    // p1: spectrum shape, p2: its parameter, p3: depth or spread.
    Recipe base;
    base.shape = static_cast<int>(r.p1);
    base.p2 = r.p2;
    base.p1 = 5000;
    const int q = BaseDivisor(base);
    const double f = CWaveSynth::KeyFrequency(root) / q;
    // A high root read about one sample per sample leaves strong interpolation
    // images of the partials that are always kept (the fundamental, the key's
    // own pitch): such a zone is stored octaves lower, its loop as many times
    // longer, so the motion keeps its pace at the root.
    const int stretch = StretchFor(CWaveSynth::KeyFrequency(root));
    const int L = stretch * NextPow2(static_cast<int>(r.seconds * CWaveSynth::kRate * 0.75));
    const int c = std::max(2, static_cast<int>(std::lrint(f * L / (stretch * CWaveSynth::kRate))));
    const double fs = c * CWaveSynth::kRate / L;
    ZoneSound z;
    z.pitchDelta = PitchDelta(f, fs);
    const double limit = BandLimit(root, top, z.pitchDelta);
    std::vector<double> table(static_cast<std::size_t>(L));
    for (int m = 0; m < L; ++m)
        table[static_cast<std::size_t>(m)] = std::sin(2 * kPi * m / L);

    // Voices: one for sweeps and shimmers, three detuned ones for ensembles and choirs.
    // Detuned voices would need whole cycles per loop, far too coarse a detune
    // for these loop lengths: ensembles move by amplitude alone and leave the
    // chorus to the effects.
    const int spread = 0;
    const bool ensemble = false;
    const int voices = ensemble ? 3 : 1;
    const int maxK = std::min(ensemble ? 40 : 64, static_cast<int>(limit / (fs * (c + std::max(spread, 0)) / c)));
    const double rateTop = Rate(top - root, z.pitchDelta);
    double aMax = 0;
    for (int k = 1; k <= maxK && k * fs < limit; ++k)
        aMax = std::max(aMax, std::fabs(CWaveSynth::SpectrumAmplitude(base, k, k * fs)));
    Rng rng(r.seed);
    const int maxRate = std::max(1, static_cast<int>(4.0 * L / (stretch * CWaveSynth::kRate)));
    std::vector<double> x(static_cast<std::size_t>(L), 0.0);
    const int steps = L / kControlStep;
    for (int v = 0; v < voices; ++v) {
        const int cv = ensemble ? c + (v - 1) * spread : c;
        for (int k = 1; k <= maxK; ++k) {
            const double freq = k * fs * cv / c;
            if (freq >= limit)
                break;
            const double a = CWaveSynth::SpectrumAmplitude(base, k, freq);
            // The motion lifts a partial up to 1.75 times its level.
            if (a == 0 || (k > 1 && k != q && !KeepPartial(freq, 1.75 * a, aMax, rateTop)))
                continue;
            // At most about four motions a second at the root: faster, a
            // partial's level flutters and its sidebands stand off the note.
            const int rate = std::min(1 + static_cast<int>(rng.Uniform() * 3), maxRate);
            const double phase = rng.Uniform() * 2 * kPi;
            std::vector<double> amp(static_cast<std::size_t>(steps) + 1);
            for (int s = 0; s <= steps; ++s) {
                const double t = static_cast<double>(s) / steps;   // one loop = 1
                // Weak partials move deeply; the strong ones that carry the
                // level move gently, so the sum never flutters.
                const double scale = std::clamp(1.4 - std::fabs(a) / aMax, 0.3, 1.0);
                double g = 1;
                if (r.shape == 0) {
                    // A resonance sweeping two octaves up and back once per loop.
                    const double centre = 300 * std::exp2(2.5 * (0.5 - 0.5 * std::cos(2 * kPi * t)));
                    const double o = std::log2(freq / centre);
                    g = 1 + (0.25 + 1.5 * std::exp(-o * o * 1.5) - 1) * scale;
                } else {
                    // Ensembles and choirs are held sounds: their partials stir
                    // less than a shimmer's, so the held level stays even.
                    const double depth = r.shape == 1 ? 0.7 : 0.45;
                    g = 1 + depth * scale * std::sin(2 * kPi * rate * t + phase);
                }
                amp[static_cast<std::size_t>(s)] = a * g;
            }
            const long long stepM = static_cast<long long>(k) * cv % L;
            long long m = 0;
            for (int n = 0; n < L; ++n) {
                const int s = n / kControlStep;
                const double frac = static_cast<double>(n % kControlStep) / kControlStep;
                const double g = amp[static_cast<std::size_t>(s)] + (amp[static_cast<std::size_t>(s) + 1] - amp[static_cast<std::size_t>(s)]) * frac;
                x[static_cast<std::size_t>(n)] += g * table[static_cast<std::size_t>(m)];
                m = (m + stepM) & (L - 1);
            }
        }
    }
    z.samples = Quantise(x);
    z.loopLength = L;
    return z;
}

// A plucked or struck sound as a multisampled instrument keeps it: its natural
// attack, in which every partial decays at its own rate, and then a loop that
// holds the partials at the levels they reached, so the patch's amplifier
// envelope shapes the rest of the decay. Inside the loop every partial runs a
// whole number of cycles: the partials are tuned to the loop's grid, which is
// fine enough (a quarter of the root's cycle, for high roots finer) that bells
// and stiff strings keep their ratios within a few cents.
ZoneSound RenderDecaying(const std::vector<Mode>& modes, double f, int root, int top, double attackSeconds)
{
    constexpr double kLoopSeconds = 0.05;
    // The fundamental is always kept, and a high root read about one stored
    // sample per sample leaves strong interpolation images of it, which fold
    // about the engine's rate (a top zone played a little under its root
    // sounded a line 30 dB under the note): such a zone is stored octaves
    // lower and played as many times faster.
    const int stretch = StretchFor(f);
    const int c = 4 * std::max(2, static_cast<int>(std::lrint(f * kLoopSeconds / 4)));
    const int L = static_cast<int>(std::lrint(c * CWaveSynth::kRate * stretch / f));
    const double fs = c * CWaveSynth::kRate / L;
    ZoneSound z;
    z.pitchDelta = PitchDelta(f, fs);
    const double rateTop = Rate(top - root, z.pitchDelta);
    const double scale = fs / f;
    // Grid steps of the loop: partial frequencies at the stored rate.
    struct Partial {
        long long step;
        double amp, decay;
    };
    std::vector<Partial> partials;
    double aMax = 0;
    for (const Mode& m : modes)
        if (m.freq * scale * rateTop < kBandMargin * CWaveSynth::kNyquist)
            aMax = std::max(aMax, std::fabs(m.amp));
    for (const Mode& m : modes) {
        const long long step = std::max(1LL, std::llround(m.freq * scale * L / CWaveSynth::kRate));
        const double stored = static_cast<double>(step) * CWaveSynth::kRate / L;
        if (m.amp == 0 || (m.freq != f && !KeepPartial(stored, m.amp, aMax, rateTop)) ||
            stored * rateTop >= kBandMargin * CWaveSynth::kNyquist)
            continue;
        partials.push_back({step, m.amp, m.decay});
    }
    // A stretched zone keeps its attack's length in samples (the data file
    // has no room for as many times more), though it is never shorter than a
    // loop and a quarter: the attack passes faster, and the loop takes over
    // from a little more of the pluck.
    const int recorded = static_cast<int>(std::lrint(attackSeconds * CWaveSynth::kRate));
    const int attack = stretch > 1 ? std::max(recorded, L + L / 4) : recorded;
    const int n = attack + L;
    std::vector<double> table(static_cast<std::size_t>(L));
    for (int i = 0; i < L; ++i)
        table[static_cast<std::size_t>(i)] = std::sin(2 * kPi * i / L);
    // Sine phase: every partial starts at 0, so the onset needs no window.
    // All upright, a flat spectrum (a string plucked near its end) piles up
    // into a spike at the onset, and normalised to it the sound carries
    // little level: as for loops, a Rudin-Shapiro sign pattern takes over
    // where it gives a clearly lower peak.
    const std::array<std::vector<int>, 3> patterns = SignPatterns(partials.size());
    std::vector<double> x;
    double bestPeak = 0;
    for (const std::vector<int>& signs : patterns) {
        std::vector<double> y(static_cast<std::size_t>(n), 0.0);
        for (std::size_t k = 0; k < partials.size(); ++k) {
            const Partial& p = partials[k];
            const double g = p.amp * signs[k];
            long long phase = 0;
            for (int i = 0; i < n; ++i) {
                const double t = std::min(i, attack) / (CWaveSynth::kRate * stretch);
                y[static_cast<std::size_t>(i)] += g * std::exp(-p.decay * t) * table[static_cast<std::size_t>(phase)];
                phase = (phase + p.step) % L;
            }
        }
        double peak = 0;
        for (double v : y)
            peak = std::max(peak, std::fabs(v));
        if (x.empty() || peak < 0.9 * bestPeak) {
            x = std::move(y);
            bestPeak = peak;
        }
    }
    z.samples = Quantise(x);
    z.loopLength = L;
    return z;
}

// Modal string: partials of a stiff string plucked or struck at a point.
ZoneSound RenderPluck(const Recipe& r, int root, int top)
{
    const double f = CWaveSynth::KeyFrequency(root);
    // Decaying partials spread a little around their frequency: keep more room,
    // but always keep the fundamental.
    const double limit = std::max(0.75 * BandLimit(root, top, 0), std::min(BandLimit(root, top, 0), 1.05 * f));
    const double B = r.shape == 3 ? 0.0004 : (r.shape == 2 ? 0.00005 : 0.00012);   // stiffness
    const double pos = r.p1 > 0 ? r.p1 : 0.18;          // pluck position
    const double bright = r.p2 > 0 ? r.p2 : 2.0;        // excitation roll-off exponent
    const double damp = r.p3 > 0 ? r.p3 : 1.0;
    // A damped string (shape 1) falls three times as fast: its attack part is
    // a third as long, so that its loop keeps as much of the pluck as other
    // strings' loops do, and the patch's envelope, not the sample, ends it.
    // It still outlasts the loop by half (a loop holds 8 periods, or 50 ms
    // and a period's rounding), so that the loop carries on from a settled
    // sound.
    double len = r.seconds * std::clamp(std::exp2(-(root - 48) / 36.0), 0.35, 1.4);
    if (r.shape == 1)
        len = std::max(len / 3.0, 1.5 * std::max(8.0, 0.05 * f + 2.0) / f);
    std::vector<Mode> modes;
    for (int k = 1; k <= 160; ++k) {
        const double fk = k * f * std::sqrt(1 + B * k * k) / std::sqrt(1 + B);
        if (fk >= limit)
            break;
        const double a = std::sin(k * kPi * pos) / std::pow(k, bright);
        // Fast decays would smear partials across the alias limit.
        const double d = std::min(25.0, damp * (1.2 + 0.004 * fk + 0.0000015 * fk * fk) * (r.shape == 1 ? 3.0 : 1.0));
        modes.push_back({fk, a, d});
    }
    return RenderDecaying(modes, f, root, top, len);
}

struct ModalSet {
    double ratio[8];
    double amp[8];
    double decay[8];   // relative
};
constexpr ModalSet kModalSets[] = {
    {{1, 3.93, 9.54, 0, 0, 0, 0, 0}, {1, 0.35, 0.12}, {1, 2.5, 5}},               // marimba
    {{1, 4.0, 10.0, 0, 0, 0, 0, 0}, {1, 0.3, 0.15}, {0.35, 1.2, 2.5}},            // vibraphone
    {{1, 3.0, 6.17, 9.9, 0, 0, 0, 0}, {1, 0.5, 0.25, 0.12}, {2, 3, 5, 7}},        // xylophone
    {{1, 2.76, 5.4, 8.93, 0, 0, 0, 0}, {1, 0.5, 0.3, 0.15}, {0.4, 1, 2, 3}},      // glockenspiel
    {{0.5, 1, 1.5, 2.0, 2.52, 3.0, 4.2, 5.4}, {0.5, 1, 0.4, 0.5, 0.3, 0.25, 0.15, 0.1}, {0.3, 0.5, 0.7, 0.8, 1, 1.1, 1.3, 1.5}},  // church bell
    {{1, 2.0, 3.0, 4.2, 5.4, 6.8, 0, 0}, {1, 0.6, 0.4, 0.3, 0.2, 0.1}, {0.4, 0.6, 0.8, 1, 1.3, 1.6}},                                // tubular
    {{1, 5.9, 12.1, 0, 0, 0, 0, 0}, {1, 0.3, 0.08}, {1.2, 4, 8}},                  // kalimba
    {{1, 2.0, 2.98, 3.96, 5.1, 0, 0, 0}, {1, 0.7, 0.45, 0.3, 0.2}, {0.8, 1.1, 1.5, 2, 2.5}},                                         // steel pan
    {{1, 2.32, 4.25, 6.63, 9.38, 0, 0, 0}, {1, 0.6, 0.4, 0.3, 0.2}, {0.3, 0.5, 0.7, 0.9, 1.1}},                                      // glass
    {{1, 1.5, 2.0, 2.44, 3.0, 4.0, 0, 0}, {1, 0.4, 0.6, 0.3, 0.3, 0.2}, {0.5, 0.8, 0.9, 1.2, 1.4, 2}},                               // metal bar
};

ZoneSound RenderModal(const Recipe& r, int root, int top)
{
    const double f = CWaveSynth::KeyFrequency(root);
    const ModalSet& set = kModalSets[r.shape % (sizeof(kModalSets) / sizeof(kModalSets[0]))];
    const double limit = std::max(0.75 * BandLimit(root, top, 0), std::min(BandLimit(root, top, 0), 1.05 * f));
    const double len = r.seconds * std::clamp(std::exp2(-(root - 60) / 36.0), 0.4, 1.5);
    const double baseDecay = (r.p1 > 0 ? r.p1 : 3.0) * std::exp2((root - 60) / 24.0);
    std::vector<Mode> modes;
    for (int i = 0; i < 8; ++i) {
        if (set.ratio[i] == 0)
            break;
        const double fk = set.ratio[i] * f;
        if (fk >= limit)
            continue;
        modes.push_back({fk, set.amp[i], std::min(25.0, baseDecay * set.decay[i])});
    }
    return RenderDecaying(modes, f, root, top, len);
}

ZoneSound RenderNoise(const Recipe& r)
{
    const int L = NextPow2(static_cast<int>(r.seconds * CWaveSynth::kRate * 0.75));
    ZoneSound z;
    z.tonal = false;
    const double limit = BandLimit(-1, 0, 0);
    std::vector<double> x = ShapedNoise(L, r.shape, r.p1, r.p2, limit, r.seed);
    FlattenPeaks(x);
    z.samples = Quantise(x, 12000);
    z.loopLength = L;
    return z;
}

// An envelope exp(-t/decay) after a short raised-cosine rise.
double Env(double t, double rise, double decay)
{
    const double a = t < rise ? 0.5 - 0.5 * std::cos(kPi * t / rise) : 1;
    return a * std::exp(-t / decay);
}

// A drum or transient ends as a struck thing rings out: past its nominal
// length it fades at kTailFade on top of its own decay, and nowhere after its
// loudest moment does its level fall faster than kMaxFall (a faster fall is
// slowed by lifting what is left of the sound), so that no hit stops
// abruptly while its key is held. The sound is then cut where it is kTailDepth
// under its loudest and faded to 0 over its last few milliseconds.
constexpr double kTailFade = 150.0;     // dB per second
constexpr double kMaxFall = 160.0;      // dB per second: 6.4 dB in 40 ms
constexpr double kTailDepth = 58.0;     // dB
constexpr double kTailSeconds = 0.45;   // room past the nominal length: the fade reaches kTailDepth in it

void RingOut(std::vector<double>& x, int nominal)
{
    constexpr int hop = 64, window = 256;
    const int n = static_cast<int>(x.size());
    const int blocks = n / hop;
    if (blocks < 2)
        return;
    // Level in dB of a window centred on every hop.
    std::vector<double> level(static_cast<std::size_t>(blocks));
    for (int b = 0; b < blocks; ++b) {
        const int c = b * hop + hop / 2;
        const int from = std::max(0, c - window / 2), to = std::min(n, c + window / 2);
        double sum = 0;
        for (int i = from; i < to; ++i)
            sum += x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
        level[static_cast<std::size_t>(b)] = 10 * std::log10(sum / (to - from) + 1e-300);
    }
    const int peak = static_cast<int>(std::max_element(level.begin(), level.end()) - level.begin());
    const double top = level[static_cast<std::size_t>(peak)];
    const double stepFall = kMaxFall * hop / CWaveSynth::kRate;
    // The wanted level per hop and the gain in dB that gives it.
    std::vector<double> gain(static_cast<std::size_t>(blocks), 0.0);
    double wanted = top;
    int end = blocks;
    for (int b = peak; b < blocks; ++b) {
        const double t = (static_cast<double>(b) * hop + hop / 2 - nominal) / CWaveSynth::kRate;
        const double faded = level[static_cast<std::size_t>(b)] - (t > 0 ? kTailFade * t : 0.0);
        wanted = b == peak ? top : std::max(faded, wanted - stepFall);
        gain[static_cast<std::size_t>(b)] = wanted - level[static_cast<std::size_t>(b)];
        if (wanted < top - kTailDepth) {
            end = b + 1;
            break;
        }
    }
    // Gains between hop centres follow a straight line in dB.
    const int length = std::min(n, end * hop);
    for (int i = 0; i < length; ++i) {
        const double pos = (static_cast<double>(i) - hop / 2) / hop;
        const int b = std::clamp(static_cast<int>(std::floor(pos)), 0, blocks - 1);
        const int b1 = std::min(b + 1, blocks - 1);
        const double f = std::clamp(pos - b, 0.0, 1.0);
        const double g = gain[static_cast<std::size_t>(b)] * (1 - f) + gain[static_cast<std::size_t>(b1)] * f;
        x[static_cast<std::size_t>(i)] *= std::pow(10.0, g / 20);
    }
    x.resize(static_cast<std::size_t>(length));
    CWaveSynth::FadeOut(x, 0.02);
}

ZoneSound RenderDrum(const Recipe& r)
{
    const double limit = BandLimit(-1, 0, 0);
    const int nominal = static_cast<int>(r.seconds * CWaveSynth::kRate);
    const int n = nominal + static_cast<int>(kTailSeconds * CWaveSynth::kRate);
    const int nn = NextPow2(n);
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    const double dt = 1 / CWaveSynth::kRate;
    auto addSweep = [&](double f0, double f1, double tau, double decay, double gain) {
        double ph = 0;
        for (int i = 0; i < n; ++i) {
            const double t = i * dt;
            const double fr = f1 + (f0 - f1) * std::exp(-t / tau);
            x[static_cast<std::size_t>(i)] += gain * std::sin(ph) * Env(t, 0.0005, decay);
            ph += 2 * kPi * fr * dt;
        }
    };
    auto addNoise = [&](int color, double p1, double p2, double rise, double decay, double gain) {
        const std::vector<double> w = ShapedNoise(nn, color, p1, p2, limit, r.seed * 7919u + 13u);
        double m = 0;
        for (double v : w)
            m = std::max(m, std::fabs(v));
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] += gain / m * w[static_cast<std::size_t>(i)] * Env(i * dt, rise, decay);
    };
    auto addModes = [&](std::initializer_list<Mode> list) {
        const std::vector<double> m = RenderModes(std::vector<Mode>(list), n);
        for (int i = 0; i < n; ++i)
            x[static_cast<std::size_t>(i)] += m[static_cast<std::size_t>(i)];
    };
    const double p = r.p1;
    switch (r.shape) {
    case 0: addSweep(p > 0 ? p : 160, 48, 0.03, 0.25, 1); addNoise(5, 3000, 0, 0.0003, 0.004, 0.3); break;        // kick
    case 1: addSweep(p > 0 ? p : 240, 180, 0.02, 0.09, 0.7); addNoise(5, 7000, 0, 0.0005, 0.12, 0.8); break;     // snare
    case 2: {   // tom: the membrane's first modes, so a tail never cancels against its own echo
        const double f = p > 0 ? p : 180;
        addSweep(f, f * 0.7, 0.05, 0.3, 1);
        addSweep(f * 1.59, f * 0.7 * 1.59, 0.05, 0.3, 0.5);
        addSweep(f * 2.14, f * 0.7 * 2.14, 0.05, 0.25, 0.3);
        addNoise(5, 2000, 0, 0.0005, 0.02, 0.15);
        break;
    }
    case 3: addNoise(4, 7000, 0, 0.0003, p > 0 ? p : 0.04, 1); break;                                          // hats
    case 4: addNoise(4, 5000, 0, 0.001, p > 0 ? p : 0.8, 0.8); addModes({{3150, 0.2, 2}, {4720, 0.15, 3}, {6330, 0.1, 3}}); break;  // cymbal
    case 5:                                                                                                     // clap
        for (int b = 0; b < 4; ++b) {
            const double t0 = b * 0.011;
            const std::vector<double> w = ShapedNoise(nn, 3, 1300, 1.2, limit, r.seed + static_cast<std::uint32_t>(b));
            double m = 0;
            for (double v : w)
                m = std::max(m, std::fabs(v));
            for (int i = 0; i < n; ++i) {
                const double t = i * dt - t0;
                if (t >= 0)
                    x[static_cast<std::size_t>(i)] += w[static_cast<std::size_t>(i)] / m * Env(t, 0.0008, b == 3 ? 0.12 : 0.008);
            }
        }
        break;
    case 6: addModes({{p > 0 ? p : 540, 1, 40}, {(p > 0 ? p : 540) * 1.48, 0.8, 45}}); addNoise(3, 4000, 1, 0.0002, 0.004, 0.2); break;  // cowbell / block
    case 7: addModes({{p > 0 ? p : 1800, 1, 90}, {(p > 0 ? p : 1800) * 2.3, 0.4, 120}}); addNoise(3, 5000, 1, 0.0002, 0.003, 0.6); break;  // rim / click wood
    case 8: addNoise(3, p > 0 ? p : 6000, 0.8, 0.01, 0.06, 1); break;                                          // shaker
    case 9: addSweep(p > 0 ? p : 2500, 90, 0.015, 0.15, 1); break;                                               // zap
    case 10: addModes({{p > 0 ? p : 220, 1, 10}, {(p > 0 ? p : 220) * 1.59, 0.4, 16}, {(p > 0 ? p : 220) * 2.14, 0.2, 22}}); addNoise(5, 2500, 0, 0.0003, 0.006, 0.3); break;  // conga / hand drum
    default: addNoise(0, 0, 0, 0.0005, p > 0 ? p : 0.1, 1); break;                                             // noise hit
    }
    RingOut(x, nominal);
    ZoneSound z;
    z.tonal = false;
    z.samples = Quantise(x);
    return z;
}

ZoneSound RenderBurst(const Recipe& r)
{
    const double limit = BandLimit(-1, 0, 0);
    const int nominal = std::max(64, static_cast<int>(r.seconds * CWaveSynth::kRate));
    const int n = nominal + static_cast<int>(kTailSeconds * CWaveSynth::kRate);
    const int nn = NextPow2(n);
    std::vector<double> x(static_cast<std::size_t>(n), 0.0);
    const double dt = 1 / CWaveSynth::kRate;
    const std::vector<double> w = ShapedNoise(nn, r.shape % 6, r.p1 > 0 ? r.p1 : 4000, r.p2 > 0 ? r.p2 : 1, limit, r.seed);
    double m = 0;
    for (double v : w)
        m = std::max(m, std::fabs(v));
    const double rise = r.p3 > 0 ? r.p3 : 0.0004;
    for (int i = 0; i < n; ++i)
        x[static_cast<std::size_t>(i)] = w[static_cast<std::size_t>(i)] / m * Env(i * dt, rise, r.seconds * 0.25);
    RingOut(x, nominal);
    ZoneSound z;
    z.tonal = false;
    z.samples = Quantise(x);
    return z;
}

}  // namespace

double CWaveSynth::KeyFrequency(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

void CWaveSynth::FadeOut(std::vector<double>& x, double fraction)
{
    const std::size_t n = x.size();
    const std::size_t len = std::min(n, std::max<std::size_t>(16, static_cast<std::size_t>(n * fraction)));
    // i counts back from the last sample: its gain is 0, rising towards 1 where the fade begins.
    for (std::size_t i = 0; i < len; ++i)
        x[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(len));
}

double CWaveSynth::SpectrumAmplitude(const Recipe& r, int k, double freq)
{
    const double tilt = Tilt(freq, r.p1);
    switch (r.shape) {
    case 0: return tilt / k;                                                        // saw
    case 1: return (k & 1) ? tilt / k : 0;                                          // square
    case 2: return tilt * 2 * std::sin(kPi * k * r.p2) / (kPi * k);                 // pulse of width p2
    case 3: return (k & 1) ? ((k & 2) ? -1.0 : 1.0) / (k * k) : 0;                  // triangle
    case 4: return k == 1 ? 1 : 0;                                                  // sine
    case 5: {                                                                       // drawbars, p2 = 9 digits
        long long reg = static_cast<long long>(r.p2);
        int digits[9];
        for (int i = 8; i >= 0; --i) {
            digits[i] = static_cast<int>(reg % 10);
            reg /= 10;
        }
        double a = 0;
        for (int i = 0; i < 9; ++i)
            if (kDrawbarHarmonic[i] == k && digits[i] > 0)
                a += std::pow(10.0, (digits[i] - 8) * 3 / 20.0);
        return a * Tilt(freq, 9000);
    }
    case 6: {                                                                       // vowel p2
        const Formant* v = kVowels[static_cast<int>(r.p2) % 10];
        return FormantGain(v, 4, freq) / std::pow(k, 0.6) * tilt;
    }
    case 7: return tilt / std::pow(k, r.p2 > 0 ? r.p2 : 0.8) * (1 + 0.8 * FormantGain(kBody + 2, 1, freq));  // brass
    case 8: return tilt * ((k & 1) ? 1.0 : r.p2) / k;                               // reed, p2 = even-harmonic weight
    case 9: {                                                                       // seeded digital spectrum
        // The fundamental always sounds, so every digital wave keeps its pitch.
        if (k == 1)
            return tilt;
        Rng rng(r.seed * 2654435761u + static_cast<std::uint32_t>(k) * 40503u);
        const double u = rng.Uniform();
        if (u < r.p3)
            return 0;
        return tilt * (rng.Uniform() * 2 - 1) / std::pow(k, r.p2 > 0 ? r.p2 : 0.7);
    }
    case 10: {                                                                      // chosen harmonics, p2 = mask
        const long long mask = static_cast<long long>(r.p2);
        return (k <= 40 && ((mask >> (k - 1)) & 1)) ? 1.0 / std::pow(k, r.p3) : 0;
    }
    case 11: return tilt / k * FormantGain(kBody, 5, freq);                         // bowed string body
    case 12: {                                                                      // resonance at harmonic p2
        const double d = (k - r.p2) / (0.25 * r.p2 + 1);
        return tilt / k * (1 + 5 * std::exp(-d * d));
    }
    case 13: return k == 1 ? 1 : std::pow(r.p2 > 0 ? r.p2 : 0.25, k - 1) * tilt;   // flute-like
    case 14: return k == 1 ? tilt : tilt * std::sin(k * (r.p2 > 0 ? r.p2 : 1.3)) / std::sqrt(k);   // comb
    default: return k == 1 ? 1 : 0;
    }
}

ZoneSound CWaveSynth::RenderZone(const Recipe& r, int rootKey, int topKey)
{
    switch (r.source) {
    case Source::Spectrum: return RenderSpectrum(r, rootKey, topKey);
    case Source::Texture: return RenderTexture(r, rootKey, topKey);
    case Source::Pluck: return RenderPluck(r, rootKey, topKey);
    case Source::Modal: return RenderModal(r, rootKey, topKey);
    case Source::Noise: return RenderNoise(r);
    case Source::Drum: return RenderDrum(r);
    case Source::Burst: return RenderBurst(r);
    }
    return ZoneSound();
}

std::vector<std::int16_t> CWaveSynth::RenderCycle(const Recipe& r, int length, double maxHarmonic)
{
    // The zone's top key plays the cycle `rateTop` times faster than its stored rate.
    const double rateTop = 0.5 * length / maxHarmonic * kBandMargin;
    // The short cycles of the top zones are read about one sample per sample,
    // where the interpolation images of any but the lowest harmonics are
    // strong: the loudest partial is found among those whose images stay
    // 45 dB under them (and the fundamental), and a louder one whose images
    // stand out against it is dropped.
    auto clean = [&](int k) { return k == 1 || InterpolationImage(static_cast<double>(k) / length) <= kSpurLimit; };
    double aMax = 0;
    for (int k = 1; k < maxHarmonic; ++k)
        if (clean(k))
            aMax = std::max(aMax, std::fabs(SpectrumAmplitude(r, BaseDivisor(r) * k, 100.0 * k)));
    std::vector<double> amps;
    for (int k = 1; k < maxHarmonic; ++k) {
        // A cycle repeats once per loop, so drawbar sets lose their sub pipes and
        // count from the 8' pipe. Frequency-shaped spectra take the cycle as 100 Hz.
        const int h = BaseDivisor(r) * k;
        const double a = SpectrumAmplitude(r, h, 100.0 * k);
        const bool keep = a != 0 && !(k > 1 && !(std::fabs(a) >= aMax && clean(k)) && !KeepPartial(k * kRate / length, a, aMax, rateTop));
        amps.push_back(keep ? a : 0.0);
    }
    return Quantise(SumHarmonics(length, 1, amps));
}
