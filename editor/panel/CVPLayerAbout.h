// The About overlay: the product's picture on a darkened panel with two lines,
// the installer's name and version and the plug-in's name and version. It
// lives while the editor's about flag is set; a left click anywhere clears the
// flag, and the editor removes the overlay at its next tick.
#pragma once

#include "editor/core/CVPLayerBase.h"

#include <string>

class CVPLayerAbout : public CVPLayerBase {
public:
    static constexpr int kTextSize = 128;

    CVPLayerAbout() = default;
    ~CVPLayerAbout() override = default;

    int GetPageWidth() override;
    int GetPageHeight() override;
    void UpdateValues() override;
    using CBrnControlListener::OnLButtonDown;
    using CBrnControlListener::OnLButtonDblClk;
    bool OnLButtonDown(CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;

    // The two lines as drawn.
    std::string InstallerLine() const;
    std::string PluginLine() const;
};
