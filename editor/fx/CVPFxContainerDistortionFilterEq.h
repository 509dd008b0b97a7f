// The effect panel of effects 29 and 30: distortion or overdrive, filter and EQ; its mix is stored 0..10. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerDistortionFilterEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 12;
    CVPFxContainerDistortionFilterEq();
};
