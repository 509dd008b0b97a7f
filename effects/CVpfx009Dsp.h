// "Spring reverb": the reverb family with type 9's tables.
#pragma once

#include "CVpfxREVDsp.h"

class CVpfx009Dsp : public CVpfxREVDsp {
public:
    CVpfx009Dsp(FxWorkBlock* block, int eventCapacity);
    CVpfx009Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue);
};
