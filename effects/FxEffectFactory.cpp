#include "FxEffectFactory.h"

#include "CVpfx000Dsp.h"
#include "CVpfx001Dsp.h"
#include "CVpfx002Dsp.h"
#include "CVpfx003Dsp.h"
#include "CVpfx004Dsp.h"
#include "CVpfx005Dsp.h"
#include "CVpfx006Dsp.h"
#include "CVpfx007Dsp.h"
#include "CVpfx008Dsp.h"
#include "CVpfx009Dsp.h"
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

bool IsFxTypeBuilt(int type) { return type >= 0 && type <= 9; }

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
    default: break;
    }
    const int standIn = type >= 0 && type < kFxEffectTypes ? type : 0;
    if (queue != nullptr)
        return new CVpfx000Dsp(block, queue, standIn);
    return new CVpfx000Dsp(block, CVpfxDsp::kSectionQueueCapacity, standIn);
}
