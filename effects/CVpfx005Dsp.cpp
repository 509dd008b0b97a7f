#include "CVpfx005Dsp.h"

CVpfx005Dsp::CVpfx005Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 5) {}

CVpfx005Dsp::CVpfx005Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 5) {}
