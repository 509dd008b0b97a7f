// The effect panel of effects 34 and 35: the stereo and quad mod-pans with EQ; the mix is stored 1..11. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerStereoModPanEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 9;
    CVPFxContainerStereoModPanEq();
};
