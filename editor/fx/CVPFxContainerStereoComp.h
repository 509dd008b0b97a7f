// The effect panel of effect 49: the stereo compressor, limiter and gate; its control source has a popup of its own. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerStereoComp : public CVPFxContainer {
public:
    static constexpr int kControlCount = 6;
    CVPFxContainerStereoComp();
};
