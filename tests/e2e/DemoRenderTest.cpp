// The README's demo as scripts/render-demo.sh renders it through the built
// host program and plug-in: stereo, 15 to 20 s, peak under -1 dBFS, silent
// (below -80 dBFS) over its last half second, and every note it plays is
// released after it starts. The factory sounds may be re-voiced; then this
// says whether the demo still ends cleanly. Runs the script with bash, so the
// Windows tree leaves it out.
#ifndef _WIN32

#include "CHostRun.h"
#include "CWavReader.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

std::string Script() { return std::string(testpaths::kSourceDir) + "/scripts/render-demo.sh"; }

// Runs the script with the given first words; its standard output, the exit code.
std::pair<std::string, int> RunScript(const std::string& words)
{
    const std::string outFile = TestFile("script-out.txt");
    const std::string command = "bash " + Quote(Script()) + " " + words + " " + Quote(testpaths::kHost) + " " +
                                Quote(testpaths::kPlugin) + " " + Quote(TestFile("demo.wav")) + " > " +
                                Quote(outFile) + " 2>&1";
    const int status = std::system(command.c_str());
    const int code = (status != -1 && (status & 0x7F) == 0) ? (status >> 8) & 0xFF : -1;
    return {ReadText(outFile), code};
}

// Points both application-data folders at an empty folder while it lives.
class ScratchAppData {
public:
    explicit ScratchAppData(const std::string& folder)
    {
        std::filesystem::create_directories(folder);
        setenv("CALDERAPHON_APPDATA", folder.c_str(), 1);
        setenv("CALDERAPHON_COMMON_APPDATA", folder.c_str(), 1);
    }
    ~ScratchAppData()
    {
        unsetenv("CALDERAPHON_APPDATA");
        unsetenv("CALDERAPHON_COMMON_APPDATA");
    }
};

double Db(double amplitude) { return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -400.0; }

}  // namespace

TEST(DemoRender, EndsCleanlyWithEveryNoteReleasedUnderMinusOneDbfs)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    // A default bank saved by a user of this machine would change the programs.
    const ScratchAppData appData(TestFile("appdata"));

    // The notes, from the host's arguments the script prints.
    const auto [printed, printCode] = RunScript("--print");
    ASSERT_EQ(printCode, 0) << printed;
    std::vector<std::string> words;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);)
        words.push_back(line);
    struct Held {
        long long frame;
        int velocity;
    };
    std::map<int, Held> held;  // by channel and key
    int notes = 0, softest = 127, hardest = 0, sweepPoints = 0;
    double renderSeconds = 0.0;
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if (words[i] == "render")
            renderSeconds = std::stod(words[i + 1]);
    ASSERT_GT(renderSeconds, 0.0) << printed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i] == "param-at" && i + 2 < words.size() && (words[i + 2] == "1" || words[i + 2] == "2"))
            ++sweepPoints;
        if (words[i] != "midi" || i + 4 >= words.size())
            continue;
        const long long frame = std::stoll(words[i + 1]);
        const int status = std::stoi(words[i + 2], nullptr, 16);
        if ((status & 0xE0) != 0x80)
            continue;
        const int key = (status & 0x0F) << 8 | std::stoi(words[i + 3], nullptr, 16);
        const int velocity = std::stoi(words[i + 4], nullptr, 16);
        SCOPED_TRACE("midi " + words[i + 1] + " " + words[i + 2] + " " + words[i + 3] + " " + words[i + 4]);
        if ((status & 0xF0) == 0x90 && velocity > 0) {
            EXPECT_EQ(held.count(key), 0u) << "a note started again while it sounds";
            held[key] = {frame, velocity};
            ++notes;
            softest = std::min(softest, velocity);
            hardest = std::max(hardest, velocity);
        } else {
            const auto it = held.find(key);
            ASSERT_NE(it, held.end()) << "a note-off with no note sounding";
            EXPECT_GT(frame, it->second.frame) << "the note-off comes after its note-on";
            EXPECT_LT(static_cast<double>(frame), (renderSeconds - 0.5) * kRate) << "released before the end";
            held.erase(it);
        }
    }
    EXPECT_TRUE(held.empty()) << held.size() << " notes never released";
    EXPECT_GE(notes, 8);
    EXPECT_LE(softest, 40) << "velocities from soft";
    EXPECT_EQ(hardest, 127) << "to hard";
    EXPECT_GE(sweepPoints, 100) << "the joystick sweeps through its two parameters";

    const auto [output, code] = RunScript("");
    ASSERT_EQ(code, 0) << output;
    CWavReader wav;
    std::string error;
    ASSERT_TRUE(wav.ReadFile(TestFile("demo.wav"), &error)) << error;
    ASSERT_EQ(wav.Channels(), 2);
    EXPECT_EQ(wav.SampleRate(), static_cast<std::uint32_t>(kRate));
    const double seconds = static_cast<double>(wav.Frames()) / kRate;
    EXPECT_GE(seconds, 15.0);
    EXPECT_LE(seconds, 20.0);
    const std::size_t lastHalfSecond = wav.Frames() - static_cast<std::size_t>(0.5 * kRate);
    double peak = 0.0, tail = 0.0;
    std::size_t apart = 0;
    for (int c = 0; c < 2; ++c)
        for (std::size_t i = 0; i < wav.Frames(); ++i) {
            const double v = std::fabs(static_cast<double>(wav.Sample(c, i)));
            ASSERT_TRUE(std::isfinite(v)) << "frame " << i;
            peak = std::max(peak, v);
            if (i >= lastHalfSecond)
                tail = std::max(tail, v);
            if (c == 1)
                apart += std::fabs(wav.Sample(0, i) - wav.Sample(1, i)) > 1e-3f;
        }
    std::printf("demo: %.2f s, peak %.2f dBFS, last 0.5 s peak %.1f dBFS, %d notes, velocities %d to %d\n", seconds,
                Db(peak), Db(tail), notes, softest, hardest);
    EXPECT_LT(Db(peak), -1.0);
    EXPECT_GT(Db(peak), -12.0) << "loud enough to hear";
    EXPECT_LT(Db(tail), -80.0) << "the last tail has rung out";
    EXPECT_GT(apart, wav.Frames() / 4) << "the two channels are a stereo pair, not one signal twice";
}

#endif  // _WIN32
