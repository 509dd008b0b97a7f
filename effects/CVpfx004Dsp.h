// "Small room reverb": the reverb family with type 4's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx004Dsp : public CVpfxREVDsp {
public:
    CVpfx004Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx004Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
