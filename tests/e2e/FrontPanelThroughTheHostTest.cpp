// The front panel driven by calderaphon-host with window messages: a click on
// a performance of the select grid highlights it. With the Windows DLL (under
// Wine) the click reaches the plug-in the host loaded, so the host's traced
// callbacks show the display update and the host reads the new program back.
// (The Linux host builds its editor on a plug-in instance of its own.)
#include "CHostRun.h"
#include "TestPaths.h"
#include "editor/CVPPanelLayout.h"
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
#if defined(_WIN32)
    EXPECT_EQ(r.Value("program.current"), std::to_string(n));
    const bool updated = std::any_of(r.callbacks.begin(), r.callbacks.end(), [](const std::string& line) {
        return line.find("updateDisplay") != std::string::npos;
    });
    EXPECT_TRUE(updated) << r.out;
#endif
}
