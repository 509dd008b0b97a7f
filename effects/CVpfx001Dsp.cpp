#include "CVpfx001Dsp.h"

CVpfx001Dsp::CVpfx001Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 1) {}

CVpfx001Dsp::CVpfx001Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 1) {}
