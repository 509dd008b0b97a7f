#include "CVpfx002Dsp.h"

CVpfx002Dsp::CVpfx002Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 2) {}

CVpfx002Dsp::CVpfx002Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 2) {}
