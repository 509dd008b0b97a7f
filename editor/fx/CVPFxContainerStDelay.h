// The effect panel of effects 15 and 16: the stereo and the ping-pong delay. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerStDelay : public CVPFxContainer {
public:
    static constexpr int kControlCount = 10;
    CVPFxContainerStDelay();
};
