#include "CVpfx009Dsp.h"

CVpfx009Dsp::CVpfx009Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 9) {}

CVpfx009Dsp::CVpfx009Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 9) {}
