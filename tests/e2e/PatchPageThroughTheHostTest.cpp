// The patch pages driven through calderaphon-host on the plug-in it loaded (the
// Windows DLL's own editor under Wine, the Linux library's headless editor):
// Edit, then Patch, leads to a patch page; oscillator A of a one-oscillator
// patch dragged to level 0 silences the host's render, the saved chunk holds
// the edit (a fresh instance loading it stays silent) and a typed patch name
// is found in it.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "tests/editor/LcdReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using L = CVPPanelLayout;

// The last performance of RAM1 plays one patch on its own.
constexpr int kSinglePatchProgram = 49;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string PagePoint(int x, int y) { return Point(L::kLowerLcd.x + x, L::kLowerLcd.y + y); }

// Editor open on the patch page of the single-patch performance.
std::string OpenPatchPage()
{
    const L::Point edit = L::kModeButtons[1].at;
    const L::Point patch = L::kEditModeButtons[1].at;
    return "program " + std::to_string(kSinglePatchProgram) + " editor-open editor-idle 0.3 editor-click " +
           Point(L::kUpperLcd.x + edit.x + 20, L::kUpperLcd.y + edit.y + 5) + " editor-idle 0.3 editor-click " +
           PagePoint(patch.x + 20, patch.y + 5) + " editor-idle 0.3 ";
}

// Middle C held for a second.
const char* const kNoteAndRender = "midi 0 90 3C 64 render 1 ";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(PatchPageThroughTheHost, LevelZeroOnTheOnlyOscillatorSilencesTheRenderAndTheChunkKeepsItAndTheName)
{
    WaveRomTestFolder waveData;  // the host process inherits the folder
    waveData.InstallGenerated();
    const L::Point structureAt = {L::kPatchHeaderFields[4].x + 3, L::kPatchHeaderFields[4].y + 4};
    const L::Point levelAt = {L::kPatchRowFields[6].x + 3, L::kPatchRowFields[6].y + 4};
    const L::Point nameAt = {L::kPatchHeaderFields[3].x + 3, L::kPatchHeaderFields[3].y + 4};

    // The page as the factory leaves it, and the patch sounding.
    const std::string shotPath = TestFile(".png");
    const Result before = RunHost(Quote(testpaths::kPlugin) + " " + OpenPatchPage() + "editor-screenshot " +
                                  Quote(shotPath) + " " + kNoteAndRender + Quote(TestFile(".wav")));
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_GT(std::stod(before.Value("render.peak")), 0.01) << before.out;
    CBrnBmp shot;
    ASSERT_TRUE(shot.LoadPNGFromFile(shotPath.c_str(), nullptr, 0));
    const std::string structure = lcdreader::ReadCells(shot, L::kLowerLcd.x + L::kPatchHeaderFields[4].x,
                                                       L::kLowerLcd.y + L::kPatchHeaderFields[4].y, 4);
    const int clicks = structure == "1osc" ? 0 : structure == "2osc" ? 2 : structure == "4osc" ? 1 : -1;
    ASSERT_GE(clicks, 0) << "structure field reads '" << structure << "'";

    // One oscillator, its level dragged down to 0, a new name.
    std::string args = OpenPatchPage();
    for (int i = 0; i < clicks; ++i)
        args += "editor-click " + PagePoint(structureAt.x, structureAt.y) + " editor-idle 0.2 ";
    args += "editor-drag " + PagePoint(levelAt.x, levelAt.y) + " " + PagePoint(levelAt.x, levelAt.y + 250) +
            " editor-idle 0.2 editor-dblclick " + PagePoint(nameAt.x, nameAt.y);
    for (int i = 0; i < 16; ++i)
        args += " editor-key backspace";
    const std::string chunkPath = TestFile(".chunk");
    args += " editor-type " + Quote("Probe Patch") + " editor-key enter editor-idle 0.3 " + kNoteAndRender +
            Quote(TestFile(".wav")) + " save-chunk " + Quote(chunkPath);
    const Result edited = RunHost(Quote(testpaths::kPlugin) + " " + args);
    ASSERT_EQ(edited.exitCode, 0) << edited.err;
    EXPECT_LT(std::stod(edited.Value("render.peak")), 0.001) << "below -60 dBFS\n" << edited.out;
    EXPECT_NE(ReadBytes(chunkPath).find("Probe Patch"), std::string::npos);

    // A fresh instance with the chunk plays the edited patch.
    const Result loaded = RunHost(Quote(testpaths::kPlugin) + " load-chunk " + Quote(chunkPath) + " " +
                                  kNoteAndRender + Quote(TestFile(".wav")));
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    EXPECT_LT(std::stod(loaded.Value("render.peak")), 0.001) << loaded.out;
}
