// A drawing context on its own 32-bit ARGB bitmap: anti-aliased source-over
// vector drawing, ClearRect to transparent black, and bitmaps blended with the
// integer source-over blend. Each window layer draws into one.
#pragma once

#include "CBrnDrawContext.h"

class CBrnOffscreenContext : public CBrnDrawContext {
public:
    // A failed bitmap is told in a message box; the context then draws nothing.
    CBrnOffscreenContext(int width, int height);
    ~CBrnOffscreenContext() override;

    void LightenBitmap(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy) override;
    void ClearRect(float x, float y, float w, float h) override;
    void Win32CopyBmp(int x, int y, int w, int h, const CBrnBmp* bmp, int sx, int sy) override;
    void Win32CopyBmpAlpha(int x, int y, int w, int h, const CBrnBmp* bmp, float opacity, int sx, int sy) override;

    // Moves a rectangle of the bitmap's pixels by (dx, dy); uncovered pixels keep their values.
    virtual void ScrollRect(const BrnRect& rect, int dx, int dy);
    virtual void DrawTo(CBrnDrawContext* target, int x, int y, int w, int h, int sx, int sy);
    virtual void DrawAllTo(CBrnDrawContext* target);

    bool Resize(int width, int height);
    CBrnBmp* GetBitmap() { return &bitmap_; }
    const CBrnBmp* GetBitmap() const { return &bitmap_; }
    int GetWidth() const { return bitmap_.GetWidth(); }
    int GetHeight() const { return bitmap_.GetHeight(); }
    // False when the backing bitmap could not be made.
    bool IsUsable() const { return ownsBitmap_ && !bitmap_.IsEmpty(); }

private:
    CBrnBmp bitmap_;
    bool ownsBitmap_ = false;
};
