// The effect panel of effects 43 and 44: a delay on channel A, distortion or overdrive on B; a label names which. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerDelayDistortion : public CVPFxContainer {
public:
    static constexpr int kControlCount = 8;
    CVPFxContainerDelayDistortion();
};
