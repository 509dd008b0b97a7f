// "Large room reverb": the reverb family with type 5's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx005Dsp : public CVpfxREVDsp {
public:
    CVpfx005Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx005Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
