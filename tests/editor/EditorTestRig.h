// What the editor's window shows, computed from the art: the panel picture
// with the upper LCD's title in the darkest LCD font, over the cleared back
// buffer. The lower LCD pages that are still blank add nothing.
#pragma once

#include "TestPaths.h"
#include "editor/CVPPanelLayout.h"
#include "framework/platform/Platform.h"
#include "framework/CBrnBmp.h"
#include "tests/framework/GuiTestRig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace editortest {

// The panel art for editors built in the test program: the plug-in DLL's
// resources on Windows (the Linux test program registers the art itself).
class ArtModule {
public:
    ArtModule()
    {
#if defined(_WIN32)
        module_ = platform::LibraryOpen(testpaths::kPlugin);
        platform::SetModuleInstance(module_);
#endif
    }
    ~ArtModule()
    {
#if defined(_WIN32)
        platform::SetModuleInstance(nullptr);
        platform::LibraryClose(module_);
#endif
    }
    ArtModule(const ArtModule&) = delete;
    ArtModule& operator=(const ArtModule&) = delete;

private:
    void* module_ = nullptr;
};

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
    return screen;
}

// Pixels that differ between a screenshot and the expected screen (alpha ignored).
inline std::size_t Mismatches(const std::vector<std::uint32_t>& shot, const std::vector<std::uint32_t>& expected)
{
    std::size_t n = shot.size() == expected.size() ? 0 : expected.size();
    for (std::size_t i = 0; i < shot.size() && i < expected.size(); ++i)
        n += ((shot[i] ^ expected[i]) & 0x00FFFFFFu) != 0;
    return n;
}

}  // namespace editortest
