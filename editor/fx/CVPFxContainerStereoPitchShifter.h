// The effect panel of effect 47: the stereo pitch shifter; its mix is stored 1..11. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerStereoPitchShifter : public CVPFxContainer {
public:
    static constexpr int kControlCount = 6;
    CVPFxContainerStereoPitchShifter();
};
