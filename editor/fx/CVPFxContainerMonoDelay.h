// The effect panel of effect 17: the dual mono delay, channel A on the left and B on the right. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerMonoDelay : public CVPFxContainer {
public:
    static constexpr int kControlCount = 6;
    CVPFxContainerMonoDelay();
};
