// "Medium hall reverb": the reverb family with type 2's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx002Dsp : public CVpfxREVDsp {
public:
    CVpfx002Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx002Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
