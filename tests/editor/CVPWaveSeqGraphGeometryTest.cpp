// The graph's arithmetic on its own: the scale guard (no editor gives the page
// -1 or 0 for every scale value), the width and duration formulas, and the
// scroll arithmetic of the longest sequence at the widest zoom in 64 bits.
#include "editor/waveseq/CVPWaveSeqGraphGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using G = CVPWaveSeqGraphGeometry;

bool IsDefault(const G::Scale& s)
{
    return s.minStep == 1.86f && s.maxStep == 930.0f && s.minXFade == 0.0f && s.maxXFade == 930.0f;
}

}  // namespace

TEST(WaveSeqGraphGeometry, ScalesThatCannotBeDividedByFallBackToTheDefaults)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const G::Scale bad[] = {{-1, -1, -1, -1}, {0, 0, 0, 0},       {930, 1.86f, 930, 0}, {nan, 930, 0, nan},
                            {1, inf, 0, inf}, {1, 1, 5, 5},       {1e30f, 2e30f, 0, 2e30f}};
    for (const G::Scale& s : bad) {
        const G g(s);
        EXPECT_TRUE(IsDefault(g.GetScale())) << s.minStep << " " << s.maxStep;
        // Every formula answers a finite number, so every cast to int is defined.
        EXPECT_TRUE(std::isfinite(g.Duration(100.0f)));
        EXPECT_TRUE(std::isfinite(g.XFade(100.0f)));
        const G::StepValues step{250, 30, 50};
        const G::StepPlace p = g.Place(step, 20, false, 11);
        EXPECT_GT(p.rightFoot, p.x);
    }
    // Zooming a bad scale starts from the defaults, and a good scale is kept as given.
    const G::Scale zoomed = G::Zoomed(G::Guard({0, 0, 0, 0}), false);
    EXPECT_EQ(zoomed.maxStep, 1860.0f);
    EXPECT_EQ(G({3.72f, 1860, 0, 1860}).GetScale().maxStep, 1860.0f);
    // Out-of-range values convert to integers held to +-1e9, NaN to 0.
    EXPECT_EQ(G::Trunc(1e300), 1000000000);
    EXPECT_EQ(G::Trunc(-1e300), -1000000000);
    EXPECT_EQ(G::Trunc(std::nan("")), 0);
}

TEST(WaveSeqGraphGeometry, WidthAndDurationAreInversesAtEveryZoom)
{
    G::Scale s = G::kDefaultScale;
    for (int zoom = 0; zoom >= G::kMinZoom; --zoom, s = G::Zoomed(s, false)) {
        const G g(s);
        const float a = s.minStep, b = s.maxStep;
        EXPECT_NEAR(g.Width(1), a, 1e-3f * b) << zoom;
        EXPECT_NEAR(g.Width(500), b, 1e-3f * b) << zoom;
        for (int v : {1, 37, 250, 499})
            EXPECT_NEAR(g.Duration(g.Width(static_cast<float>(v))), v, 0.01) << zoom << " " << v;
        EXPECT_NEAR(g.XFade(s.maxXFade), 998.0f, 0.01f);
    }
    EXPECT_EQ(G::NextZoom(G::kMinZoom, false), G::kMinZoom);
    EXPECT_EQ(G::NextZoom(G::kMaxZoom, true), G::kMaxZoom);
}

// 255 steps of 500 at zoom -3 are 1.9 million pixels wide: the products of
// durations and the scroll maximum pass 2^31 and must be taken in 64 bits.
TEST(WaveSeqGraphGeometry, ScrollArithmeticOfTheLongestSequenceAtTheWidestZoomHoldsIn64Bits)
{
    G::Scale s = G::kDefaultScale;
    for (int i = 0; i < 3; ++i)
        s = G::Zoomed(s, false);
    const G g(s);
    constexpr int n = 255;
    std::vector<G::StepValues> steps(n, G::StepValues{500, 0, 50});
    std::vector<int> durations(n, 500);
    std::vector<G::StepPlace> places(n);
    const std::int64_t stepWidth = static_cast<std::int64_t>(g.Width(500));
    ASSERT_EQ(stepWidth, 7440);
    // Scrolled to the end.
    const std::int64_t width = 11 + n * stepWidth + 2;
    const int maximum = static_cast<int>(width - 475);
    const G::ScrollRange range = G::GetScrollRange(static_cast<int>(width - maximum), false, maximum);
    EXPECT_EQ(range.maximum, maximum);
    EXPECT_EQ(range.pageStep, 1) << "202350 / 1.9 million rounds to nothing, so 1";
    EXPECT_EQ(range.lineStep, 15);

    const int endX = g.Layout(steps.data(), n, 11 - maximum, places.data());
    EXPECT_EQ(endX, 11 - maximum + n * stepWidth);
    const G::VisibleRange v = G::GetVisibleRange(places.data(), durations.data(), n, maximum);
    EXPECT_EQ(v.first, n) << "every step's left foot lies left of the window";
    // A step left of the window: C x M / D - 3 x 10 - 15 with C x M near 2.4e11.
    const int s0 = 200;
    const std::int64_t c = std::int64_t{s0} * 500, d = 1 + std::int64_t{v.tail} * 500;
    const std::int64_t expected = c * maximum / d - 30 - 15;
    ASSERT_GT(c * maximum, std::int64_t{std::numeric_limits<int>::max()});
    EXPECT_EQ(G::GetScrollForStep(durations.data(), n, s0, v, maximum, -3), expected);
    EXPECT_GT(expected, 0);
    // A step right of a window at the start: M - C x M / D + 5.
    G::VisibleRange start = v;
    start.first = 0;
    start.last = 0;
    start.lastFit = 0;
    const std::int64_t cr = std::int64_t{n - 1 - 100} * 500, dr = 1 + std::int64_t{n} * 500;
    EXPECT_EQ(G::GetScrollForStep(durations.data(), n, 100, start, maximum, -3), maximum - cr * maximum / dr + 5);
}
