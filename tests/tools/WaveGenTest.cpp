// The wave generator as the build runs it: a second run, with its threads
// finishing in another order, writes the same data file and tables; and the
// ends of its one-shot sounds and the loops of its plucked and struck ones.
#include "CAudioMeasure.h"
#include "TestPaths.h"

#ifndef _WIN32
#include "CWaveCatalogue.h"
#include "CWaveSynth.h"
#include "engine/WaveRomLayout.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32   // the generator is a build-machine tool; cross builds use the native one

namespace fs = std::filesystem;

// The catalogue's one-shot waves that are drums or transients.
std::vector<WaveDef> DrumAndTransientOneShots()
{
    std::vector<WaveDef> out;
    for (const SetDef& set : CWaveCatalogue::Build())
        for (const WaveDef& wave : set.waves)
            if (wave.kind == 0 && (wave.recipe.source == Source::Drum || wave.recipe.source == Source::Burst))
                out.push_back(wave);
    return out;
}

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WaveGen, ASecondRunWritesTheSameFileAndTables)
{
    const fs::path bin = fs::path(testpaths::kBinaryDir) / "bin";
    const fs::path built = bin / "vpdatex";
    const fs::path builtSource = fs::path(testpaths::kBinaryDir) / "generated" / "engine" / "WaveRomConstants.cpp";
    const fs::path dir = fs::temp_directory_path() / ("calderaphon-wavegen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = "\"" + (bin / "calderaphon-wavegen").string() + "\" \"" + (dir / "vpdatex").string() +
                                "\" \"" + (dir / "WaveRomConstants.cpp").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<char> again = ReadAll(dir / "vpdatex");
    EXPECT_EQ(again.size(), 14155776u);
    EXPECT_TRUE(again == ReadAll(built)) << "the data file differs from the build's";
    EXPECT_TRUE(ReadAll(dir / "WaveRomConstants.cpp") == ReadAll(builtSource)) << "the tables differ from the build's";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The fade that ends a one-shot, on a constant signal: untouched before its
// window, then falling sample by sample from full level to 0 at the last sample.
TEST(WaveGen, FadeOutFallsSteadilyToZero)
{
    const struct {
        std::size_t size;
        double fraction;
    } cases[] = {{1000, 0.15}, {20000, 0.3}, {300, 0.01}, {10, 0.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " samples, fraction " + std::to_string(c.fraction));
        std::vector<double> x(c.size, 1.0);
        CWaveSynth::FadeOut(x, c.fraction);
        // At least 16 samples, never more than the sound.
        const std::size_t window = std::min(c.size, std::max<std::size_t>(16, static_cast<std::size_t>(c.size * c.fraction)));
        const std::size_t begin = c.size - window;
        for (std::size_t i = 0; i < begin; ++i)
            ASSERT_EQ(x[i], 1.0) << i;
        EXPECT_GT(x[begin], 0.95);   // the fade starts from full level, no step into it
        for (std::size_t i = begin + 1; i < c.size; ++i)
            ASSERT_LE(x[i], x[i - 1]) << "rises at " << i;
        EXPECT_EQ(x.back(), 0.0);
        // Half way through the raised cosine, half the level.
        EXPECT_NEAR(x[c.size - 1 - window / 2], 0.5, 0.5 * std::sin(3.14159265358979 / static_cast<double>(window)) + 1e-12);
    }
}

// Every one-shot zone of the catalogue as synthesised (drums and transients):
// over its last quarter the level, measured in windows of at least 5 ms, only
// falls (by less than 6 dB of ripple), and the last sample is 0.
TEST(WaveGen, EveryOneShotFadesOutToItsEnd)
{
    int zones = 0;
    for (const WaveDef& wave : DrumAndTransientOneShots()) {
        for (const auto& [root, top] : CWaveCatalogue::Zones(wave.recipe)) {
            SCOPED_TRACE(wave.name + ", zone rooted at " + std::to_string(root));
            const ZoneSound z = CWaveSynth::RenderZone(wave.recipe, root, top);
            ASSERT_FALSE(z.samples.empty());
            ASSERT_EQ(z.loopLength, 0);
            EXPECT_EQ(z.samples.back(), 0);
            const std::size_t window = 156;
            const std::size_t n = z.samples.size();
            double lowest = 1e9;
            for (std::size_t start = n - std::min(n, std::max(n / 4, window)); start < n; start += window) {
                int peak = 0;
                for (std::size_t i = start; i < std::min(n, start + window); ++i)
                    peak = std::max(peak, std::abs(static_cast<int>(z.samples[i])));
                // A few steps of the 16-bit scale are as good as silence.
                EXPECT_LE(peak, std::max(2.0 * lowest, 8.0)) << "swells back at sample " << start << " of " << n;
                lowest = std::min(lowest, static_cast<double>(peak));
            }
            ++zones;
        }
    }
    EXPECT_GT(zones, 50);
}

// Plucked and struck zones (pianos, plucks, mallets, bells, basses) as a
// multisampled instrument holds them: a natural attack that only decays (by
// windows of two periods, 3 dB of ripple), then a loop of at least 30 ms that
// carries on at the level the attack reached and stays audible.
TEST(WaveGen, EveryStruckOrPluckedZoneHoldsItsLevelInALoop)
{
    int zones = 0;
    for (const SetDef& set : CWaveCatalogue::Build()) {
        for (const WaveDef& wave : set.waves) {
            const Source s = wave.recipe.source;
            if (wave.kind != 0 || (s != Source::Pluck && s != Source::Modal))
                continue;
            for (const auto& [root, top] : CWaveCatalogue::Zones(wave.recipe)) {
                SCOPED_TRACE(wave.name + ", zone rooted at " + std::to_string(root));
                const ZoneSound z = CWaveSynth::RenderZone(wave.recipe, root, top);
                const std::size_t n = z.samples.size(), loop = static_cast<std::size_t>(z.loopLength);
                ASSERT_GE(loop, static_cast<std::size_t>(0.03 * CWaveSynth::kRate));
                ASSERT_GT(n, 2 * loop);
                auto rms = [&](std::size_t from, std::size_t to) {
                    double sum = 0;
                    for (std::size_t i = from; i < to; ++i)
                        sum += static_cast<double>(z.samples[i]) * z.samples[i];
                    return std::sqrt(sum / static_cast<double>(to - from));
                };
                const double period = CWaveSynth::kRate / CWaveSynth::KeyFrequency(root);
                const std::size_t window = std::max<std::size_t>(156, static_cast<std::size_t>(2 * period));
                double lowest = 1e9;
                for (std::size_t start = n / 8; start + window <= n - loop; start += window) {
                    const double level = rms(start, start + window);
                    EXPECT_LE(level, 1.42 * lowest + 2.0) << "swells at sample " << start;
                    lowest = std::min(lowest, level);
                }
                // Where the loop begins, against the window just before it: no step in level.
                const std::size_t w = std::min(window, loop);
                const double held = rms(n - loop, n - loop + w), before = rms(n - loop - w, n - loop);
                // (the attack still decays over the window before: up to 3 dB less, never more)
                EXPECT_LE(held, 1.12 * before + 2.0);
                EXPECT_GE(held, 0.7 * before - 2.0);
                EXPECT_GT(rms(n - loop, n), 2.0) << "the loop holds silence";
                ++zones;
            }
        }
    }
    EXPECT_GT(zones, 200);
}


// Every drum and transient as a held key plays it: in frames of 10 ms its level
// never falls by more than 13 dB within four frames (the end counts as
// silence) from any frame within 40 dB of its loudest, so a hit rings out
// instead of stopping. (The voicing report allows 15 dB on the plug-in's
// output; the rest is kept for where its frames fall and for the effects.)
TEST(WaveGen, EveryOneShotRingsOutWithoutAnAbruptFall)
{
    int zones = 0;
    for (const WaveDef& wave : DrumAndTransientOneShots()) {
        SCOPED_TRACE(wave.name);
        const ZoneSound z = CWaveSynth::RenderZone(wave.recipe, -1, 127);
        const std::size_t frame = static_cast<std::size_t>(0.01 * CWaveSynth::kRate);
        std::vector<double> db;
        for (std::size_t start = 0; start + frame <= z.samples.size(); start += frame) {
            double sum = 0;
            for (std::size_t i = start; i < start + frame; ++i)
                sum += static_cast<double>(z.samples[i]) * z.samples[i];
            db.push_back(sum > 0 ? 10 * std::log10(sum / static_cast<double>(frame)) : -300.0);
        }
        ASSERT_GT(db.size(), 4u);
        const double loudest = *std::max_element(db.begin(), db.end());
        for (std::size_t i = 0; i < db.size(); ++i) {
            if (db[i] < loudest - 40)
                continue;
            for (std::size_t k = i + 1; k <= i + 4; ++k) {
                const double next = k < db.size() ? db[k] : -300.0;
                ASSERT_LE(db[i] - next, 13.0) << "frame " << i << " at " << db[i] - loudest << " dB, " << k - i << " frames on";
            }
        }
        ++zones;
    }
    EXPECT_GT(zones, 80);
}

// Harmonic k of a stored cycle: the cosine and sine parts of its DFT, unscaled.
std::complex<double> HarmonicOf(const std::vector<std::int16_t>& cycle, int k)
{
    const std::size_t n = cycle.size();
    double re = 0, im = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double phase = 2 * 3.14159265358979323846 * k * static_cast<double>(i) / static_cast<double>(n);
        re += cycle[i] * std::cos(phase);
        im += cycle[i] * std::sin(phase);
    }
    return {re, im};
}

// The quadratic read of the oscillators: its kernel over [-2, 1) (three
// pieces through s0, s1, s2) and the magnitude of its spectrum at nu cycles
// per stored sample.
double ReadKernelMagnitude(double nu)
{
    constexpr int steps = 3000;
    double re = 0, im = 0;
    for (int i = 0; i < steps; ++i) {
        const double x = -2.0 + 3.0 * (i + 0.5) / steps;
        const double k = x >= 0 ? (x - 1) * (x - 2) / 2 : (x >= -1 ? (x + 1) * (1 - x) : (x + 2) * (x + 1) / 2);
        re += k * std::cos(2 * 3.14159265358979 * nu * x);
        im -= k * std::sin(2 * 3.14159265358979 * nu * x);
    }
    return std::hypot(re, im) * 3.0 / steps;
}

// Every zone of every single-cycle wave: a harmonic k of an L-sample cycle
// comes out of the quadratic read with images at m - k/L and m + k/L (m = 1,
// 2), which land anywhere once the read steps through the cycle. The strongest
// image of a harmonic above the fundamental stays 40 dB under the strongest
// harmonic of the zone, so short cycles at high notes carry no lines off the
// harmonic series. (The fundamental's own images belong to the read: no data
// changes them; a 4-sample cycle's are 22 dB down, an 8-sample one's 42.)
TEST(WaveGen, EverySingleCycleZoneKeepsItsReadImages40DbDown)
{
    std::map<std::pair<int, int>, double> imageRatio;   // (k, L) -> strongest image over the harmonic
    auto ratio = [&](int k, int length) {
        const auto key = std::make_pair(k, length);
        const auto it = imageRatio.find(key);
        if (it != imageRatio.end())
            return it->second;
        const double nu = static_cast<double>(k) / length;
        double image = 0;
        for (double m : {1 - nu, 1 + nu, 2 - nu, 2 + nu})
            image = std::max(image, ReadKernelMagnitude(m));
        return imageRatio[key] = image / ReadKernelMagnitude(nu);
    };
    int zones = 0;
    for (const SetDef& set : CWaveCatalogue::Build()) {
        for (const WaveDef& wave : set.waves) {
            if (wave.kind == waverom::kKindMultisample)
                continue;
            const bool one = wave.kind == waverom::kKindCycleSet1;
            const waverom::CycleZone* table = one ? waverom::kCycleSet1 : waverom::kCycleSet2;
            for (int zone = 0; zone < (one ? 9 : 8); ++zone) {
                const waverom::CycleZone& c = table[zone];
                SCOPED_TRACE(wave.name + ", cycle of " + std::to_string(c.length));
                // As the builder asks for it: harmonics under the alias limit at the zone's top key.
                const double rate = std::exp2((c.topKey - c.rootKey) / 12.0 + waverom::Fine99(c.fineIndex) / 1536.0);
                const std::vector<std::int16_t> cycle = CWaveSynth::RenderCycle(wave.recipe, c.length, 0.9 * c.length / (2 * std::max(1.0, rate)));
                ASSERT_EQ(cycle.size(), static_cast<std::size_t>(c.length));
                double strongest = 0, worstImage = 0;
                for (int k = 1; k < c.length / 2; ++k) {
                    const double a = 2 * std::abs(HarmonicOf(cycle, k)) / c.length;
                    if (a < 1.0)   // under one step of the 16-bit scale
                        continue;
                    strongest = std::max(strongest, a);
                    if (k > 1)
                        worstImage = std::max(worstImage, a * ratio(k, c.length));
                }
                ASSERT_GT(strongest, 0.0);
                EXPECT_LE(worstImage, 0.01 * strongest);
                ++zones;
            }
        }
    }
    EXPECT_GT(zones, 2000);
}

double CrestDb(const std::vector<std::int16_t>& x)
{
    double peak = 0, sum = 0;
    for (std::int16_t v : x) {
        peak = std::max(peak, std::fabs(static_cast<double>(v)));
        sum += static_cast<double>(v) * v;
    }
    return 20 * std::log10(peak / std::sqrt(sum / static_cast<double>(x.size())));
}

// Every harmonic of a harmonic wave stays in sine phase, so that a loop starts
// at 0 and a note without an attack does not click; some harmonics are turned
// over so that the peaks spread. All upright, rich and peaky spectra rose to
// 15 dB over their RMS; normalised to one peak, such a wave carried little
// level. Every one now stays within 10 dB.
TEST(WaveGen, HarmonicWavesStartAtZeroAndPeakWithin10DbOfTheirRms)
{
    constexpr int kLength = 256;
    int cycles = 0, loops = 0;
    for (const SetDef& set : CWaveCatalogue::Build())
        for (const WaveDef& wave : set.waves) {
            SCOPED_TRACE(wave.name);
            if (wave.kind == waverom::kKindMultisample) {
                if (wave.recipe.source != Source::Spectrum)
                    continue;
                const ZoneSound z = CWaveSynth::RenderZone(wave.recipe, 60, 66);
                ASSERT_FALSE(z.samples.empty());
                EXPECT_EQ(z.samples[0], 0);
                EXPECT_LE(CrestDb(z.samples), 10.0);
                ++loops;
                continue;
            }
            const std::vector<std::int16_t> x = CWaveSynth::RenderCycle(wave.recipe, kLength, 0.9 * kLength / 2);
            ASSERT_EQ(x.size(), static_cast<std::size_t>(kLength));
            EXPECT_EQ(x[0], 0);
            EXPECT_LE(CrestDb(x), 10.0);
            for (int k = 1; k < kLength / 2; ++k) {
                const std::complex<double> h = HarmonicOf(x, k);
                EXPECT_LE(std::fabs(h.real()), 0.01 * std::fabs(h.imag()) + kLength) << "harmonic " << k << " off sine phase";
            }
            ++cycles;
        }
    EXPECT_EQ(cycles, 272);
    EXPECT_GT(loops, 300);
}

// Power of each bin of a loop a power of two long.
std::vector<double> PowerSpectrum(const std::vector<std::int16_t>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> a(x.begin(), x.end());
    CAudioMeasure::Fft(a);
    std::vector<double> p(n / 2);
    for (std::size_t i = 0; i < n / 2; ++i)
        p[i] = std::norm(a[i]);
    return p;
}

// A noise loop's peaks are lowered without touching its colour: octave by
// octave its power follows the colour's law (white, pink, brown, a band), and
// it peaks at most 7.5 dB over its RMS, where noise of random phases would
// peak 11 dB or more over it.
TEST(WaveGen, NoiseLoopsFollowTheirColourWithLowPeaks)
{
    const double limit = 0.9 * CWaveSynth::kNyquist;
    int loops = 0;
    for (const SetDef& set : CWaveCatalogue::Build())
        for (const WaveDef& wave : set.waves) {
            const Recipe& r = wave.recipe;
            if (wave.kind != waverom::kKindMultisample || r.source != Source::Noise || r.shape > 3)
                continue;
            SCOPED_TRACE(wave.name);
            const ZoneSound z = CWaveSynth::RenderZone(r, -1, 127);
            ASSERT_EQ(z.loopLength, static_cast<int>(z.samples.size()));
            EXPECT_LE(CrestDb(z.samples), 7.5);
            const auto law = [&](double f) {
                if (f < 20 || f > limit)
                    return 0.0;
                switch (r.shape) {
                case 0: return 1.0;
                case 1: return 100 / f;   // the square of the magnitude
                case 2: return 1e4 / (f * f);
                default: {
                    const double o = std::log2(f / r.p1) / r.p2;
                    return std::exp(-o * o * 4);
                }
                }
            };
            const std::vector<double> power = PowerSpectrum(z.samples);
            const double binHz = CWaveSynth::kRate / static_cast<double>(z.samples.size());
            std::vector<double> got, want;
            for (double lo = 125; 2 * lo <= limit; lo *= 2) {
                double g = 0, w = 0;
                for (std::size_t b = 1; b < power.size(); ++b)
                    if (b * binHz >= lo && b * binHz < 2 * lo) {
                        g += power[b];
                        w += law(b * binHz);
                    }
                got.push_back(g);
                want.push_back(w);
            }
            const double gotTop = *std::max_element(got.begin(), got.end());
            const double wantTop = *std::max_element(want.begin(), want.end());
            for (std::size_t i = 0; i < got.size(); ++i) {
                if (want[i] > 1e-3 * wantTop) {   // octaves within 30 dB of the loudest
                    EXPECT_NEAR(10 * std::log10(got[i] / gotTop), 10 * std::log10(want[i] / wantTop), 0.5)
                        << "octave from " << 125 * (1 << i) << " Hz";
                }
            }
            ++loops;
        }
    EXPECT_GE(loops, 15);
}
#endif

}  // namespace
