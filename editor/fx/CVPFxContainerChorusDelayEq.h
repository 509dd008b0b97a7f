// The effect panel of effects 37 and 38: a chorus or a flanger, then a delay and EQ; a label names which. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerChorusDelayEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 11;
    CVPFxContainerChorusDelayEq();
};
