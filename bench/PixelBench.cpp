// Pixel work of the editor: decoding the panel's PNGs, composing a whole
// panel bitmap with a screenful of LCD characters, one LCD character.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPngWriter.h"

namespace {

constexpr int kPanelW = 792, kPanelH = 452;

// A panel-like picture: shaded metal with grain, framed areas, knobs and
// lettering, so the PNG compresses about as the real art does.
void DrawPanel(CBrnOffscreenContext* ctx)
{
    CBrnBmp* bmp = ctx->GetBitmap();
    std::uint32_t grain = 12345;
    for (int y = 0; y < kPanelH; ++y)
        for (int x = 0; x < kPanelW; ++x) {
            grain = grain * 1103515245u + 12345u;
            const std::uint32_t v = 40 + (y * 60) / kPanelH + (grain >> 29);
            bmp->SetPixel(x, y, 0xFF000000u | v << 16 | v << 8 | (v + 8));
        }
    ctx->SetFillColor(0xFF9FC03Au);
    ctx->FillRect(150, 40, 487, 245);
    ctx->SetPenColor(0xFF101010u);
    ctx->SetPenWidth(2.0f);
    ctx->DrawRect(148, 38, 491, 249);
    for (int i = 0; i < 12; ++i) {
        ctx->SetFillColor(0xFF202020u + static_cast<std::uint32_t>(i) * 0x080808u);
        ctx->FillCircle(40.0f + i * 62.0f, 360.0f, 20.0f);
        ctx->SetPenColor(0xFFE0E0E0u);
        ctx->MoveTo(40.0f + i * 62.0f, 360.0f);
        ctx->LineTo(40.0f + i * 62.0f + 14.0f, 346.0f);
    }
}

const std::vector<unsigned char>& PanelPng()
{
    static const std::vector<unsigned char> png = [] {
        CBrnOffscreenContext ctx(kPanelW, kPanelH);
        DrawPanel(&ctx);
        std::vector<unsigned char> out;
        CBrnPngWriter::Encode(*ctx.GetBitmap(), &out);
        return out;
    }();
    return png;
}

// A fixed-cell 6 x 9 font with a glyph pattern in every cell.
void MakeLcdFont(CBrnBmp* font)
{
    font->Create(6, 9 * 128);
    for (int y = 0; y < font->GetHeight(); ++y)
        for (int x = 0; x < 6; ++x)
            font->SetPixel(x, y, ((x * 3 + y * 5 + y / 9) & 3) == 0 ? 0xFF1E2A10u : 0u);
}

void DecodeRepresentativePanel(benchmark::State& state)
{
    const std::vector<unsigned char>& png = PanelPng();
    CBrnBmp bmp;
    for (auto _ : state) {
        bmp.LoadPNGFromMemory(png.data(), png.size());
        benchmark::DoNotOptimize(bmp.GetPixel(0, 0));
    }
    state.counters["png_bytes"] = static_cast<double>(png.size());
    state.SetItemsProcessed(state.iterations() * kPanelW * kPanelH);
}
BENCHMARK(DecodeRepresentativePanel)->Unit(benchmark::kMillisecond);

// Every PNG the art generator wrote, decoded once per iteration.
void DecodeAllPanelArt(benchmark::State& state)
{
    namespace fs = std::filesystem;
    std::vector<std::vector<unsigned char>> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(CALDERAPHON_BINARY_DIR) / "generated" / "art", ec)) {
        if (entry.path().extension() != ".png")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (files.empty()) {
        state.SkipWithError("no generated art in the build tree");
        return;
    }
    std::size_t bytes = 0, pixels = 0;
    for (const auto& f : files) {
        bytes += f.size();
        CBrnBmp bmp;
        if (bmp.LoadPNGFromMemory(f.data(), f.size()))
            pixels += static_cast<std::size_t>(bmp.GetWidth()) * bmp.GetHeight();
    }
    CBrnBmp bmp;
    for (auto _ : state)
        for (const auto& f : files)
            benchmark::DoNotOptimize(bmp.LoadPNGFromMemory(f.data(), f.size()));
    state.counters["images"] = static_cast<double>(files.size());
    state.counters["png_bytes"] = static_cast<double>(bytes);
    state.counters["pixels"] = static_cast<double>(pixels);
}
BENCHMARK(DecodeAllPanelArt)->Unit(benchmark::kMillisecond);

// The whole panel bitmap blended into the back buffer, then 200 LCD characters.
void ComposePanelWithLcdText(benchmark::State& state)
{
    CBrnBmp panel, font;
    panel.LoadPNGFromMemory(PanelPng().data(), PanelPng().size());
    MakeLcdFont(&font);
    CBrnOffscreenContext back(kPanelW, kPanelH);
    const char text[] = "Perf 07  Part 1  Bank RAM1  Level 99    ";  // 40 characters
    static_assert(sizeof text == 41);
    for (auto _ : state) {
        back.DrawBitmap(0, 0, kPanelW, kPanelH, &panel, 0, 0);
        for (int row = 0; row < 5; ++row)
            back.DrawCellText(154, 44 + 12 * row, text, 40, &font, 0, 0);
        benchmark::DoNotOptimize(back.GetBitmap()->GetPixel(160, 50));
    }
}
BENCHMARK(ComposePanelWithLcdText)->Unit(benchmark::kMicrosecond);

void OneLcdCharacter(benchmark::State& state)
{
    CBrnBmp font;
    MakeLcdFont(&font);
    CBrnOffscreenContext lcd(487, 245);
    int column = 0;
    for (auto _ : state) {
        lcd.DrawCellText(4 + 6 * column, 29, "A", 1, &font, 0, 0);
        column = (column + 1) % 80;
    }
}
BENCHMARK(OneLcdCharacter);

void AntiAliasedCircle(benchmark::State& state)
{
    CBrnOffscreenContext ctx(64, 64);
    ctx.SetFillColor(0x80FF8000u);
    for (auto _ : state)
        ctx.FillCircle(31.0f, 31.0f, 24.0f);
}
BENCHMARK(AntiAliasedCircle)->Unit(benchmark::kMicrosecond);

}  // namespace
