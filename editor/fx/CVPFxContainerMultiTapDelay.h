// The effect panel of effects 18 to 20: the multi-tap delays with EQ. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerMultiTapDelay : public CVPFxContainer {
public:
    static constexpr int kControlCount = 10;
    CVPFxContainerMultiTapDelay();
};
