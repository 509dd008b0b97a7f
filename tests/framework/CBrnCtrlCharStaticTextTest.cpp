// The static character grid: creation, the text cut to its columns, and the
// cells drawn over the background bitmap.
#include "framework/CBrnCtrlCharStaticText.h"
#include "framework/CBrnOffscreenContext.h"

#include <gtest/gtest.h>

#include <string>

#include "PixelTestSupport.h"

TEST(CBrnCtrlCharStaticText, CreateRefusesBadRecordsAndCutsTextToItsColumns)
{
    CBrnBmp font;
    pixeltest::MakeCellFont(&font, 4, 5, 0xFFFFFFFFu);
    struct Case {
        const char* name;
        bool hasFont;
        int columns, lines;
        bool ok;
    } const cases[] = {
        {"no font", false, 3, 1, false}, {"columns 0", true, 0, 1, false},  {"lines 0", true, 3, 0, false},
        {"negative", true, -2, 1, false}, {"3 x 2", true, 3, 2, true},
    };
    for (const Case& c : cases) {
        CBrnCtrlCharStaticText t;
        BrnCharTextParam p;
        p.x = 1;
        p.y = 2;
        p.bitmap = c.hasFont ? &font : nullptr;
        p.columns = c.columns;
        p.lines = c.lines;
        EXPECT_EQ(t.Create(&p, 1, 0), c.ok) << c.name;
        EXPECT_EQ(t.GetText() != nullptr, c.ok) << c.name;
        if (c.ok) {
            EXPECT_TRUE(RectEquals(t.GetRect(), BrnRect{1, 2, 13, 12})) << c.name;
        }
    }
    CBrnCtrlCharStaticText none;
    EXPECT_FALSE(none.Create(nullptr, 1, 0));

    CBrnCtrlCharStaticText t;
    BrnCharTextParam p;
    p.bitmap = &font;
    p.columns = 3;
    p.lines = 1;
    ASSERT_TRUE(t.Create(&p, 1, 0));
    t.SetText("abcdef", false);
    EXPECT_EQ(std::string(t.GetText(), 3), "abc");
    t.SetText("z", false);
    EXPECT_EQ(std::string(t.GetText(), 3), std::string("z\0\0", 3));
    t.SetText(nullptr, false);
    EXPECT_EQ(std::string(t.GetText(), 3), std::string(3, '\0'));
    // No input is taken.
    EXPECT_FALSE(t.OnLButtonDown(nullptr, 0, 0, 0));
    EXPECT_FALSE(t.OnChar('a'));
    t.Destroy();
    EXPECT_FALSE(t.IsCreated());
    EXPECT_EQ(t.GetText(), nullptr);
}

TEST(CBrnCtrlCharStaticText, DrawsEachCellOverTheBackground)
{
    CBrnBmp font, back;
    pixeltest::MakeCellFont(&font, 4, 5, 0xFFFFFFFFu);
    back.Create(40, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            back.SetPixel(x, y, 0xFF000000u | static_cast<ARGB>(x * 5) << 8 | static_cast<ARGB>(y * 5));
    CBrnCtrlCharStaticText t;
    BrnCharTextParam p;
    p.x = 2;
    p.y = 3;
    p.bitmap = &font;
    p.background = &back;
    p.backgroundX = 7;
    p.backgroundY = 9;
    p.columns = 2;
    p.lines = 2;
    ASSERT_TRUE(t.Create(&p, 1, 0));
    t.SetText("Hi", false);
    t.Show(false);
    CBrnOffscreenContext ctx(12, 14);
    t.Draw(&ctx);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 12; ++x) {
            const int fx = x - 2, fy = y - 3;
            ARGB want = 0;
            if (fx >= 0 && fx < 8 && fy >= 0 && fy < 10) {
                want = back.GetPixel(7 + fx, 9 + fy);
                // Line 0 holds "Hi"; line 1 is zero bytes, the glyph of code 0.
                const int code = fy < 5 ? "Hi"[fx / 4] : 0;
                if (pixeltest::GlyphBit(code, fx % 4, fy % 5))
                    want = 0xFFFFFFFFu;
            }
            ASSERT_EQ(ctx.GetBitmap()->GetPixel(x, y), want) << x << "," << y;
        }
}
