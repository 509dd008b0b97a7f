// The effect panel of effects 41 and 42: a delay on channel A, a chorus or flanger on B; a label names which. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerDelayChorus : public CVPFxContainer {
public:
    static constexpr int kControlCount = 8;
    CVPFxContainerDelayChorus();
};
