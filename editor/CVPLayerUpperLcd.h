// The upper LCD: for now the title of the page shown. What the editor calls
// on it: SetMode on creation and every page switch, ShowProgramNumber,
// ShowBank, OnModeButton, RevertControl, SetModeButtonValue (the Write lamp)
// and the change hooks of the base.
#pragma once

#include "CVPLayerBase.h"

class CVPLayerUpperLcd : public CVPLayerBase {
public:
    static constexpr int kWidth = 487;
    static constexpr int kHeight = 53;

    CVPLayerUpperLcd() = default;
    ~CVPLayerUpperLcd() override = default;

    int GetPageWidth() override { return kWidth; }
    int GetPageHeight() override { return kHeight; }
    void UpdateValues() override;

    // The page mode whose title and mode-button states the layer shows.
    virtual void SetMode(int mode);
    virtual void ShowProgramNumber(int /*number*/) {}
    virtual void ShowBank(int /*bank*/) {}
    virtual void OnModeButton(int /*button*/, int /*value*/) {}
    virtual bool RevertControl(CBrnControl* /*control*/) { return false; }
    // Mode button 0..10 set to value, with a redraw.
    virtual void SetModeButtonValue(int /*button*/, int /*value*/) {}

protected:
    int mode_ = 0;
};
