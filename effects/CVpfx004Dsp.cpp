#include "CVpfx004Dsp.h"

CVpfx004Dsp::CVpfx004Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 4) {}

CVpfx004Dsp::CVpfx004Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 4) {}
