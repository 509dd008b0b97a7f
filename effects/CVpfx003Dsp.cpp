#include "CVpfx003Dsp.h"

CVpfx003Dsp::CVpfx003Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 3) {}

CVpfx003Dsp::CVpfx003Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 3) {}
