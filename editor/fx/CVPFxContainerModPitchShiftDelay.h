// The effect panel of effect 48: the modulated pitch shifter and delay; its mix is stored 0..10. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerModPitchShiftDelay : public CVPFxContainer {
public:
    static constexpr int kControlCount = 10;
    CVPFxContainerModPitchShiftDelay();
};
