// "Small hall reverb": the reverb family with type 1's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx001Dsp : public CVpfxREVDsp {
public:
    CVpfx001Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx001Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
