// The software rasteriser behind the drawing contexts. Coordinates are pixels
// with pixel centres on integer coordinates (pixel (i, j) covers i - 0.5 to
// i + 0.5 and j - 0.5 to j + 0.5). Shapes are filled with the non-zero rule and
// exact area coverage; everything is clipped to the target, so no coordinate,
// however large, writes outside it. Only +, -, *, / and sqrt in a fixed order
// are used, so every build computes the same pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "CBrnBmp.h"

class CBrnRasterizer {
public:
    // How a covered pixel is painted: anti-aliased source-over (offscreen), or,
    // where at least half of it is covered, replaced by the colour (screen) or by
    // transparent black (pie clears).
    enum class Paint { kBlend, kReplace, kClear };

    CBrnRasterizer() = default;

    // Starts a new shape for a target of that size.
    void Begin(int width, int height);
    // One edge of the shape; contours must be closed by their own edges.
    void AddEdge(double x0, double y0, double x1, double y1);
    // A closed polygon of `count` points (x, y pairs).
    void AddPolygon(const double* xy, int count);
    // Points of a circular arc of centre (cx, cy) and radius r, from angle
    // startDeg sweeping sweepDeg (degrees, clockwise on the screen), appended
    // to xy; both end points included.
    static void AppendArc(std::vector<double>* xy, double cx, double cy, double r, double startDeg, double sweepDeg);
    // Fills the shape added since Begin.
    void Render(CBrnBmp* target, ARGB colour, Paint paint);

    // Axis-aligned rectangle from (left, top) to (right, bottom), with exact
    // coverage of its edges; an outline is the outer rectangle less the inner one.
    static void FillRect(CBrnBmp* target, double left, double top, double right, double bottom, ARGB colour,
                         Paint paint);
    static void FrameRect(CBrnBmp* target, const double outer[4], const double inner[4], ARGB colour, Paint paint);

    // Paints one pixel with coverage 0 to 255.
    static void PaintPixel(std::uint32_t* pixel, ARGB colour, unsigned coverage, Paint paint);
    // Non-premultiplied source-over of colour with alpha sa onto a pixel.
    static std::uint32_t SourceOver(std::uint32_t dst, ARGB colour, unsigned sa);
    // Sine and cosine of an angle in degrees.
    static void SinCosDegrees(double degrees, double* s, double* c);

private:
    struct Edge {
        float x0, y0, x1, y1;  // y0 < y1; rasteriser space (pixel i spans i to i + 1)
        float dir;
    };
    void AddClippedEdge(double x0, double y0, double x1, double y1);
    void AccumulateRow(const Edge& e, int row, float* acc) const;

    int width_ = 0;
    int height_ = 0;
    bool invalid_ = false;
    float minY_ = 0.0f;
    float maxY_ = 0.0f;
    std::vector<Edge> edges_;
    std::vector<float> acc_;
};
