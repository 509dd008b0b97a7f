// The effect panel of effect 46: a delay on channel A, a rotary speaker on B. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerDelayRotarySpeaker : public CVPFxContainer {
public:
    static constexpr int kControlCount = 7;
    CVPFxContainerDelayRotarySpeaker();
};
