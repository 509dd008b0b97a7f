// The effect panel of effect 36: the three-band stereo parametric EQ; frequencies are typed in the unit shown. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerStereoParametricEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 9;
    CVPFxContainerStereoParametricEq();
};
