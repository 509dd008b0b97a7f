// "Wet plate reverb": the reverb family with type 7's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx007Dsp : public CVpfxREVDsp {
public:
    CVpfx007Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx007Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
