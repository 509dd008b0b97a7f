// The envelope and ramp graphs drawn into an offscreen from given values, read
// back by pixels at coordinates computed here, and the slope's text both ways.
#include "editor/core/CVPPanelLayout.h"
#include "editor/core/SlopeText.h"
#include "editor/patch/PatchEnvGraph.h"
#include "editor/patch/PatchRampGraph.h"
#include "framework/CBrnOffscreenContext.h"
#include "tests/editor/LcdReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <string>

namespace {

using L = CVPPanelLayout;
using G = PatchEnvGraph;

constexpr std::uint32_t kBlack = 0xFF000000u;

std::uint32_t Alpha(const CBrnBmp& b, int x, int y) { return b.GetPixel(x, y) >> 24; }
// Ink of the graph's line: dark and at least partly covering.
bool Inked(const CBrnBmp& b, int x, int y) { return Alpha(b, x, y) > 0 && (b.GetPixel(x, y) & 0x00FFFFFFu) == 0; }
// Pixels exactly of colour, alpha included (the offscreen's erased ground is transparent black).
int CountExact(const CBrnBmp& b, int x, int y, int w, int h, std::uint32_t colour)
{
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            n += b.GetPixel(i, j) == colour;
    return n;
}
bool Filled(const CBrnBmp& b, int x, int y, int w, int h) { return CountExact(b, x, y, w, h, kBlack) == w * h; }
bool BlackLine(const CBrnBmp& b, int x0, int x1, int y) { return CountExact(b, x0, y, x1 - x0 + 1, 1, kBlack) == x1 - x0 + 1; }

G::Values Env(std::array<int, 5> levels, std::array<int, 4> times, bool runsOn)
{
    G::Values v;
    v.levels = levels;
    v.times = times;
    v.runsOn = runsOn;
    return v;
}

// Where the formula puts point i.
int X(const G::Values& v, int i)
{
    int sum = 0;
    for (int k = 0; k < i; ++k)
        sum += v.times[static_cast<std::size_t>(k)];
    return 138 + sum * 82 / 99;
}
int Y(const G::Values& v, int i) { return 204 - v.levels[static_cast<std::size_t>(i)] * 42 / 99; }

class PatchGraph : public ::testing::Test {
protected:
    CBrnOffscreenContext context{520, 260};
    const CBrnBmp& Pixels() { return *context.GetBitmap(); }
};

TEST_F(PatchGraph, EnvelopePointsStandWhereTheScaledLevelsAndTimesPutThem)
{
    const G::Values pianoAmp = Env({99, 65, 55, 0, 0}, {33, 38, 86, 19}, false);
    const G::Values pianoEnv1 = Env({99, 70, 0, 0, 0}, {27, 92, 0, 19}, true);
    const G::Values odd = Env({7, 50, 98, 13, 61}, {1, 98, 50, 3}, true);
    for (const G::Values* v : {&pianoAmp, &pianoEnv1, &odd}) {
        context.ClearRect(0, 0, 520, 260);
        G::Draw(context, v);
        for (int i = 0; i < G::kPoints; ++i) {
            EXPECT_EQ(G::PointX(*v, i), X(*v, i));
            EXPECT_EQ(G::PointY(*v, i), Y(*v, i));
            // A 5 x 5 handle centred on the point.
            EXPECT_TRUE(Filled(Pixels(), X(*v, i) - 2, Y(*v, i) - 2, 5, 5)) << "point " << i;
        }
        // The line passes halfway between P1 and P2 (when they lie apart).
        const int mx = (X(*v, 1) + X(*v, 2)) / 2;
        if (X(*v, 2) - X(*v, 1) > 8) {
            const double t = double(mx - X(*v, 1)) / (X(*v, 2) - X(*v, 1));
            const int my = static_cast<int>(Y(*v, 1) + t * (Y(*v, 2) - Y(*v, 1)) + 0.5);
            EXPECT_TRUE(Inked(Pixels(), mx, my) || Inked(Pixels(), mx, my - 1) || Inked(Pixels(), mx, my + 1))
                << "line at x " << mx;
        }
    }
}

TEST_F(PatchGraph, EnvelopeFrameAndItsEnd)
{
    const L::Rect f = L::kEnvGraphFrame;
    // Full times: the last point stands on the frame's last column.
    const G::Values full = Env({99, 99, 99, 99, 0}, {99, 99, 99, 99}, false);
    G::Draw(context, &full);
    EXPECT_EQ(G::PointX(full, 4), 138 + 396 * 82 / 99);
    EXPECT_EQ(G::PointX(full, 4), f.x + f.w - 1);
    EXPECT_TRUE(Filled(Pixels(), 466 - 2, 204 - 2, 5, 5));

    // Amp: nothing after P4; Envelope 1: the line runs on at L4 to x 467.
    const G::Values amp = Env({99, 65, 55, 0, 0}, {33, 38, 86, 19}, false);
    const G::Values env1 = Env({99, 70, 0, 0, 30}, {27, 92, 0, 19}, true);
    context.ClearRect(0, 0, 520, 260);
    G::Draw(context, &amp);
    EXPECT_TRUE(lcdreader::IsHorizontalLine(Pixels(), X(amp, 4) + 3, f.x + f.w - 1, 204, L::kLcdAxisColour));
    EXPECT_EQ(Alpha(Pixels(), 467, 204), 0u);
    context.ClearRect(0, 0, 520, 260);
    G::Draw(context, &env1);
    const int y4 = Y(env1, 4);
    EXPECT_TRUE(BlackLine(Pixels(), X(env1, 4) + 3, 466, y4));
    EXPECT_TRUE(Inked(Pixels(), 467, y4));
    EXPECT_EQ(Alpha(Pixels(), 469, y4), 0u);

    // No patch: the frame alone, in the axis colour, within the erased area.
    context.SetFillColor(0xFFFF0000u);
    context.FillRect(0, 0, 520, 260);
    G::Draw(context, nullptr);
    EXPECT_TRUE(lcdreader::IsHorizontalLine(Pixels(), f.x, f.x + f.w - 1, f.y, L::kLcdAxisColour));
    EXPECT_TRUE(lcdreader::IsHorizontalLine(Pixels(), f.x, f.x + f.w - 1, f.y + f.h - 1, L::kLcdAxisColour));
    EXPECT_TRUE(lcdreader::IsVerticalLine(Pixels(), f.x, f.y, f.y + f.h - 1, L::kLcdAxisColour));
    EXPECT_TRUE(lcdreader::IsVerticalLine(Pixels(), f.x + f.w - 1, f.y, f.y + f.h - 1, L::kLcdAxisColour));
    const L::Rect a = L::kEnvGraphArea;
    EXPECT_EQ(CountExact(Pixels(), a.x, a.y, a.w, a.h, kBlack), 0);
    EXPECT_EQ(CountExact(Pixels(), a.x, a.y, a.w, a.h, 0xFFFF0000u), 0) << "the whole area erased";
    EXPECT_EQ(Pixels().GetPixel(a.x - 1, a.y), 0xFFFF0000u) << "nothing outside it";
    EXPECT_EQ(Pixels().GetPixel(a.x + a.w, a.y + a.h - 1), 0xFFFF0000u);
}

TEST_F(PatchGraph, EnvelopeHitsAndDragScales)
{
    const G::Values v = Env({99, 65, 55, 40, 0}, {33, 38, 86, 19}, false);
    // Hit centres: P0 on its point, P1 one to the left and up, the others two left and one up.
    const int hx[5] = {X(v, 0), X(v, 1) - 1, X(v, 2) - 2, X(v, 3) - 2, X(v, 4) - 2};
    const int hy[5] = {Y(v, 0), Y(v, 1) - 1, Y(v, 2) - 1, Y(v, 3) - 1, Y(v, 4) - 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(G::HitPoint(v, hx[i] + 5, hy[i] - 5, false), i);
        EXPECT_EQ(G::HitPoint(v, hx[i] - 5, hy[i] + 5, true), i);
        EXPECT_NE(G::HitPoint(v, hx[i] + 6, hy[i], false), i);
        EXPECT_NE(G::HitPoint(v, hx[i], hy[i] + 6, false), i);
    }
    // Overlapping points: a press finds the last, a double-click the first.
    const G::Values flat = Env({0, 0, 0, 0, 0}, {0, 0, 0, 0}, false);
    EXPECT_EQ(G::HitPoint(flat, 137, 203, false), 4);
    EXPECT_EQ(G::HitPoint(flat, 137, 203, true), 0);
    // Drag scales: 82 pixels a full time, 42 a full level, clamped.
    const struct {
        float at;
        int time, level;
    } drags[] = {{136.0f, 0, 99}, {218.0f, 99, 0}, {177.0f, 49, 61}, {182.0f, 55, 49}, {-1e9f, 0, 99}, {1e9f, 99, 0},
                 {203.0f, 80, 0}, {161.0f, 30, 99}};
    for (const auto& d : drags) {
        EXPECT_EQ(G::TimeFromDrag(d.at), d.time) << d.at;
        EXPECT_EQ(G::LevelFromDrag(d.at), d.level) << d.at;
    }
    EXPECT_EQ(G::LevelFromDrag(182.0f), static_cast<int>((203.0f - 182.0f) * 99.0f / 42.0f));
}

TEST_F(PatchGraph, RampLineAndHandles)
{
    const L::Rect f = L::kRampGraphFrame;
    const struct {
        int amount, time;
    } ramps[] = {{98, 80}, {-98, 80}, {127, 0}, {0, 100}, {-127, 37}};
    for (const auto& r : ramps) {
        context.ClearRect(0, 0, 520, 260);
        PatchRampGraph::Draw(context, true, r.amount, r.time);
        const int y = (127 - r.amount) * 64 / 254 + 167;
        EXPECT_EQ(PatchRampGraph::AmountY(r.amount), y);
        EXPECT_TRUE(Filled(Pixels(), 233, y - 1, 5, 5)) << r.amount;
        EXPECT_TRUE(Filled(Pixels(), 233 + r.time, 198, 5, 5)) << r.time;
        // From the end of the ramp the zero line is drawn in ink to x 335 (its last pixel half covered).
        if (r.time <= 95) {
            EXPECT_TRUE(BlackLine(Pixels(), 235 + r.time + 3, 334, 200));
            EXPECT_NE(Pixels().GetPixel(335, 200), L::kLcdAxisColour) << "ink over the frame's column";
        }
        // The frame stands in the axis colour where no ink covers it.
        EXPECT_TRUE(lcdreader::IsHorizontalLine(Pixels(), 240, f.x + f.w - 1, f.y + f.h - 1, L::kLcdAxisColour));
        EXPECT_TRUE(lcdreader::IsVerticalLine(Pixels(), f.x + f.w - 1, f.y, 196, L::kLcdAxisColour));
        if (r.time >= 20) {
            const int mx = 235 + r.time / 2;
            const int my = (y + 1) + (200 - (y + 1)) * (mx - 235) / r.time;
            EXPECT_TRUE(Inked(Pixels(), mx, my) || Inked(Pixels(), mx, my - 1) || Inked(Pixels(), mx, my + 1))
                << "ramp at x " << mx;
        }
    }
    EXPECT_EQ(PatchRampGraph::AmountY(127), 167);
    EXPECT_EQ(PatchRampGraph::AmountY(0), 199);
    EXPECT_EQ(PatchRampGraph::AmountY(-127), 231);

    // No patch: frame and zero line alone.
    context.ClearRect(0, 0, 520, 260);
    PatchRampGraph::Draw(context, false, 98, 80);
    EXPECT_TRUE(lcdreader::IsHorizontalLine(Pixels(), 235, 335, 200, L::kLcdAxisColour));
    EXPECT_EQ(CountExact(Pixels(), 233, 166, 107, 71, kBlack), 0);

    // Hits and drags.
    EXPECT_TRUE(PatchRampGraph::HitsAmount(0, 230, 194));
    EXPECT_TRUE(PatchRampGraph::HitsAmount(0, 240, 204));
    EXPECT_FALSE(PatchRampGraph::HitsAmount(0, 241, 199));
    EXPECT_FALSE(PatchRampGraph::HitsAmount(0, 235, 205));
    EXPECT_TRUE(PatchRampGraph::HitsTime(80, 310, 195));
    EXPECT_TRUE(PatchRampGraph::HitsTime(80, 320, 205));
    EXPECT_FALSE(PatchRampGraph::HitsTime(80, 309, 200));
    EXPECT_EQ(PatchRampGraph::AmountFromDrag(167.0f), 127);
    EXPECT_EQ(PatchRampGraph::AmountFromDrag(100.0f), 127);
    EXPECT_EQ(PatchRampGraph::AmountFromDrag(199.0f), 0);
    EXPECT_EQ(PatchRampGraph::AmountFromDrag(500.0f), -127);
    EXPECT_EQ(PatchRampGraph::AmountFromDrag(183.0f), static_cast<int>((167.0f - 183.0f) * 127.0f / 32.0f + 127.0f));
    EXPECT_EQ(PatchRampGraph::TimeFromDrag(233.0f), 0);
    EXPECT_EQ(PatchRampGraph::TimeFromDrag(315.9f), 82);
    EXPECT_EQ(PatchRampGraph::TimeFromDrag(900.0f), 100);
    EXPECT_EQ(PatchRampGraph::TimeFromDrag(-900.0f), 0);
}

TEST_F(PatchGraph, RampRedrawKeepsThePictureUnderIt)
{
    CBrnBmp picture;
    ASSERT_TRUE(picture.Create(121, 72));
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 121; ++x)
            picture.Row(y)[x] = 0xFF123456u;
    PatchRampGraph::Draw(context, true, 0, 50, &picture, L::kEditPatchPitchAt.x, L::kEditPatchPitchAt.y);
    // Inside the erased area but off the lines: the picture, not a hole.
    EXPECT_EQ(Pixels().GetPixel(300, 234), 0xFF123456u);
    EXPECT_EQ(Pixels().GetPixel(300, 180), 0xFF123456u);
}

TEST(SlopeText, FormatsTheFactor)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {{50, "+1.00"}, {-1, "-0.02"}, {0, "+0.00"}, {100, "+2.00"}, {-100, "-2.00"}, {4, "+0.08"},
                 {-37, "-0.74"}};
    for (const auto& c : cases) {
        char text[16];
        FormatSlope(c.value, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    char small[3];
    FormatSlope(50, small, sizeof small);
    EXPECT_STREQ(small, "+1");
}

TEST(SlopeText, ReadsTheFactorWithoutTheLocale)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"1.5", 75},   {"3", 100},    {"-3", -100},  {"+1.50", 75}, {"  1.00", 50}, {"-0.02", -1},
                 {"0.29", 14},  {"0.5", 25},   {"1.999", 99}, {"", 0},       {"abc", 0},     {".5", 25},
                 {"-.03", -1},  {"1,5", 50},   {"99999999999999999999", 100}, {"-0", 0}};
    auto check = [&](const std::string& where) {
        for (const auto& c : cases)
            EXPECT_EQ(SlopeFromText(c.text), c.value) << '"' << c.text << "\" " << where;
    };
    check("in the C locale");
    // Under a decimal-comma locale, when the system has one.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "German_Germany.1252"})
        if (std::setlocale(LC_ALL, name) != nullptr && std::localeconv()->decimal_point[0] == ',') {
            comma = true;
            check(std::string("under ") + name);
            break;
        }
    std::setlocale(LC_ALL, saved.c_str());
    if (!comma)
        std::printf("note: no decimal-comma locale on this system; the parser was read in the C locale only\n");
    EXPECT_EQ(SlopeFromText(nullptr), 0);
}

}  // namespace
