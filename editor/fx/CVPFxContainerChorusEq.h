// The effect panel of effects 21 to 23: the stereo, quadrature and crossover chorus with EQ. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerChorusEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 10;
    CVPFxContainerChorusEq();
};
