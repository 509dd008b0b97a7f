// The LCD reader and the pixel probes on pages that exist: the select grid
// (names in the unlit-dot font, the highlighted one in the brightest plain
// font over the highlight), its column lines, and the upper LCD's title,
// volume and big-font fields.
#include "FrontPanelRig.h"
#include "LcdReader.h"

#include "editor/panel/CVPLayerSelectPerf.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace frontpanel;
using lcdreader::Cell;

namespace {

std::string GridText(CVPCore* core, int bank, int n)
{
    char name[16] = {};
    core->getProgramNameOf(bank, n, name, 15, 1);
    char text[24];
    std::snprintf(text, sizeof text, "%2d %-15s", n, name);
    return text;
}

}  // namespace

TEST(LcdReader, ReadsTheSelectGridPlainAndHighlighted)
{
    Panel panel;
    ASSERT_TRUE(panel.opened);
    panel.Click(CellPoint(27));
    const CVPLayerBase* page = panel.PageAs<CVPLayerSelectPerf>();
    ASSERT_NE(page, nullptr);
    const int bank = panel.core->getBank();
    for (int n : {0, 5, 12, 13, 27, 49}) {
        const L::Rect cell = L::SelectCell(n);
        EXPECT_EQ(lcdreader::ReadLcdAt(page, cell.x + L::kSelectTextOffset.x, cell.y + L::kSelectTextOffset.y, 18),
                  GridText(panel.core, bank, n))
            << "performance " << n;
    }
    // One cell to the side reads nothing that is text.
    const L::Rect cell = L::SelectCell(0);
    EXPECT_NE(lcdreader::ReadLcdAt(page, cell.x + L::kSelectTextOffset.x + 3, cell.y + L::kSelectTextOffset.y, 3),
              GridText(panel.core, bank, 0).substr(0, 3));
}

TEST(LcdReader, ReadsTheUpperLcdInSmallAndBigFonts)
{
    Panel panel;
    ASSERT_TRUE(panel.opened);
    const CVPLayerBase* upper = panel.Upper();
    EXPECT_EQ(lcdreader::ReadLcdAt(upper, L::kUpperTitle.x, L::kUpperTitle.y, 20), "Performance Select  ");
    EXPECT_EQ(lcdreader::ReadLcdAt(upper, L::kUpperBankField.x, L::kUpperBankField.y, 5, Cell::Big),
              panel.FieldText(CVPLayerUpperLcd::kBankField).substr(0, 5));
    std::string name = panel.FieldText(CVPLayerUpperLcd::kNameField);
    name.resize(15, ' ');
    EXPECT_EQ(lcdreader::ReadLcdAt(upper, L::kUpperNameField.x, L::kUpperNameField.y, 15, Cell::Big), name);
    EXPECT_EQ(lcdreader::ReadLcdAt(upper, L::kUpperVolumeField.x, L::kUpperVolumeField.y, 2),
              panel.FieldText(CVPLayerUpperLcd::kVolumeField));
    // Being edited, the name shows in the inverted big font (the edit's
    // corner marks cover parts of its first and last cells).
    panel.DoubleClick(FieldPoint(CVPLayerUpperLcd::kNameField));
    panel.Tick(2);
    EXPECT_EQ(lcdreader::ReadLcdAt(upper, L::kUpperNameField.x + 12, L::kUpperNameField.y, 13, Cell::Big),
              name.substr(1, 13));
    panel.Key(27);
    panel.Tick(2);

    // The same from the window's pixels, with the art's fonts loaded by name.
    const std::vector<std::uint32_t> screen = panel.Screen();
    CBrnBmp shot;
    ASSERT_TRUE(shot.Create(L::kEditor.w, L::kEditor.h));
    for (int y = 0; y < L::kEditor.h; ++y)
        for (int x = 0; x < L::kEditor.w; ++x)
            shot.SetPixel(x, y, screen[static_cast<std::size_t>(y) * L::kEditor.w + x] | 0xFF000000u);
    EXPECT_EQ(lcdreader::ReadCells(shot, L::kUpperLcd.x + L::kUpperTitle.x, L::kUpperLcd.y + L::kUpperTitle.y, 18),
              "Performance Select");
    EXPECT_EQ(lcdreader::ReadCells(shot, L::kUpperLcd.x + L::kUpperBankField.x, L::kUpperLcd.y + L::kUpperBankField.y,
                                   5, Cell::Big),
              panel.FieldText(CVPLayerUpperLcd::kBankField).substr(0, 5));
}

TEST(LcdReader, ProbesFindTheGridLinesAndTraceAGraph)
{
    Panel panel;
    ASSERT_TRUE(panel.opened);
    const CBrnBmp& page = *panel.PageAs<CVPLayerSelectPerf>()->GetOffscreen()->GetBitmap();
    for (int x : L::kSelectColumnLines) {
        EXPECT_TRUE(lcdreader::IsVerticalLine(page, x, L::kSelectLineTop, L::kSelectLineBottom - 1, L::kLcdLineColour))
            << x;
        EXPECT_FALSE(lcdreader::IsVerticalLine(page, x + 1, L::kSelectLineTop, L::kSelectLineBottom - 1,
                                               L::kLcdLineColour));
    }
    EXPECT_EQ(lcdreader::CountColour(page, L::kSelectColumnLines[0], 0, 1, page.GetHeight(), L::kLcdLineColour),
              lcdreader::CountColour(page, L::kSelectColumnLines[1], 0, 1, page.GetHeight(), L::kLcdLineColour));

    // A drawn ramp and a gap: the trace gives each column's top pixel.
    CBrnBmp graph;
    ASSERT_TRUE(graph.Create(8, 8));
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            graph.SetPixel(x, y, x != 5 && y >= 7 - x ? 0xFF00FF00u : 0xFF000000u);
    EXPECT_EQ(lcdreader::GraphTrace(graph, 0, 0, 8, 8, 0xFF00FF00u), (std::vector<int>{7, 6, 5, 4, 3, -1, 1, 0}));
    EXPECT_TRUE(lcdreader::IsHorizontalLine(graph, 0, 7, 7, 0xFF00FF00u) == false);  // the gap at column 5
    EXPECT_TRUE(lcdreader::IsHorizontalLine(graph, 0, 4, 7, 0xFF00FF00u));
}

// Every small font the pages draw with, over a shaded ground: plain at each
// intensity, with unlit dots, inverted.
TEST(LcdReader, ReadsEverySmallFontOverAShadedGround)
{
    Panel panel;
    ASSERT_TRUE(panel.opened);
    CBrnBmp* const* bitmaps = panel.Upper()->GetBitmaps();
    const std::string text = "Or9an -12:+AZ";
    for (int base : {L::kLcdChar0, L::kLcdChar0WG, L::kLcdChar0Invert})
        for (int i = 0; i < 8; ++i) {
            CBrnOffscreenContext page(100, 14);
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 100; ++x)
                    page.GetBitmap()->SetPixel(x, y, 0xFF5E9BE0u + 0x010101u * static_cast<std::uint32_t>(y / 3));
            page.DrawCellText(3, 2, text.c_str(), static_cast<int>(text.size()), bitmaps[base + i], 0, 0);
            EXPECT_EQ(lcdreader::ReadCells(*page.GetBitmap(), 3, 2, static_cast<int>(text.size()) + 1, Cell::Small,
                                           bitmaps),
                      text + " ")
                << "font " << base + i;
        }
}
