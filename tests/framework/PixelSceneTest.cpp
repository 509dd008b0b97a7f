// Composed scenes compared pixel for pixel with checked-in images, so every
// build (Linux, Windows, under Wine, with sanitizers) draws the same pixels.
#include "framework/CBrnDrawContext.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPngWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelTestSupport.h"

namespace {

constexpr float kPi = 3.14159265f;

void Checkerboard(CBrnOffscreenContext* ctx, int cell, ARGB a, ARGB b)
{
    for (int y = 0; y < ctx->GetHeight(); ++y)
        for (int x = 0; x < ctx->GetWidth(); ++x)
            ctx->GetBitmap()->SetPixel(x, y, ((x / cell + y / cell) & 1) ? a : b);
}

void ExpectGolden(const CBrnBmp& image, const char* name)
{
    std::string message;
    EXPECT_TRUE(pixeltest::MatchesGolden(image, name, &message)) << name << ": " << message;
}

TEST(PixelScenes, VectorPrimitives)
{
    CBrnOffscreenContext ctx(240, 160);
    ctx.SetFillColor(0xFF1B2430u);
    ctx.FillRect(0, 0, 240, 160);

    // Crisp fills, fractional fills and translucent overlaps.
    ctx.SetFillColor(0xFF3345A3u);
    ctx.FillRect(4, 4, 30, 20);
    ctx.SetFillColor(0x80FF8000u);
    ctx.FillRect(20, 14, 30, 20);
    ctx.SetFillColor(0xFFE0E0E0u);
    ctx.FillRect(4.5f, 40.25f, 12.5f, 6.5f);
    ctx.FillRect(BrnRect{22, 40, 48, 47});

    // Outlines of pen widths 1 to 3.
    for (int i = 0; i < 3; ++i) {
        ctx.SetPenColor(0xFF80FF80u - static_cast<ARGB>(i) * 0x200020u);
        ctx.SetPenWidth(1.0f + i);
        ctx.DrawRect(56 + i * 24, 4, 20, 16);
    }
    ctx.SetPenWidth(1.0f);
    ctx.SetPenColor(0xFFFFFFFFu);
    ctx.DrawRect(56.5f, 26.5f, 60.0f, 10.0f);

    // Spokes of every width around a hub, and a polyline.
    for (int i = 0; i < 12; ++i) {
        double s, c;
        CBrnRasterizer::SinCosDegrees(i * 30.0, &s, &c);
        ctx.SetPenWidth(1.0f + static_cast<float>(i % 4));
        ctx.SetPenColor(0xFF000000u | (0x15 * i) << 16 | 0xC0C0u);
        ctx.MoveTo(180.0f, 40.0f);
        ctx.LineTo(180.0f + static_cast<float>(34.0 * c), 40.0f + static_cast<float>(34.0 * s));
    }
    ctx.SetPenWidth(1.0f);
    ctx.SetPenColor(0xFFFFD000u);
    ctx.MoveTo(130, 60);
    for (int i = 1; i < 8; ++i)
        ctx.LineTo(130 + i * 10, i % 2 ? 80 : 60);

    // Circles, rings, pies in all quadrants and both forms, arcs.
    ctx.SetFillColor(0xFF2E8B57u);
    ctx.FillCircle(20, 70, 12);
    ctx.SetPenColor(0xFFFFFFFFu);
    ctx.DrawCircle(20, 70, 14);
    ctx.SetPenWidth(3.0f);
    ctx.SetPenColor(0xC0FF4040u);
    ctx.DrawCircle(52, 70, 10);
    ctx.SetPenWidth(1.0f);
    const ARGB quarters[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int q = 0; q < 4; ++q) {
        ctx.SetFillColor(quarters[q]);
        ctx.FillPie(90, 70, 12, q * kPi / 2, (q + 1) * kPi / 2, false);
        ctx.FillPieSweep(122, 70, 12, q * kPi / 2 + kPi / 4, kPi / 3);
    }
    ctx.SetPenColor(0xFFFFFFFFu);
    for (int q = 0; q < 4; ++q) {
        ctx.SetPenWidth(1.0f + q);
        ctx.DrawArc(30 + q * 40, 120, 14, q * kPi / 2, q * kPi / 2 + kPi, q % 2 == 0);
        ctx.DrawArcSweep(30 + q * 40, 120, 6, 0.0f, kPi * (q + 1) / 2);
    }
    // Pie clears punch transparent holes.
    ctx.SetFillColor(0xFFB0B0B0u);
    ctx.FillRect(184, 100, 50, 50);
    ctx.ClearPie(196, 112, 10, 0.0f, kPi / 2, false);
    ctx.ClearPieSweep(222, 138, 10, kPi, kPi * 1.5f);
    ExpectGolden(*ctx.GetBitmap(), "vector-primitives");
}

TEST(PixelScenes, BitmapFontText)
{
    CBrnBmp small, large;
    pixeltest::MakeCellFont(&small, 6, 9, 0xFFC8E6FFu);
    pixeltest::MakeCellFont(&large, 12, 18, 0xFFFFC040u);
    BitmapFontRecord prop;
    prop.height = 9;
    pixeltest::MakeCellFont(&prop.bitmap, 8, 9, 0xFFFFFFFFu);
    for (int c = 0; c < 128; ++c) {
        prop.width[c] = 3 + c % 5;
        prop.advance[c] = 4 + c % 5;
    }

    CBrnOffscreenContext ctx(200, 90);
    ctx.SetFillColor(0xFF0A1A3Au);
    ctx.FillRect(0, 0, 200, 90);
    const char line[] = "CALDERAPHON 0123 abc";
    ctx.DrawCellText(4, 4, line, 30, &small, 0, 0);
    ctx.DrawCellText(4, 16, line, 8, &small, 6, 9);
    ctx.DrawCellText(4, 28, "A\xC0" "B\xFF" "C", 5, &small, 0, 0);
    ctx.DrawCellText(4, 40, "Perf 07", 7, &large, 0, 0);
    ctx.DrawCellText(-3, 62, "edge", 4, &large, 12, 18);
    ctx.DrawCellText(170, 62, "cut", 3, &large, 0, 0);
    ctx.DrawFontText(100, 4, "Proportional", 90, &prop, 0xFF40FF80u);
    ctx.DrawFontText(100, 16, "Tinted red", 30, &prop, 0xC0FF2020u);
    ExpectGolden(*ctx.GetBitmap(), "bitmap-font-text");
}

TEST(PixelScenes, BlendedBitmaps)
{
    // A sprite with an alpha ramp and soft edges, made through a PNG round trip.
    CBrnOffscreenContext art(40, 30);
    art.SetFillColor(0xFFFF6020u);
    art.FillCircle(14, 14, 12);
    art.SetFillColor(0x8020A0FFu);
    art.FillRect(10, 6, 28, 20);
    for (int x = 0; x < 40; ++x)
        art.GetBitmap()->SetPixel(x, 29, static_cast<ARGB>(x * 6) << 24 | 0xFFFFFFu);
    std::vector<unsigned char> png;
    ASSERT_TRUE(CBrnPngWriter::Encode(*art.GetBitmap(), &png));
    CBrnBmp sprite;
    ASSERT_TRUE(sprite.LoadPNGFromMemory(png.data(), png.size()));

    CBrnOffscreenContext ctx(180, 100);
    Checkerboard(&ctx, 8, 0xFF404040u, 0xFFA0A0A0u);
    ctx.DrawBitmap(4, 4, 40, 30, &sprite, 0, 0);
    ctx.DrawBitmapAlpha(50, 4, 40, 30, &sprite, 0.5f, 0, 0);
    ctx.DrawBitmapAlpha(96, 4, 40, 30, &sprite, 0.2f, 0, 0);
    ctx.LightenBitmap(140, 4, 40, 30, &sprite, 0, 0);
    // Clipped at every edge, and from a source corner.
    ctx.DrawBitmap(-20, 60, 40, 30, &sprite, 0, 0);
    ctx.DrawBitmap(160, 80, 40, 30, &sprite, 0, 0);
    ctx.DrawBitmap(40, 60, 40, 30, &sprite, 15, 10);
    ctx.DrawBitmap(80, 60, 40, 30, &sprite, -10, -5);
    // A scrolled strip and a tinted copy.
    ctx.ScrollRect(BrnRect{0, 40, 60, 56}, 5, 3);
    CBrnBmp tinted;
    ASSERT_TRUE(tinted.Create(40, 30));
    tinted.CopyTinted(0xFF40FF80u, &sprite, 0, 0);
    ctx.DrawBitmap(130, 50, 40, 30, &tinted, 0, 0);
    ExpectGolden(*ctx.GetBitmap(), "blended-bitmaps");
}

TEST(PixelScenes, LayersComposedOntoTheBackBuffer)
{
    // Transparent layers with anti-aliased content, composed in order as the window does.
    CBrnOffscreenContext back(160, 100), panel(160, 100), lcd(100, 50), overlay(60, 60);
    back.SetFillColor(0xFF000000u);
    back.FillRect(0, 0, 160, 100);
    panel.SetFillColor(0xFF303A48u);
    panel.FillRect(0, 0, 160, 100);
    panel.SetPenColor(0xFF8090A0u);
    panel.DrawRect(2, 2, 156, 96);
    lcd.SetFillColor(0xFF9FC03Au);
    lcd.FillRect(0, 0, 100, 50);
    lcd.SetFillColor(0xFF1E2A10u);
    lcd.FillCircle(20, 24, 14);
    lcd.EraseRect(70, 0, 30, 20);
    overlay.SetFillColor(0xA0FFFFFFu);
    overlay.FillPie(30, 30, 28, 0.5f, 5.5f, true);
    overlay.SetPenColor(0xFFFF0000u);
    overlay.SetPenWidth(2.5f);
    overlay.MoveTo(4.0f, 56.0f);
    overlay.LineTo(56.0f, 4.0f);
    panel.DrawAllTo(&back);
    lcd.DrawTo(&back, 30, 20, 100, 50, 0, 0);
    overlay.DrawTo(&back, 90, 30, 60, 60, 0, 0);
    ExpectGolden(*back.GetBitmap(), "composed-layers");
}

TEST(PixelScenes, ScreenContext)
{
    CBrnBmp screen;
    ASSERT_TRUE(screen.Create(120, 80));
    CBrnDrawContext ctx(&screen);
    ctx.EraseRect(0, 0, 120, 80);
    ctx.SetFillColor(0xFF3345A3u);
    ctx.FillRect(6, 6, 40, 20);
    ctx.SetPenColor(0xFFFF0000u);
    ctx.SetPenWidth(2.0f);
    ctx.MoveTo(6, 70);
    ctx.LineTo(110, 34);
    ctx.SetPenWidth(1.0f);
    ctx.DrawCircle(80, 20, 14);
    ctx.SetFillColor(0xFF00A000u);
    ctx.FillPie(80, 20, 10, 0.0f, kPi / 2, false);
    CBrnOffscreenContext layer(50, 30);
    layer.SetFillColor(0x80FFC000u);
    layer.FillCircle(15, 15, 14);
    layer.DrawTo(&ctx, 10, 40, 50, 30, -4, 0);  // copied without alpha, black left of the layer
    ExpectGolden(screen, "screen-context");
}

}  // namespace
