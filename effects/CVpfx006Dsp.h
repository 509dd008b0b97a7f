// "Live Stage": the reverb family with type 6's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx006Dsp : public CVpfxREVDsp {
public:
    CVpfx006Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx006Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
