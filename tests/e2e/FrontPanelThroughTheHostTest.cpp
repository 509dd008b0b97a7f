// The front panel driven by calderaphon-host with window messages: a click on
// a performance of the select grid highlights it. The click reaches the
// plug-in the host loaded (the Windows DLL's own editor, the Linux library's
// headless editor entry), so the host's traced callbacks show the display
// update, the host reads the new program back, and a held on-screen key sounds
// in the host's render.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using L = CVPPanelLayout;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

}  // namespace

TEST(FrontPanelThroughTheHost, AClickOnTheSelectGridSelectsTheProgramTheHostSees)
{
    const int n = 27;
    const L::Rect cell = L::SelectCell(n);
    const int x = L::kLowerLcd.x + cell.x + 60, y = L::kLowerLcd.y + cell.y + 6;
    const std::string png = TestFile(".png");
    const Result r = RunHost("--trace-callbacks " + Quote(testpaths::kPlugin) +
                             " editor-open editor-idle 0.3 editor-click " + Point(x, y) +
                             " editor-idle 0.3 get-program editor-screenshot " + Quote(png) + " editor-close");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    CBrnBmp shot;
    ASSERT_TRUE(shot.LoadPNGFromFile(png.c_str(), nullptr, 0));
    // The cell's ground right of its text is the highlight colour.
    EXPECT_EQ(shot.GetPixel(L::kLowerLcd.x + cell.Right() - 1, L::kLowerLcd.y + cell.y) | 0xFF000000u,
              L::kLcdLineColour);
    EXPECT_EQ(r.Value("program.current"), std::to_string(n));
    const bool updated = std::any_of(r.callbacks.begin(), r.callbacks.end(), [](const std::string& line) {
        return line.find("updateDisplay") != std::string::npos;
    });
    EXPECT_TRUE(updated) << r.out;
}

// The command lines the README shows: a click on grid cell 5, then the idle
// that lets the editor pass it on.
TEST(FrontPanelThroughTheHost, TheReadmeClickSelectsProgramFiveOfTheLoadedPlugin)
{
    const L::Rect cell = L::SelectCell(5);
    const int x = 340, y = 199;
    ASSERT_TRUE(x >= L::kLowerLcd.x + cell.x && x < L::kLowerLcd.x + cell.Right());
    ASSERT_TRUE(y >= L::kLowerLcd.y + cell.y && y < L::kLowerLcd.y + cell.y + cell.h);
    const Result r = RunHost(Quote(testpaths::kPlugin) + " editor-open editor-click " + Point(x, y) +
                             " editor-idle 0.3 get-program");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Value("program.current"), "5");
}

TEST(FrontPanelThroughTheHost, AKeyHeldOnTheOnScreenKeyboardSoundsInTheHostsRender)
{
    WaveRomTestFolder waveData;  // the host process inherits the folder
    waveData.InstallGenerated();
    const std::string wav = TestFile(".wav");
    const Result r = RunHost(Quote(testpaths::kPlugin) + " editor-open editor-press 398 430 render 1 " + Quote(wav));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GT(std::stod(r.Value("render.peak")), 0.01) << r.out;
}
