// A drawing context: every pixel of the editor is drawn through one. This base
// draws as the screen does, on a buffer it does not own: vector drawing
// replaces pixels without anti-aliasing, ClearRect paints opaque white and
// bitmaps are copied without their alpha. CBrnOffscreenContext draws into its
// own bitmap with anti-aliased source-over and the integer bitmap blend.
//
// Pixel centres lie on integer coordinates. Fills cover (x - 0.5, y - 0.5, w, h),
// so integer rectangles are crisp; outlines run through the pixel centres of
// (x, y, w - 1, h - 1); a circle, arc or pie of centre (cx, cy) and radius r
// lies in the square (cx - r, cy - r) of side 2r + 1. Angles are radians.
#pragma once

#include <cstdint>

#include "BitmapFontRecord.h"
#include "BrnRect.h"
#include "CBrnBmp.h"
#include "CBrnRasterizer.h"

class CBrnDrawContext {
public:
    // A screen-like context on `target`; with none, an empty context that draws nothing.
    explicit CBrnDrawContext(CBrnBmp* target = nullptr);
    CBrnDrawContext(const CBrnDrawContext&) = delete;
    CBrnDrawContext& operator=(const CBrnDrawContext&) = delete;
    virtual ~CBrnDrawContext();

    virtual void MoveTo(int x, int y);
    virtual void MoveTo(float x, float y);
    virtual void LineTo(int x, int y);
    // A pen line from the current point, which then moves to (x, y).
    virtual void LineTo(float x, float y);
    virtual void EraseRect(const BrnRect& rect);
    virtual void EraseRect(int x, int y, int w, int h);
    virtual void EraseRect(float x, float y, float w, float h);
    virtual void FillRect(const BrnRect& rect);
    virtual void FillRect(int x, int y, int w, int h);
    virtual void FillRect(float x, float y, float w, float h);
    virtual void DrawRect(const BrnRect& rect);
    virtual void DrawRect(int x, int y, int w, int h);
    virtual void DrawRect(float x, float y, float w, float h);
    virtual void FillCircle(float cx, float cy, float r);
    virtual void DrawCircle(float cx, float cy, float r);
    // Sweep forms: start measured counter-clockwise on the screen, sweep
    // clockwise; the square is shifted by half a pixel up and left.
    virtual void FillPieSweep(float cx, float cy, float r, float start, float sweep);
    // From start to end; clockwise false sweeps counter-clockwise on the screen.
    virtual void FillPie(float cx, float cy, float r, float start, float end, bool clockwise);
    virtual void DrawArcSweep(float cx, float cy, float r, float start, float sweep);
    virtual void DrawArc(float cx, float cy, float r, float start, float end, bool clockwise);
    // Clear every pixel whose area is at least half inside the pie to 0x00000000.
    virtual void ClearPieSweep(float cx, float cy, float r, float start, float sweep);
    virtual void ClearPie(float cx, float cy, float r, float start, float end, bool clockwise);
    // (x, y, w, h) is the destination; (sx, sy) the same-sized source rectangle's corner.
    virtual void DrawBitmap(const BrnRect& rect, const CBrnBmp* bmp, int sx, int sy);
    virtual void DrawBitmap(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy);
    virtual void DrawBitmapAlpha(const BrnRect& rect, const CBrnBmp* bmp, float opacity, int sx, int sy);
    virtual void DrawBitmapAlpha(int x, int y, int w, int h, const CBrnBmp* bmp, float opacity, int sx, int sy);
    virtual void LightenBitmap(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy);
    virtual void ClearRect(float x, float y, float w, float h);
    virtual void FillRectDirect(float x, float y, float w, float h);
    virtual void Win32CopyBmp(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy);
    virtual void Win32CopyBmpAlpha(int x, int y, int w, int h, const CBrnBmp* bmp, float opacity, int sx, int sy);

    void SetPenColor(ARGB colour);
    void SetPenWidth(float width);
    void SetFillColor(ARGB colour);
    ARGB GetPenColor() const { return penColour_; }
    float GetPenWidth() const { return penWidth_; }
    ARGB GetFillColor() const { return fillColour_; }

    // Fixed-cell bitmap-font text: at most `length` characters up to a NUL, cell
    // c of the font for code c; codes of 128 and above draw nothing but take
    // their cell. Cell width 0 means the font's width, height 0 its height / 128.
    void DrawCellText(int x, int y, const char* text, int length, const CBrnBmp* font, int cellWidth,
                      int cellHeight);
    // Proportional bitmap-font text, tinted with colour, cut at maxWidth pixels.
    void DrawFontText(int x, int y, const char* text, int maxWidth, const BitmapFontRecord* font, ARGB colour);

    // The buffer drawn on (null for an empty context).
    CBrnBmp* GetTarget() const { return target_; }

protected:
    // Offscreen contexts draw anti-aliased and blend.
    void SetTarget(CBrnBmp* target, bool offscreen);
    bool IsOffscreen() const { return offscreen_; }
    CBrnRasterizer::Paint VectorPaint() const
    {
        return offscreen_ ? CBrnRasterizer::Paint::kBlend : CBrnRasterizer::Paint::kReplace;
    }

private:
    void Pie(float cx, float cy, float r, double startDeg, double sweepDeg, bool shifted, ARGB colour,
             CBrnRasterizer::Paint paint);
    void Arc(float cx, float cy, float r, double startDeg, double sweepDeg, bool shifted);

    CBrnBmp* target_ = nullptr;
    bool offscreen_ = false;
    CBrnRasterizer rasterizer_;
    float currentX_ = 0.0f;
    float currentY_ = 0.0f;
    ARGB fillColour_ = 0;         // as last given
    ARGB penColour_ = 0;          // as last given
    ARGB brushColour_ = 0xFF000000u;  // what fills use: black until set
    ARGB penDrawColour_ = 0xFF000000u;
    float penWidth_ = 1.0f;
};

// Width of a text in a proportional bitmap font: the sum of its advances; 0 without a font.
int GetBitmapTextWidth(const BitmapFontRecord* font, const char* text);
