// The effect panel of effect 33: the rotary speaker; its drags write every report, as a running rotor wants. All of it is the
// row table in the source; CVPFxContainer does the work.
#pragma once

#include "CVPFxContainer.h"

class CVPFxContainerRotarySpeaker : public CVPFxContainer {
public:
    static constexpr int kControlCount = 7;
    CVPFxContainerRotarySpeaker();
};
