#include "CPanelArt.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using L = CVPPanelLayout;

// One palette: graphite body, copper accents, silver silkscreen, a blue backlit glass.
const ArtColour kBodyTop = ArtColour::Rgb(0x3C4149);
const ArtColour kBodyBottom = ArtColour::Rgb(0x23262C);
const ArtColour kSilk = ArtColour::Rgb(0xCDD2DA);
const ArtColour kSilkDim = ArtColour::Rgb(0x8C939E);
const ArtColour kCopper = ArtColour::Rgb(0xE58C3E);
const ArtColour kCopperBright = ArtColour::Rgb(0xFFBE72);
const ArtColour kCopperDeep = ArtColour::Rgb(0x9A4E18);
const ArtColour kBezel = ArtColour::Rgb(0x0B0C0F);
const ArtColour kWell = ArtColour::Rgb(0x121418);
const ArtColour kGlassTop = ArtColour::Rgb(0x63A2E6);
const ArtColour kGlassBottom = ArtColour::Rgb(0x4D8BD3);
const ArtColour kLcdNavy = ArtColour::Rgb(0x0A1C40);
const ArtColour kLcdNavyDeep = ArtColour::Rgb(0x040B1C);

ArtColour Ink(int i) { return ArtColour::Argb(L::kLcdInk[static_cast<std::size_t>(i)]); }

// Small deterministic hash for the brushed finish.
float Hash(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return static_cast<float>(x & 0xFFFF) / 65535.0f;
}

// Coverage of a convex polygon over one pixel, 4 x 4 samples.
template <std::size_t N>
void FillPolygon(CArtCanvas& c, const float (&pts)[N][2], const ArtColour& colour)
{
    float minX = pts[0][0], maxX = pts[0][0], minY = pts[0][1], maxY = pts[0][1];
    for (const auto& p : pts) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    auto inside = [&](float x, float y) {
        bool pos = false, neg = false;
        for (std::size_t i = 0; i < N; ++i) {
            const auto& a = pts[i];
            const auto& b = pts[(i + 1) % N];
            const float cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
            pos = pos || cross > 0;
            neg = neg || cross < 0;
        }
        return !(pos && neg);
    };
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y)
        for (int x = static_cast<int>(std::floor(minX)); x <= static_cast<int>(std::ceil(maxX)); ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f) ? 1 : 0;
            if (hits > 0)
                c.Blend(x, y, colour, hits / 16.0f);
        }
}

}  // namespace

void CPanelArt::Label(CArtCanvas& c, float cx, float y, const char* text, const ArtColour& colour, int pitch,
                      bool round, float dot) const
{
    const float w = static_cast<float>(CArtCanvas::TextWidth(text, pitch));
    c.Text(glyphs_, std::floor(cx - w * 0.5f + 0.5f), y, text, colour, pitch, round, dot);
}

CArtCanvas CPanelArt::Draw(int index) const
{
    const Entry& entry = L::Bitmaps()[static_cast<std::size_t>(index)];
    CArtCanvas c(entry.width, entry.height);
    switch (index) {
    case L::kVpBack: DrawPanel(c); return c;
    case L::kLcdCharBig: DrawFont(c, 7, 0, 2); return c;
    case L::kLcdCharBigInvert: DrawFont(c, 7, 2, 2); return c;
    case L::kKeyboardStrip: DrawKeyboard(c); return c;
    case L::kWheel: DrawWheel(c); return c;
    case L::kKeyVelocityZones: DrawZonesPicture(c); return c;
    case L::kJoystickBall: DrawBall(c); return c;
    case L::kJoystickShadow: DrawShadow(c); return c;
    case L::kEditPatchPitch: DrawPitchPicture(c); return c;
    case L::kEditPatchMixEnv: DrawMixEnvPicture(c); return c;
    case L::kEditFxSeries: DrawFxRouting(c, true); return c;
    case L::kEditFxParallel: DrawFxRouting(c, false); return c;
    case L::kMicroTuneKeyboard: DrawMicroTuneKeyboard(c); return c;
    case L::kAboutBack: DrawAbout(c); return c;
    case L::kSBarButtonVert: DrawScrollArrows(c, true); return c;
    case L::kSBarButtonHorz: DrawScrollArrows(c, false); return c;
    case L::kButtonSpeaker: DrawSpeaker(c); return c;
    default: break;
    }
    if (index >= L::kLcdChar0 && index < L::kLcdChar0 + 24) {
        const int set = (index - L::kLcdChar0) / 8;
        DrawFont(c, (index - L::kLcdChar0) % 8, set, 1);
        return c;
    }
    if (entry.art == L::Art::Led)
        DrawLed(c, entry);
    else
        DrawButton(c, entry);
    return c;
}

// ---------------------------------------------------------------- fonts

// style 0 plain, 1 with unlit dots, 2 inverted (cell filled, glyph cut out).
void CPanelArt::DrawFont(CArtCanvas& c, int ink, int style, int scale) const
{
    static_assert(CLcdGlyphs::kRows <= L::kFontCell.y && CLcdGlyphs::kColumns < L::kFontCell.x,
                  "a glyph with its descenders fits its cell");
    const ArtColour colour = Ink(ink);
    const int cellH = L::kFontCell.y * scale;
    const int cellW = L::kFontCell.x * scale;
    for (int code = 1; code < L::kFontCells; ++code) {
        if (!glyphs_.Defined(code))
            continue;
        const int top = code * cellH;
        if (style == 2)
            c.FillRect(0, top, cellW, cellH, colour);
        for (int row = 0; row < CLcdGlyphs::kRows; ++row)
            for (int col = 0; col < CLcdGlyphs::kColumns; ++col) {
                const bool lit = glyphs_.Dot(code, col, row);
                for (int sy = 0; sy < scale; ++sy)
                    for (int sx = 0; sx < scale; ++sx) {
                        const int x = col * scale + sx, y = top + row * scale + sy;
                        if (style == 2) {
                            if (lit)
                                c.Erase(x, y);
                        } else if (lit) {
                            c.Set(x, y, colour);
                        } else if (style == 1) {
                            c.Set(x, y, colour.WithAlpha(L::kUnlitDotAlpha / 255.0f));
                        }
                    }
            }
    }
}

// ---------------------------------------------------------------- LCD buttons

// A soft key printed on the LCD glass: navy when idle, copper when lit,
// ghosted when disabled; pressed keys sink by a pixel and darken.
void CPanelArt::DrawButtonFace(CArtCanvas& c, int top, int w, int h, int state, bool pressed, const char* label) const
{
    const float x = 0.5f, y = static_cast<float>(top) + 0.5f, fw = static_cast<float>(w) - 1.0f,
                fh = static_cast<float>(h) - 1.0f;
    const float r = std::min(3.0f, fh * 0.35f);
    ArtColour faceTop, faceBottom, rim, text;
    switch (state) {
    case 1:  // lit
        faceTop = pressed ? ArtColour::Rgb(0xC9691F) : kCopperBright;
        faceBottom = pressed ? kCopperDeep : kCopper;
        rim = ArtColour::Rgb(0x5A2A08);
        text = pressed ? ArtColour::Rgb(0x1A0A00) : ArtColour::Rgb(0x2A1200);
        break;
    case 2:  // disabled
        faceTop = kLcdNavy.WithAlpha(pressed ? 0.42f : 0.28f);
        faceBottom = kLcdNavy.WithAlpha(pressed ? 0.42f : 0.28f);
        rim = kLcdNavy.WithAlpha(0.45f);
        text = Ink(6).WithAlpha(0.6f);
        break;
    default:
        faceTop = pressed ? kLcdNavyDeep : ArtColour::Rgb(0x173266);
        faceBottom = pressed ? kLcdNavyDeep : kLcdNavy;
        rim = ArtColour::Rgb(0x020610);
        text = pressed ? Ink(7) : Ink(6);
        break;
    }
    c.VerticalGradientRoundRect(x, y, fw, fh, r, faceTop, faceBottom);
    c.StrokeRoundRect(x, y, fw, fh, r, 1.0f, rim);
    if (!pressed && state != 2 && h >= 10)  // a glint along the top edge
        c.Line(x + r, y + 1.0f, x + fw - r, y + 1.0f, 0.8f, ArtColour::Rgb(0xFFFFFF, state == 1 ? 0.45f : 0.18f));
    if (pressed)  // the key sinks: shadow under its top edge
        c.Line(x + 1.0f, y + 1.2f, x + fw - 1.0f, y + 1.2f, 1.0f, ArtColour::Rgb(0x000000, 0.45f));
    if (label != nullptr) {
        const float ty = static_cast<float>(top) + std::floor((h - CLcdGlyphs::kBodyRows) / 2.0f) + (pressed ? 1.0f : 0.0f);
        Label(c, static_cast<float>(w) / 2.0f + (pressed ? 0.5f : 0.0f), ty, label, text);
    }
}

void CPanelArt::DrawButton(CArtCanvas& c, const Entry& entry) const
{
    const int fh = entry.height / entry.frames;
    for (int f = 0; f < entry.frames; ++f)
        DrawButtonFace(c, f * fh, entry.width, fh, f / 2, (f % 2) == 1, entry.label);
}

void CPanelArt::DrawLed(CArtCanvas& c, const Entry& entry) const
{
    const int fh = entry.height / entry.frames;
    for (int f = 0; f < entry.frames; ++f) {
        const float top = static_cast<float>(f * fh);
        const bool lit = f == 1;
        if (lit) {
            c.FillCircle(3.5f, top + 3.5f, 3.3f, kCopper);
            c.FillCircle(3.0f, top + 3.0f, 1.3f, kCopperBright);
        } else {
            c.StrokeCircle(3.5f, top + 3.5f, 2.8f, 1.0f, Ink(4));
        }
        c.Text(glyphs_, 8.0f, top, entry.label, lit ? Ink(7) : Ink(4), 1, false, 1.0f);
    }
}

void CPanelArt::DrawScrollArrows(CArtCanvas& c, bool vertical) const
{
    for (int f = 0; f < 8; ++f) {
        const bool second = f >= 4, pressed = (f & 1) != 0, disabled = (f & 2) != 0;
        const float top = static_cast<float>(f * 12);
        const ArtColour face = disabled ? kLcdNavy.WithAlpha(0.3f) : (pressed ? kLcdNavyDeep : kLcdNavy);
        c.FillRoundRect(0.5f, top + 0.5f, 11.0f, 11.0f, 2.5f, face);
        c.StrokeRoundRect(0.5f, top + 0.5f, 11.0f, 11.0f, 2.5f, 1.0f, ArtColour::Rgb(0x3345A3, disabled ? 0.4f : 1.0f));
        const ArtColour ink = disabled ? Ink(5).WithAlpha(0.4f) : (pressed ? Ink(7) : Ink(6));
        const float s = pressed ? 0.6f : 0.0f;
        const float cx = 6.0f + s, cy = top + 6.0f + s;
        if (vertical) {
            const float d = second ? 1.0f : -1.0f;
            const float tri[3][2] = {{cx - 3.2f, cy - 1.6f * d}, {cx + 3.2f, cy - 1.6f * d}, {cx, cy + 2.2f * d}};
            FillPolygon(c, tri, ink);
        } else {
            const float d = second ? 1.0f : -1.0f;
            const float tri[3][2] = {{cx - 1.6f * d, cy - 3.2f}, {cx - 1.6f * d, cy + 3.2f}, {cx + 2.2f * d, cy}};
            FillPolygon(c, tri, ink);
        }
    }
}

// Speaker switch states: 0 muted, 1 sounding, 2 muted and current, 3 sounding
// and current, 4 hidden, 5 sounding and selected.
void CPanelArt::DrawSpeaker(CArtCanvas& c) const
{
    for (int f = 0; f < 12; ++f) {
        const int state = f / 2;
        const bool pressed = (f & 1) != 0;
        const float top = static_cast<float>(f * 11);
        const float s = pressed ? 1.0f : 0.0f;
        if (state == 4) {
            if (pressed)
                c.StrokeRoundRect(0.5f, top + 0.5f, 9.0f, 10.0f, 2.0f, 1.0f, Ink(2).WithAlpha(0.6f));
            continue;
        }
        ArtColour ink = Ink(0);
        if (state == 2 || state == 3) {
            c.FillRoundRect(0.0f, top, 10.0f, 11.0f, 2.0f, pressed ? kCopperDeep : kCopper);
        } else if (state == 5) {
            c.FillRoundRect(0.0f, top, 10.0f, 11.0f, 2.0f, pressed ? kLcdNavyDeep : kLcdNavy);
            ink = Ink(7);
        } else if (pressed) {
            c.FillRoundRect(0.0f, top, 10.0f, 11.0f, 2.0f, kLcdNavy.WithAlpha(0.35f));
        }
        if (state == 0)
            ink = Ink(2);
        c.FillRect(1, static_cast<int>(top + 4 + s), 2, 3, ink);
        const float horn[4][2] = {{3.0f, top + 4.0f + s}, {6.0f, top + 1.0f + s}, {6.0f, top + 10.0f + s},
                                  {3.0f, top + 7.0f + s}};
        FillPolygon(c, horn, ink);
        if (state == 0 || state == 2) {
            c.Line(7.0f, top + 4.0f + s, 9.5f, top + 7.0f + s, 1.0f, ink);
            c.Line(9.5f, top + 4.0f + s, 7.0f, top + 7.0f + s, 1.0f, ink);
        } else {
            c.Line(7.5f, top + 4.0f + s, 7.5f, top + 7.0f + s, 1.0f, ink);
            c.Line(9.3f, top + 2.5f + s, 9.3f, top + 8.5f + s, 1.0f, ink.WithAlpha(0.8f));
        }
    }
}

// ---------------------------------------------------------------- the panel

void CPanelArt::DrawPanel(CArtCanvas& c) const
{
    const int w = c.Width(), h = c.Height();
    for (int y = 0; y < h; ++y) {
        const float t = static_cast<float>(y) / static_cast<float>(h - 1);
        // Brushed finish: a grain per row, so the picture stays small as a PNG.
        const float grain = (Hash(static_cast<std::uint32_t>(y) * 2654435761u) - 0.5f) * 0.035f;
        const ArtColour row = ArtColour::Mix(kBodyTop, kBodyBottom, t).Scaled(1.0f + grain);
        for (int x = 0; x < w; ++x)
            c.Set(x, y, row);
    }
    // Bevelled edge of the case.
    c.StrokeRoundRect(0.5f, 0.5f, static_cast<float>(w) - 1.0f, static_cast<float>(h) - 1.0f, 6.0f, 1.0f,
                      ArtColour::Rgb(0x6A717C, 0.8f));
    c.StrokeRoundRect(1.5f, 1.5f, static_cast<float>(w) - 3.0f, static_cast<float>(h) - 3.0f, 5.0f, 1.0f,
                      ArtColour::Rgb(0x000000, 0.35f));
    // Screws.
    for (const auto& p : {CVPPanelLayout::Point{8, 8}, {783, 8}, {7, 446}, {784, 446}}) {
        const float x = static_cast<float>(p.x) + 0.5f, y = static_cast<float>(p.y) + 0.5f;
        c.FillCircle(x, y + 0.6f, 3.6f, ArtColour::Rgb(0x000000, 0.5f));
        c.FillCircle(x, y, 3.4f, ArtColour::Rgb(0x777E88));
        c.FillCircle(x - 0.6f, y - 0.6f, 2.2f, ArtColour::Rgb(0x9BA2AC));
        c.Line(x - 2.2f, y + 1.2f, x + 2.2f, y - 1.2f, 0.9f, ArtColour::Rgb(0x2A2D32));
    }
    DrawLogo(c);
    DrawJoystickField(c);
    DrawLcdWindow(c, L::kUpperLcd);
    DrawLcdWindow(c, L::kLowerLcd);
    DrawWheelSlot(c, L::kWheels[0], "PITCH");
    DrawWheelSlot(c, L::kWheels[1], "MOD");
    // Key bed: a felt recess with a copper trim along its top.
    const auto& kb = L::kKeyboard;
    c.FillRoundRect(static_cast<float>(kb.x - 5), static_cast<float>(kb.y - 6), static_cast<float>(kb.w + 10),
                    static_cast<float>(kb.h + 10), 4.0f, kBezel);
    c.FillRect(kb.x, kb.y - 3, kb.w, 2, kCopperDeep);
    c.FillRect(kb.x, kb.y - 3, kb.w, 1, kCopper);
    c.Line(static_cast<float>(kb.x - 4), static_cast<float>(kb.Bottom()) + 4.5f, static_cast<float>(kb.Right() + 4),
           static_cast<float>(kb.Bottom()) + 4.5f, 1.0f, ArtColour::Rgb(0x5A616C, 0.6f));
    // A model line under the displays.
    Label(c, 520.5f, 352.0f, "WAVE SEQUENCING SYNTHESIZER", kSilkDim);
}

void CPanelArt::DrawLogo(CArtCanvas& c) const
{
    const auto& z = L::kLogoZone;
    const float x = static_cast<float>(z.x) + 3.0f;
    c.Text(glyphs_, x, static_cast<float>(z.y) + 1.0f, "CALDERA", kSilk, 2, true, 1.9f);
    c.Text(glyphs_, x, static_cast<float>(z.y) + 17.0f, "PHON", kCopper, 2, true, 1.9f);
    // Two crossfading waves: the emblem of a vector synthesizer.
    const float wx0 = x + 52.0f, wx1 = static_cast<float>(z.Right()) - 3.0f, wy = static_cast<float>(z.y) + 24.0f;
    for (int i = 0; i < 48; ++i) {
        const float t0 = static_cast<float>(i) / 48.0f, t1 = static_cast<float>(i + 1) / 48.0f;
        auto yA = [&](float t) { return wy + 5.5f * std::sin(t * 6.2831853f * 1.5f) * (1.0f - t * 0.6f); };
        auto yB = [&](float t) { return wy + 5.5f * std::sin(t * 6.2831853f * 1.5f + 2.1f) * (0.4f + t * 0.6f); };
        c.Line(wx0 + (wx1 - wx0) * t0, yB(t0), wx0 + (wx1 - wx0) * t1, yB(t1), 1.2f, kSilkDim.WithAlpha(0.8f));
        c.Line(wx0 + (wx1 - wx0) * t0, yA(t0), wx0 + (wx1 - wx0) * t1, yA(t1), 1.6f, kCopper);
    }
}

void CPanelArt::DrawJoystickField(CArtCanvas& c) const
{
    const auto& r = L::kJoystick;
    const float cx = static_cast<float>(r.x + L::kJoystickCentre.x) + 0.5f;
    const float cy = static_cast<float>(r.y + L::kJoystickCentre.y) + 0.5f;
    Label(c, cx, 72.0f, "VECTOR", kSilk, 1);
    // The plate and the well the knob travels in.
    c.FillRoundRect(static_cast<float>(r.x) + 4.0f, static_cast<float>(r.y) + 4.0f, static_cast<float>(r.w) - 8.0f,
                    static_cast<float>(r.h) - 8.0f, 16.0f, ArtColour::Rgb(0x000000, 0.22f));
    c.StrokeRoundRect(static_cast<float>(r.x) + 4.0f, static_cast<float>(r.y) + 4.0f, static_cast<float>(r.w) - 8.0f,
                      static_cast<float>(r.h) - 8.0f, 16.0f, 1.0f, ArtColour::Rgb(0x6A717C, 0.35f));
    const float well = static_cast<float>(L::kJoystickTravel) + 14.0f;
    c.FillCircle(cx, cy + 1.5f, well + 1.5f, ArtColour::Rgb(0x000000, 0.5f));
    c.Paint(static_cast<int>(cx - well) - 2, static_cast<int>(cy - well) - 2, static_cast<int>(cx + well) + 3,
            static_cast<int>(cy + well) + 3,
            [&](float px, float py) { return CArtCanvas::CircleSdf(px, py, cx, cy, well); },
            [&](float px, float py) {
                const float d = std::hypot(px - cx, py - cy) / well;
                return ArtColour::Mix(ArtColour::Rgb(0x1B1E23), kWell, d * d);
            });
    c.StrokeCircle(cx, cy, well, 1.4f, kCopperDeep);
    c.StrokeCircle(cx, cy, static_cast<float>(L::kJoystickTravel) + 0.5f, 1.0f, ArtColour::Rgb(0x3A4048));
    c.StrokeCircle(cx, cy, 26.0f, 1.0f, ArtColour::Rgb(0x2C3138));
    const float t = static_cast<float>(L::kJoystickTravel);
    c.Line(cx - t, cy, cx + t, cy, 1.0f, ArtColour::Rgb(0x2F343B));
    c.Line(cx, cy - t, cx, cy + t, 1.0f, ArtColour::Rgb(0x2F343B));
    const float diag = t * 0.7071f;
    c.Line(cx - diag, cy - diag, cx + diag, cy + diag, 1.0f, ArtColour::Rgb(0x262A30));
    c.Line(cx - diag, cy + diag, cx + diag, cy - diag, 1.0f, ArtColour::Rgb(0x262A30));
    // Preset pads: the four oscillators A to D, and the four mixes between them.
    static const char* kLetters[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 8; ++i) {
        const auto& p = L::kJoystickPresets[static_cast<std::size_t>(i)];
        if (!p.circle) {
            const float x = static_cast<float>(p.square.x), y = static_cast<float>(p.square.y);
            c.FillRoundRect(x, y + 1.0f, 19.0f, 19.0f, 4.0f, ArtColour::Rgb(0x000000, 0.45f));
            c.VerticalGradientRoundRect(x, y, 19.0f, 19.0f, 4.0f, ArtColour::Rgb(0x474D56), ArtColour::Rgb(0x2C3036));
            c.StrokeRoundRect(x, y, 19.0f, 19.0f, 4.0f, 1.0f, ArtColour::Rgb(0x70777F, 0.7f));
            c.Text(glyphs_, x + 5.0f, y + 3.0f, kLetters[i], kCopper, 2, false, 2.0f);
        } else {
            const float px = static_cast<float>(p.centre.x) + 0.5f, py = static_cast<float>(p.centre.y) + 0.5f;
            c.StrokeCircle(px, py, 5.5f, 1.2f, ArtColour::Rgb(0x737A84));
            c.FillCircle(px, py, 2.0f, kCopper);
        }
    }
}

void CPanelArt::DrawLcdWindow(CArtCanvas& c, const CVPPanelLayout::Rect& g) const
{
    const float x = static_cast<float>(g.x), y = static_cast<float>(g.y), w = static_cast<float>(g.w),
                h = static_cast<float>(g.h);
    c.StrokeRoundRect(x - 8.0f, y - 8.0f, w + 16.0f, h + 16.0f, 8.0f, 1.0f, ArtColour::Rgb(0x6A717C, 0.55f));
    c.FillRoundRect(x - 7.0f, y - 7.0f, w + 14.0f, h + 14.0f, 7.0f, kBezel);
    // A glow of the backlight leaking into the bezel.
    c.StrokeRoundRect(x - 2.0f, y - 2.0f, w + 4.0f, h + 4.0f, 3.0f, 1.0f, kGlassBottom.WithAlpha(0.22f));
    for (int yy = g.y; yy < g.Bottom(); ++yy) {
        const ArtColour row = ArtColour::Mix(kGlassTop, kGlassBottom, static_cast<float>(yy - g.y) / h);
        for (int xx = g.x; xx < g.Right(); ++xx)
            c.Set(xx, yy, row);
    }
    c.FillRect(g.x, g.y, g.w, 1, ArtColour::Rgb(0xFFFFFF, 0.25f));
}

void CPanelArt::DrawWheelSlot(CArtCanvas& c, const CVPPanelLayout::Rect& s, const char* label) const
{
    const float x = static_cast<float>(s.x), y = static_cast<float>(s.y);
    c.FillRoundRect(x - 5.0f, y - 5.0f, static_cast<float>(s.w) + 10.0f, static_cast<float>(s.h) + 10.0f, 5.0f,
                    ArtColour::Rgb(0x6A717C, 0.35f));
    c.FillRoundRect(x - 4.0f, y - 4.0f, static_cast<float>(s.w) + 8.0f, static_cast<float>(s.h) + 8.0f, 4.0f, kBezel);
    c.FillRect(s.x, s.y, s.w, s.h, ArtColour::Rgb(0x000000));
    Label(c, x + static_cast<float>(s.w) / 2.0f, y + static_cast<float>(s.h) + 6.0f, label, kSilk);
}

// ---------------------------------------------------------------- keyboard

void CPanelArt::DrawKeyboard(CArtCanvas& c) const
{
    for (int f = 0; f < 8; ++f)
        DrawKeyboardFrame(c, f);
}

// Frame f shows, in every strip, the keys whose bits make up f as pressed.
// A pixel belongs to one key (the hit map), so the frame is painted pixel by
// pixel from its key's rectangle and pressed state.
void CPanelArt::DrawKeyboardFrame(CArtCanvas& c, int frame) const
{
    static const auto hit = L::HitMap();
    static const auto noteMap = L::NoteMap();
    const int W = L::kKeyboard.w, H = L::kKeyboard.h, top = frame * H;
    const ArtColour ivoryTop = ArtColour::Rgb(0xF6F3EC), ivoryBottom = ArtColour::Rgb(0xE4DFD5);
    const ArtColour litTop = ArtColour::Rgb(0xFFD39A), litBottom = ArtColour::Rgb(0xF49A45);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int idx = hit[static_cast<std::size_t>(y * W + x)];
            const int note = L::kFirstNote + idx;
            const bool pressed = (noteMap[static_cast<std::size_t>(idx)].bit & frame) != 0;
            const auto kr = L::KeyRect(note);
            const int lx = x - kr.x;
            const float v = static_cast<float>(y) / static_cast<float>(H - 1);
            ArtColour col;
            if (!L::IsBlackNote(note)) {
                const int lip = pressed ? 66 : 63;  // the front edge shows less when the key is down
                if (y >= lip) {
                    const float t = static_cast<float>(y - lip) / static_cast<float>(H - lip);
                    col = pressed ? ArtColour::Mix(ArtColour::Rgb(0xD9792C), ArtColour::Rgb(0x8E4512), t)
                                  : ArtColour::Mix(ArtColour::Rgb(0xCFCAC0), ArtColour::Rgb(0x9C978D), t);
                } else {
                    col = pressed ? ArtColour::Mix(litTop, litBottom, v) : ArtColour::Mix(ivoryTop, ivoryBottom, v);
                    if (pressed && y < 4)  // sunk under the panel edge
                        col = col.Scaled(0.72f + 0.07f * static_cast<float>(y));
                }
                if (lx == 0)
                    col = ArtColour::Rgb(0x4A4640);
                else if (lx == 12)
                    col = col.Scaled(0.86f);
                else if (lx == 1)
                    col = col.Scaled(1.02f);
                // Shadow of the black keys next to this one.
                if (y < L::kBlackKeyRows + 2) {
                    const int left = x > 0 ? hit[static_cast<std::size_t>(std::min(y, L::kBlackKeyRows - 1) * W + x - 1)] : 255;
                    const int two = x > 1 ? hit[static_cast<std::size_t>(std::min(y, L::kBlackKeyRows - 1) * W + x - 2)] : 255;
                    const bool nextToBlack = (left != 255 && L::IsBlackNote(L::kFirstNote + left)) ||
                                             (two != 255 && L::IsBlackNote(L::kFirstNote + two));
                    if (nextToBlack && y < L::kBlackKeyRows)
                        col = col.Scaled(0.9f);
                    if (y >= L::kBlackKeyRows) {
                        const int above = hit[static_cast<std::size_t>((L::kBlackKeyRows - 1) * W + x)];
                        if (above != 255 && L::IsBlackNote(L::kFirstNote + above))
                            col = col.Scaled(y == L::kBlackKeyRows ? 0.7f : 0.85f);
                    }
                }
            } else {
                const int front = pressed ? 43 : 39;
                if (y >= front) {
                    const float t = static_cast<float>(y - front) / static_cast<float>(L::kBlackKeyRows - front);
                    col = pressed ? ArtColour::Mix(ArtColour::Rgb(0xB85A18), ArtColour::Rgb(0x6A2C08), t)
                                  : ArtColour::Mix(ArtColour::Rgb(0x44474E), ArtColour::Rgb(0x101113), t);
                } else {
                    const float t = static_cast<float>(y) / static_cast<float>(front);
                    col = pressed ? ArtColour::Mix(ArtColour::Rgb(0xF08A38), ArtColour::Rgb(0xC8621C), t)
                                  : ArtColour::Mix(ArtColour::Rgb(0x34363C), ArtColour::Rgb(0x17181B), t);
                    if (!pressed && (lx == 2 || lx == 3) && y > 3 && y < front - 3)  // glossy streak
                        col = ArtColour::Mix(col, ArtColour::Rgb(0x6A6E76), 0.35f);
                }
                if (lx == 0 || lx == L::kBlackKeyWidth - 1)
                    col = col.Scaled(0.6f);
            }
            if (y < 2)  // the panel's lip over the keys
                col = col.Scaled(0.65f + 0.15f * static_cast<float>(y));
            c.Set(x, top + y, col.WithAlpha(1.0f));
        }
}

// ---------------------------------------------------------------- wheel, joystick knob

void CPanelArt::DrawWheel(CArtCanvas& c) const
{
    const int W = 17, H = 64;
    const float radius = 31.0f, centre = 32.0f;
    const float ridge = 6.2831853f / 36.0f;
    for (int f = 0; f < L::kWheelFrames; ++f) {
        // A higher value turns the marker up.
        const float phi = (64.0f - static_cast<float>(f)) / 64.0f * 1.15f;
        for (int y = 0; y < H; ++y) {
            // Four samples a row so the ridges stay smooth as the wheel turns.
            float shade = 0.0f, groove = 0.0f, marker = 0.0f;
            for (int s = 0; s < 4; ++s) {
                const float py = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / 4.0f;
                const float q = std::clamp((py - centre) / radius, -0.999f, 0.999f);
                const float theta = std::asin(q);
                shade += std::cos(theta);
                const float rel = (theta - phi) / ridge;
                const float frac = rel - std::floor(rel);
                if (frac < 0.22f)
                    groove += 1.0f;
                if (std::fabs(theta - phi) < 0.075f)
                    marker += 1.0f;
            }
            shade /= 4.0f;
            groove /= 4.0f;
            marker /= 4.0f;
            for (int x = 0; x < W; ++x) {
                const float sx = (static_cast<float>(x) + 0.5f - 8.5f) / 8.5f;
                const float side = 1.0f - 0.45f * sx * sx;
                ArtColour col = ArtColour::Rgb(0x50555E).Scaled((0.25f + 0.85f * shade) * side);
                col = ArtColour::Mix(col, ArtColour::Rgb(0x15171A), groove * 0.7f * shade);
                if (x >= 2 && x <= 14)
                    col = ArtColour::Mix(col, kCopper.Scaled(0.6f + 0.5f * shade), marker);
                if (x == 0 || x == W - 1)
                    col = col.Scaled(0.55f);
                c.Set(x, f * H + y, col.WithAlpha(1.0f));
            }
        }
    }
}

void CPanelArt::DrawBall(CArtCanvas& c) const
{
    const float cx = 10.5f, cy = 10.5f, r = 9.6f;
    c.Paint(0, 0, 21, 21, [&](float px, float py) { return CArtCanvas::CircleSdf(px, py, cx, cy, r); },
            [&](float px, float py) {
                const float dx = (px - (cx - 3.0f)) / r, dy = (py - (cy - 3.5f)) / r;
                const float d = std::sqrt(dx * dx + dy * dy);
                ArtColour col = ArtColour::Mix(kCopperBright, kCopperDeep, std::min(d * 0.85f, 1.0f));
                if (d < 0.28f)
                    col = ArtColour::Mix(ArtColour::Rgb(0xFFF1DC), col, d / 0.28f);
                return col;
            });
    c.StrokeCircle(cx, cy, r - 0.4f, 0.8f, ArtColour::Rgb(0x4A2206, 0.8f));
}

void CPanelArt::DrawShadow(CArtCanvas& c) const
{
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - 10.5f, static_cast<float>(y) + 0.5f - 10.5f);
            const float a = 0.6f * std::clamp(1.0f - (d - 5.0f) / 5.5f, 0.0f, 1.0f);
            if (a > 0.0f)
                c.Set(x, y, ArtColour::Rgb(0x000000, a));
        }
}

// ---------------------------------------------------------------- page pictures

void CPanelArt::DrawPitchPicture(CArtCanvas& c) const
{
    // The page draws the graph frame at (17, 0, 101, 65) of this picture.
    const ArtColour ink = Ink(1), line = ArtColour::Argb(L::kLcdLineColour);
    c.Text(glyphs_, 4.0f, 0.0f, "+", ink, 1, false, 1.0f);
    c.Text(glyphs_, 4.0f, 29.0f, "0", ink, 1, false, 1.0f);
    c.Text(glyphs_, 4.0f, 57.0f, "-", ink, 1, false, 1.0f);
    for (int i = 0; i <= 4; ++i)
        c.FillRect(13, i * 16, 3, 1, line);
    for (int i = 0; i <= 10; ++i)
        c.FillRect(17 + i * 10, 66, 1, i % 5 == 0 ? 3 : 2, line);
    Label(c, 67.0f, 65.0f, "TIME", ink);
}

void CPanelArt::DrawMixEnvPicture(CArtCanvas& c) const
{
    // Letters of the four oscillators around the plot (centred in their hit zones).
    const auto at = L::kEditPatchMixEnvAt;
    static const char* kLetters[4] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        const auto& z = L::kMixEnvLetters[static_cast<std::size_t>(i)];
        const float zx = static_cast<float>(z.x - at.x), zy = static_cast<float>(z.y - at.y);
        const float cx = std::clamp(zx + static_cast<float>(z.w) / 2.0f, 3.0f, 113.0f);
        const float cy = std::clamp(zy + static_cast<float>(z.h) / 2.0f - 3.5f, 0.0f, 111.0f);
        const float bx = std::floor(cx) - 3.5f;
        c.FillRoundRect(std::max(bx, 0.0f), std::max(cy - 1.0f, 0.0f), 7.0f, 9.0f, 2.0f, kLcdNavy.WithAlpha(0.85f));
        Label(c, cx, std::floor(cy), kLetters[i], Ink(6));
    }
    // Corner marks of the plot.
    const ArtColour line = ArtColour::Argb(L::kLcdLineColour);
    const int px = L::kMixEnvPlot.x - at.x, py = L::kMixEnvPlot.y - at.y, pw = L::kMixEnvPlot.w, ph = L::kMixEnvPlot.h;
    for (int i = 0; i < 4; ++i) {
        const int x = i % 2 == 0 ? px - 3 : px + pw + 1, y = i < 2 ? py - 3 : py + ph + 1;
        c.FillRect(x, y, 2, 2, line);
    }
}

void CPanelArt::DrawFxRouting(CArtCanvas& c, bool series) const
{
    const ArtColour ink = Ink(1), line = ArtColour::Argb(L::kLcdLineColour), box = kLcdNavy.WithAlpha(0.85f);
    auto arrow = [&](float x0, float y0, float x1, float y1) {
        c.Line(x0, y0, x1, y1, 1.4f, line);
        const float dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
        const float ux = dx / len, uy = dy / len;
        const float head[3][2] = {{x1, y1}, {x1 - ux * 5.0f - uy * 3.0f, y1 - uy * 5.0f + ux * 3.0f},
                                  {x1 - ux * 5.0f + uy * 3.0f, y1 - uy * 5.0f - ux * 3.0f}};
        FillPolygon(c, head, line);
    };
    auto block = [&](float x, float y, const char* name) {
        c.FillRoundRect(x + 1.0f, y + 1.5f, 58.0f, 28.0f, 5.0f, ArtColour::Rgb(0x000000, 0.2f));
        c.FillRoundRect(x, y, 58.0f, 28.0f, 5.0f, box);
        c.StrokeRoundRect(x, y, 58.0f, 28.0f, 5.0f, 1.0f, ArtColour::Rgb(0x020610));
        Label(c, x + 29.0f, y + 10.0f, name, Ink(6));
    };
    const float mid = 63.5f;
    c.Text(glyphs_, 0.0f, 60.0f, "IN", ink, 1, false, 1.0f);
    c.Text(glyphs_, 198.0f, 60.0f, "OUT", ink, 1, false, 1.0f);
    if (series) {
        arrow(13.0f, mid, 34.0f, mid);
        block(36.0f, mid - 14.0f, "EFFECT 1");
        arrow(95.0f, mid, 117.0f, mid);
        block(119.0f, mid - 14.0f, "EFFECT 2");
        arrow(178.0f, mid, 196.0f, mid);
        Label(c, 107.5f, 104.0f, "SERIES", ink);
    } else {
        const float upper = 30.5f, lower = 96.5f;
        c.Line(13.0f, mid, 26.0f, mid, 1.4f, line);
        c.FillCircle(26.0f, mid, 2.2f, line);
        c.Line(26.0f, upper, 26.0f, lower, 1.4f, line);
        arrow(26.0f, upper, 68.0f, upper);
        arrow(26.0f, lower, 68.0f, lower);
        block(70.0f, upper - 14.0f, "EFFECT 1");
        block(70.0f, lower - 14.0f, "EFFECT 2");
        c.Line(129.0f, upper, 170.0f, upper, 1.4f, line);
        c.Line(129.0f, lower, 170.0f, lower, 1.4f, line);
        c.Line(170.0f, upper, 170.0f, mid - 6.0f, 1.4f, line);
        c.Line(170.0f, lower, 170.0f, mid + 6.0f, 1.4f, line);
        c.StrokeCircle(170.0f, mid, 6.0f, 1.4f, line);
        c.Line(166.5f, mid, 173.5f, mid, 1.2f, line);
        c.Line(170.0f, mid - 3.5f, 170.0f, mid + 3.5f, 1.2f, line);
        arrow(176.0f, mid, 196.0f, mid);
        Label(c, 150.0f, 120.0f, "PARALLEL", ink);
    }
}

void CPanelArt::DrawZonesPicture(CArtCanvas& c) const
{
    // The page erases and fills the key and velocity areas itself; this is their frame and scales.
    const auto at = L::kKeyVelocityZonesAt;
    const auto key = L::kZoneKeyArea, vel = L::kZoneVelocityArea;
    const int kx = key.x - at.x, ky = key.y - at.y, vx = vel.x - at.x, vy = vel.y - at.y;
    const ArtColour line = ArtColour::Argb(L::kLcdLineColour);
    c.StrokeRoundRect(static_cast<float>(kx) - 2.0f, static_cast<float>(ky) - 2.0f, static_cast<float>(key.w) + 4.0f,
                      static_cast<float>(key.h) + 4.0f, 2.0f, 1.0f, line);
    c.StrokeRoundRect(static_cast<float>(vx) - 2.0f, static_cast<float>(vy) - 2.0f, static_cast<float>(vel.w) + 4.0f,
                      static_cast<float>(vel.h) + 4.0f, 2.0f, 1.0f, line);
    // A keyboard ruler of all 128 notes under the key area, with the octave of every C.
    const int ry = ky + key.h + 3;
    for (int n = 0; n < 128; ++n) {
        const float x0 = static_cast<float>(kx) + static_cast<float>(n) * key.w / 128.0f;
        const float x1 = static_cast<float>(kx) + static_cast<float>(n + 1) * key.w / 128.0f;
        const bool black = L::IsBlackNote(n);
        c.Paint(static_cast<int>(x0) - 1, ry, static_cast<int>(x1) + 2, ry + 12,
                [&](float px, float py) {
                    const float dx = std::max(x0 - px, px - x1);
                    const float dy = std::max(static_cast<float>(ry) - py, py - static_cast<float>(ry + (black ? 7 : 11)));
                    return std::max(dx, dy);
                },
                [&](float, float) { return black ? kLcdNavy : ArtColour::Rgb(0xDCEEFF); });
        if (n % 12 == 0) {
            c.FillRect(static_cast<int>(x0), ry + 11, 1, 2, line);
            char text[2] = {static_cast<char>(n / 12 == 0 ? L::kMinusOneCode : '0' + n / 12 - 1), 0};
            c.Text(glyphs_, std::floor(x0), static_cast<float>(ry + 14), text, Ink(1), 1, false, 1.0f);
        }
    }
    Label(c, static_cast<float>(vx) + static_cast<float>(vel.w) / 2.0f, static_cast<float>(vy + vel.h + 4), "VEL",
          Ink(1));
}

void CPanelArt::DrawMicroTuneKeyboard(CArtCanvas& c) const
{
    const auto at = L::kMicroTuneKeyboardAt;
    const float kw = 235.0f / 7.0f;
    const ArtColour line = ArtColour::Argb(L::kLcdLineColour);
    for (int k = 0; k < 7; ++k) {
        const float x = std::floor(k * kw) + 0.5f;
        c.VerticalGradientRoundRect(x, 0.5f, std::floor(kw) - 0.5f, 64.0f, 3.0f, ArtColour::Rgb(0xE6F3FF),
                                    ArtColour::Rgb(0xC4DEF8));
        c.StrokeRoundRect(x, 0.5f, std::floor(kw) - 0.5f, 64.0f, 3.0f, 1.0f, line);
    }
    // Black keys centred on their note fields (the black ones: C#, D#, F#, G#, A#).
    for (int n : {1, 3, 6, 8, 10}) {
        const auto f = L::kMicroTuneFields[static_cast<std::size_t>(n)];
        const float cx = static_cast<float>(f.x - at.x) + 9.0f;
        c.FillRoundRect(cx - 12.0f + 1.0f, 1.5f, 24.0f, 38.0f, 3.0f, ArtColour::Rgb(0x000000, 0.25f));
        c.VerticalGradientRoundRect(cx - 12.0f, 0.5f, 24.0f, 38.0f, 3.0f, ArtColour::Rgb(0x93B9E6),
                                    ArtColour::Rgb(0x6E9BD4));
        c.StrokeRoundRect(cx - 12.0f, 0.5f, 24.0f, 38.0f, 3.0f, 1.0f, line);
    }
}

void CPanelArt::DrawAbout(CArtCanvas& c) const
{
    const float W = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
    c.FillRoundRect(1.0f, 3.0f, W - 2.0f, H - 3.0f, 16.0f, ArtColour::Rgb(0x000000, 0.5f));
    c.VerticalGradientRoundRect(0.5f, 0.5f, W - 1.0f, H - 3.0f, 16.0f, ArtColour::Rgb(0x30353D),
                                ArtColour::Rgb(0x17191D));
    c.StrokeRoundRect(0.5f, 0.5f, W - 1.0f, H - 3.0f, 16.0f, 2.0f, kCopper);
    Label(c, W / 2.0f, 52.0f, "CALDERAPHON", kCopper, 6, true, 5.0f);
    Label(c, W / 2.0f, 112.0f, "WAVE SEQUENCING SYNTHESIZER", kSilk, 2, true, 1.8f);
    // Four waves handing over to one another, as a wave sequence does.
    const float x0 = 60.0f, x1 = 440.0f, y0 = 185.0f, amp = 26.0f;
    auto wave = [](int kind, float t) {
        const float p = t - std::floor(t);
        switch (kind) {
        case 0: return std::sin(p * 6.2831853f);
        case 1: return 1.0f - 2.0f * p;
        case 2: return p < 0.5f ? 0.8f : -0.8f;
        default: return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
        }
    };
    const int steps = 760;
    float prevX = x0, prevY = y0;
    for (int i = 0; i <= steps; ++i) {
        const float u = static_cast<float>(i) / steps;  // 0..1 across the sequence
        const float pos = u * 3.0f;
        const int a = std::min(static_cast<int>(pos), 3), b = std::min(a + 1, 3);
        const float mix = std::clamp((pos - a - 0.6f) / 0.4f, 0.0f, 1.0f);
        const float t = u * 9.0f;
        const float v = wave(a, t) * (1.0f - mix) + wave(b, t) * mix;
        const float x = x0 + (x1 - x0) * u, y = y0 - v * amp;
        if (i > 0)
            c.Line(prevX, prevY, x, y, 2.0f, ArtColour::Mix(kCopperBright, kGlassTop, u));
        prevX = x;
        prevY = y;
    }
    c.Line(x0, y0 + amp + 14.0f, x1, y0 + amp + 14.0f, 1.0f, ArtColour::Rgb(0x6A717C, 0.5f));
    // A small display for the version lines the overlay prints.
    c.FillRoundRect(150.0f, 246.0f, 344.0f, 38.0f, 5.0f, kBezel);
    c.VerticalGradientRoundRect(154.0f, 250.0f, 336.0f, 30.0f, 3.0f, kGlassTop, kGlassBottom);
    Label(c, W / 2.0f, 330.0f, "A VECTOR OF WAVES, ONE STEP AT A TIME", kSilkDim);
}
