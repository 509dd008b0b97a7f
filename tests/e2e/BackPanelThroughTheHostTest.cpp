// The back panel's keyboard of the plug-in calderaphon-host loaded (the DLL's
// own editor; the Linux library's headless editor entry), driven with window
// messages: a key held down sounds in the rendered audio at its pitch, and the
// release ends it.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

// The first channel of a 32-bit float WAV file as the host writes it.
std::vector<float> ReadLeft(const std::string& path, int* rate)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> out;
    if (d.size() < 44)
        return out;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::memcpy(&channels, &d[22], 2);
    std::memcpy(&sampleRate, &d[24], 4);
    *rate = static_cast<int>(sampleRate);
    for (std::size_t p = 12; p + 8 <= d.size();) {
        std::uint32_t size = 0;
        std::memcpy(&size, &d[p + 4], 4);
        if (std::memcmp(&d[p], "data", 4) == 0) {
            for (std::size_t i = p + 8; i + 4 * channels <= p + 8 + size && i + 4 <= d.size(); i += 4 * channels) {
                float v = 0.0f;
                std::memcpy(&v, &d[i], 4);
                out.push_back(v);
            }
            break;
        }
        p += 8 + size + (size & 1);
    }
    return out;
}

double Rms(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    double s = 0.0;
    for (std::size_t i = from; i < to; ++i)
        s += static_cast<double>(x[i]) * x[i];
    return to > from ? std::sqrt(s / static_cast<double>(to - from)) : 0.0;
}

// The fundamental from the autocorrelation: the shortest lag whose
// correlation comes within 10% of the strongest one (50 Hz to 2 kHz).
double Fundamental(const std::vector<float>& x, std::size_t from, int rate)
{
    const int minLag = rate / 2000, maxLag = rate / 50, window = 4096;
    std::vector<double> r(static_cast<std::size_t>(maxLag) + 1, 0.0);
    double best = 0.0;
    for (int lag = minLag; lag <= maxLag; ++lag) {
        for (int k = 0; k < window; ++k)
            r[lag] += static_cast<double>(x[from + k]) * x[from + k + lag];
        best = std::max(best, r[lag]);
    }
    for (int lag = minLag + 1; lag < maxLag; ++lag)
        if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1])
            return static_cast<double>(rate) / lag;
    return 0.0;
}

}  // namespace

TEST(BackPanelThroughTheHost, AKeyHeldByWindowMessagesSoundsAtItsPitchUntilReleased)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    // A4: the middle of its white key's lower part.
    const L::Rect key = L::KeyRect(69);
    const std::string at = std::to_string(L::kKeyboard.x + key.x + key.w / 2) + " " + std::to_string(L::kKeyboard.y + 60);
    const std::string quiet = TestFile("quiet.wav"), held = TestFile("held.wav"), after = TestFile("after.wav");
    const Result r = RunHost(Quote(testpaths::kPlugin) + " --rate 44100 editor-open editor-idle 0.2 render 0.3 " +
                             Quote(quiet) + " editor-press " + at + " render 1.0 " + Quote(held) + " editor-release " + at +
                             " render 2.0 " + Quote(after) + " editor-close");
    ASSERT_EQ(r.exitCode, 0) << r.err;
#if defined(_WIN32)
    EXPECT_EQ(r.Value("editor.kind"), "plug-in");
#else
    EXPECT_EQ(r.Value("editor.kind"), "headless");
#endif
    int rate = 0;
    const std::vector<float> before = ReadLeft(quiet, &rate), note = ReadLeft(held, &rate), tail = ReadLeft(after, &rate);
    ASSERT_EQ(rate, 44100);
    ASSERT_EQ(note.size(), 44100u);
    ASSERT_EQ(tail.size(), 88200u);
    const double silence = Rms(before, 0, before.size());
    EXPECT_LT(silence, 1e-6);
    const double level = Rms(note, 11025, note.size());
    EXPECT_GT(level, 1e-4) << "the factory performance's A4 on the generated wave data";
    const double f = Fundamental(note, 22050, rate);
    EXPECT_NEAR(1200.0 * std::log2(f / 440.0), 0.0, 30.0) << f << " Hz";
    EXPECT_LT(Rms(tail, tail.size() - 4410, tail.size()), level * 1e-2) << "the release ends the note";
}
