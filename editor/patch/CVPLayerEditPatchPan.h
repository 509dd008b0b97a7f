// The Pan group of the patch pages: the four effect-bus switches and the A-B
// pan (velocity and keyboard amounts with a macro that sets both). A
// double-click on the "FX-BUS" text leads to the effect page.
#pragma once

#include "CVPLayerEditPatchGroup.h"

class CVPLayerEditPatchPan : public CVPLayerEditPatchGroup {
public:
    static constexpr std::int32_t kNumberId = 0x7465506F;  // 'tePo'
    static constexpr std::int32_t kMenuId = 0x7465506D;    // 'tePm'
    // Table rows: velocity amount, keyboard amount, buses A..D, macro.
    enum Field { kVelocityAmount, kKeyboardAmount, kBusA, kBusB, kBusC, kBusD, kMacro, kFields };

    CVPLayerEditPatchPan();

    using CVPLayerEditPatchGroup::OnLButtonDblClk;
    // Takes the place of the oscillator rows' double-click on this page.
    bool OnLButtonDblClk(CBrnMouse* mouse, int x, int y, int modifiers) override;
};
