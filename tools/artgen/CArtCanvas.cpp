#include "CArtCanvas.h"

#include <cstring>

CArtCanvas::CArtCanvas(int width, int height)
    : width_(width), height_(height), px_(static_cast<std::size_t>(width) * height * 4, 0.0f)
{
}

std::vector<std::uint32_t> CArtCanvas::ToArgb() const
{
    std::vector<std::uint32_t> out(static_cast<std::size_t>(width_) * height_);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float* p = &px_[i * 4];
        const int a = static_cast<int>(std::lround(std::clamp(p[3], 0.0f, 1.0f) * 255.0f));
        if (a == 0) {
            out[i] = 0;
            continue;
        }
        auto channel = [&](float v) {
            return static_cast<std::uint32_t>(std::lround(std::clamp(v / p[3], 0.0f, 1.0f) * 255.0f));
        };
        out[i] = (static_cast<std::uint32_t>(a) << 24) | (channel(p[0]) << 16) | (channel(p[1]) << 8) | channel(p[2]);
    }
    return out;
}

void CArtCanvas::Blend(int x, int y, const ArtColour& c, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    const float keep = 1.0f - a;
    p[0] = c.r * a + p[0] * keep;
    p[1] = c.g * a + p[1] * keep;
    p[2] = c.b * a + p[2] * keep;
    p[3] = a + p[3] * keep;
}

void CArtCanvas::Set(int x, int y, const ArtColour& c)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    p[0] = c.r * c.a;
    p[1] = c.g * c.a;
    p[2] = c.b * c.a;
    p[3] = c.a;
}

void CArtCanvas::Erase(int x, int y, float coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    const float keep = 1.0f - std::clamp(coverage, 0.0f, 1.0f);
    for (int i = 0; i < 4; ++i)
        p[i] *= keep;
}

ArtColour CArtCanvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return {};
    const float* p = &px_[(static_cast<std::size_t>(y) * width_ + x) * 4];
    if (p[3] <= 0.0f)
        return {};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

void CArtCanvas::FillRect(int x, int y, int w, int h, const ArtColour& c)
{
    for (int yy = std::max(y, 0); yy < std::min(y + h, height_); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width_); ++xx)
            Blend(xx, yy, c);
}

void CArtCanvas::FillRoundRect(float x, float y, float w, float h, float radius, const ArtColour& c)
{
    Paint(static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2,
          [&](float px, float py) { return RoundRectSdf(px, py, x, y, w, h, radius); },
          [&](float, float) { return c; });
}

void CArtCanvas::VerticalGradientRoundRect(float x, float y, float w, float h, float radius, const ArtColour& top,
                                           const ArtColour& bottom)
{
    Paint(static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2,
          [&](float px, float py) { return RoundRectSdf(px, py, x, y, w, h, radius); },
          [&](float, float py) { return ArtColour::Mix(top, bottom, (py - y) / std::max(h, 1.0f)); });
}

void CArtCanvas::StrokeRoundRect(float x, float y, float w, float h, float radius, float lineWidth,
                                 const ArtColour& c)
{
    const float half = lineWidth * 0.5f;
    Paint(static_cast<int>(x) - 2, static_cast<int>(y) - 2, static_cast<int>(x + w) + 3, static_cast<int>(y + h) + 3,
          [&](float px, float py) {
              return std::fabs(RoundRectSdf(px, py, x + half, y + half, w - lineWidth, h - lineWidth,
                                            std::max(radius - half, 0.0f))) - half;
          },
          [&](float, float) { return c; });
}

void CArtCanvas::FillCircle(float cx, float cy, float r, const ArtColour& c)
{
    Paint(static_cast<int>(cx - r) - 2, static_cast<int>(cy - r) - 2, static_cast<int>(cx + r) + 3,
          static_cast<int>(cy + r) + 3, [&](float px, float py) { return CircleSdf(px, py, cx, cy, r); },
          [&](float, float) { return c; });
}

void CArtCanvas::StrokeCircle(float cx, float cy, float r, float lineWidth, const ArtColour& c)
{
    Paint(static_cast<int>(cx - r - lineWidth) - 2, static_cast<int>(cy - r - lineWidth) - 2,
          static_cast<int>(cx + r + lineWidth) + 3, static_cast<int>(cy + r + lineWidth) + 3,
          [&](float px, float py) { return std::fabs(CircleSdf(px, py, cx, cy, r)) - lineWidth * 0.5f; },
          [&](float, float) { return c; });
}

void CArtCanvas::Line(float ax, float ay, float bx, float by, float width, const ArtColour& c)
{
    const int x0 = static_cast<int>(std::min(ax, bx) - width) - 2, x1 = static_cast<int>(std::max(ax, bx) + width) + 3;
    const int y0 = static_cast<int>(std::min(ay, by) - width) - 2, y1 = static_cast<int>(std::max(ay, by) + width) + 3;
    Paint(x0, y0, x1, y1, [&](float px, float py) { return SegmentSdf(px, py, ax, ay, bx, by, width * 0.5f); },
          [&](float, float) { return c; });
}

void CArtCanvas::Text(const CLcdGlyphs& glyphs, float x, float y, const char* text, const ArtColour& c, int pitch,
                      bool round, float dotSize)
{
    for (int i = 0; text[i] != '\0'; ++i) {
        const int code = static_cast<unsigned char>(text[i]) & 0x7F;
        const float gx = x + static_cast<float>(i * 6 * pitch);
        for (int row = 0; row < CLcdGlyphs::kRows; ++row)
            for (int col = 0; col < CLcdGlyphs::kColumns; ++col) {
                if (!glyphs.Dot(code, col, row))
                    continue;
                const float dx = gx + static_cast<float>(col * pitch), dy = y + static_cast<float>(row * pitch);
                if (round)
                    FillCircle(dx + dotSize * 0.5f, dy + dotSize * 0.5f, dotSize * 0.5f, c);
                else
                    FillRect(static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(dotSize),
                             static_cast<int>(dotSize), c);
            }
    }
}

int CArtCanvas::TextWidth(const char* text, int pitch)
{
    const int n = static_cast<int>(std::strlen(text));
    return n == 0 ? 0 : (n * 6 - 1) * pitch;
}
