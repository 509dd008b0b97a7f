// The effect panel of effects 31 and 32: the stereo phasers; the mix is signed, negative mixes invert the wet signal. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerStereoPhaser : public CVPFxContainer {
public:
    static constexpr int kControlCount = 10;
    CVPFxContainerStereoPhaser();
};
