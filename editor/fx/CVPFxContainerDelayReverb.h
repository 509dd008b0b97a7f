// The effect panel of effects 39 and 40: a delay on channel A, a hall or room on B; the room's Pre Delay reaches further. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerDelayReverb : public CVPFxContainer {
public:
    static constexpr int kControlCount = 7;
    CVPFxContainerDelayReverb();
};
