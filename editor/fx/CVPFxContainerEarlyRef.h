// The effect panel of effects 10 to 12: the early reflections. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerEarlyRef : public CVPFxContainer {
public:
    static constexpr int kControlCount = 7;
    CVPFxContainerEarlyRef();
};
