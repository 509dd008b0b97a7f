// The effect panel of effect 28: the enhancer/exciter with EQ; its mix is stored 1..11. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerExciterEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 7;
    CVPFxContainerExciterEq();
};
