// The effect panel of effect 24: the harmonic chorus, split into two bands at the Split Point. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerHarmonicChorus : public CVPFxContainer {
public:
    static constexpr int kControlCount = 10;
    CVPFxContainerHarmonicChorus();
};
