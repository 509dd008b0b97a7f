#include "CBrnRasterizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Rows filled per pass over the edges: bounds the scratch memory for any target.
constexpr int kBandRows = 16;
// Shapes with more edges than this are refused (nothing is drawn).
constexpr std::size_t kMaxEdges = std::size_t{1} << 18;
// Largest distance between a flattened arc and the true circle, in pixels.
constexpr double kArcTolerance = 0.02;
constexpr int kMaxArcSegments = 4096;

bool Finite(double v) { return std::isfinite(v); }

// Overlap of pixel i (i - 0.5 to i + 0.5) with [lo, hi].
double Overlap(int i, double lo, double hi)
{
    const double a = std::max(lo, i - 0.5);
    const double b = std::min(hi, i + 0.5);
    return b > a ? std::min(1.0, b - a) : 0.0;
}

unsigned CoverageByte(double c)
{
    if (!(c > 0.0))
        return 0;
    if (c >= 1.0)
        return 255;
    return static_cast<unsigned>(c * 255.0 + 0.5);
}

// Pixel range [lo, hi) touched by the span [a, b] in pixel-centre coordinates, clipped to [0, size).
bool PixelRange(double a, double b, int size, int* lo, int* hi)
{
    const double l = std::max(0.0, std::floor(a + 0.5));
    const double h = std::min(static_cast<double>(size), std::ceil(b + 0.5));
    if (!(l < h))
        return false;
    *lo = static_cast<int>(l);
    *hi = static_cast<int>(h);
    return true;
}

}  // namespace

void CBrnRasterizer::Begin(int width, int height)
{
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    invalid_ = false;
    edges_.clear();
    minY_ = static_cast<float>(height_);
    maxY_ = 0.0f;
}

void CBrnRasterizer::AddEdge(double x0, double y0, double x1, double y1)
{
    if (!Finite(x0) || !Finite(y0) || !Finite(x1) || !Finite(y1)) {
        invalid_ = true;
        return;
    }
    // To rasteriser space, where pixel i spans i to i + 1.
    x0 += 0.5;
    y0 += 0.5;
    x1 += 0.5;
    y1 += 0.5;
    if (y0 == y1)
        return;
    const double h = height_;
    if ((y0 <= 0.0 && y1 <= 0.0) || (y0 >= h && y1 >= h))
        return;
    // Clip to the rows of the target.
    const double ox0 = x0, oy0 = y0, ox1 = x1, oy1 = y1;
    auto xAt = [&](double y) { return ox0 + (ox1 - ox0) * ((y - oy0) / (oy1 - oy0)); };
    if (y0 < 0.0) {
        x0 = xAt(0.0);
        y0 = 0.0;
    } else if (y0 > h) {
        x0 = xAt(h);
        y0 = h;
    }
    if (y1 < 0.0) {
        x1 = xAt(0.0);
        y1 = 0.0;
    } else if (y1 > h) {
        x1 = xAt(h);
        y1 = h;
    }
    if (y0 == y1)
        return;

    // Split where the edge crosses the left or right side: whatever lies left of
    // the target still counts at its left column, whatever lies right of it never shows.
    const double w = width_;
    double cuts[4];
    int n = 0;
    cuts[n++] = 0.0;
    if (x0 != x1) {
        const double t0 = (0.0 - x0) / (x1 - x0);
        const double tw = (w - x0) / (x1 - x0);
        double a = std::min(t0, tw), b = std::max(t0, tw);
        if (a > 0.0 && a < 1.0)
            cuts[n++] = a;
        if (b > 0.0 && b < 1.0)
            cuts[n++] = b;
    }
    cuts[n++] = 1.0;
    for (int i = 0; i + 1 < n; ++i) {
        const double ta = cuts[i], tb = cuts[i + 1];
        double xa = x0 + (x1 - x0) * ta, ya = y0 + (y1 - y0) * ta;
        double xb = x0 + (x1 - x0) * tb, yb = y0 + (y1 - y0) * tb;
        if (i == 0) {
            xa = x0;
            ya = y0;
        }
        if (i + 2 == n) {
            xb = x1;
            yb = y1;
        }
        const double mid = 0.5 * (xa + xb);
        if (mid >= w)
            continue;
        if (mid <= 0.0) {
            xa = 0.0;
            xb = 0.0;
        }
        AddClippedEdge(std::clamp(xa, 0.0, w), ya, std::clamp(xb, 0.0, w), yb);
    }
}

void CBrnRasterizer::AddClippedEdge(double x0, double y0, double x1, double y1)
{
    if (y0 == y1)
        return;
    if (edges_.size() >= kMaxEdges) {
        invalid_ = true;
        return;
    }
    Edge e;
    if (y0 < y1)
        e = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1), 1.0f};
    else
        e = {static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x0), static_cast<float>(y0), -1.0f};
    if (!(e.y0 < e.y1))
        return;
    minY_ = std::min(minY_, e.y0);
    maxY_ = std::max(maxY_, e.y1);
    edges_.push_back(e);
}

void CBrnRasterizer::AddPolygon(const double* xy, int count)
{
    if (xy == nullptr || count < 2)
        return;
    for (int i = 0; i < count; ++i) {
        const int j = (i + 1) % count;
        AddEdge(xy[2 * i], xy[2 * i + 1], xy[2 * j], xy[2 * j + 1]);
    }
}

// Adds the edge's signed area within one row to the row's accumulation
// array; a running sum over the array then gives each pixel's coverage.
void CBrnRasterizer::AccumulateRow(const Edge& e, int row, float* acc) const
{
    const float top = static_cast<float>(row);
    const float ya = std::max(top, e.y0);
    const float yb = std::min(top + 1.0f, e.y1);
    if (!(yb > ya))
        return;
    const float slope = (e.x1 - e.x0) / (e.y1 - e.y0);
    const float w = static_cast<float>(width_);
    const float xa = std::clamp(e.x0 + (ya - e.y0) * slope, 0.0f, w);
    const float xb = std::clamp(e.x0 + (yb - e.y0) * slope, 0.0f, w);
    const float d = (yb - ya) * e.dir;
    const float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
    const float x0floor = std::floor(x0);
    const int x0i = static_cast<int>(x0floor);
    const float x1ceil = std::ceil(x1);
    const int x1i = static_cast<int>(x1ceil);
    if (x1i <= x0i + 1) {
        // Inside one pixel column.
        const float xm = 0.5f * (xa + xb) - x0floor;
        acc[x0i] += d - d * xm;
        acc[x0i + 1] += d * xm;
        return;
    }
    const float s = 1.0f / (x1 - x0);
    const float x0f = x0 - x0floor;
    const float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
    const float x1f = x1 - x1ceil + 1.0f;
    const float am = 0.5f * s * x1f * x1f;
    acc[x0i] += d * a0;
    if (x1i == x0i + 2) {
        acc[x0i + 1] += d * (1.0f - a0 - am);
    } else {
        const float a1 = s * (1.5f - x0f);
        acc[x0i + 1] += d * (a1 - a0);
        for (int xi = x0i + 2; xi < x1i - 1; ++xi)
            acc[xi] += d * s;
        const float a2 = a1 + static_cast<float>(x1i - x0i - 3) * s;
        acc[x1i - 1] += d * (1.0f - a2 - am);
    }
    acc[x1i] += d * am;
}

void CBrnRasterizer::Render(CBrnBmp* target, ARGB colour, Paint paint)
{
    if (invalid_ || edges_.empty() || target == nullptr || target->IsEmpty() || target->GetWidth() != width_ ||
        target->GetHeight() != height_)
        return;
    const int rowStart = std::max(0, static_cast<int>(std::floor(minY_)));
    const int rowEnd = std::min(height_, static_cast<int>(std::ceil(maxY_)));
    const std::size_t stride = static_cast<std::size_t>(width_) + 2;
    acc_.resize(stride * kBandRows);
    for (int band = rowStart; band < rowEnd; band += kBandRows) {
        const int bandEnd = std::min(rowEnd, band + kBandRows);
        std::fill(acc_.begin(), acc_.end(), 0.0f);
        for (const Edge& e : edges_) {
            if (e.y1 <= static_cast<float>(band) || e.y0 >= static_cast<float>(bandEnd))
                continue;
            const int r0 = std::max(band, static_cast<int>(std::floor(e.y0)));
            const int r1 = std::min(bandEnd, static_cast<int>(std::ceil(e.y1)));
            for (int row = r0; row < r1; ++row)
                AccumulateRow(e, row, acc_.data() + static_cast<std::size_t>(row - band) * stride);
        }
        for (int row = band; row < bandEnd; ++row) {
            const float* acc = acc_.data() + static_cast<std::size_t>(row - band) * stride;
            std::uint32_t* pixels = target->Row(row);
            float sum = 0.0f;
            for (int x = 0; x < width_; ++x) {
                sum += acc[x];
                const unsigned cov = CoverageByte(std::fabs(sum));
                if (cov != 0)
                    PaintPixel(pixels + x, colour, cov, paint);
            }
        }
    }
}

void CBrnRasterizer::FillRect(CBrnBmp* target, double left, double top, double right, double bottom, ARGB colour,
                              Paint paint)
{
    const double outer[4] = {left, top, right, bottom};
    const double none[4] = {0.0, 0.0, 0.0, 0.0};
    FrameRect(target, outer, none, colour, paint);
}

void CBrnRasterizer::FrameRect(CBrnBmp* target, const double outer[4], const double inner[4], ARGB colour,
                               Paint paint)
{
    if (target == nullptr || target->IsEmpty())
        return;
    for (int i = 0; i < 4; ++i) {
        if (!Finite(outer[i]) || !Finite(inner[i]))
            return;
    }
    if (!(outer[2] > outer[0]) || !(outer[3] > outer[1]))
        return;
    const bool hollow = inner[2] > inner[0] && inner[3] > inner[1];
    int x0, x1, y0, y1;
    if (!PixelRange(outer[0], outer[2], target->GetWidth(), &x0, &x1) ||
        !PixelRange(outer[1], outer[3], target->GetHeight(), &y0, &y1))
        return;
    std::vector<double> ox(static_cast<std::size_t>(x1 - x0)), ix(static_cast<std::size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        ox[x - x0] = Overlap(x, outer[0], outer[2]);
        ix[x - x0] = hollow ? Overlap(x, inner[0], inner[2]) : 0.0;
    }
    for (int y = y0; y < y1; ++y) {
        const double oy = Overlap(y, outer[1], outer[3]);
        const double iy = hollow ? Overlap(y, inner[1], inner[3]) : 0.0;
        std::uint32_t* row = target->Row(y);
        for (int x = x0; x < x1; ++x) {
            const unsigned cov = CoverageByte(ox[x - x0] * oy - ix[x - x0] * iy);
            if (cov != 0)
                PaintPixel(row + x, colour, cov, paint);
        }
    }
}

std::uint32_t CBrnRasterizer::SourceOver(std::uint32_t dst, ARGB colour, unsigned sa)
{
    if (sa >= 255)
        return (colour & 0x00FFFFFFu) | 0xFF000000u;
    const std::uint32_t da = dst >> 24;
    const std::uint32_t sw = sa * 255;         // source weight, scaled by 255
    const std::uint32_t dw = da * (255 - sa);  // destination weight, scaled by 255
    const std::uint32_t total = sw + dw;
    if (total == 0)
        return 0;
    std::uint32_t out = ((total + 127) / 255) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = colour >> shift & 0xFF, dc = dst >> shift & 0xFF;
        out |= ((sc * sw + dc * dw + total / 2) / total) << shift;
    }
    return out;
}

void CBrnRasterizer::PaintPixel(std::uint32_t* pixel, ARGB colour, unsigned coverage, Paint paint)
{
    switch (paint) {
    case Paint::kBlend: {
        const unsigned sa = ((colour >> 24) * coverage + 127) / 255;
        if (sa != 0)
            *pixel = SourceOver(*pixel, colour, sa);
        break;
    }
    case Paint::kReplace:
        if (coverage >= 128)
            *pixel = colour;
        break;
    case Paint::kClear:
        if (coverage >= 128)
            *pixel = 0;
        break;
    }
}

void CBrnRasterizer::SinCosDegrees(double degrees, double* s, double* c)
{
    double d = std::fmod(degrees, 360.0);  // exact
    // Quadrant by whole multiples of 90 degrees, so the axes come out exact.
    const double q = std::floor(d / 90.0 + 0.5);
    const double r = (d - 90.0 * q) * (kPi / 180.0);
    const double r2 = r * r;
    const double sr =
        r * (1.0 - r2 / 6.0 *
                       (1.0 - r2 / 20.0 *
                                  (1.0 - r2 / 42.0 *
                                             (1.0 - r2 / 72.0 *
                                                        (1.0 - r2 / 110.0 * (1.0 - r2 / 156.0 * (1.0 - r2 / 210.0)))))));
    const double cr =
        1.0 - r2 / 2.0 *
                  (1.0 - r2 / 12.0 *
                             (1.0 - r2 / 30.0 *
                                        (1.0 - r2 / 56.0 *
                                                   (1.0 - r2 / 90.0 * (1.0 - r2 / 132.0 * (1.0 - r2 / 182.0))))));
    const int quadrant = static_cast<int>(q) & 3;  // q is in -4..4
    switch (quadrant) {
    case 0: *s = sr; *c = cr; break;
    case 1: *s = cr; *c = -sr; break;
    case 2: *s = -sr; *c = -cr; break;
    default: *s = -cr; *c = sr; break;
    }
}

void CBrnRasterizer::AppendArc(std::vector<double>* xy, double cx, double cy, double r, double startDeg,
                               double sweepDeg)
{
    if (!Finite(cx) || !Finite(cy) || !Finite(r) || !Finite(startDeg) || !Finite(sweepDeg) || r < 0.0)
        return;
    sweepDeg = std::clamp(sweepDeg, -360.0, 360.0);
    const double radians = std::fabs(sweepDeg) * (kPi / 180.0);
    int segments = 1;
    if (r > kArcTolerance) {
        const double step = 2.0 * std::sqrt(2.0 * kArcTolerance / r);
        const double n = std::ceil(radians / step);
        segments = n >= kMaxArcSegments ? kMaxArcSegments : std::max(1, static_cast<int>(n));
    }
    // At least one segment per eighth of a turn, and a multiple of four, so
    // whole circles come out symmetric.
    segments = std::max(segments, static_cast<int>(std::ceil(std::fabs(sweepDeg) / 45.0)));
    segments = (segments + 3) / 4 * 4;
    for (int k = 0; k <= segments; ++k) {
        double s, c;
        SinCosDegrees(startDeg + sweepDeg * k / segments, &s, &c);
        xy->push_back(cx + r * c);
        xy->push_back(cy + r * s);
    }
}
