// A floating-point RGBA picture (premultiplied) that the art is painted on:
// shapes are signed-distance functions, so every edge is anti-aliased by its
// exact pixel coverage, and the result is the same on every run.
#pragma once

#include "CLcdGlyphs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct ArtColour {
    float r = 0, g = 0, b = 0, a = 0;  // straight (not premultiplied), 0..1

    static ArtColour Rgb(std::uint32_t rgb, float alpha = 1.0f)
    {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }
    static ArtColour Argb(std::uint32_t argb) { return Rgb(argb & 0xFFFFFF, (argb >> 24) / 255.0f); }
    ArtColour WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static ArtColour Mix(const ArtColour& x, const ArtColour& y, float t)
    {
        t = std::clamp(t, 0.0f, 1.0f);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    ArtColour Scaled(float k) const
    {
        return {std::clamp(r * k, 0.0f, 1.0f), std::clamp(g * k, 0.0f, 1.0f), std::clamp(b * k, 0.0f, 1.0f), a};
    }
};

class CArtCanvas {
public:
    CArtCanvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // Straight 32-bit ARGB, row by row (alpha rounded; colour 0 where alpha is 0).
    std::vector<std::uint32_t> ToArgb() const;

    // Paints colour over the pixel with the given coverage (0..1).
    void Blend(int x, int y, const ArtColour& c, float coverage = 1.0f);
    // Replaces the pixel (no blending).
    void Set(int x, int y, const ArtColour& c);
    // Clears the pixel to transparent with the given coverage (cut-outs).
    void Erase(int x, int y, float coverage = 1.0f);
    ArtColour Get(int x, int y) const;

    // Any shape given by a signed distance (pixels, negative inside) and a
    // shader for its colour, painted over the pixels of the bounding box.
    template <class Sdf, class Shade>
    void Paint(int x0, int y0, int x1, int y1, Sdf sdf, Shade shade)
    {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width_);
        y1 = std::min(y1, height_);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float cover = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
                if (cover > 0.0f)
                    Blend(x, y, shade(px, py), cover);
            }
    }

    // Signed distances.
    static float RoundRectSdf(float px, float py, float x, float y, float w, float h, float radius)
    {
        const float hw = w * 0.5f, hh = h * 0.5f;
        const float qx = std::fabs(px - (x + hw)) - (hw - radius);
        const float qy = std::fabs(py - (y + hh)) - (hh - radius);
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    }
    static float CircleSdf(float px, float py, float cx, float cy, float r)
    {
        return std::hypot(px - cx, py - cy) - r;
    }
    static float SegmentSdf(float px, float py, float ax, float ay, float bx, float by, float halfWidth)
    {
        const float dx = bx - ax, dy = by - ay;
        const float len2 = dx * dx + dy * dy;
        float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        return std::hypot(px - (ax + t * dx), py - (ay + t * dy)) - halfWidth;
    }

    // Conveniences over Paint.
    void FillRect(int x, int y, int w, int h, const ArtColour& c);
    void FillRoundRect(float x, float y, float w, float h, float radius, const ArtColour& c);
    void VerticalGradientRoundRect(float x, float y, float w, float h, float radius, const ArtColour& top,
                                   const ArtColour& bottom);
    void StrokeRoundRect(float x, float y, float w, float h, float radius, float lineWidth, const ArtColour& c);
    void FillCircle(float cx, float cy, float r, const ArtColour& c);
    void StrokeCircle(float cx, float cy, float r, float lineWidth, const ArtColour& c);
    void Line(float ax, float ay, float bx, float by, float width, const ArtColour& c);

    // Dot-matrix lettering: each lit dot a square of `scale` pixels (crisp) or,
    // with round set, a soft disc of that size; `pitch` pixels between dots.
    void Text(const CLcdGlyphs& glyphs, float x, float y, const char* text, const ArtColour& c, int pitch,
              bool round, float dotSize);
    static int TextWidth(const char* text, int pitch);

private:
    int width_, height_;
    std::vector<float> px_;  // premultiplied RGBA
};
