#include "CVPWaveSeqGraphGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Wider than zoom -3 makes the default (8 x 930) by far; anything beyond is bad data.
constexpr float kWidest = 1.0e5f;

bool GoodPair(float lo, float hi, bool zeroAllowed)
{
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi > kWidest)
        return false;
    return (zeroAllowed ? lo >= 0.0f : lo > 0.0f) && hi > lo;
}

std::int64_t Clamp64(std::int64_t v)
{
    return std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

}  // namespace

CVPWaveSeqGraphGeometry::Scale CVPWaveSeqGraphGeometry::Guard(const Scale& s)
{
    Scale out = s;
    if (!GoodPair(s.minStep, s.maxStep, false)) {
        out.minStep = kDefaultScale.minStep;
        out.maxStep = kDefaultScale.maxStep;
    }
    if (!GoodPair(s.minXFade, s.maxXFade, true)) {
        out.minXFade = kDefaultScale.minXFade;
        out.maxXFade = kDefaultScale.maxXFade;
    }
    return out;
}

CVPWaveSeqGraphGeometry::Scale CVPWaveSeqGraphGeometry::Zoomed(const Scale& s, bool out)
{
    const float f = out ? 0.5f : 2.0f;
    return {s.minStep * f, s.maxStep * f, s.minXFade * f, s.maxXFade * f};
}

int CVPWaveSeqGraphGeometry::NextZoom(int zoom, bool out)
{
    return std::clamp(zoom + (out ? 1 : -1), kMinZoom, kMaxZoom);
}

float CVPWaveSeqGraphGeometry::Width(float v) const
{
    const float a = scale_.minStep, b = scale_.maxStep;
    return ((b - a) * v + a * 500.0f - b) / 499.0f;
}

float CVPWaveSeqGraphGeometry::Duration(float w) const
{
    const float a = scale_.minStep, b = scale_.maxStep;
    return (499.0f * w - 500.0f * a + b) / (b - a);
}

float CVPWaveSeqGraphGeometry::XFade(float w) const
{
    const float c = scale_.minXFade, d = scale_.maxXFade;
    return (w - c) * static_cast<float>(kMaxXFade) / (d - c);
}

int CVPWaveSeqGraphGeometry::Trunc(double v)
{
    if (!(v == v))
        return 0;
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

CVPWaveSeqGraphGeometry::StepShape CVPWaveSeqGraphGeometry::GetStepGeometry(const StepValues& step,
                                                                            int previousXFade, bool first) const
{
    const float a = scale_.minStep, b = scale_.maxStep;
    // Half a crossfade's width less a pixel on each side of the boundary; none for 0.
    auto half = [&](int f) {
        const float slope = (b - a) * static_cast<float>(f) * 0.5f / 499.0f;
        return slope != 0.0f ? slope + ((a * 500.0f - b) / 499.0f * 0.5f - 1.0f) : 0.0f;
    };
    StepShape s;
    s.width = Width(static_cast<float>(step.duration));
    s.height = static_cast<float>(step.level + 1);
    s.out = half(step.xfade);
    s.in = first ? 0.0f : half(previousXFade);
    return s;
}

CVPWaveSeqGraphGeometry::StepPlace CVPWaveSeqGraphGeometry::Place(const StepValues& step, int previousXFade,
                                                                  bool first, int x) const
{
    StepPlace p;
    p.x = x;
    p.shape = GetStepGeometry(step, previousXFade, first);
    const float W = p.shape.width, H = p.shape.height, out = p.shape.out;
    const float fx = static_cast<float>(x);
    p.r = Trunc(std::floor(p.shape.in + 0.5f));
    p.top = Trunc(222.0f - H);
    p.rightFoot = Trunc(fx + W + out);
    p.topRight = Trunc(fx + W - out);
    p.labelX = Trunc((W - out + static_cast<float>(p.r)) * 0.5f + fx) - 1;
    p.xfadeX = Trunc(fx + W + out - 2.0f);
    p.durationX = Trunc(fx + W - 2.0f);
    p.durationY = Trunc(220.0f - H * 0.5f);
    p.levelX = Trunc((static_cast<float>(p.r) + W - out) * 0.5f + fx - 2.0f);
    p.levelY = Trunc(220.0f - H);
    return p;
}

int CVPWaveSeqGraphGeometry::Layout(const StepValues* steps, int count, int x, StepPlace* places) const
{
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        places[i] = Place(steps[i], previous, i == 0, x);
        previous = steps[i].xfade;
        x = Trunc(static_cast<double>(x) + Trunc(places[i].shape.width));
    }
    return x;
}

int CVPWaveSeqGraphGeometry::WidthSum(const int* values, int count) const
{
    std::int64_t sum = 0;
    for (int i = 0; i < count; ++i)
        sum += Trunc(Width(static_cast<float>(values[i])));
    return static_cast<int>(Clamp64(sum));
}

void CVPWaveSeqGraphGeometry::StepPlace::Point(int mode, int* px, int* py) const
{
    switch (mode) {
    case kLevel:
        *px = levelX + 2;
        *py = levelY + 2;
        break;
    case kDuration:
        *px = durationX + 2;
        *py = durationY + 2;
        break;
    case kXFade:
        *px = xfadeX + 2;
        *py = kBaseY;
        break;
    default:
        // The number's text is centred 3 pixels right of its x whatever its digits.
        *px = labelX + 3;
        *py = 210;
        break;
    }
}

CVPWaveSeqGraphGeometry::Hit CVPWaveSeqGraphGeometry::HitTest(const StepPlace* places, int count, int px, int py)
{
    Hit best;
    for (int i = 0; i < count; ++i) {
        for (int mode = kLevel; mode <= kLabel; ++mode) {
            int x = 0, y = 0;
            places[i].Point(mode, &x, &y);
            const std::int64_t dx = std::int64_t{px} - x, dy = std::int64_t{py} - y;
            const std::int64_t d2 = dx * dx + dy * dy;
            if (d2 < best.distance2)
                best = {i, mode, d2};
        }
    }
    if (best.distance2 < kHitDistance2)
        return best;
    for (int i = 0; i < count; ++i) {
        const StepPlace& p = places[i];
        if (px >= p.LeftFoot() && px <= p.rightFoot && py >= p.levelY - 8 && py <= 222)
            return {i, kLabel, 0};
    }
    return best;
}

bool CVPWaveSeqGraphGeometry::StartsGesture(const Hit& hit, const StepPlace* places, int count, int px)
{
    if (hit.step < 0)
        return false;
    if (hit.distance2 < kHitDistance2)
        return true;
    if (hit.mode != kLabel || count <= 0)
        return false;
    int hx = 0, hy = 0;
    places[count - 1].Point(kXFade, &hx, &hy);
    return px - hx < 8;
}

int CVPWaveSeqGraphGeometry::NearestBoundary(const StepPlace* places, int count, int endX, int px)
{
    if (count <= 0)
        return 0;
    int lx = 0, ly = 0;
    places[0].Point(kLevel, &lx, &ly);
    if (px < lx)
        return 0;
    int best = 0;
    std::int64_t bestDistance = INT64_MAX;
    for (int k = 0; k <= count; ++k) {
        const int bx = k < count ? places[k].x : endX;
        const std::int64_t d = std::llabs(std::int64_t{px} - bx);
        if (d < bestDistance) {
            bestDistance = d;
            best = k;
        }
    }
    return best;
}

CVPWaveSeqGraphGeometry::VisibleRange CVPWaveSeqGraphGeometry::GetVisibleRange(const StepPlace* places,
                                                                                const int* durations, int count,
                                                                                int scroll)
{
    VisibleRange v;
    v.last = 0;
    if (count <= 0)
        return v;
    const int start = places[0].LeftFoot();
    for (int i = 0; i < count; ++i) {
        const StepPlace& p = places[i];
        if (p.LeftFoot() <= kWindowLeft)
            v.first = scroll == 0 ? 0 : i + 1;
        if (std::int64_t{p.xfadeX} + 4 < kWindowEnd)
            v.last = i;
        if (std::int64_t{p.xfadeX} - start + 5 < kWindowEnd)
            v.lastFit = i;
    }
    // The tail: as many steps from the end as it takes to hold the shown durations.
    std::int64_t shown = 0;
    for (int i = v.first; i <= v.last && i < count; ++i)
        shown += durations[i];
    v.tail = count;
    std::int64_t added = 0;
    for (int i = count - 1; i >= 0 && added < shown; --i) {
        added += durations[i];
        --v.tail;
    }
    return v;
}

CVPWaveSeqGraphGeometry::ScrollRange CVPWaveSeqGraphGeometry::GetScrollRange(int rightEdge, bool fits,
                                                                              int barPosition)
{
    ScrollRange s;
    s.position = barPosition;
    if (fits)
        return s;
    const std::int64_t w = std::int64_t{rightEdge} + barPosition;
    s.pageStep = static_cast<int>(std::max<std::int64_t>(1, w > 0 ? 202350 / w : 1));
    s.lineStep = 15;
    if (w < std::int64_t{barPosition} + kWindow)
        s.position = static_cast<int>(Clamp64(std::max<std::int64_t>(w - kWindow, 0)));
    s.maximum = static_cast<int>(Clamp64(w > kWindow ? w - kWindow : 0));
    return s;
}

int CVPWaveSeqGraphGeometry::GetScrollForStep(const int* durations, int count, int s, const VisibleRange& range,
                                              int maximum, int zoom)
{
    if (s >= range.first && s <= range.last)
        return -1;
    const std::int64_t m = maximum;
    std::int64_t d = 1, c = 0;
    if (s > range.last) {
        for (int i = std::max(range.lastFit, 0); i < count; ++i)
            d += durations[i];
        for (int i = std::max(s + 1, 0); i < count; ++i)
            c += durations[i];
        return static_cast<int>(Clamp64(m - c * m / d + 5));
    }
    for (int i = 0; i < range.tail && i < count; ++i)
        d += durations[i];
    for (int i = 0; i < s && i < count; ++i)
        c += durations[i];
    return static_cast<int>(Clamp64(c * m / d - std::int64_t{std::abs(zoom)} * 10 - 15));
}
