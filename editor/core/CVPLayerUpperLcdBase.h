// What the editor calls on the upper LCD: the title of the page mode, the
// mode buttons' states, the program number and bank, a mode button pressed on
// the panel and the revert of a field. CVPLayerUpperLcd is the layer; the
// editor's core knows it by this base.
#pragma once

#include "CVPLayerBase.h"

class CBrnControl;

class CVPLayerUpperLcdBase : public CVPLayerBase {
public:
    virtual void SetMode(int mode) = 0;
    virtual void SetModeButtonValue(int button, int value) = 0;
    virtual void ShowProgramNumber(int number) = 0;
    virtual void ShowBank(int bank) = 0;
    virtual void OnModeButton(int button, int value) = 0;
    // Sets the upper LCD's field behind the control back to the stored performance.
    virtual bool RevertControl(CBrnControl* control) = 0;
};
