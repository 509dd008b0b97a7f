// What the editor's window shows, computed from the art: the panel at rest
// with the upper LCD's title in the darkest LCD font, over the cleared back
// buffer. The rest of the two LCDs (fields, mode buttons, the page) is left to
// the pages' own pixel tests: the comparison skips it.
#pragma once

#include "TestPaths.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/platform/Platform.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"
#include "tests/framework/GuiTestRig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace editortest {

// The panel art for editors built in the test program: the plug-in DLL's
// resources on Windows (the Linux test program registers the art itself).
// Scopes nest: each gives back the module it found, so a window class is
// unregistered from the module it was registered with.
class ArtModule {
public:
    ArtModule()
    {
#if defined(_WIN32)
        previous_ = platform::GetModuleInstance();
        module_ = platform::LibraryOpen(testpaths::kPlugin);
        platform::SetModuleInstance(module_);
#endif
    }
    ~ArtModule()
    {
#if defined(_WIN32)
        platform::SetModuleInstance(previous_);
        platform::LibraryClose(module_);
#endif
    }
    ArtModule(const ArtModule&) = delete;
    ArtModule& operator=(const ArtModule&) = delete;

private:
    void* module_ = nullptr;
    void* previous_ = nullptr;
};

// The back panel at rest as its layer draws it, from the art: the picture, the
// centred joystick knob over its shadow (10 pixels down and right), the pitch
// wheel at its centre frame, the modulation wheel at 0 and the unlit keyboard.
inline bool RestingPanel(CBrnBmp* out)
{
    using L = CVPPanelLayout;
    CBrnBmp ball, shadow, wheel, keys;
    if (!out->LoadPNG("vpback") || !ball.LoadPNG("JoystickBall") || !shadow.LoadPNG("JoystickShadow") ||
        !wheel.LoadPNG("Wheel") || !keys.LoadPNG("Keyboard"))
        return false;
    auto paint = [out](const CBrnBmp& from, int sx, int sy, int x, int y, int w, int h) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                out->SetPixel(x + i, y + j, guitest::Blend(from.GetPixel(sx + i, sy + j), out->GetPixel(x + i, y + j)));
    };
    paint(shadow, 0, 0, L::kJoystickKnobRest.x + 10, L::kJoystickKnobRest.y + 10, shadow.GetWidth(), shadow.GetHeight());
    paint(ball, 0, 0, L::kJoystickKnobRest.x, L::kJoystickKnobRest.y, ball.GetWidth(), ball.GetHeight());
    const int frameHeight = wheel.GetHeight() / L::kWheelFrames;
    const int pitchFrame = L::kPitchWheelRest * L::kWheelFrames / (L::kWheelMaximum + 1);
    paint(wheel, 0, pitchFrame * frameHeight, L::kWheels[0].x, L::kWheels[0].y, wheel.GetWidth(), frameHeight);
    paint(wheel, 0, 0, L::kWheels[1].x, L::kWheels[1].y, wheel.GetWidth(), frameHeight);
    paint(keys, 0, 0, L::kKeyboard.x, L::kKeyboard.y, L::kKeyboard.w, L::kKeyboard.h);
    return true;
}

inline std::vector<std::uint32_t> ExpectedScreen(const CBrnBmp& panel, const CBrnBmp& font, const std::string& title)
{
    const int w = panel.GetWidth(), h = panel.GetHeight();
    std::vector<std::uint32_t> screen(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            screen[static_cast<std::size_t>(y) * w + x] = guitest::Blend(panel.GetPixel(x, y), 0);
    const int cellW = CVPPanelLayout::kFontCell.x, cellH = CVPPanelLayout::kFontCell.y;
    const int left = CVPPanelLayout::kUpperLcd.x + CVPPanelLayout::kUpperTitle.x;
    const int top = CVPPanelLayout::kUpperLcd.y + CVPPanelLayout::kUpperTitle.y;
    for (std::size_t i = 0; i < title.size(); ++i) {
        const int code = static_cast<unsigned char>(title[i]);
        for (int gy = 0; gy < cellH; ++gy)
            for (int gx = 0; gx < cellW; ++gx) {
                const std::uint32_t glyph = guitest::Blend(font.GetPixel(gx, code * cellH + gy), 0);
                std::uint32_t& p = screen[static_cast<std::size_t>(top + gy) * w + left + static_cast<int>(i) * cellW + gx];
                p = guitest::Blend(glyph, p);
            }
    }
    // The rest of the two LCDs (fields, buttons, the page, the title's blank
    // cells) is left to the pages' own pixel tests: marked as not compared.
    using L = CVPPanelLayout;
    const L::Rect text = {left, top, static_cast<int>(title.size()) * cellW, cellH};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((L::kUpperLcd.Contains(x, y) || L::kLowerLcd.Contains(x, y)) && !text.Contains(x, y))
                screen[static_cast<std::size_t>(y) * w + x] &= 0x00FFFFFFu;
    return screen;
}

// Pixels that differ between a screenshot and the expected screen (alpha
// ignored), where the expected screen cares (alpha 0 marks the LCDs' contents).
inline std::size_t Mismatches(const std::vector<std::uint32_t>& shot, const std::vector<std::uint32_t>& expected)
{
    std::size_t n = shot.size() == expected.size() ? 0 : expected.size();
    for (std::size_t i = 0; i < shot.size() && i < expected.size(); ++i)
        n += (expected[i] >> 24) != 0 && ((shot[i] ^ expected[i]) & 0x00FFFFFFu) != 0;
    return n;
}

// Writes what the window shows to <build>/screenshots/<name>.png, to be looked at.
inline void SaveScreenshot(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& name)
{
    const std::string folder = std::string(testpaths::kBinaryDir) + "/screenshots";
    platform::MakeDirectory(folder.c_str());
    CBrnBmp bitmap;
    if (pixels.size() != static_cast<std::size_t>(width) * height || !bitmap.Create(width, height))
        return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Row(y)[x] = pixels[static_cast<std::size_t>(y) * width + x] | 0xFF000000u;
    CBrnPngWriter::Save(bitmap, (folder + "/" + name + ".png").c_str());
}

}  // namespace editortest
