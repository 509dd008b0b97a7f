#include "framework/CBrnDrawContext.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "PixelTestSupport.h"

using pixeltest::ExpectedBlend;
using pixeltest::ExpectedBlendAlpha;

namespace {

constexpr float kPi = 3.14159265f;

std::uint32_t At(CBrnOffscreenContext& ctx, int x, int y) { return ctx.GetBitmap()->GetPixel(x, y); }

void FillAll(CBrnBmp* bmp, std::uint32_t colour)
{
    for (int y = 0; y < bmp->GetHeight(); ++y)
        for (int x = 0; x < bmp->GetWidth(); ++x)
            bmp->SetPixel(x, y, colour);
}

// Overlap of pixel i (centre i) with [lo, hi].
double Overlap(int i, double lo, double hi)
{
    return std::clamp(std::min(hi, i + 0.5) - std::max(lo, i - 0.5), 0.0, 1.0);
}

// What an anti-aliased opaque colour leaves over transparent black at a coverage.
std::uint32_t Covered(std::uint32_t colour, double coverage)
{
    const unsigned cov = static_cast<unsigned>(std::lround(std::clamp(coverage, 0.0, 1.0) * 255.0));
    const unsigned alpha = ((colour >> 24) * cov + 127) / 255;
    return alpha == 0 ? 0u : (alpha << 24 | (colour & 0xFFFFFF));
}

TEST(CBrnOffscreenContext, BlendFollowsTheIntegerFormula)
{
    struct Case {
        std::uint32_t dst, src, expected;
    };
    // Fixed points of the formula, then the formula itself over a spread of values.
    std::vector<Case> cases = {
        {0x00000000u, 0x00000000u, 0x01000000u},  // a transparent source is blended too
        {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu},  // opaque white over black is white
        {0xFF123456u, 0xFFABCDEFu, 0xFFABCDEFu},
        {0xFFFFFFFFu, 0x00000000u, 0xFFFEFEFEu},
    };
    for (std::uint32_t sa : {0u, 1u, 64u, 127u, 128u, 200u, 254u, 255u})
        for (std::uint32_t da : {0u, 1u, 100u, 255u})
            for (std::uint32_t c : {0x000000u, 0x0000FFu, 0x7F80FFu, 0xFFFFFFu, 0x123456u}) {
                const std::uint32_t src = sa << 24 | c, dst = da << 24 | (c ^ 0xA5C33Cu);
                cases.push_back({dst, src, ExpectedBlend(dst, src)});
            }
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << "dst " << c.dst << " src " << c.src);
        CBrnOffscreenContext ctx(1, 1);
        CBrnBmp src;
        ASSERT_TRUE(src.Create(1, 1));
        src.SetPixel(0, 0, c.src);
        ctx.GetBitmap()->SetPixel(0, 0, c.dst);
        ctx.DrawBitmap(0, 0, 1, 1, &src, 0, 0);
        EXPECT_EQ(At(ctx, 0, 0), c.expected);
    }
    // Two blends of alpha 200 over an empty pixel saturate at 255.
    CBrnOffscreenContext ctx(1, 1);
    CBrnBmp src;
    ASSERT_TRUE(src.Create(1, 1));
    src.SetPixel(0, 0, 0xC8000000u);
    ctx.DrawBitmap(0, 0, 1, 1, &src, 0, 0);
    ctx.DrawBitmap(0, 0, 1, 1, &src, 0, 0);
    EXPECT_EQ(At(ctx, 0, 0) >> 24, 255u);
}

TEST(CBrnOffscreenContext, BlendWithOpacityTruncatesTheScaledAlpha)
{
    const std::uint32_t dst = 0x80405060u;
    for (float opacity : {0.0f, 0.1f, 0.333f, 0.5f, 0.999f, 1.0f}) {
        for (std::uint32_t src : {0xFF102030u, 0x7FFFFFFFu, 0x01ABCDEFu, 0x00000000u}) {
            SCOPED_TRACE(::testing::Message() << opacity << " " << std::hex << src);
            CBrnOffscreenContext ctx(3, 1);
            CBrnBmp bmp;
            ASSERT_TRUE(bmp.Create(3, 1));
            FillAll(&bmp, src);
            FillAll(ctx.GetBitmap(), dst);
            ctx.DrawBitmapAlpha(0, 0, 3, 1, &bmp, opacity, 0, 0);
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(At(ctx, x, 0), ExpectedBlendAlpha(dst, src, opacity));
        }
    }
    // Out-of-range opacities act as their nearest bound.
    for (float opacity : {-1.0f, 7.5f, std::nanf("")}) {
        CBrnOffscreenContext ctx(1, 1);
        CBrnBmp bmp;
        ASSERT_TRUE(bmp.Create(1, 1));
        bmp.SetPixel(0, 0, 0x80FFFFFFu);
        ctx.DrawBitmapAlpha(0, 0, 1, 1, &bmp, opacity, 0, 0);
        const float bound = opacity > 1.0f ? 255.0f / 128.0f : 0.0f;
        EXPECT_EQ(At(ctx, 0, 0), ExpectedBlendAlpha(0, 0x80FFFFFFu, bound));
    }
}

// Which source pixel lands on a destination pixel under the clipping rules, if any.
bool SourceOf(std::int64_t px, std::int64_t py, std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
              std::int64_t sx, std::int64_t sy, int sw, int sh, int* srcX, int* srcY)
{
    const std::int64_t i = px - x, j = py - y;
    if (i < 0 || j < 0 || i >= w || j >= h)
        return false;
    const std::int64_t u = sx + i, v = sy + j;
    if (u < 0 || v < 0 || u >= sw || v >= sh)
        return false;
    *srcX = static_cast<int>(u);
    *srcY = static_cast<int>(v);
    return true;
}

TEST(CBrnOffscreenContext, BitmapOperationsClipBothRectanglesAndNeverWriteOutside)
{
    constexpr int kW = 8, kH = 6, kSW = 5, kSH = 4;
    CBrnBmp src;
    ASSERT_TRUE(src.Create(kSW, kSH));
    for (int y = 0; y < kSH; ++y)
        for (int x = 0; x < kSW; ++x)
            src.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x * 16 + y + 1));
    struct Case {
        int x, y, w, h, sx, sy;
    };
    const Case cases[] = {
        {0, 0, 5, 4, 0, 0},        {2, 1, 5, 4, 0, 0},       {-2, -1, 5, 4, 0, 0},    {1, 1, 5, 4, -2, -3},
        {6, 4, 5, 4, 0, 0},        {0, 0, 100, 100, 0, 0},   {0, 0, 5, 4, 3, 2},      {-3, 2, 10, 10, -1, 1},
        {8, 0, 5, 4, 0, 0},        {0, 6, 5, 4, 0, 0},       {0, 0, 5, 4, 5, 0},      {0, 0, -5, 4, 0, 0},
        {0, 0, 5, -4, 0, 0},       {-100, -100, 5, 4, 0, 0}, {100, 100, 5, 4, 0, 0},  {0, 0, INT_MAX, INT_MAX, 0, 0},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},         {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
        {0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},          {1, 1, 3, 3, INT_MAX, INT_MAX},
        {INT_MIN, 0, INT_MAX, 4, INT_MAX, 0},
    };
    enum Op { kCopy, kAlpha, kLighten };
    for (Op op : {kCopy, kAlpha, kLighten}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "op " << op << " (" << c.x << ", " << c.y << ", " << c.w << ", " << c.h
                                              << ") from (" << c.sx << ", " << c.sy << ")");
            CBrnOffscreenContext ctx(kW, kH);
            FillAll(ctx.GetBitmap(), 0xFF000000u);
            if (op == kCopy)
                ctx.DrawBitmap(c.x, c.y, c.w, c.h, &src, c.sx, c.sy);
            else if (op == kAlpha)
                ctx.DrawBitmapAlpha(c.x, c.y, c.w, c.h, &src, 1.0f, c.sx, c.sy);
            else
                ctx.LightenBitmap(c.x, c.y, c.w, c.h, &src, c.sx, c.sy);
            for (int py = 0; py < kH; ++py) {
                for (int px = 0; px < kW; ++px) {
                    int u, v;
                    const std::uint32_t expected =
                        SourceOf(px, py, c.x, c.y, c.w, c.h, c.sx, c.sy, kSW, kSH, &u, &v) ? src.GetPixel(u, v)
                                                                                          : 0xFF000000u;
                    EXPECT_EQ(At(ctx, px, py), expected) << px << "," << py;
                }
            }
        }
    }
    // Nothing to draw from or into.
    CBrnOffscreenContext ctx(2, 2);
    CBrnBmp empty;
    ctx.DrawBitmap(0, 0, 2, 2, &empty, 0, 0);
    ctx.DrawBitmap(0, 0, 2, 2, nullptr, 0, 0);
    ctx.DrawBitmapAlpha(0, 0, 2, 2, nullptr, 1.0f, 0, 0);
    EXPECT_EQ(At(ctx, 1, 1), 0u);
}

TEST(CBrnOffscreenContext, RectangleFillsAreCrispOnWholePixels)
{
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {{0, 0, 1, 1},   {2, 1, 4, 3},   {-3, -2, 5, 4}, {7, 5, 10, 10}, {0, 0, 10, 8},
                          {3, 3, 0, 2},   {3, 3, -2, 2},  {3, 3, 2, -2},  {-50, -50, 200, 200},
                          {20, 20, 2, 2}, {INT_MIN / 2, 0, INT_MAX, 3}};
    for (bool viaRect : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h);
            CBrnOffscreenContext ctx(10, 8);
            ctx.SetFillColor(0xFF336699u);
            if (viaRect)
                ctx.FillRect(BrnRect{c.x, c.y, c.x + c.w, c.y + c.h});
            else
                ctx.FillRect(c.x, c.y, c.w, c.h);
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 10; ++x) {
                    const bool inside = x >= c.x && x - c.x < static_cast<std::int64_t>(c.w) && y >= c.y &&
                                        y - c.y < static_cast<std::int64_t>(c.h);
                    EXPECT_EQ(At(ctx, x, y), inside ? 0xFF336699u : 0u) << x << "," << y;
                }
        }
    }
}

TEST(CBrnOffscreenContext, FractionalFillsCoverPixelsByArea)
{
    struct Case {
        float x, y, w, h;
    };
    const Case cases[] = {{0.5f, 0.0f, 2.0f, 1.0f}, {1.25f, 2.75f, 3.5f, 0.5f}, {-0.3f, 1.6f, 2.2f, 2.9f}};
    for (const Case& c : cases) {
        CBrnOffscreenContext ctx(8, 8);
        ctx.SetFillColor(0xFFFF0000u);
        ctx.FillRect(c.x, c.y, c.w, c.h);
        const double l = c.x - 0.5, t = c.y - 0.5;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(At(ctx, x, y), Covered(0xFFFF0000u, Overlap(x, l, l + c.w) * Overlap(y, t, t + c.h)))
                    << x << "," << y;
    }
}

TEST(CBrnOffscreenContext, RectangleOutlinesLieOnTheOutermostPixels)
{
    struct Case {
        int x, y, w, h;
        float pen;
    };
    const Case cases[] = {{0, 0, 10, 10, 1.0f}, {2, 3, 5, 4, 1.0f}, {3, 3, 6, 6, 3.0f}, {1, 1, 1, 1, 1.0f},
                          {4, 4, 8, 2, 2.0f},   {-2, -2, 20, 20, 1.0f}, {2, 2, 0, 5, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << "," << c.w << "," << c.h << " pen " << c.pen);
        CBrnOffscreenContext ctx(14, 14);
        ctx.SetPenColor(0xFF00FF00u);
        ctx.SetPenWidth(c.pen);
        ctx.DrawRect(c.x, c.y, c.w, c.h);
        const double half = c.pen / 2.0;
        const double r = c.x + c.w - 1.0, b = c.y + c.h - 1.0;
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x) {
                double cov = 0.0;
                if (c.w >= 1 && c.h >= 1) {
                    cov = Overlap(x, c.x - half, r + half) * Overlap(y, c.y - half, b + half);
                    if (r - c.x > 2 * half && b - c.y > 2 * half)
                        cov -= Overlap(x, c.x + half, r - half) * Overlap(y, c.y + half, b - half);
                }
                EXPECT_EQ(At(ctx, x, y), Covered(0xFF00FF00u, cov)) << x << "," << y;
            }
    }
    // The documented case: (0, 0, 10, 10) touches columns 0 and 9 and rows 0 and 9 only.
    CBrnOffscreenContext ctx(12, 12);
    ctx.SetPenColor(0xFF000000u);
    ctx.DrawRect(0, 0, 10, 10);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(At(ctx, i, 0), i < 10 ? 0xFF000000u : 0u);
        EXPECT_EQ(At(ctx, 9, i), i < 10 ? 0xFF000000u : 0u);
        EXPECT_EQ(At(ctx, i, 5), i == 0 || i == 9 ? 0xFF000000u : 0u);
    }
}

TEST(CBrnOffscreenContext, LinesCoverTheirWidthWithFlatEnds)
{
    // Horizontal and vertical lines of every common pen width: each pixel's
    // coverage is its overlap with the line's rectangle.
    for (float pen : {0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 1.5f}) {
        for (bool vertical : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "pen " << pen << (vertical ? " vertical" : " horizontal"));
            CBrnOffscreenContext ctx(16, 16);
            ctx.SetPenColor(0xFF0000FFu);
            ctx.SetPenWidth(pen);
            if (vertical) {
                ctx.MoveTo(7, 2);
                ctx.LineTo(7, 12);
            } else {
                ctx.MoveTo(2, 7);
                ctx.LineTo(12, 7);
            }
            const double half = (pen > 0.0f ? pen : 1.0f) / 2.0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const int along = vertical ? y : x, across = vertical ? x : y;
                    const double cov = Overlap(along, 2.0, 12.0) * Overlap(across, 7.0 - half, 7.0 + half);
                    const std::uint32_t got = At(ctx, x, y);
                    // Edges of a polygon are summed in single precision: one step of 255 either way.
                    const std::uint32_t want = Covered(0xFF0000FFu, cov);
                    EXPECT_LE(std::abs(static_cast<int>(got >> 24) - static_cast<int>(want >> 24)), 1) << x << "," << y;
                    EXPECT_EQ(got & 0xFFFFFF, want == 0 && got == 0 ? 0u : 0x0000FFu);
                }
        }
    }
    // A diagonal line covers its area: length times width, symmetric about its middle.
    for (float pen : {1.0f, 2.0f, 3.0f}) {
        CBrnOffscreenContext ctx(32, 32);
        ctx.SetPenColor(0xFFFFFFFFu);
        ctx.SetPenWidth(pen);
        ctx.MoveTo(4.0f, 6.0f);
        ctx.LineTo(26.0f, 20.0f);
        double area = 0.0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                area += (At(ctx, x, y) >> 24) / 255.0;
                EXPECT_NEAR(static_cast<double>(At(ctx, x, y) >> 24), static_cast<double>(At(ctx, 30 - x, 26 - y) >> 24), 1.0);
            }
        EXPECT_NEAR(area, std::hypot(22.0, 14.0) * pen, 0.5 * pen);
    }
    // The current point moves to the end of each line; a zero-length line draws nothing.
    CBrnOffscreenContext ctx(8, 8);
    ctx.SetPenColor(0xFF000000u);
    ctx.MoveTo(1, 1);
    ctx.LineTo(1, 1);
    EXPECT_EQ(At(ctx, 1, 1), 0u);
    ctx.LineTo(6, 1);
    ctx.LineTo(6, 6);
    EXPECT_EQ(At(ctx, 3, 1), 0xFF000000u);
    EXPECT_EQ(At(ctx, 6, 4), 0xFF000000u);
}

// Ink in the middle of each quadrant around the centre (cx, cy): upper right, upper left, lower left, lower right.
std::vector<bool> Quadrants(CBrnOffscreenContext& ctx, double cx, double cy, double d)
{
    auto ink = [&](double x, double y) { return At(ctx, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))) != 0; };
    return {ink(cx + d, cy - d), ink(cx - d, cy - d), ink(cx - d, cy + d), ink(cx + d, cy + d)};
}

TEST(CBrnOffscreenContext, PiesAndArcsFollowTheAngleConventions)
{
    using Q = std::vector<bool>;
    struct PieCase {
        float start, end;
        bool clockwise;
        Q quadrants;
    };
    const PieCase pies[] = {
        {0.0f, kPi / 2, false, {true, false, false, false}},  // counter-clockwise on the screen: upper right
        {0.0f, kPi / 2, true, {false, false, false, true}},   // clockwise: lower right
        {kPi / 2, kPi, false, {false, false, false, true}},  // from straight down, counter-clockwise
        {kPi / 2, kPi, true, {false, false, true, false}},
        {0.0f, kPi, false, {true, true, false, false}},
        {kPi, 2 * kPi, true, {true, true, false, false}},
        {0.0f, 2 * kPi, false, {true, true, true, true}},
        {1.0f, 1.0f, false, {false, false, false, false}},
    };
    // The start-to-end forms centre on (cx + 0.5, cy + 0.5).
    for (const PieCase& c : pies) {
        SCOPED_TRACE(::testing::Message() << c.start << " to " << c.end << (c.clockwise ? " clockwise" : ""));
        CBrnOffscreenContext fill(40, 40), arc(40, 40), clear(40, 40);
        fill.SetFillColor(0xFFFF0000u);
        fill.FillPie(20, 20, 12, c.start, c.end, c.clockwise);
        EXPECT_EQ(Quadrants(fill, 20.5, 20.5, 6), c.quadrants);
        arc.SetPenColor(0xFF00FF00u);
        arc.SetPenWidth(3.0f);
        arc.DrawArc(20, 20, 12, c.start, c.end, c.clockwise);
        EXPECT_EQ(Quadrants(arc, 20.5, 20.5, 12.5 / std::sqrt(2.0)), c.quadrants);
        EXPECT_EQ(Quadrants(arc, 20.5, 20.5, 4), (Q{false, false, false, false}));
        FillAll(clear.GetBitmap(), 0xFFFFFFFFu);
        clear.ClearPie(20, 20, 12, c.start, c.end, c.clockwise);
        Q cleared = Quadrants(clear, 20.5, 20.5, 6);
        for (std::size_t i = 0; i < cleared.size(); ++i)
            EXPECT_EQ(!cleared[i], c.quadrants[i]);
    }
    struct SweepCase {
        float start, sweep;
        Q quadrants;
    };
    const SweepCase sweeps[] = {
        {kPi / 2, kPi / 2, {true, false, false, false}},  // from straight up, clockwise
        {0.0f, kPi / 2, {false, false, false, true}},     // from the right, clockwise
        {kPi, -kPi / 2, {false, false, true, false}},     // from the left, counter-clockwise
        {3 * kPi, kPi / 2, {false, true, false, false}},  // starts beyond a turn
        {-kPi / 2, kPi, {false, true, true, false}},
    };
    // The sweep forms centre on (cx, cy).
    for (const SweepCase& c : sweeps) {
        SCOPED_TRACE(::testing::Message() << c.start << " sweep " << c.sweep);
        CBrnOffscreenContext fill(40, 40), arc(40, 40), clear(40, 40);
        fill.SetFillColor(0xFFFF0000u);
        fill.FillPieSweep(20, 20, 12, c.start, c.sweep);
        EXPECT_EQ(Quadrants(fill, 20, 20, 6), c.quadrants);
        arc.SetPenColor(0xFF00FF00u);
        arc.SetPenWidth(3.0f);
        arc.DrawArcSweep(20, 20, 12, c.start, c.sweep);
        EXPECT_EQ(Quadrants(arc, 20, 20, 12.5 / std::sqrt(2.0)), c.quadrants);
        FillAll(clear.GetBitmap(), 0xFFFFFFFFu);
        clear.ClearPieSweep(20, 20, 12, c.start, c.sweep);
        Q cleared = Quadrants(clear, 20, 20, 6);
        for (std::size_t i = 0; i < cleared.size(); ++i)
            EXPECT_EQ(!cleared[i], c.quadrants[i]);
    }
}

TEST(CBrnOffscreenContext, CirclesSitInTheirSquareOfSideTwoRPlusOne)
{
    for (float r : {0.0f, 1.0f, 4.0f, 9.0f, 15.5f}) {
        SCOPED_TRACE(r);
        CBrnOffscreenContext ctx(48, 48);
        ctx.SetFillColor(0xFF000000u);
        ctx.FillCircle(20, 20, r);
        double area = 0.0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                const double a = (At(ctx, x, y) >> 24) / 255.0;
                area += a;
                // Symmetric about (20.5, 20.5): pixel 20 - k mirrors pixel 21 + k.
                if (x <= 41 && y <= 41) {
                    EXPECT_NEAR(a, (At(ctx, 41 - x, 41 - y) >> 24) / 255.0, 1.5 / 255.0);
                    EXPECT_NEAR(a, (At(ctx, 41 - x, y) >> 24) / 255.0, 1.5 / 255.0);
                }
            }
        const double radius = r + 0.5;
        EXPECT_NEAR(area, kPi * radius * radius, 0.01 * kPi * radius * radius + 0.05);
        // Inside the circle's square only.
        EXPECT_EQ(At(ctx, static_cast<int>(20 - r - 1), 20), 0u);
        EXPECT_EQ(At(ctx, static_cast<int>(21 + r + 1), 20), 0u);
    }
    // A ring of pen width 1 on the circle of radius r + 0.5.
    CBrnOffscreenContext ring(48, 48);
    ring.SetPenColor(0xFF000000u);
    ring.DrawCircle(20, 20, 10);
    double area = 0.0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            area += (ring.GetBitmap()->GetPixel(x, y) >> 24) / 255.0;
    EXPECT_NEAR(area, 2 * kPi * 10.5, 0.5);
    EXPECT_EQ(At(ring, 20, 20), 0u);
}

TEST(CBrnOffscreenContext, VectorDrawingFarOutsideOrMalformedStaysInsideTheBitmap)
{
    const float inf = INFINITY, nan = NAN;
    CBrnOffscreenContext ctx(6, 5);
    ctx.SetFillColor(0xFF112233u);
    ctx.SetPenColor(0xFF445566u);
    ctx.FillRect(-1.0e30f, -1.0e30f, 2.0e30f, 2.0e30f);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(At(ctx, x, y), 0xFF112233u);
    ctx.EraseRect(-1.0e30f, -1.0e30f, 2.0e30f, 2.0e30f);
    EXPECT_EQ(At(ctx, 5, 4), 0u);
    // None of these may write outside the bitmap, hang or crash (the sanitizers watch).
    ctx.FillRect(nan, 0.0f, 3.0f, 3.0f);
    ctx.FillRect(0.0f, 0.0f, inf, 3.0f);
    ctx.DrawRect(-1.0e9f, -1.0e9f, 2.0e9f, 2.0e9f);
    ctx.MoveTo(-1.0e30f, -1.0e30f);
    ctx.LineTo(1.0e30f, 1.0e30f);
    ctx.MoveTo(-100000.0f, 2.0f);
    ctx.LineTo(100000.0f, 2.5f);
    ctx.MoveTo(nan, 0.0f);
    ctx.LineTo(3.0f, 3.0f);
    ctx.SetPenWidth(1.0e20f);
    ctx.LineTo(4.0f, 4.0f);
    ctx.SetPenWidth(nan);
    ctx.LineTo(1.0f, 1.0f);
    ctx.SetPenWidth(1.0f);
    ctx.FillCircle(3.0f, 3.0f, 1.0e9f);
    ctx.FillCircle(1.0e9f, 3.0f, 4.0f);
    ctx.FillCircle(3.0f, 3.0f, -5.0f);
    ctx.DrawCircle(3.0f, 3.0f, 1.0e30f);
    ctx.FillPie(3.0f, 3.0f, 2.0f, 1.0e30f, -1.0e30f, true);
    ctx.FillPie(3.0f, 3.0f, 2.0f, nan, 1.0f, true);
    ctx.FillPieSweep(3.0f, 3.0f, 2.0f, 1.0e30f, 1.0e30f);
    ctx.ClearPieSweep(3.0f, 3.0f, 2.0f, inf, 1.0f);
    ctx.DrawArcSweep(3.0f, 3.0f, 1.0e9f, 0.5f, 1.0f);
    ctx.ClearRect(nan, 0.0f, 10.0f, 10.0f);
    ctx.ClearRect(-1.0e30f, 2.0f, 1.0e30f, 1.0f);
    SUCCEED();
}

TEST(CBrnOffscreenContext, CellTextDrawsOneCellPerCharacter)
{
    struct FontCase {
        int cellW, cellH;
    };
    struct TextCase {
        const char* text;
        int length;
        int passW, passH;  // cell size handed over (0: from the font)
    };
    const TextCase texts[] = {
        {"AB", 3, 0, 0},   {"ABC", 2, -1, -1}, {"A\xC8" "B", 3, 0, 0}, {"xyz~", 10, -1, 0},
        {"", 5, 0, 0},     {"Q", 0, 0, 0},     {"Q", -4, 0, 0},       {"\x7F\x01", 2, 0, -1},
    };
    for (const FontCase& f : {FontCase{6, 9}, FontCase{12, 18}}) {
        CBrnBmp font;
        pixeltest::MakeCellFont(&font, f.cellW, f.cellH, 0xFFE0F0FFu);
        ASSERT_EQ(font.GetHeight(), 128 * f.cellH);
        for (const TextCase& t : texts) {
            SCOPED_TRACE(::testing::Message() << f.cellW << "x" << f.cellH << " \"" << t.text << "\" length " << t.length);
            const int x0 = 3, y0 = 2;
            CBrnOffscreenContext ctx(4 * 12 + 8, 24);
            FillAll(ctx.GetBitmap(), 0xFF202020u);
            ctx.DrawCellText(x0, y0, t.text, t.length, &font, t.passW < 0 ? f.cellW : t.passW,
                             t.passH < 0 ? f.cellH : t.passH);
            // Expected: the drawn cells, from the glyph formula and the blend.
            std::vector<int> codes(ctx.GetWidth(), -1);
            for (int i = 0; i < t.length && t.text[i] != '\0'; ++i)
                for (int x = 0; x < f.cellW; ++x)
                    if (x0 + i * f.cellW + x < ctx.GetWidth())
                        codes[x0 + i * f.cellW + x] = static_cast<unsigned char>(t.text[i]);
            for (int y = 0; y < ctx.GetHeight(); ++y)
                for (int x = 0; x < ctx.GetWidth(); ++x) {
                    std::uint32_t expected = 0xFF202020u;
                    const int code = codes[x];
                    const int gx = (x - x0) % f.cellW, gy = y - y0;
                    if (code >= 0 && code < 128 && gy >= 0 && gy < f.cellH)
                        expected = ExpectedBlend(expected, pixeltest::GlyphBit(code, gx, gy) ? 0xFFE0F0FFu : 0u);
                    ASSERT_EQ(At(ctx, x, y), expected) << x << "," << y;
                }
        }
    }
    // No font or no text draws nothing.
    CBrnOffscreenContext ctx(4, 4);
    ctx.DrawCellText(0, 0, "A", 1, nullptr, 6, 9);
    ctx.DrawCellText(0, 0, nullptr, 1, ctx.GetBitmap(), 1, 1);
    EXPECT_EQ(At(ctx, 0, 0), 0u);
}

TEST(CBrnOffscreenContext, ProportionalTextIsTintedAndCutAtItsWidth)
{
    BitmapFontRecord font;
    font.height = 5;
    pixeltest::MakeCellFont(&font.bitmap, 8, 5, 0xFFFFFFFFu);
    for (int c = 0; c < 128; ++c) {
        font.width[c] = 3 + c % 4;
        font.advance[c] = 4 + c % 4;
    }
    constexpr int kA = 'A', kB = 'B', kN = 'N';
    font.width[kN] = -3;
    EXPECT_EQ(GetBitmapTextWidth(&font, "AB"), font.advance[kA] + font.advance[kB]);
    EXPECT_EQ(GetBitmapTextWidth(&font, "A\xF0" "B"), font.advance[kA] + font.advance[kB]);
    EXPECT_EQ(GetBitmapTextWidth(nullptr, "AB"), 0);
    EXPECT_EQ(GetBitmapTextWidth(&font, ""), 0);

    const ARGB tint = 0xFF80FF40u;
    auto glyph = [&](int code, int x, int y) {
        const std::uint32_t s = pixeltest::GlyphBit(code, x, y) ? 0xFFFFFFFFu : 0u;
        std::uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8)
            out |= ((s >> shift & 255) * (tint >> shift & 255) >> 8) << shift;
        return out;
    };
    struct Case {
        const char* text;
        int maxWidth;
    };
    for (const Case& c : {Case{"ABC", 100}, Case{"ABC", 2}, Case{"ABCD", 9}, Case{"A\xE0N" "B", 100}}) {
        SCOPED_TRACE(::testing::Message() << c.text << " within " << c.maxWidth);
        CBrnOffscreenContext ctx(40, 8);
        ctx.DrawFontText(1, 2, c.text, c.maxWidth, &font, tint);
        CBrnOffscreenContext expected(40, 8);
        int x = 1, remaining = c.maxWidth;
        for (const char* p = c.text; *p; ++p) {
            const int code = static_cast<unsigned char>(*p);
            if (code >= 128)
                continue;
            const int w = std::min(remaining, font.width[code]);
            for (int gy = 0; gy < 5; ++gy)
                for (int gx = 0; gx < w; ++gx)
                    expected.GetBitmap()->SetPixel(x + gx, 2 + gy,
                                                   ExpectedBlend(expected.GetBitmap()->GetPixel(x + gx, 2 + gy), glyph(code, gx, gy)));
            x += font.advance[code];
            remaining -= font.advance[code];
            if (remaining < 1)
                break;
        }
        for (int py = 0; py < 8; ++py)
            for (int px = 0; px < 40; ++px)
                ASSERT_EQ(At(ctx, px, py), At(expected, px, py)) << px << "," << py;
    }
}

TEST(CBrnOffscreenContext, ErasedPixelsAreTransparentAndClearTruncates)
{
    struct Case {
        float x, y, w, h;
        int l, t, r, b;  // cleared pixels
    };
    const Case cases[] = {{1.0f, 1.0f, 3.0f, 2.0f, 1, 1, 4, 3},    {1.9f, 0.5f, 2.9f, 1.99f, 1, 0, 3, 1},
                          {-2.0f, -1.0f, 4.0f, 3.0f, 0, 0, 2, 2},  {4.0f, 3.0f, 100.0f, 100.0f, 4, 3, 6, 5},
                          {2.0f, 2.0f, -1.0f, 2.0f, 0, 0, 0, 0},   {7.0f, 0.0f, 2.0f, 2.0f, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        CBrnOffscreenContext ctx(6, 5);
        FillAll(ctx.GetBitmap(), 0xFFABCDEFu);
        ctx.EraseRect(c.x, c.y, c.w, c.h);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(At(ctx, x, y), x >= c.l && x < c.r && y >= c.t && y < c.b ? 0u : 0xFFABCDEFu)
                    << c.x << "," << c.y << " at " << x << "," << y;
    }
}

TEST(CBrnOffscreenContext, ScrollMovesOverlappingPixelsCorrectly)
{
    struct Case {
        BrnRect rect;
        int dx, dy;
    };
    const Case cases[] = {{{0, 0, 8, 6}, 1, 0},  {{0, 0, 8, 6}, -2, 0}, {{0, 0, 8, 6}, 0, 1},   {{0, 0, 8, 6}, 0, -3},
                          {{1, 1, 6, 5}, 2, 1},  {{1, 1, 6, 5}, -1, -1}, {{-5, -5, 50, 50}, 3, -2}, {{0, 0, 8, 6}, 100, 0},
                          {{2, 2, 4, 4}, INT_MAX, INT_MIN}, {{6, 4, 2, 2}, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        CBrnOffscreenContext ctx(8, 6);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                ctx.GetBitmap()->SetPixel(x, y, static_cast<std::uint32_t>(y * 8 + x + 1));
        ctx.ScrollRect(c.rect, c.dx, c.dy);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                // The source of a moved pixel lies inside both the rectangle and the bitmap.
                const std::int64_t sx = static_cast<std::int64_t>(x) - c.dx, sy = static_cast<std::int64_t>(y) - c.dy;
                const bool moved = sx >= std::max(0, c.rect.left) && sx < std::min(8, c.rect.right) &&
                                   sy >= std::max(0, c.rect.top) && sy < std::min(6, c.rect.bottom);
                const std::uint32_t expected =
                    moved ? static_cast<std::uint32_t>(sy * 8 + sx + 1) : static_cast<std::uint32_t>(y * 8 + x + 1);
                EXPECT_EQ(At(ctx, x, y), expected) << x << "," << y;
            }
    }
}

TEST(CBrnOffscreenContext, LightenKeepsTheLargerChannelWhereTheSourceIsNotTransparent)
{
    CBrnOffscreenContext ctx(3, 1);
    CBrnBmp src;
    ASSERT_TRUE(src.Create(3, 1));
    src.SetPixel(0, 0, 0x10FF0080u);
    src.SetPixel(1, 0, 0x00FFFFFFu);
    src.SetPixel(2, 0, 0xFF000000u);
    FillAll(ctx.GetBitmap(), 0x80408040u);
    ctx.LightenBitmap(0, 0, 3, 1, &src, 0, 0);
    EXPECT_EQ(At(ctx, 0, 0), 0x80FF8080u);
    EXPECT_EQ(At(ctx, 1, 0), 0x80408040u);
    EXPECT_EQ(At(ctx, 2, 0), 0xFF408040u);
}

TEST(CBrnOffscreenContext, ComposesIntoAnotherContextAndResizes)
{
    CBrnOffscreenContext layer(4, 3), back(6, 5);
    FillAll(layer.GetBitmap(), 0x80FFFFFFu);
    FillAll(back.GetBitmap(), 0xFF000000u);
    layer.DrawTo(&back, 1, 1, 2, 2, 1, 1);
    EXPECT_EQ(back.GetBitmap()->GetPixel(1, 1), ExpectedBlend(0xFF000000u, 0x80FFFFFFu));
    EXPECT_EQ(back.GetBitmap()->GetPixel(3, 3), 0xFF000000u);
    layer.DrawAllTo(&back);
    EXPECT_EQ(back.GetBitmap()->GetPixel(3, 2), ExpectedBlend(0xFF000000u, 0x80FFFFFFu));
    EXPECT_EQ(back.GetBitmap()->GetPixel(4, 2), 0xFF000000u);

    ASSERT_TRUE(layer.Resize(9, 7));
    EXPECT_EQ(layer.GetWidth(), 9);
    layer.SetFillColor(0xFF010203u);
    layer.FillRect(0, 0, 9, 7);
    EXPECT_EQ(layer.GetBitmap()->GetPixel(8, 6), 0xFF010203u);
    EXPECT_FALSE(layer.Resize(0, 7));
    layer.FillRect(0, 0, 9, 7);  // draws nothing, touches nothing
    EXPECT_TRUE(layer.GetBitmap()->IsEmpty());
}

TEST(CBrnOffscreenContext, AFailedBitmapIsToldAndTheContextDrawsNothing)
{
    platform::TakeMessageBoxRecords();
    platform::ScriptMessageBoxAnswers({1});
    CBrnOffscreenContext ctx(0, 10);
    const auto records = platform::TakeMessageBoxRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].text, "Failed to create offscreen bitmap.");
    EXPECT_EQ(records[0].caption, "BRN Error");
    EXPECT_FALSE(ctx.IsUsable());
    ctx.FillRect(0, 0, 10, 10);
    ctx.MoveTo(0, 0);
    ctx.LineTo(5, 5);
    ctx.FillCircle(2, 2, 2);
    ctx.DrawCellText(0, 0, "AB", 2, nullptr, 0, 0);
    EXPECT_TRUE(ctx.GetBitmap()->IsEmpty());
}

// ---- The screen context: replaces pixels, paints erasures white, copies without alpha.

TEST(CBrnDrawContext, ScreenErasesToWhiteAndCopiesWithoutAlpha)
{
    CBrnBmp screen;
    ASSERT_TRUE(screen.Create(8, 6));
    CBrnDrawContext ctx(&screen);
    FillAll(&screen, 0xFF000000u);
    ctx.EraseRect(1, 1, 3, 2);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(screen.GetPixel(x, y), x >= 1 && x < 4 && y >= 1 && y < 3 ? 0xFFFFFFFFu : 0xFF000000u);

    // A 6 x 5 bitmap copied from (-2, 0) with width 10: two black columns, then the bitmap.
    CBrnBmp bmp;
    ASSERT_TRUE(bmp.Create(6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            bmp.SetPixel(x, y, static_cast<std::uint32_t>(x * 0x10 + y) | 0x40000000u);
    for (bool alpha : {false, true}) {
        FillAll(&screen, 0xFF808080u);
        if (alpha)
            ctx.DrawBitmapAlpha(0, 0, 10, 5, &bmp, 0.25f, -2, 0);
        else
            ctx.DrawBitmap(0, 0, 10, 5, &bmp, -2, 0);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                std::uint32_t expected = 0xFF808080u;
                if (y < 5)
                    expected = x < 2 ? 0xFF000000u : (bmp.GetPixel(x - 2, y) | 0xFF000000u);
                EXPECT_EQ(screen.GetPixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(CBrnDrawContext, ScreenVectorDrawingReplacesWithoutBlending)
{
    CBrnBmp screen;
    ASSERT_TRUE(screen.Create(12, 12));
    CBrnDrawContext ctx(&screen);
    FillAll(&screen, 0xFF0000FFu);
    ctx.SetFillColor(0x80FF0000u);
    ctx.FillRect(2, 2, 3, 3);
    EXPECT_EQ(screen.GetPixel(2, 2), 0x80FF0000u);
    EXPECT_EQ(screen.GetPixel(5, 5), 0xFF0000FFu);
    ctx.SetPenColor(0xFF00FF00u);
    ctx.MoveTo(1.0f, 8.0f);
    ctx.LineTo(10.0f, 8.3f);
    for (int x = 2; x < 10; ++x) {
        EXPECT_EQ(screen.GetPixel(x, 8), 0xFF00FF00u) << x;
        EXPECT_EQ(screen.GetPixel(x, 7), 0xFF0000FFu) << x;
        EXPECT_EQ(screen.GetPixel(x, 9), 0xFF0000FFu) << x;
    }
    ctx.SetFillColor(0xFFFFFFFFu);
    ctx.FillCircle(5, 5, 3);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const std::uint32_t p = screen.GetPixel(x, y);
            EXPECT_TRUE(p == 0xFFFFFFFFu || p == 0xFF0000FFu || p == 0x80FF0000u || p == 0xFF00FF00u) << std::hex << p;
        }
    // An empty context draws nothing at all.
    CBrnDrawContext none;
    none.FillRect(0, 0, 5, 5);
    none.EraseRect(0, 0, 5, 5);
    none.DrawBitmap(0, 0, 5, 5, &screen, 0, 0);
    EXPECT_EQ(none.GetTarget(), nullptr);
}

}  // namespace
