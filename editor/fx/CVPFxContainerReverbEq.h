// The effect panel of effects 1 to 9: the hall, room, plate and spring reverbs with EQ; the Pre Delay reaches less far on the Medium and the Large Hall. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerReverbEq : public CVPFxContainer {
public:
    static constexpr int kControlCount = 9;
    CVPFxContainerReverbEq();
};
