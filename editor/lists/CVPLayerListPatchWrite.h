// The list of RAM locations a patch is written to: the patch list's grid at the
// right of the panel, without list buttons. The client answers presses and
// double clicks; the LCD pages are closed to presses while it is open, the
// mode buttons and the rest of the panel are not.
#pragma once

#include "CVPLayerListPatch.h"

class CVPLayerListPatchWrite : public CVPLayerListPatch {
public:
    CVPLayerListPatchWrite();

protected:
    bool PassesPress(int x, int y) override { return PassesPressBesideLcds(x, y); }
    bool IsButtonVisible(int) override { return false; }
};
