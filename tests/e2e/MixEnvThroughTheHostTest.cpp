// The mix-envelope page driven through calderaphon-host on the plug-in it
// loaded (the Windows DLL's own editor under Wine, the Linux library's
// headless editor): point 0 of a two-oscillator patch sent to the A edge,
// then dragged past the C edge with editor-drag; a fresh instance loading the
// saved chunk shows point 0 as 0 % A and 100 % C.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "tests/editor/LcdReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using L = CVPPanelLayout;

constexpr int kSinglePatchProgram = 49;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string PagePoint(int x, int y) { return Point(L::kLowerLcd.x + x, L::kLowerLcd.y + y); }

// Editor open on the first patch page (the mix envelope with Pitch) of the single-patch performance.
std::string OpenPatchPage()
{
    const L::Point edit = L::kModeButtons[1].at;
    const L::Point patch = L::kEditModeButtons[1].at;
    return "program " + std::to_string(kSinglePatchProgram) + " editor-open editor-idle 0.3 editor-click " +
           Point(L::kUpperLcd.x + edit.x + 20, L::kUpperLcd.y + edit.y + 5) + " editor-idle 0.3 editor-click " +
           PagePoint(patch.x + 20, patch.y + 5) + " editor-idle 0.3 ";
}

std::string ReadAt(const CBrnBmp& shot, int row, int column, int length)
{
    return lcdreader::ReadCells(shot, L::kLowerLcd.x + 6 * column + 4, L::kLowerLcd.y + 12 * row + 29, length);
}

}  // namespace

TEST(MixEnvThroughTheHost, PointZeroDraggedPastTheCEdgeIsSavedAsAllC)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const std::string shotPath = TestFile(".png");
    const Result before =
        RunHost(Quote(testpaths::kPlugin) + " " + OpenPatchPage() + "editor-screenshot " + Quote(shotPath));
    ASSERT_EQ(before.exitCode, 0) << before.err;
    CBrnBmp shot;
    ASSERT_TRUE(shot.LoadPNGFromFile(shotPath.c_str(), nullptr, 0));
    const std::string structure = lcdreader::ReadCells(shot, L::kLowerLcd.x + L::kPatchHeaderFields[4].x,
                                                       L::kLowerLcd.y + L::kPatchHeaderFields[4].y, 4);
    const int clicks = structure == "2osc" ? 0 : structure == "1osc" ? 1 : structure == "4osc" ? 2 : -1;
    ASSERT_GE(clicks, 0) << "structure field reads '" << structure << "'";

    // Two oscillators; point 0 selected and sent to A (plot x 372), then dragged past C.
    const L::Point structureAt = {L::kPatchHeaderFields[4].x + 3, L::kPatchHeaderFields[4].y + 4};
    std::string args = OpenPatchPage();
    for (int i = 0; i < clicks; ++i)
        args += "editor-click " + PagePoint(structureAt.x, structureAt.y) + " editor-idle 0.2 ";
    const L::Point button0 = L::MixEnvPointButton(0);
    args += "editor-click " + PagePoint(button0.x + 10, button0.y + 5) + " editor-idle 0.2 ";
    args += "editor-dblclick " + PagePoint(365, 80) + " editor-idle 0.2 ";
    args += "editor-drag " + PagePoint(374, 80) + " " + PagePoint(500, 80) + " editor-idle 0.3 ";
    const std::string chunkPath = TestFile(".chunk");
    const std::string editedShot = TestFile(".png");
    args += "editor-screenshot " + Quote(editedShot) + " save-chunk " + Quote(chunkPath);
    const Result edited = RunHost(Quote(testpaths::kPlugin) + " " + args);
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    CBrnBmp after;
    ASSERT_TRUE(after.LoadPNGFromFile(editedShot.c_str(), nullptr, 0));
    EXPECT_EQ(ReadAt(after, 3, 40, 3), "  0") << "A share of point 0";
    EXPECT_EQ(ReadAt(after, 5, 40, 3), "100") << "C share of point 0";

    // A fresh instance with the chunk shows the same point.
    const std::string loadedShot = TestFile(".png");
    const Result loaded = RunHost(Quote(testpaths::kPlugin) + " load-chunk " + Quote(chunkPath) + " " +
                                  OpenPatchPage() + "editor-screenshot " + Quote(loadedShot));
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    CBrnBmp reloaded;
    ASSERT_TRUE(reloaded.LoadPNGFromFile(loadedShot.c_str(), nullptr, 0));
    EXPECT_EQ(ReadAt(reloaded, 3, 40, 3), "  0");
    EXPECT_EQ(ReadAt(reloaded, 5, 40, 3), "100");
}
