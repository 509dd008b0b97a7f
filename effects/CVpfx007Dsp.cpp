#include "CVpfx007Dsp.h"

CVpfx007Dsp::CVpfx007Dsp(FxWorkBlock* block, int eventCapacity) : CVpfxREVDsp(block, eventCapacity, 7) {}

CVpfx007Dsp::CVpfx007Dsp(FxWorkBlock* block, FxEventQueue* sharedQueue) : CVpfxREVDsp(block, sharedQueue, 7) {}
