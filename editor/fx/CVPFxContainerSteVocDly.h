// The effect panel of effects 54 and 55: the stereo vocoders with delay, which take both effect slots. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerSteVocDly : public CVPFxContainer {
public:
    static constexpr int kControlCount = 11;
    CVPFxContainerSteVocDly();
};
