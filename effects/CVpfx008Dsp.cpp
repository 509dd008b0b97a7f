#include "CVpfx008Dsp.h"

CVpfx008Dsp::CVpfx008Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 8) {}

CVpfx008Dsp::CVpfx008Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 8) {}
