#include "CVpfx006Dsp.h"

CVpfx006Dsp::CVpfx006Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 6) {}

CVpfx006Dsp::CVpfx006Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 6) {}
