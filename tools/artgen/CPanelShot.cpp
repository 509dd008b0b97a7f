#include "CPanelShot.h"

#include "CPanelArt.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnPngWriter.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using L = CVPPanelLayout;

const char* const kSampleNames[50] = {
    "Caldera Dawn", "Ember Pad", "Basalt Bells", "Magma Choir", "Ash Cloud", "Glass Harp", "Pumice Keys",
    "Obsidian Bass", "Vent Sweep", "Lava Pulse", "Tephra Arp", "Geyser Rise", "Crater Strings", "Scoria Brass",
    "Fumarole", "Sulfur Lead", "Cinder Drum", "Plume Voices", "Rift Motion", "Hot Spring", "Lapilli Seq",
    "Dome Organ", "Tuff Pluck", "Night Caldera", "Flow Front", "Slow Lahar", "Steam Bells", "Iron Sand",
    "Ring Fault", "Vapour Trail", "Crust Drift", "Molten Glass", "Summit Air", "Deep Vent", "Pillow Lava",
    "Red Glow", "Cooling Rock", "Caldera Lake", "Tremor", "Black Sand", "Pyro Sync", "Seismic Bass",
    "Mantle Pad", "Aurora Vent", "Glowing Ash", "Hollow Peak", "Dust Choir", "Lava Tube", "Warm Basalt",
    "Last Ember"};

struct Art {
    std::array<std::unique_ptr<CBrnBmp>, L::kBitmapCount> bmp;

    bool Load()
    {
        CPanelArt painter;
        for (int i = 0; i < L::kBitmapCount; ++i) {
            const CArtCanvas canvas = painter.Draw(i);
            auto& slot = bmp[static_cast<std::size_t>(i)];
            slot = std::make_unique<CBrnBmp>();
            if (!slot->Create(canvas.Width(), canvas.Height()))
                return false;
            const std::vector<std::uint32_t> argb = canvas.ToArgb();
            for (int y = 0; y < canvas.Height(); ++y)
                for (int x = 0; x < canvas.Width(); ++x)
                    slot->SetPixel(x, y, argb[static_cast<std::size_t>(y) * canvas.Width() + x]);
        }
        return true;
    }
    const CBrnBmp* operator[](int i) const { return bmp[static_cast<std::size_t>(i)].get(); }
};

void Text(CBrnDrawContext& dc, const Art& art, int x, int y, const char* text, int font)
{
    dc.DrawCellText(x, y, text, static_cast<int>(std::strlen(text)), art[font], 0, 0);
}

// Frame 2 x state + pressed of a button strip.
void Button(CBrnDrawContext& dc, const Art& art, int bitmap, CVPPanelLayout::Point at, int state, bool pressed)
{
    const auto& entry = L::Bitmaps()[static_cast<std::size_t>(bitmap)];
    const int fh = L::FrameHeight(entry);
    dc.DrawBitmap(at.x, at.y, entry.width, fh, art[bitmap], 0, fh * (2 * state + (pressed ? 1 : 0)));
}

void UpperLcd(CBrnOffscreenContext& dc, const Art& art)
{
    Text(dc, art, L::kUpperTitle.x, L::kUpperTitle.y, "Performance Select", L::kLcdChar0);
    Text(dc, art, L::kUpperBankField.x, L::kUpperBankField.y, "RAM1  ", L::kLcdCharBig);
    Text(dc, art, L::kUpperNumberField.x, L::kUpperNumberField.y, " 0", L::kLcdCharBig);
    Text(dc, art, L::kUpperNameField.x, L::kUpperNameField.y, kSampleNames[0], L::kLcdCharBig);
    Text(dc, art, L::kUpperEditedMark.x, L::kUpperEditedMark.y, "*", L::kLcdCharBig);
    Text(dc, art, L::kUpperVolumeLabel.x, L::kUpperVolumeLabel.y, "Master Volume:", L::kLcdChar0 + 1);
    Text(dc, art, L::kUpperVolumeField.x, L::kUpperVolumeField.y, "99", L::kLcdChar0WG);
    // Select lit, Edit held down, Write, File and Preview idle.
    const int states[6] = {1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; ++i)
        Button(dc, art, L::kModeButtons[static_cast<std::size_t>(i)].bitmap, L::kModeButtons[static_cast<std::size_t>(i)].at,
               states[i], i == 1);
}

void SelectPage(CBrnOffscreenContext& dc, const Art& art)
{
    for (int bank = 0; bank < 18; ++bank)
        Button(dc, art, L::BankButtonBitmap(bank), L::kSelectBankButtons[static_cast<std::size_t>(bank)],
               bank == 0 ? 1 : (bank >= 11 && bank <= 16 ? 2 : 0), bank == 4);
    dc.SetPenWidth(1.0f);
    dc.SetPenColor(L::kLcdLineColour);
    for (int x : {122, 242, 362}) {
        dc.MoveTo(x, 41);
        dc.LineTo(x, 197);
    }
    for (int n = 0; n < 50; ++n) {
        const int c = n / 13, r = n % 13;
        char cell[32];
        std::snprintf(cell, sizeof cell, "%2d %-15s", n, kSampleNames[n]);
        if (n == 0) {
            dc.SetFillColor(L::kLcdLineColour);
            dc.FillRect(3 + 120 * c, 41 + 12 * r, 119, 12);
            Text(dc, art, 5 + 120 * c, 43 + 12 * r, cell, L::kLcdChar0 + 7);
        } else {
            Text(dc, art, 5 + 120 * c, 43 + 12 * r, cell, L::kLcdChar0WG);
        }
    }
    // A note name in the last row: key 0 is "C-1", with its octave in one cell.
    const char note[] = {'C', ' ', static_cast<char>(L::kMinusOneCode), 0};
    Text(dc, art, 4, 12 * 16 + 29 + 4, "Lowest key:", L::kLcdChar0 + 1);
    Text(dc, art, 4 + 6 * 12, 12 * 16 + 29 + 4, note, L::kLcdChar0WG + 7);
}

void BackPanel(CBrnOffscreenContext& dc, const Art& art)
{
    dc.DrawBitmap(0, 0, L::kEditor.w, L::kEditor.h, art[L::kVpBack], 0, 0);
    // Joystick pushed towards B and C: the shadow and knob as the control places them.
    const int kx = L::kJoystickKnobRest.x + 24, ky = L::kJoystickKnobRest.y - 22;
    dc.DrawBitmap(kx + 3, ky + 4, 21, 21, art[L::kJoystickShadow], 0, 0);
    dc.DrawBitmap(kx, ky, 21, 21, art[L::kJoystickBall], 0, 0);
    // Wheels: pitch bent up, modulation a third of the way.
    const int frames[2] = {88, 42};
    for (int i = 0; i < 2; ++i) {
        const auto& w = L::kWheels[static_cast<std::size_t>(i)];
        dc.DrawBitmap(w.x, w.y, w.w, w.h, art[L::kWheel], 0, w.h * frames[i]);
    }
    // A C minor chord with its ninth: each strip shows the frame of its lit keys.
    const auto map = L::NoteMap();
    std::array<int, L::kStripCount> strip{};
    for (int note : {48, 60, 63, 67, 74}) {
        const auto& m = map[static_cast<std::size_t>(note - L::kFirstNote)];
        strip[static_cast<std::size_t>(m.stripA)] |= m.bit;
        if (m.stripB >= 0)
            strip[static_cast<std::size_t>(m.stripB)] |= m.bit;
    }
    const auto& kb = L::kKeyboard;
    for (int s = 0; s < L::kStripCount; ++s) {
        const int left = L::kStripEdges[static_cast<std::size_t>(s)], right = L::kStripEdges[static_cast<std::size_t>(s) + 1];
        dc.DrawBitmap(kb.x + left, kb.y, right - left, kb.h, art[L::kKeyboardStrip], left, kb.h * strip[static_cast<std::size_t>(s)]);
    }
}

}  // namespace

bool CPanelShot::Write(const char* path)
{
    Art art;
    if (!art.Load())
        return false;
    CBrnOffscreenContext window(L::kEditor.w, L::kEditor.h);
    CBrnOffscreenContext upper(L::kUpperLcd.w, L::kUpperLcd.h);
    CBrnOffscreenContext lower(L::kLowerLcd.w, L::kLowerLcd.h);
    if (!window.IsUsable() || !upper.IsUsable() || !lower.IsUsable())
        return false;
    BackPanel(window, art);
    UpperLcd(upper, art);
    SelectPage(lower, art);
    upper.DrawTo(&window, L::kUpperLcd.x, L::kUpperLcd.y, L::kUpperLcd.w, L::kUpperLcd.h, 0, 0);
    lower.DrawTo(&window, L::kLowerLcd.x, L::kLowerLcd.y, L::kLowerLcd.w, L::kLowerLcd.h, 0, 0);
    return CBrnPngWriter::Save(*window.GetBitmap(), path);
}
