// The effect page driven through calderaphon-host on the plug-in it loaded:
// Mix3 and Mix4 set to pass EFFECT1 (SERIES, "WET"), "Stereo Delay (15)"
// chosen for EFFECT1 through the real popup (editor-menu), and a short note
// rendered: the delay's echo is heard at the delay time the page shows, the
// chunk's effect block changes, and a typed Dry/Wet of 0 takes the echo away.
#include "CAudioMeasure.h"
#include "CHostRun.h"
#include "CWavReader.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "tests/editor/LcdReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using L = CVPPanelLayout;

constexpr int kRate = 44100;
constexpr double kNoteSeconds = 0.08;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
// A page field's point in the window (x, y in the lower LCD).
std::string LowerPoint(int x, int y) { return Point(L::kLowerLcd.x + x + 3, L::kLowerLcd.y + y + 4); }

// From the select page to the effect page: EDIT, then the EFFECTS button.
std::string GotoEffectPage()
{
    const L::Point edit = L::kModeButtons[1].at;
    const L::Placed& fx = L::kEditModeButtons[2];
    const L::BitmapEntry& art = L::Bitmaps()[fx.bitmap];
    return "editor-open editor-idle 0.2 editor-click " + Point(L::kUpperLcd.x + edit.x + 20, L::kUpperLcd.y + edit.y + 5) +
           " editor-idle 0.2 editor-click " +
           Point(L::kLowerLcd.x + fx.at.x + art.width / 2, L::kLowerLcd.y + fx.at.y + L::FrameHeight(art) / 2) +
           " editor-idle 0.3 ";
}

std::string TypeInto(int x, int y, const std::string& text)
{
    std::string s = "editor-dblclick " + LowerPoint(x, y);
    for (int i = 0; i < 8; ++i)
        s += " editor-key backspace";
    return s + " editor-type " + Quote(text) + " editor-key enter editor-idle 0.2 ";
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Cells of the lower LCD read back from a screenshot.
std::string ReadLower(const std::string& png, int x, int y, int length)
{
    CBrnBmp shot;
    if (!shot.LoadPNGFromFile(png.c_str(), nullptr, 0))
        return {};
    return lcdreader::ReadCells(shot, L::kLowerLcd.x + x, L::kLowerLcd.y + y, length);
}

// A short note, then a render long enough for its echo.
std::string NoteAndRender(const std::string& wav)
{
    const int off = static_cast<int>(kNoteSeconds * kRate);
    return "midi 0 90 3C 64 midi " + std::to_string(off) + " 80 3C 00 render 2 " + Quote(wav);
}

double WindowRms(const std::string& wav, double from, double to)
{
    CWavReader reader;
    std::string error;
    if (!reader.ReadFile(wav, &error) || reader.Channels() < 1)
        return -1.0;
    const std::vector<float>& left = reader.Channel(0);
    const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
    return b <= left.size() && a < b ? CAudioMeasure::Rms(left, a, b) : -1.0;
}

// The commands that leave the effect page in SERIES (the press resets both
// mixes to "WET"), both mixes typed "WET" again and EFFECT2 off; the routing
// shown first is read from a probe screenshot. Empty when the probe fails.
std::string SeriesWetWithoutEffect2(const std::string& plugin, const std::string& probe)
{
    const Result r = RunHost(plugin + GotoEffectPage() + "editor-screenshot " + Quote(probe));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string routing = r.exitCode == 0 ? ReadLower(probe, 70, 29, 8) : "";
    EXPECT_TRUE(routing == "PARALLEL" || routing == "SERIES  ") << routing;
    if (routing != "PARALLEL" && routing != "SERIES  ")
        return "";
    std::string setup = GotoEffectPage();
    if (routing == "PARALLEL")
        setup += "editor-click " + LowerPoint(70, 29) + " editor-idle 0.3 ";
    setup += TypeInto(70, 53, "10") + TypeInto(70, 65, "10");
    return setup + "editor-menu 0 editor-click " + LowerPoint(286, 137) + " editor-idle 0.3 ";
}

TEST(EffectPageThroughTheHost, StereoDelayChosenThroughThePopupEchoesTheNote)
{
    WaveRomTestFolder waveData;  // the host process inherits the folder
    waveData.InstallGenerated();
    const std::string plugin = Quote(testpaths::kPlugin) + " --rate " + std::to_string(kRate) + " ";
    // Then Stereo Delay in EFFECT1.
    std::string setup = SeriesWetWithoutEffect2(plugin, TestFile("-before.png"));
    ASSERT_FALSE(setup.empty());
    const std::string chunkBefore = TestFile("-before.chunk");
    const std::string chunkAfter = TestFile("-after.chunk");
    const std::string shot = TestFile("-delay.png");
    const std::string echo = TestFile("-echo.wav");
    const std::string dry = TestFile("-dry.wav");
    const std::string choose = "save-chunk " + Quote(chunkBefore) + " editor-menu 4/0 editor-click " +
                               LowerPoint(286, 29) + " editor-idle 0.4 save-chunk " + Quote(chunkAfter) +
                               " editor-screenshot " + Quote(shot) + " ";
    Result r = RunHost(plugin + setup + choose + NoteAndRender(echo));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadLower(shot, 70, 29, 8), "SERIES  ");
    EXPECT_EQ(ReadLower(shot, 70, 53, 3), "WET");
    EXPECT_EQ(ReadLower(shot, 70, 65, 3), "WET");
    EXPECT_EQ(ReadLower(shot, 286, 29, 15), "15 STEREO DELAY");
    EXPECT_EQ(ReadLower(shot, 286, 137, 12), "00 NO EFFECT");
    const std::string a = ReadBytes(chunkBefore), b = ReadBytes(chunkAfter);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a != b) << "the effect block changed";

    // The delay time the panel shows, and the wet share.
    const std::string delayText = ReadLower(shot, 310, 77, 5);
    const int delayMs = std::atoi(delayText.c_str());
    ASSERT_GT(delayMs, 40) << delayText;
    const std::string wet = ReadLower(shot, 310, 53, 5);
    ASSERT_NE(wet, "  DRY");

    // Dry/Wet typed 0 on the same setup: the dry note alone.
    r = RunHost(plugin + setup + choose + TypeInto(310, 53, "0") + "editor-screenshot " + Quote(shot) + " " +
                NoteAndRender(dry));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadLower(shot, 310, 53, 5), "  DRY");

    // Around one delay time after the note's end, the echo of its tail and
    // its release; the dry render has only the release there.
    const double at = kNoteSeconds + delayMs / 1000.0;
    const double echoed = WindowRms(echo, at, at + 0.05);
    const double plain = WindowRms(dry, at, at + 0.05);
    ASSERT_GE(echoed, 0.0);
    ASSERT_GE(plain, 0.0);
    EXPECT_GT(echoed, 3.0 * plain + 1e-4) << "echo " << echoed << " dry " << plain << " at " << at << " s";
    // Before the echo arrives both renders play the same note.
    const double headEcho = WindowRms(echo, 0.01, 0.05), headDry = WindowRms(dry, 0.01, 0.05);
    EXPECT_GT(headDry, 1e-3);
    EXPECT_GT(headEcho, 0.0);
}

// Energy of the left channel's DFT bins at and above hz over [from, to)
// seconds (Hann window); -1 when the file cannot be read.
double EnergyAbove(const std::string& wav, double hz, double from, double to)
{
    CWavReader reader;
    std::string error;
    if (!reader.ReadFile(wav, &error) || reader.Channels() < 1)
        return -1.0;
    const std::vector<float>& left = reader.Channel(0);
    const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
    if (b > left.size() || a >= b)
        return -1.0;
    const std::size_t n = b - a;
    const double pi = std::acos(-1.0);
    std::vector<double> w(n);
    for (std::size_t t = 0; t < n; ++t)
        w[t] = left[a + t] * (0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(t) / static_cast<double>(n)));
    double energy = 0.0;
    for (auto k = static_cast<std::size_t>(std::ceil(hz * static_cast<double>(n) / kRate)); k < n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t t = 0; t < n; ++t) {
            const double angle = 2.0 * pi * static_cast<double>(k * t % n) / static_cast<double>(n);
            re += w[t] * std::cos(angle);
            im -= w[t] * std::sin(angle);
        }
        energy += re * re + im * im;
    }
    return energy;
}

TEST(EffectPageThroughTheHost, ParametricEqChosenThroughThePopupLiftsTheHighs)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const std::string plugin = Quote(testpaths::kPlugin) + " --rate " + std::to_string(kRate) + " ";
    // Then the parametric EQ (the popup's item 15) in EFFECT1 with its High
    // Freq typed 1 (kHz, the unit it shows).
    std::string setup = SeriesWetWithoutEffect2(plugin, TestFile("-eq-probe.png"));
    ASSERT_FALSE(setup.empty());
    const std::string chunkBefore = TestFile("-eq-before.chunk");
    setup += "save-chunk " + Quote(chunkBefore) + " editor-menu 15 editor-click " + LowerPoint(286, 29) +
             " editor-idle 0.4 " + TypeInto(304, 53, "1");  // typed in the unit shown: kHz

    const char* levels[2] = {"0", "12"};
    double energy[2] = {};
    std::string chunks[2];
    for (int i = 0; i < 2; ++i) {
        const std::string tag = std::string("-eq") + levels[i];
        const std::string shot = TestFile(tag + ".png"), chunk = TestFile(tag + ".chunk"), wav = TestFile(tag + ".wav");
        // A held C8 (4186 Hz), two octaves above the shelf's corner.
        const Result r = RunHost(plugin + setup + TypeInto(412, 53, levels[i]) + "save-chunk " + Quote(chunk) +
                    " editor-screenshot " + Quote(shot) + " midi 0 90 6C 64 render 0.6 " + Quote(wav));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(ReadLower(shot, 286, 29, 13), "36 STEREO PAR") << levels[i];
        EXPECT_EQ(ReadLower(shot, 304, 53, 6), " 1.00k") << levels[i];
        EXPECT_EQ(ReadLower(shot, 412, 53, 9), i == 0 ? "        0" : "      +12");
        chunks[i] = ReadBytes(chunk);
        energy[i] = EnergyAbove(wav, 1000.0, 0.2, 0.3);
    }
    const std::string before = ReadBytes(chunkBefore);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(before.size(), chunks[0].size());
    EXPECT_TRUE(before != chunks[0]) << "choosing the effect changed the effect block";
    EXPECT_TRUE(chunks[0] != chunks[1]) << "the typed level changed the effect block";
    ASSERT_GT(energy[0], 0.0) << "the note is heard";
    const double gainDb = 10.0 * std::log10(energy[1] / energy[0]);
    std::printf("High Level +12 against 0 above 1 kHz: %+.1f dB\n", gainDb);
    EXPECT_GE(gainDb, 6.0);
}

// A vocoder delay in EFFECT1 locks EFFECT2: its menu shows every item
// disabled, so editor-menu refuses to choose a reverb there, naming the item,
// and nothing after it runs; without the vocoder the same path chooses it.
TEST(EffectPageThroughTheHost, EditorMenuRefusesAnItemTheMenuShowsDisabled)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const std::string plugin = Quote(testpaths::kPlugin) + " ";
    const std::string vocoder = "editor-menu 26/0 editor-click " + LowerPoint(286, 29) + " editor-idle 0.3 ";
    const std::string shot = TestFile(".png");
    const std::string hallIn2 = "editor-menu 1/0 editor-click " + LowerPoint(286, 137) +
                                " editor-idle 0.3 editor-screenshot " + Quote(shot);
    std::filesystem::remove(shot);
    Result r = RunHost(plugin + GotoEffectPage() + vocoder + hallIn2);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("editor-menu 1/0: item 1 (\"Reverb - EQ (1-9)\") is disabled"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(shot));

    r = RunHost(plugin + GotoEffectPage() + hallIn2);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadLower(shot, 286, 137, 13), "01 SMALL HALL");
}

// A position past the end of the effect menu, or of one of its sub-menus, is
// an error naming the position and how many items that menu has.
TEST(EffectPageThroughTheHost, EditorMenuRefusesAPositionPastAMenusEnd)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"40", "editor-menu 40: item 40 lies past the end of the menu, which has 27 items, so the menu cannot "
               "choose it"},
        {"7/9", "editor-menu 7/9: item 7/9 lies past the end of its sub-menu, which has 3 items"},
    };
    const std::string shot = TestFile(".png");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::filesystem::remove(shot);
        const Result r = RunHost(Quote(testpaths::kPlugin) + " " + GotoEffectPage() + "editor-menu " + c.path +
                                 " editor-click " + LowerPoint(286, 29) + " editor-screenshot " + Quote(shot));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(shot)) << "nothing after the refused answer ran";
    }
}

}  // namespace
