// The effect panel of effects 25 to 27: the stereo and crossover flangers with EQ; their drags write every report. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerFlangerEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 10;
    CVPFxContainerFlangerEq();
};
