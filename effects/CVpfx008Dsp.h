// "Dry plate reverb": the reverb family with type 8's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx008Dsp : public CVpfxREVDsp {
public:
    CVpfx008Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx008Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
