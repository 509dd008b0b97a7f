// The arithmetic of the wave-sequence graph: how wide a duration or a
// crossfade is drawn at the current scale (and back), where each step's
// outline, handles and number label lie, which steps the window shows, the
// scroll bar's range and where it scrolls to show a step, and what a handle
// drag sets. Drawing, hit testing and the drags all take their positions from
// here, so a handle is hit exactly where it is drawn.
//
// The scale is the width of a step of duration 1 and of duration 500 (a, b)
// and of a crossfade of 0 and 998 (c, d); every pair is guarded on the way in,
// so nothing here divides by zero or turns an infinite value into an integer.
#pragma once

#include <cstdint>

class CVPWaveSeqGraphGeometry {
public:
    struct Scale {
        float minStep, maxStep, minXFade, maxXFade;
    };
    static constexpr Scale kDefaultScale = {1.86f, 930.0f, 0.0f, 930.0f};
    static constexpr int kMinZoom = -3;
    static constexpr int kMaxZoom = 7;
    static constexpr int kWindowLeft = 11;  // x of the first pixel of the window
    static constexpr int kWindow = 475;     // window width, the scroll bar's page size
    static constexpr int kWindowEnd = 476;  // handles must end left of this to count as shown
    static constexpr int kBaseY = 221;
    static constexpr int kLabelY = 206;
    static constexpr int kHandle = 5;
    static constexpr int kMaxXFade = 998;
    static constexpr int kGate = 500;
    // Squared hit distance below which a point is hit.
    static constexpr int kHitDistance2 = 64;
    enum Mode : int { kNone = -1, kLevel = 0, kDuration = 1, kXFade = 2, kLabel = 3 };

    struct StepValues {
        int duration = 1, xfade = 0, level = 0;
    };
    // Width, height, incoming and outgoing crossfade half-widths of a step.
    struct StepShape {
        float width = 0, height = 0, in = 0, out = 0;
    };
    // Where a step is drawn: x is the running x (the step's start on the base
    // line), every other field a pixel position taken from it.
    struct StepPlace {
        int x = 0;
        StepShape shape;
        int r = 0;                  // incoming half-width rounded half up
        int top = 0;                // y of the top edge
        int rightFoot = 0;          // x of the outline's lower right corner
        int topRight = 0;           // x of its upper right corner
        int labelX = 0;             // where the step number's text starts (before its digits shift)
        int xfadeX = 0;             // corner of the crossfade handle (y 219)
        int durationX = 0, durationY = 0;
        int levelX = 0, levelY = 0;
        int LeftFoot() const { return x - r; }
        // The four hit points: level, duration, crossfade handle centres and the label's centre.
        void Point(int mode, int* px, int* py) const;
    };
    struct Hit {
        int step = -1;
        int mode = kNone;
        std::int64_t distance2 = INT64_MAX;
    };
    // The steps at the window's edges after a drawing.
    struct VisibleRange {
        int first = 0, last = 1, lastFit = 0, tail = 0;
    };
    struct ScrollRange {
        int maximum = 0, pageSize = kWindow, lineStep = 0, pageStep = 0;
        int position = 0;  // the bar's position after the range is set
    };

    CVPWaveSeqGraphGeometry() = default;
    explicit CVPWaveSeqGraphGeometry(const Scale& scale) { SetScale(scale); }

    // A pair that is not finite, positive (crossfade: not negative) and
    // increasing, or wider than any zoom makes it, falls back to the defaults.
    static Scale Guard(const Scale& scale);
    void SetScale(const Scale& scale) { scale_ = Guard(scale); }
    const Scale& GetScale() const { return scale_; }
    // The scale one zoom level further in (twice as wide) or out (half).
    static Scale Zoomed(const Scale& scale, bool out);
    static int NextZoom(int zoom, bool out);

    // W(v): a for v = 1, b for v = 500, linear between.
    float Width(float v) const;
    // D(w), the duration a width stands for.
    float Duration(float w) const;
    // The crossfade a width stands for: 998 (w - c) / (d - c).
    float XFade(float w) const;
    // A float truncated toward zero, held to +-1e9 so any position converts safely.
    static int Trunc(double v);

    StepShape GetStepGeometry(const StepValues& step, int previousXFade, bool first) const;
    StepPlace Place(const StepValues& step, int previousXFade, bool first, int x) const;
    // Places count steps from x; answers the running x after the last step.
    int Layout(const StepValues* steps, int count, int x, StepPlace* places) const;
    // Sum of the truncated widths of the values (durations or drag starts).
    int WidthSum(const int* values, int count) const;

    // The nearest point of the four of each step, the first found on equal
    // distance; a press inside a step's body wins its label at distance 0
    // when no point lies within 8 pixels.
    static Hit HitTest(const StepPlace* places, int count, int px, int py);
    // Whether the press starts a graph gesture: a point within 8 pixels, or a
    // label won further away while x lies less than 8 pixels right of the last
    // step's crossfade handle.
    static bool StartsGesture(const Hit& hit, const StepPlace* places, int count, int px);
    // The step boundary (0..count) nearest to x; 0 left of step 0's level handle.
    static int NearestBoundary(const StepPlace* places, int count, int endX, int px);

    // The window's edge steps for a drawing scrolled by scroll pixels.
    static VisibleRange GetVisibleRange(const StepPlace* places, const int* durations, int count, int scroll);
    // The bar's range for content ending at x = rightEdge (fits: whether the
    // content counts as one window), given the bar's and the editor's positions.
    static ScrollRange GetScrollRange(int rightEdge, bool fits, int barPosition);
    // The scroll position that shows step s, or -1 when it is in the window.
    static int GetScrollForStep(const int* durations, int count, int s, const VisibleRange& range, int maximum,
                                int zoom);

private:
    Scale scale_ = kDefaultScale;
};
