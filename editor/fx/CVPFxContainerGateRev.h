// The effect panel of effects 13 and 14: the forward and the reverse gated reverb, one column of six fields. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerGateRev : public CVPFxContainer {
public:
    static constexpr int kControlCount = 6;
    CVPFxContainerGateRev();
};
