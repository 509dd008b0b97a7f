// What a lower page adds to the editor's screen while its content is blank:
// nothing, except on an edit page its five edit-mode buttons, each in the
// frames of the state the page gave it, drawn from the shared art.
#pragma once

#include "editor/core/CVPEditorBase.h"
#include "editor/core/CVPLayerEditBase.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/GuiTestRig.h"

#include <cstdint>
#include <string>
#include <vector>

namespace editortest {

inline void AddEditModeButtons(std::vector<std::uint32_t>* screen, const CVPLayerLowerLcd* page)
{
    const auto* edit = dynamic_cast<const CVPLayerEditBase*>(page);
    CBrnBmp** art = CVPEditorBase::GetSharedBitmaps();
    if (edit == nullptr || art == nullptr)
        return;
    const int screenWidth = CVPPanelLayout::kEditor.w;
    for (int b = 0; b < CVPLayerEditBase::kModeButtonCount; ++b) {
        const CVPPanelLayout::Placed& place = CVPPanelLayout::kEditModeButtons[b];
        const CBrnBmp& strip = *art[place.bitmap];
        const int h = strip.GetHeight() / 6;  // normal and pressed frames of three states
        const int frame = 2 * edit->GetModeButtonState(b);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < strip.GetWidth(); ++x) {
                const int sx = CVPPanelLayout::kLowerLcd.x + place.at.x + x;
                const int sy = CVPPanelLayout::kLowerLcd.y + place.at.y + y;
                std::uint32_t& p = (*screen)[static_cast<std::size_t>(sy) * screenWidth + sx];
                p = guitest::Blend(guitest::Blend(strip.GetPixel(x, frame * h + y), 0), p);
            }
    }
}

// The panel, the title and what the page adds.
inline std::vector<std::uint32_t> ExpectedPageScreen(const CBrnBmp& panel, const CBrnBmp& font,
                                                     const std::string& title, const CVPLayerLowerLcd* page)
{
    std::vector<std::uint32_t> screen = ExpectedScreen(panel, font, title);
    AddEditModeButtons(&screen, page);
    return screen;
}

}  // namespace editortest
