// The effect panel of effect 45: a delay on channel A, a phaser on B. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerDelayPhaser : public CVPFxContainer {
public:
    static constexpr int kControlCount = 7;
    CVPFxContainerDelayPhaser();
};
