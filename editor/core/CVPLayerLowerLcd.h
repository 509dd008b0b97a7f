// The base of every page of the lower LCD (and the blank page itself, modes 0
// and 4): the 487 x 245 layer with its character grid of 80 x 18 cells of
// 6 x 12 pixels, text drawn in the shared bitmap fonts, the six popup menus
// many pages share, the operations the editor calls on the current page, and
// the page's registration with the core while it exists.
#pragma once

#include "CVPLayerBase.h"

class CBrnPopupMenu;

class CVPLayerLowerLcd : public CVPLayerBase {
public:
    static constexpr int kWidth = 487;
    static constexpr int kHeight = 245;

    CVPLayerLowerLcd() = default;
    ~CVPLayerLowerLcd() override;

    int GetPageWidth() override { return kWidth; }
    int GetPageHeight() override { return kHeight; }
    // A blank page: the whole layer erased to transparent.
    void UpdateValues() override;
    void OnTimer(std::uint32_t) override {}
    // Builds the menus, then registers with the core. A page that builds its
    // own controls calls this first (and OnDestroy last).
    bool OnCreate() override;
    // Unregisters from the core, then frees the menus.
    bool OnDestroy() override;

    // --- Operations the editor calls on the current page -----------------------
    virtual void ShowProgramNumber(int /*number*/) {}
    virtual void ShowBank(int /*bank*/) {}
    // Edit-mode buttons 0..4.
    virtual void OnModeButton(int /*button*/, int /*value*/) {}
    virtual void OnWaveListModeChanged() {}
    // Sets the parameter behind a value field back to the stored record's value
    // and shows it; true when the page handled the control.
    virtual bool RevertControl(CBrnControl* /*control*/, int /*modifiers*/) { return false; }
    virtual void OnBendRangeChanged(int /*range*/) {}
    virtual void UpdateMixDisplay() {}
    // length characters of text in the shared font bitmap of that index, in the
    // cell of (row, column) moved down by yOffset pixels; drawn over what is there.
    virtual void DrawLcdText(int row, int column, const char* text, int length, int font, int yOffset = 0);
    virtual CBrnPopupMenu* GetModSourceMenu() { return modSourceMenu_; }
    virtual CBrnPopupMenu* GetLoopMenu() { return loopMenu_; }
    virtual CBrnPopupMenu* GetRepeatsMenu() { return repeatsMenu_; }
    virtual CBrnPopupMenu* GetEnvPresetMenu() { return envPresetMenu_; }
    virtual CBrnPopupMenu* GetLfoShapeMenu() { return lfoShapeMenu_; }
    virtual CBrnPopupMenu* GetOnOffMenu() { return onOffMenu_; }

    // Layer position of a grid cell.
    static int CellX(int column) { return 6 * column + 4; }
    static int CellY(int row) { return 12 * row + 29; }

protected:
    // Identifier i + 1 for item i; false when the menu cannot be made.
    static bool BuildMenu(CBrnPopupMenu** menu, const char* const* items, int count);

    CBrnPopupMenu* modSourceMenu_ = nullptr;
    CBrnPopupMenu* loopMenu_ = nullptr;
    CBrnPopupMenu* repeatsMenu_ = nullptr;
    CBrnPopupMenu* envPresetMenu_ = nullptr;
    CBrnPopupMenu* lfoShapeMenu_ = nullptr;
    CBrnPopupMenu* onOffMenu_ = nullptr;
    bool registered_ = false;
};
