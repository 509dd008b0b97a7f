// The installer information file the build makes ("CALDERAPHON VST.nfo" in
// bin/, which scripts/setup.sh installs beside vpdatex and Windows users copy
// there), read back the way a user sees it: the About overlay of the plug-in
// calderaphon-host loaded names the set-up and the project's version. Without
// the file it reads "Unknown installer..." and 0.0.0.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "tests/editor/LcdReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

using L = CVPPanelLayout;
namespace fs = std::filesystem;

// CMake's version as major.minor.patch, the parts it leaves out as 0.
std::string ProjectVersionText()
{
    std::istringstream in(testpaths::kProjectVersion);
    std::string part, text;
    for (int i = 0; i < 3; ++i) {
        if (!std::getline(in, part, '.') || part.empty())
            part = "0";
        text += (i == 0 ? "" : ".") + std::to_string(std::stoi(part));
    }
    return text;
}

// The About overlay's installer line: it ends at x 634 on row 294, in cells of 6 pixels.
std::string AboutInstallerLine(int length)
{
    const std::string shot = TestFile(".png");
    const std::string logo = std::to_string(L::kLogoZone.x + 10) + " " + std::to_string(L::kLogoZone.y + 10);
    const Result r = RunHost(Quote(testpaths::kPlugin) + " editor-open editor-idle 0.2 editor-click " + logo +
                             " editor-idle 0.3 editor-screenshot " + Quote(shot));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    CBrnBmp picture;
    if (r.exitCode != 0 || !picture.LoadPNGFromFile(shot.c_str(), nullptr, 0))
        return "";
    return lcdreader::ReadCells(picture, 634 - 6 * length, 294, length);
}

}  // namespace

TEST(InstallerInfoThroughTheHost, TheBuildsFileNamesItsSetUpAndTheProjectVersionOnTheAboutOverlay)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();
    const fs::path built = fs::path(testpaths::kBinaryDir) / "bin" / "CALDERAPHON VST.nfo";
    ASSERT_TRUE(fs::is_regular_file(built)) << built;

    const std::string missing = "Unknown installer... Ver. 0.0.0";
    EXPECT_EQ(AboutInstallerLine(static_cast<int>(missing.size()) + 1), " " + missing);

    fs::copy_file(built, fs::path(folder.Root()) / "ZUNO" / "CALDERAPHON" / "CALDERAPHON VST.nfo");
    const std::string installed = std::string(testpaths::kInstallerName) + " Ver. " + ProjectVersionText();
    // One cell more on the left: blank, so the line is exactly this.
    EXPECT_EQ(AboutInstallerLine(static_cast<int>(installed.size()) + 1), " " + installed);
}
