#include "FxEffectFactory.h"

#include "CVpfx000Dsp.h"
#include "CVpfx024Dsp.h"
#include "CVpfxDLYDsp.h"
#include "CVpfx028Dsp.h"
#include "CVpfx033Dsp.h"
#include "CVpfx046Dsp.h"
#include "CVpfx036Dsp.h"
#include "CVpfx045Dsp.h"
#include "CVpfxDST2Dsp.h"
#include "CVpfxDSTDLYDsp.h"
#include "CVpfx047Dsp.h"
#include "CVpfx048Dsp.h"
#include "CVpfx049Dsp.h"
#include "CVpfxERDsp.h"
#include "CVpfxFIXDLY1Dsp.h"
#include "CVpfxFIXDLY2Dsp.h"
#include "CVpfxKRDsp.h"
#include "CVpfxMTDDsp.h"
#include "CVpfxMODDLYDsp.h"
#include "CVpfxPANDsp.h"
#include "CVpfxPHASERDsp.h"
#include "CVpfxREVDsp.h"
#include "CVpfxRVBDLYDsp.h"
#include "CVpfxVCDLYDsp.h"
#include "CVpfxVCDRDsp.h"
#include "FxTables.h"

namespace {

template <class T>
CVpfxDsp* Make(FxWorkBlock* block, FxEventQueue* queue)
{
    if (queue != nullptr)
        return new T(block, queue);
    return new T(block, CVpfxDsp::kSectionQueueCapacity);
}

}  // namespace

CVpfxDsp* CreateFxEffectDsp(int type, FxWorkBlock* block, FxEventQueue* queue)
{
    switch (type) {
    case 1: return Make<CVpfx001Dsp>(block, queue);
    case 2: return Make<CVpfx002Dsp>(block, queue);
    case 3: return Make<CVpfx003Dsp>(block, queue);
    case 4: return Make<CVpfx004Dsp>(block, queue);
    case 5: return Make<CVpfx005Dsp>(block, queue);
    case 6: return Make<CVpfx006Dsp>(block, queue);
    case 7: return Make<CVpfx007Dsp>(block, queue);
    case 8: return Make<CVpfx008Dsp>(block, queue);
    case 9: return Make<CVpfx009Dsp>(block, queue);
    case 10: return Make<CVpfx010Dsp>(block, queue);
    case 11: return Make<CVpfx011Dsp>(block, queue);
    case 12: return Make<CVpfx012Dsp>(block, queue);
    case 13: return Make<CVpfx013Dsp>(block, queue);
    case 14: return Make<CVpfx014Dsp>(block, queue);
    case 15: return Make<CVpfx015Dsp>(block, queue);
    case 16: return Make<CVpfx016Dsp>(block, queue);
    case 17: return Make<CVpfx017Dsp>(block, queue);
    case 18: return Make<CVpfx018Dsp>(block, queue);
    case 19: return Make<CVpfx019Dsp>(block, queue);
    case 20: return Make<CVpfx020Dsp>(block, queue);
    case 28: return Make<CVpfx028Dsp>(block, queue);
    case 29: return Make<CVpfx029Dsp>(block, queue);
    case 30: return Make<CVpfx030Dsp>(block, queue);
    case 31: return Make<CVpfx031Dsp>(block, queue);
    case 32: return Make<CVpfx032Dsp>(block, queue);
    case 36: return Make<CVpfx036Dsp>(block, queue);
    case 34: return Make<CVpfx034Dsp>(block, queue);
    case 35: return Make<CVpfx035Dsp>(block, queue);
    case 45: return Make<CVpfx045Dsp>(block, queue);
    case 39: return Make<CVpfx039Dsp>(block, queue);
    case 40: return Make<CVpfx040Dsp>(block, queue);
    case 21: return Make<CVpfx021Dsp>(block, queue);
    case 22: return Make<CVpfx022Dsp>(block, queue);
    case 23: return Make<CVpfx023Dsp>(block, queue);
    case 24: return Make<CVpfx024Dsp>(block, queue);
    case 25: return Make<CVpfx025Dsp>(block, queue);
    case 26: return Make<CVpfx026Dsp>(block, queue);
    case 27: return Make<CVpfx027Dsp>(block, queue);
    case 37: return Make<CVpfx037Dsp>(block, queue);
    case 38: return Make<CVpfx038Dsp>(block, queue);
    case 41: return Make<CVpfx041Dsp>(block, queue);
    case 42: return Make<CVpfx042Dsp>(block, queue);
    case 43: return Make<CVpfx043Dsp>(block, queue);
    case 44: return Make<CVpfx044Dsp>(block, queue);
    case 47: return Make<CVpfx047Dsp>(block, queue);
    case 48: return Make<CVpfx048Dsp>(block, queue);
    case 49: return Make<CVpfx049Dsp>(block, queue);
    case 50: return Make<CVpfx050Dsp>(block, queue);
    case 51: return Make<CVpfx051Dsp>(block, queue);
    case 52: return Make<CVpfx052Dsp>(block, queue);
    case 53: return Make<CVpfx053Dsp>(block, queue);
    case 54: return Make<CVpfx054Dsp>(block, queue);
    case 55: return Make<CVpfx055Dsp>(block, queue);
    case 33: return Make<CVpfx033Dsp>(block, queue);
    case 46: return Make<CVpfx046Dsp>(block, queue);
    default: break;
    }
    // Type 0 and anything past the last type.
    if (queue != nullptr)
        return new CVpfx000Dsp(block, queue);
    return new CVpfx000Dsp(block, CVpfxDsp::kSectionQueueCapacity);
}
