// The effect panel of effects 50 to 53: the small vocoders; buses are chosen from the bus popup. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerSmallVocoder : public CVPFxContainer {
public:
    static constexpr int kControlCount = 7;
    CVPFxContainerSmallVocoder();
};
