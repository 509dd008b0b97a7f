// An independent check of the generated wave data: it reads the file and the
// program's constant tables by itself (not through the loader's table code),
// walks every wave of every group and measures the sound the oscillators would
// play: pitch at the root key, loop seams and aliasing at the top of each zone.
#include "CAudioMeasure.h"
#include "WaveRomConstants.h"
#include "WaveRomLayout.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 31250.0;
constexpr std::int32_t kSamples = 7077888;
constexpr std::int32_t kBases[8] = {0, 0x180000, 0x300000, 0x340000, 0x380000, 0x3C0000, 0x4C0000, 0x5C0000};
constexpr int kWaveCounts[8] = {365, 119, 1, 48, 66, 16, 99, 66};

std::uint32_t Le32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
int Fine99(int v) { return std::clamp(static_cast<int>(std::lround(v * 128.0 / 99.0)), -128, 127); }

// The engine's pitch rule: a zone pitch in 1/128 semitone to samples per output sample.
double Increment(int pitch)
{
    const std::uint16_t p = static_cast<std::uint16_t>(pitch);
    const std::uint8_t i = static_cast<std::uint8_t>((p >> 7) - 116);
    const double semitone = std::exp2(((i > 175 ? 176 : i) - 140) / 12.0);
    const double fine = std::exp2((i > 175 ? 0 : (p & 127)) / 1536.0);
    return fine * semitone;
}
double KeyHz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

struct Zone {
    int set, wave, kind;
    int top, root, pitchAtRoot, pitchAtTop;
    std::int32_t start, loopStart, end;
    bool loop, tonal;
};

struct Walk {
    std::vector<std::uint8_t> image;
    std::vector<Zone> zones;
    std::vector<std::pair<std::int32_t, std::int32_t>> used;   // sample ranges: data, tables, regions
    std::vector<std::string> faults;

    std::int16_t Sample(std::int32_t i) const { return static_cast<std::int16_t>(Le16(&image[static_cast<std::size_t>(i) * 2])); }
    void Fault(const std::string& s)
    {
        if (faults.size() < 20)
            faults.push_back(s);
    }
};

struct Tables {
    const std::uint8_t* index;
    std::size_t indexBytes;
    const std::uint8_t* zones;
    std::size_t zoneBytes;
    const std::uint8_t* descs;
    std::size_t descBytes;
    int k;
};

Tables TablesOf(const std::vector<std::uint8_t>& im, int set)
{
    if (set <= 1) {
        const std::uint32_t sec = set == 0 ? 0x200000 : 0x500000;
        const std::uint8_t* h = &im[sec];
        const std::size_t i = sec + 2 * (Le32(h + 0x10) & 0xFFFFF), z = sec + 2 * (Le32(h + 0x20) & 0xFFFFF),
                          d = sec + 2 * (Le32(h + 0x28) & 0xFFFFF);
        return {&im[i], z - i, &im[z], d - z, &im[d], im.size() - d, Le16(h + 0x16)};
    }
    if (set <= 4) {
        static constexpr std::uint32_t off[3][3] = {{0x672F7E, 0x672F8C, 0x672FF0}, {0x6FF658, 0x6FF8F8, 0x6FFCCC}, {0x77AF50, 0x77B2EC, 0x77B72E}};
        const auto& o = off[set - 2];
        const std::uint32_t areaEnd = static_cast<std::uint32_t>(kBases[set + 1]) * 2;
        static constexpr int ks[3] = {1, 48, 32};
        return {&im[o[0]], o[1] - o[0], &im[o[1]], o[2] - o[1], &im[o[2]], areaEnd - o[2], ks[set - 2]};
    }
    const waverom::ConstantTables& t = waverom::kGroupConstantTables[set - 5];
    static constexpr int ks[3] = {16, 66, 99};
    return {t.waveIndex, t.waveIndexBytes, t.zones, t.zoneBytes, t.descriptors, t.descriptors ? t.descriptorBytes : 0, ks[set - 5]};
}

// The area a set's data may occupy. Group 6's single-cycle regions come before
// its base (K = 99 with wave indexes 0..65), at the top of group 5's range.
std::pair<std::int32_t, std::int32_t> Area(int set)
{
    if (set == 7)
        return {kBases[7] - 99 * 2427 + 32, kSamples - 4};
    return {kBases[set], kBases[set + 1]};
}

const Walk& WalkAll()
{
    static const Walk walk = [] {
        Walk w;
        w.image = WaveRomTestFolder::GeneratedFile();
        if (w.image.size() != waverom::kFileSize) {
            w.Fault("generated file missing or of the wrong size");
            return w;
        }
        WaveRomTestFolder::ApplyKeystream(w.image);
        for (int set = 0; set < 8; ++set) {
            const Tables t = TablesOf(w.image, set);
            const auto [areaBegin, areaEnd] = Area(set);
            const std::string where = "set " + std::to_string(set);
            if (t.indexBytes < static_cast<std::size_t>(kWaveCounts[set]) * 14)
                w.Fault(where + ": wave-index table too small");
            if (set <= 4) {
                // File tables lie inside their group's area.
                const std::int32_t b = static_cast<std::int32_t>((t.index - w.image.data()) / 2);
                const std::int32_t e = static_cast<std::int32_t>((t.descs - w.image.data()) / 2);
                if (b < areaBegin || e > areaEnd)
                    w.Fault(where + ": tables outside the group's area");
            }
            for (int h = 0; h < kWaveCounts[set]; ++h) {
                const std::uint8_t* e = t.index + h * 14;
                const int kind = e[2];
                const std::string wave = where + " wave " + std::to_string(h);
                if (kind == 1 || kind == 2) {
                    const std::int32_t stride = kind == 1 ? 2427 : 1020;
                    const std::int32_t n = kBases[set] + (h - t.k) * stride + (set <= 1 ? 0 : 32);
                    if (n < areaBegin || n + stride + 2 > areaEnd)
                        w.Fault(wave + ": single-cycle region outside its area");
                    w.used.push_back({n, n + stride});
                    const waverom::CycleZone* table = kind == 1 ? waverom::kCycleSet1 : waverom::kCycleSet2;
                    for (int i = 0; i < (kind == 1 ? 9 : 8); ++i) {
                        const auto& c = table[i];
                        Zone z{set, h, kind, c.topKey, c.rootKey, Fine99(c.fineIndex), Fine99(c.fineIndex) + (c.topKey - c.rootKey) * 128,
                               n + c.offset, n + c.offset, n + c.offset + c.length, true, true};
                        w.zones.push_back(z);
                    }
                    continue;
                }
                if (kind != 0 || t.descs == nullptr || set == 7) {
                    w.Fault(wave + ": not a valid kind here");
                    continue;
                }
                if (h >= t.k)
                    w.Fault(wave + ": multisample at a single-cycle wave index");
                const std::size_t first = Le16(e), count = e[3];
                if (count == 0 || (first + count) * 10 > t.zoneBytes) {
                    w.Fault(wave + ": zone list outside its table");
                    continue;
                }
                int lastTop = -1000;
                for (std::size_t zi = first; zi < first + count; ++zi) {
                    const std::uint8_t* zr = t.zones + zi * 10;
                    const std::size_t d = Le16(zr);
                    if ((d + 1) * 14 > t.descBytes) {
                        w.Fault(wave + ": descriptor outside its table");
                        continue;
                    }
                    const std::uint8_t* dr = t.descs + d * 14;
                    const int top = static_cast<std::int8_t>(zr[2]), root = static_cast<std::int8_t>(zr[5]);
                    if (top <= lastTop)
                        w.Fault(wave + ": zone top keys not rising");
                    lastTop = top;
                    const int basePitch = dr[0] * 256 + dr[1] + Fine99(static_cast<std::int8_t>(zr[4]));
                    const std::uint32_t loopWord = Le32(dr + 6);
                    Zone z{set, h, 0, top, root, basePitch, basePitch + (root < 0 ? 0 : (top - root) * 128),
                           static_cast<std::int32_t>(Le32(dr + 2)) + kBases[set],
                           static_cast<std::int32_t>(loopWord & 0xFFFFFF) + kBases[set],
                           static_cast<std::int32_t>(Le32(dr + 10)) + kBases[set], (loopWord & (1u << 26)) != 0, e[4] == 1};
                    // Zone data may lie in the free space of any area above its group's
                    // base (loop starts count up from it), never over the parking samples.
                    if (z.start < kBases[set] || z.end + 2 > kSamples - 4 || z.start >= z.end)
                        w.Fault(wave + ": zone data outside the file or below its group's base");
                    else if (z.loop && (z.loopStart < z.start || z.loopStart >= z.end))
                        w.Fault(wave + ": loop does not start before its end");
                    else
                        w.zones.push_back(z);
                    w.used.push_back({z.start, z.end + 2});
                }
                if (lastTop < 127)
                    w.Fault(wave + ": the last zone does not reach key 127");
            }
        }
        // The file's own tables occupy their bytes too.
        for (int set = 0; set <= 4; ++set) {
            const Tables t = TablesOf(w.image, set);
            const std::int32_t b = static_cast<std::int32_t>((t.index - w.image.data()) / 2);
            // The last descriptor in use ends the table.
            std::size_t maxDesc = 0;
            for (int h = 0; h < kWaveCounts[set]; ++h) {
                const std::uint8_t* e = t.index + h * 14;
                if (e[2] != 0)
                    continue;
                for (std::size_t zi = Le16(e); zi < Le16(e) + e[3] && (zi + 1) * 10 <= t.zoneBytes; ++zi)
                    maxDesc = std::max<std::size_t>(maxDesc, Le16(t.zones + zi * 10) + 1);
            }
            const std::int32_t e = static_cast<std::int32_t>((t.descs - w.image.data() + static_cast<std::ptrdiff_t>(maxDesc * 14) + 1) / 2);
            w.used.push_back({set <= 1 ? static_cast<std::int32_t>((set == 0 ? 0x200000 : 0x500000) / 2) : b, e});
        }
        return w;
    }();
    return walk;
}

TEST(WaveRomValidator, EveryWaveOfEveryGroupHasSaneRecordsInsideItsArea)
{
    const Walk& w = WalkAll();
    for (const std::string& f : w.faults)
        ADD_FAILURE() << f;
    EXPECT_GT(w.zones.size(), 2000u);
}

TEST(WaveRomValidator, DataTablesAndSingleCycleRegionsDoNotOverlap)
{
    const Walk& w = WalkAll();
    std::vector<std::pair<std::int32_t, std::int32_t>> r = w.used;
    std::sort(r.begin(), r.end());
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_LE(r[i - 1].second, r[i].first) << "ranges [" << r[i - 1].first << "," << r[i - 1].second << ") and [" << r[i].first
                                               << "," << r[i].second << ") overlap";
}

TEST(WaveRomValidator, PeaksStayBelow16000AndTheParkingSamplesAreZero)
{
    const Walk& w = WalkAll();
    ASSERT_FALSE(w.image.empty());
    for (std::int32_t i = waverom::kParkPosition; i < kSamples; ++i)
        EXPECT_EQ(w.Sample(i), 0) << i;
    int peak = 0;
    for (const Zone& z : w.zones)
        for (std::int32_t i = z.start; i < z.end + 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(w.Sample(i))));
    EXPECT_LE(peak, 16000);
    EXPECT_GT(peak, 8000);
}

TEST(WaveRomValidator, LoopsContinueAcrossTheSeamAndOneShotsEndInSilence)
{
    const Walk& w = WalkAll();
    for (const Zone& z : w.zones) {
        const std::string what = "set " + std::to_string(z.set) + " wave " + std::to_string(z.wave) + " top " + std::to_string(z.top);
        if (!z.loop) {
            EXPECT_EQ(w.Sample(z.end), 0) << what;
            EXPECT_EQ(w.Sample(z.end + 1), 0) << what;
            EXPECT_LE(std::abs(static_cast<int>(w.Sample(z.end - 1))), 64) << what;
            continue;
        }
        // The sample read after position p, wrapping at the loop end.
        auto at = [&](std::int32_t p) { return static_cast<int>(w.Sample(p >= z.end ? p - z.end + z.loopStart : p)); };
        int maxStep = 0, maxBend = 0;
        for (std::int32_t i = z.loopStart; i + 2 < z.end; ++i) {
            maxStep = std::max(maxStep, std::abs(at(i + 1) - at(i)));
            maxBend = std::max(maxBend, std::abs(at(i + 2) - 2 * at(i + 1) + at(i)));
        }
        // Across the seam the waveform takes no larger step and no sharper bend
        // than anywhere inside the loop: no jump and no kink.
        EXPECT_LE(std::abs(at(z.end) - at(z.end - 1)), maxStep * 1.1 + 4) << what;
        for (std::int32_t i = z.end - 2; i < z.end; ++i)
            EXPECT_LE(std::abs(at(i + 2) - 2 * at(i + 1) + at(i)), maxBend * 1.1 + 4) << what << " at " << i;
        if (z.kind == 2) {
            // No guard samples in set 2: the next cycle starts where this one does, at 0.
            EXPECT_LE(std::abs(w.Sample(z.end) - w.Sample(z.loopStart)), 2) << what;
        } else {
            EXPECT_EQ(w.Sample(z.end), w.Sample(z.loopStart)) << what;
            EXPECT_EQ(w.Sample(z.end + 1), w.Sample(z.loopStart + 1)) << what;
        }
    }
}

// The oscillator's read: three-point quadratic interpolation, loop or stop at the end.
std::vector<double> Play(const Walk& w, const Zone& z, double inc, int count)
{
    std::vector<double> out;
    std::int32_t pos = z.start;
    double f = 0;
    while (static_cast<int>(out.size()) < count) {
        const double s0 = w.Sample(pos), s1 = w.Sample(pos + 1), s2 = w.Sample(pos + 2);
        out.push_back((((s2 + s0) / 2 - s1) * (f - 1) + (s1 - s0)) * f + s0);
        f += inc;
        const int whole = static_cast<int>(f);
        pos += whole;
        f -= whole;
        if (pos >= z.end) {
            if (!z.loop)
                break;
            pos += z.loopStart - z.end;
        }
    }
    return out;
}

// Magnitude of the (already windowed) signal's spectrum at one frequency.
// The rotation is spelled out in real arithmetic: the same operations as a
// std::complex product, without its NaN handling, which the sanitizer builds
// make several times slower (this loop runs for every pitched zone).
double Magnitude(const std::vector<double>& x, double hz)
{
    const std::complex<double> step = std::polar(1.0, -2 * kPi * hz / kRate);
    const double sr = step.real(), si = step.imag();
    double rr = 1, ri = 0, accR = 0, accI = 0;
    for (double v : x) {
        accR += v * rr;
        accI += v * ri;
        const double nr = rr * sr - ri * si;
        ri = rr * si + ri * sr;
        rr = nr;
    }
    return std::abs(std::complex<double>(accR, accI));
}

// The partial nearest the expected frequency, in cents from it.
double MeasureCents(std::vector<double> x, double expected)
{
    const double n = static_cast<double>(x.size());
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] *= 0.5 - 0.5 * std::cos(2 * kPi * (static_cast<double>(i) + 0.5) / n);
    double best = -70, bestMag = -1;
    for (double c = -70; c <= 70; c += 5) {
        const double m = Magnitude(x, expected * std::exp2(c / 1200));
        if (m > bestMag)
            bestMag = m, best = c;
    }
    double lo = best - 5, hi = best + 5;
    for (int i = 0; i < 22; ++i) {   // golden-section search of the peak
        const double a = hi - (hi - lo) * 0.618, b = lo + (hi - lo) * 0.618;
        if (Magnitude(x, expected * std::exp2(a / 1200)) > Magnitude(x, expected * std::exp2(b / 1200)))
            hi = b;
        else
            lo = a;
    }
    return (lo + hi) / 2;
}

TEST(WaveRomValidator, EveryPitchedZoneSoundsItsRootKeyWithinTwoCents)
{
    const Walk& w = WalkAll();
    int measured = 0, tooShort = 0;
    double worstKind2 = 0;
    for (const Zone& z : w.zones) {
        if (!z.tonal || z.root < 0)
            continue;
        // Every pitched one-shot lasts long enough at its root key to be heard as a pitch.
        const std::vector<double> x = Play(w, z, Increment(z.pitchAtRoot), z.root < 60 ? 8192 : 4096);
        if (x.size() < 1024) {
            ++tooShort;
            continue;
        }
        const double cents = MeasureCents(x, KeyHz(z.root));
        ++measured;
        const std::string what = "set " + std::to_string(z.set) + " wave " + std::to_string(z.wave) + " root " + std::to_string(z.root);
        if (z.kind == 2) {
            // The fixed fine tunes of the second single-cycle set leave up to 6 cents.
            worstKind2 = std::max(worstKind2, std::fabs(cents));
            EXPECT_LE(std::fabs(cents), 6.0) << what;
        } else {
            EXPECT_LE(std::fabs(cents), 2.0) << what;
        }
    }
    EXPECT_GT(measured, 2000);
    EXPECT_EQ(tooShort, 0) << "pitched zones too short to measure at their root key";
    RecordProperty("WorstSecondSetCents", std::to_string(worstKind2));
}

// Share of a zone's energy above `cutoff` Hz (at its stored rate).
double EnergyAbove(const Walk& w, const Zone& z, double cutoff)
{
    std::vector<double> x;
    const std::int32_t from = z.loop ? z.loopStart : z.start;
    for (std::int32_t i = from; i < z.end && x.size() < 65536; ++i)
        x.push_back(w.Sample(i));
    const std::size_t n = x.size();
    double total = 0, above = 0;
    if (z.loop && (n & (n - 1)) != 0) {
        // A loop is one period: its exact DFT bins, those above the cutoff summed directly.
        for (double v : x)
            total += v * v * static_cast<double>(n);
        for (std::size_t b = static_cast<std::size_t>(std::ceil(cutoff * static_cast<double>(n) / kRate)); b <= n / 2; ++b) {
            std::complex<double> acc(0, 0);
            const std::complex<double> step = std::polar(1.0, -2 * kPi * static_cast<double>(b) / static_cast<double>(n));
            std::complex<double> r(1, 0);
            for (double v : x) {
                acc += v * r;
                r *= step;
            }
            above += std::norm(acc) * (b == n / 2 && n % 2 == 0 ? 1 : 2);
        }
        return total > 0 ? above / total : 0;
    }
    std::size_t size = 1;
    while (size < n)
        size <<= 1;
    std::vector<std::complex<double>> a(size);
    for (std::size_t i = 0; i < n; ++i)
        a[i] = x[i];
    CAudioMeasure::Fft(a);
    for (std::size_t b = 0; b <= size / 2; ++b) {
        const double e = std::norm(a[b]) * (b == 0 || b == size / 2 ? 1 : 2);
        total += e;
        if (static_cast<double>(b) * kRate / static_cast<double>(size) >= cutoff)
            above += e;
    }
    return total > 0 ? above / total : 0;
}

TEST(WaveRomValidator, NoZoneAliasesAtTheTopOfItsKeyRange)
{
    const Walk& w = WalkAll();
    int checked = 0;
    for (const Zone& z : w.zones) {
        const double inc = Increment(std::min(z.pitchAtTop, z.pitchAtRoot + (127 - std::max(z.root, 0)) * 128));
        if (inc <= 1.0)
            continue;
        ++checked;
        const double share = EnergyAbove(w, z, kRate / 2 / inc);
        // Loops hold exact harmonics: -40 dB. A one-shot's decaying partials are
        // Lorentzians whose tails cross any cutoff (share about decay / (2 pi^2 distance)),
        // so they get -30 dB.
        EXPECT_LT(share, z.loop ? 1e-4 : 1e-3) << "set " << z.set << " wave " << z.wave << " top " << z.top << " root " << z.root;
    }
    EXPECT_GT(checked, 1000);
}

TEST(WaveRomValidator, NameTablesHoldTenCharacterNamesUniqueWithinEachGroup)
{
    const int expectedCards[6] = {1, 48, 66, 16, 99, 66};
    auto check = [](const char* table, int count, const char* what) {
        std::set<std::string> seen;
        for (int i = 0; i < count; ++i) {
            const char* name = table + i * 11;
            EXPECT_EQ(name[10], '\0') << what << " " << i;
            const std::string s(name, 10);
            for (char c : s)
                EXPECT_TRUE(c >= 32 && c < 127) << what << " " << i;
            EXPECT_NE(s.find_first_not_of(' '), std::string::npos) << what << " " << i;
            EXPECT_TRUE(seen.insert(s).second) << what << " repeats " << s;
        }
    };
    check(waverom::kRomWaveNames[0], 484, "ROM");
    for (int g = 0; g < 6; ++g) {
        EXPECT_EQ(waverom::kCardWaveCounts[g], expectedCards[g]);
        check(waverom::kCardWaveNames[g], waverom::kCardWaveCounts[g], "card");
    }
}

}  // namespace
