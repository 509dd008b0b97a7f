#include "CVoicingAnalysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The engine's rate, about which a drive folds what it makes.
constexpr double kEngineRate = 31250.0;
// The converter's soft clip: its knee and its gain below the knee.
constexpr double kKnee = 0.42264974, kKneeGain = 1.23831275;

double Clip(double x)
{
    const double a = std::fabs(x);
    if (a >= 1.0)
        return std::copysign(1.0, x);
    const double t = std::max(0.0, a - kKnee);
    return std::copysign(kKneeGain * (a - t * t * t), x);
}

// The converter's input for an output sample: the clip is monotonic from the
// knee up to 1, where it meets the clamp.
double Unclip(double y)
{
    const double a = std::fabs(y);
    if (a <= kKnee * kKneeGain)
        return y / kKneeGain;
    if (a >= 1.0)
        return std::copysign(1.0, y);
    double lo = kKnee, hi = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2, t = mid - kKnee;
        (kKneeGain * (mid - t * t * t) < a ? lo : hi) = mid;
    }
    return std::copysign((lo + hi) / 2, y);
}

void Fft(std::vector<std::complex<double>>& a)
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
    std::vector<std::complex<double>> twiddle(n / 2);
    for (std::size_t j = 0; j < n / 2; ++j)
        twiddle[j] = std::polar(1.0, -2 * kPi * static_cast<double>(j) / static_cast<double>(n));
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::size_t stride = n / len;
        for (std::size_t i = 0; i < n; i += len)
            for (std::size_t j = 0; j < len / 2; ++j) {
                const auto u = a[i + j], v = a[i + j + len / 2] * twiddle[j * stride];
                a[i + j] = u + v;
                a[i + j + len / 2] = u - v;
            }
    }
}

// Power spectrum of the channel sum over n samples from `start`, under a
// four-term Blackman-Harris window (side lobes 92 dB down).
std::vector<double> Power(const Stereo& s, std::size_t start, std::size_t n)
{
    std::vector<std::complex<double>> a(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = start + i;
        const double x = k < s.left.size() ? 0.5 * (static_cast<double>(s.left[k]) + s.right[k]) : 0.0;
        const double t = 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
        const double w = 0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        a[i] = x * w;
    }
    Fft(a);
    std::vector<double> p(n / 2);
    for (std::size_t b = 0; b < n / 2; ++b)
        p[b] = std::norm(a[b]);
    return p;
}

double MeanSquare(const Stereo& s, std::size_t from, std::size_t to)
{
    to = std::min(to, s.left.size());
    if (to <= from)
        return 0.0;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i)
        sum += 0.5 * (static_cast<double>(s.left[i]) * s.left[i] + static_cast<double>(s.right[i]) * s.right[i]);
    return sum / static_cast<double>(to - from);
}

// Normalised autocorrelation of x over n samples from `start` at lag `lag`.
double Correlate(const std::vector<float>& x, std::size_t start, std::size_t n, std::size_t lag)
{
    double xy = 0, xx = 0, yy = 0;
    for (std::size_t i = start; i < start + n && i + lag < x.size(); ++i) {
        const double a = x[i], b = x[i + lag];
        xy += a * b, xx += a * a, yy += b * b;
    }
    return xx > 1e-12 && yy > 1e-12 ? xy / std::sqrt(xx * yy) : 0.0;
}

// The lag of the strongest autocorrelation within [lo, hi], refined between
// samples; its correlation in `strength`.
double PeakLag(const std::vector<float>& x, std::size_t start, std::size_t n, std::size_t lo, std::size_t hi, double& strength)
{
    std::vector<double> r;
    for (std::size_t lag = lo - 1; lag <= hi + 1; ++lag)
        r.push_back(Correlate(x, start, n, lag));
    std::size_t best = 1;
    for (std::size_t k = 2; k + 1 < r.size(); ++k)
        if (r[k] > r[best])
            best = k;
    strength = r[best];
    const double a = r[best - 1], b = r[best], c = r[best + 1], d = a - 2 * b + c;
    const double shift = d < 0 ? std::clamp(0.5 * (a - c) / d, -0.5, 0.5) : 0.0;
    return static_cast<double>(lo + best - 1) + shift;
}

}  // namespace

double CVoicingAnalysis::Db(double meanSquare)
{
    return meanSquare > 1e-12 ? 10 * std::log10(meanSquare) : kSilentDb;
}

double CVoicingAnalysis::LoudestSecondDb(const Stereo& s)
{
    const std::size_t second = static_cast<std::size_t>(s.rate), hop = second / 20;
    // Running sums over hops: every one-second stretch starting on a hop.
    std::vector<double> hops;
    for (std::size_t i = 0; i + hop <= s.left.size(); i += hop)
        hops.push_back(MeanSquare(s, i, i + hop));
    double best = 0;
    for (std::size_t i = 0; i + 20 <= hops.size(); ++i) {
        double sum = 0;
        for (std::size_t k = 0; k < 20; ++k)
            sum += hops[i + k];
        best = std::max(best, sum / 20);
    }
    return Db(best);
}

std::vector<double> CVoicingAnalysis::FrameDb(const Stereo& s, double seconds)
{
    const std::size_t frame = static_cast<std::size_t>(s.rate * seconds);
    std::vector<double> out;
    for (std::size_t i = 0; i + frame <= s.left.size(); i += frame)
        out.push_back(Db(MeanSquare(s, i, i + frame)));
    return out;
}

double CVoicingAnalysis::WorstFall(const std::vector<double>& frames, int span, double range)
{
    if (frames.empty())
        return 0.0;
    const double loudest = *std::max_element(frames.begin(), frames.end());
    double worst = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i] < loudest - range || frames[i] <= kSilentDb)
            continue;
        for (std::size_t k = i + 1; k <= i + static_cast<std::size_t>(span) && k < frames.size(); ++k)
            worst = std::max(worst, frames[i] - frames[k]);
    }
    return worst;
}

double CVoicingAnalysis::Peak(const Stereo& s)
{
    float p = 0;
    for (std::size_t i = 0; i < s.left.size(); ++i)
        p = std::max({p, std::fabs(s.left[i]), std::fabs(s.right[i])});
    return p;
}

double CVoicingAnalysis::Correlation(const Stereo& s, double from, double to)
{
    const std::size_t a = static_cast<std::size_t>(from * s.rate), b = std::min(s.left.size(), static_cast<std::size_t>(to * s.rate));
    double ml = 0, mr = 0;
    for (std::size_t i = a; i < b; ++i)
        ml += s.left[i], mr += s.right[i];
    const double n = static_cast<double>(b > a ? b - a : 1);
    ml /= n, mr /= n;
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = a; i < b; ++i) {
        const double l = s.left[i] - ml, r = s.right[i] - mr;
        lr += l * r, ll += l * l, rr += r * r;
    }
    return ll > 0 && rr > 0 ? lr / std::sqrt(ll * rr) : 1.0;
}

bool CVoicingAnalysis::ExactlyMono(const Stereo& s)
{
    return s.left == s.right;
}

std::vector<double> CVoicingAnalysis::BandShape(const Stereo& s, double from, double to)
{
    constexpr std::size_t n = 4096;
    const std::size_t a = static_cast<std::size_t>(from * s.rate), b = static_cast<std::size_t>(to * s.rate);
    std::vector<double> sum(n / 2, 0.0);
    for (std::size_t start = a; start + n <= b; start += n / 2) {
        const std::vector<double> p = Power(s, start, n);
        for (std::size_t k = 0; k < p.size(); ++k)
            sum[k] += p[k];
    }
    // Bands of a third of an octave from 50 Hz to 16 kHz.
    std::vector<double> bands;
    for (double lo = 50.0; lo < 16000.0; lo *= std::exp2(1.0 / 3)) {
        const double hi = lo * std::exp2(1.0 / 3);
        double e = 0;
        for (std::size_t k = 0; k < sum.size(); ++k) {
            const double f = static_cast<double>(k) * s.rate / n;
            if (f >= lo && f < hi)
                e += sum[k];
        }
        bands.push_back(e > 0 ? 10 * std::log10(e) : -300.0);
    }
    const double top = *std::max_element(bands.begin(), bands.end());
    for (double& v : bands)
        v = std::max(v - top, -60.0);
    return bands;
}

namespace {

// The highest of p's bins from lo to hi Hz.
double PeakWithin(const std::vector<double>& p, double binHz, double lo, double hi)
{
    const auto bin = [&](double hz) { return static_cast<std::ptrdiff_t>(std::lround(hz / binHz)); };
    double m = 0;
    for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(1, bin(lo)); j <= bin(hi) && j < static_cast<std::ptrdiff_t>(p.size()); ++j)
        m = std::max(m, p[static_cast<std::size_t>(j)]);
    return m;
}

// The strongest line on a harmonic of the fundamentals (their half
// frequencies count) and the strongest off them that `counts`, over the
// power spectrum p of n samples.
template <typename Counts>
CVoicingAnalysis::Lines FindLines(const std::vector<double>& p, std::size_t n, double rate, const std::vector<double>& fundamentals,
                                  Counts counts)
{
    CVoicingAnalysis::Lines out;
    const double binHz = rate / static_cast<double>(n);
    // The window's gain: a full-scale sine gives (n x 0.35875 / 2)^2.
    const double unit = std::pow(static_cast<double>(n) * 0.35875 / 2, 2);
    auto onHarmonic = [&](double f) {
        for (double f0 : fundamentals) {
            const double half = f0 / 2;
            const double k = std::round(f / half);
            if (k >= 1 && std::fabs(f - k * half) <= 12.0 + 0.006 * f)
                return true;
        }
        return false;
    };
    // The note's level is its strongest line: an arpeggio's step off the
    // fundamentals' harmonics is still the note.
    double note = 0, off = 0;
    for (std::size_t k = 4; k + 4 < p.size(); ++k) {
        const double f = static_cast<double>(k) * binHz;
        if (f < 30.0 || f > 20000.0)
            continue;
        bool peak = true;
        for (std::size_t j = k - 3; j <= k + 3 && peak; ++j)
            peak = j == k || p[j] < p[k] || (p[j] == p[k] && j > k);
        if (!peak)
            continue;
        note = std::max(note, p[k]);
        if (!onHarmonic(f) && p[k] > off && counts(k))
            off = p[k], out.offHz = f;
    }
    out.noteDb = CVoicingAnalysis::Db(note / unit);
    out.offDb = note > 0 && off > 0 ? 10 * std::log10(off / note) : CVoicingAnalysis::kSilentDb;
    return out;
}

}  // namespace

CVoicingAnalysis::Lines CVoicingAnalysis::OffHarmonicLines(const Stereo& s, double from, const std::vector<double>& fundamentals)
{
    constexpr std::size_t n = 16384;
    const std::size_t start = static_cast<std::size_t>(from * s.rate);
    if (start + n > s.left.size() || fundamentals.empty())
        return {};
    return FindLines(Power(s, start, n), n, s.rate, fundamentals, [](std::size_t) { return true; });
}

CVoicingAnalysis::Lines CVoicingAnalysis::AliasLines(const Stereo& wet, const Stereo& dry, const Stereo& neighbour, double from,
                                                     const std::vector<double>& fundamentals, const std::vector<double>& ratios,
                                                     double overDb)
{
    constexpr std::size_t n = 16384;
    const std::size_t start = static_cast<std::size_t>(from * wet.rate);
    if (start + n > wet.left.size() || start + n > dry.left.size() || start + n > neighbour.left.size() || fundamentals.empty() ||
        ratios.size() != fundamentals.size())
        return {};
    // What the dry note has anywhere in its render: a delay or a reverb
    // brings back what an earlier moment had, which is no line of its own.
    const std::vector<double> p = Power(wet, start, n);
    std::vector<double> q(n / 2, 0.0);
    for (std::size_t at = 0; at + n <= dry.left.size(); at += n / 4) {
        const std::vector<double> d = Power(dry, at, n);
        for (std::size_t k = 0; k < q.size(); ++k)
            q[k] = std::max(q[k], d[k]);
    }
    const double binHz = wet.rate / n, over = std::pow(10.0, overDb / 10);
    const double strongest = *std::max_element(p.begin(), p.end());
    const auto peakWithin = [&](double lo, double hi) { return PeakWithin(p, binHz, lo, hi); };
    const auto reach = [](double hz) { return 20.0 + 0.015 * hz; };
    // A modulated delay bends the whole note by one ratio at a time (its
    // Doppler shift): a line at r times harmonic k is that harmonic bent when
    // another harmonic j of the note, itself a line of it, holds as much of
    // its level at r times j, within 6 dB (the delay's comb colours them
    // apart). A fold lies a fixed distance from the harmonics, not at one
    // ratio of them all, and a still harmonic has nothing off it.
    const double kBendSlack = std::pow(10.0, 6.0 / 10);
    const auto bent = [&](double f, double level) {
        for (double f0 : fundamentals)
            for (double base : {f0, f0 / 2}) {
                const double k = std::round(f / base);
                if (k < 1)
                    continue;
                const double r = f / (k * base), spread = std::fabs(f - k * base);
                const double ownPeak = peakWithin(k * base - spread - reach(k * base), k * base + spread + reach(k * base));
                for (double j = 1; j <= 4; ++j) {
                    if (j == k || j * base * r > 15000.0)
                        continue;
                    const double other = j * base, otherSpread = other * std::fabs(r - 1);
                    const double otherPeak = peakWithin(other - otherSpread - reach(other), other + otherSpread + reach(other));
                    if (otherPeak < strongest * 1e-4 || ownPeak <= 0)
                        continue;
                    const double atBend = peakWithin(other * r - binHz, other * r + binHz);
                    if (atBend / otherPeak * kBendSlack >= level / ownPeak)
                        return true;
                }
            }
        return false;
    };
    // A line the effects make from the note (an echo's sidebands, a comb's
    // colour, a ring of its own) goes where the note goes on the neighbouring
    // key, or stays: that key holds it, at most 25 dB weaker against its own
    // strongest line, at the line's frequency times a fundamental's ratio
    // (sidebands a fixed distance d from a harmonic land (1 - ratio) d
    // further off) or at the same frequency. An echo's comb colours a line
    // differently at each key, by up to 22 dB in the factory sounds. A fold
    // of harmonic k moves k times the note's step, and the other way, so it
    // is at neither.
    const std::vector<double> pl = Power(neighbour, start, n);
    const double neighbourStrongest = *std::max_element(pl.begin(), pl.end());
    const double kFollowSlack = std::pow(10.0, 25.0 / 10), kStill = 12.0;
    // A fundamental the keyboard does not move keeps its folds still too.
    const auto still = [&](std::size_t i) { return std::fabs(ratios[i] - 1) <= 1e-3; };
    const auto stillFold = [&](double f) {
        for (std::size_t i = 0; i < fundamentals.size(); ++i) {
            if (!still(i))
                continue;
            for (int k = 2; k <= 64; ++k) {
                const double h = k * fundamentals[i], m = std::round(h / kEngineRate);
                if (h > kEngineRate / 2 && std::fabs(std::fabs(h - m * kEngineRate) - f) <= kStill)
                    return true;
            }
        }
        return false;
    };
    const auto follows = [&](double f, double level) {
        // A silent neighbour excuses nothing.
        const double need = level / strongest * neighbourStrongest / kFollowSlack;
        if (need <= 0)
            return false;
        if (PeakWithin(pl, binHz, f - kStill, f + kStill) >= need && !stillFold(f))
            return true;
        for (std::size_t i = 0; i < fundamentals.size(); ++i) {
            if (still(i))
                continue;   // judged as still, above
            const double half = fundamentals[i] / 2, ratio = ratios[i];
            const double slack = kStill + std::fabs(1 - ratio) * std::fabs(f - std::max(1.0, std::round(f / half)) * half);
            if (PeakWithin(pl, binHz, f * ratio - slack, f * ratio + slack) >= need)
                return true;
        }
        return false;
    };
    // Within 20 Hz of a line of the dry note (the window's main lobe, a
    // detuned layer) is that line; what a modulated delay bends further is
    // judged by its ratio above, which a fold beside a harmonic does not share.
    return FindLines(p, n, wet.rate, fundamentals, [&](std::size_t k) {
        const double f = static_cast<double>(k) * binHz;
        const std::size_t near = static_cast<std::size_t>(20.0 / binHz) + 1;
        double dryNear = 0;
        for (std::size_t j = k > near ? k - near : 0; j <= k + near && j < q.size(); ++j)
            dryNear = std::max(dryNear, q[j]);
        return p[k] > dryNear * over && !bent(f, p[k]) && !follows(f, p[k]);
    });
}

double CVoicingAnalysis::CentroidHz(const Stereo& s, double from, double to)
{
    constexpr std::size_t n = 4096;
    const std::size_t a = static_cast<std::size_t>(from * s.rate), b = static_cast<std::size_t>(to * s.rate);
    double weighted = 0, total = 0;
    for (std::size_t start = a; start + n <= b; start += n / 2) {
        const std::vector<double> p = Power(s, start, n);
        for (std::size_t k = 0; k < p.size(); ++k) {
            const double f = static_cast<double>(k) * s.rate / n;
            if (f >= 50.0 && f < 16000.0)
                weighted += f * p[k], total += p[k];
        }
    }
    return total > 0 ? weighted / total : 0.0;
}

double CVoicingAnalysis::RangeDb(const Stereo& s, double from, double to)
{
    return Db(MeanSquare(s, static_cast<std::size_t>(from * s.rate), static_cast<std::size_t>(to * s.rate)));
}

double CVoicingAnalysis::MonoSumDb(const Stereo& s, double from, double to)
{
    const std::size_t a = static_cast<std::size_t>(from * s.rate), b = std::min(s.left.size(), static_cast<std::size_t>(to * s.rate));
    double mono = 0, stereo = 0;
    for (std::size_t i = a; i < b; ++i) {
        const double l = s.left[i], r = s.right[i];
        mono += 0.25 * (l + r) * (l + r);
        stereo += 0.5 * (l * l + r * r);
    }
    return stereo > 0 ? 10 * std::log10(std::max(mono, 1e-30) / stereo) : 0.0;
}

Stereo CVoicingAnalysis::Difference(const Stereo& a, const Stereo& b)
{
    Stereo d;
    d.rate = a.rate;
    const std::size_t n = std::min(a.left.size(), b.left.size());
    for (std::size_t i = 0; i < n; ++i) {
        d.left.push_back(a.left[i] - b.left[i]);
        d.right.push_back(a.right[i] - b.right[i]);
    }
    return d;
}

namespace {

// The converter's input, both channels one after the other.
std::vector<double> Unclipped(const Stereo& s)
{
    std::vector<double> x;
    x.reserve(s.left.size() + s.right.size());
    for (const std::vector<float>* channel : {&s.left, &s.right})
        for (float y : *channel)
            x.push_back(Unclip(y));
    return x;
}

CVoicingAnalysis::Knee KneeOf(const std::vector<double>& input, double gainDb)
{
    const double g = std::pow(10.0, gainDb / 20);
    double signal = 0, error = 0;
    CVoicingAnalysis::Knee k;
    for (double v : input) {
        const double x = v * g;
        const double clean = kKneeGain * x, out = Clip(x);
        signal += clean * clean;
        error += (out - clean) * (out - clean);
        k.clamps = k.clamps || std::fabs(x) >= 0.99999;
    }
    k.distortionDb = signal > 0 && error > 0 ? 10 * std::log10(error / signal) : CVoicingAnalysis::kSilentDb;
    return k;
}

}  // namespace

CVoicingAnalysis::Knee CVoicingAnalysis::KneeAt(const Stereo& s, double gainDb)
{
    return KneeOf(Unclipped(s), gainDb);
}

double CVoicingAnalysis::KneeRoomDb(const Stereo& s, double underDb)
{
    const std::vector<double> input = Unclipped(s);
    const auto fits = [&](double db) {
        const Knee k = KneeOf(input, db);
        return !k.clamps && k.distortionDb <= -underDb;
    };
    double lo = -60.0, hi = 40.0;
    if (fits(hi))
        return hi;
    if (!fits(lo))
        return lo;
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

double CVoicingAnalysis::Distance(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum += (a[i] - b[i]) * (a[i] - b[i]);
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

CVoicingAnalysis::Spread CVoicingAnalysis::PitchSpread(const Stereo& wet, const Stereo& dry, double from, double to)
{
    constexpr std::size_t kWindow = 2048, kShortest = 40, kLongest = 800;
    const std::size_t hop = static_cast<std::size_t>(0.05 * dry.rate);
    const std::size_t first = static_cast<std::size_t>(from * dry.rate);
    const std::size_t last = std::min({static_cast<std::size_t>(to * dry.rate), wet.left.size(), dry.left.size()});
    Spread out;
    if (first + kWindow + kLongest >= last)
        return out;
    double up = -1e9, down = 1e9;
    for (const auto side : {&Stereo::left, &Stereo::right}) {
        const std::vector<float>& d = dry.*side;
        const std::vector<float>& w = wet.*side;
        // The dry period: the shortest lag nearly as well correlated as the best.
        std::vector<double> r;
        for (std::size_t lag = kShortest; lag <= kLongest; ++lag)
            r.push_back(Correlate(d, first, kWindow, lag));
        const double top = *std::max_element(r.begin(), r.end());
        if (top < 0.8)
            continue;
        std::size_t period = 0;
        for (std::size_t k = 1; k + 1 < r.size() && period == 0; ++k)
            if (r[k] >= 0.95 * top && r[k] >= r[k - 1] && r[k] >= r[k + 1])
                period = kShortest + k;
        if (period == 0)
            continue;
        // Each frame's period within a semitone of it, dry and wet.
        const std::size_t lo = std::max<std::size_t>(kShortest, period * 94 / 100), hi = period * 106 / 100 + 1;
        for (std::size_t at = first; at + kWindow + hi + 1 < last; at += hop) {
            double dryStrength = 0, wetStrength = 0;
            const double dl = PeakLag(d, at, kWindow, lo, hi, dryStrength), wl = PeakLag(w, at, kWindow, lo, hi, wetStrength);
            if (dryStrength < 0.8 || wetStrength < 0.5)
                continue;
            const double cents = 1200.0 * std::log2(dl / wl);
            up = std::max(up, cents), down = std::min(down, cents);
            out.measured = true;
        }
    }
    if (out.measured)
        out.upCents = up, out.downCents = down;
    return out;
}

double CVoicingAnalysis::SwingDb(const Stereo& s, double from)
{
    const std::vector<double> fine = FrameDb(s, 0.05);
    const std::size_t skip = static_cast<std::size_t>(from / 0.05 + 0.5);
    if (fine.size() < skip + 10)
        return 0.0;
    const std::vector<double> held(fine.begin() + static_cast<std::ptrdiff_t>(skip), fine.end());
    double mt = 0, mv = 0, tv = 0, tt = 0;
    const double n = static_cast<double>(held.size());
    for (std::size_t i = 0; i < held.size(); ++i)
        mt += static_cast<double>(i) / n, mv += held[i] / n;
    for (std::size_t i = 0; i < held.size(); ++i)
        tv += (static_cast<double>(i) - mt) * (held[i] - mv), tt += (static_cast<double>(i) - mt) * (static_cast<double>(i) - mt);
    const double slope = tt > 0 ? tv / tt : 0.0;
    double lo = 1e9, hi = -1e9;
    for (std::size_t i = 0; i < held.size(); ++i) {
        const double rest = held[i] - (mv + slope * (static_cast<double>(i) - mt));
        lo = std::min(lo, rest), hi = std::max(hi, rest);
    }
    return hi - lo;
}
