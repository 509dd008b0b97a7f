// "Large hall reverb": the reverb family with type 3's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx003Dsp : public CVpfxREVDsp {
public:
    CVpfx003Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx003Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
