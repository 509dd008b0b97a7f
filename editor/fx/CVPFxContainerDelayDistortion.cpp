#include "CVPFxContainerDelayDistortion.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 316, .y = 65, .columns = 4, .field = 0, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .offset = -1, .parse = FxParse::MixPosition},  // CH A Dry/Wet Mix, typed 0..10
    {.x = 316, .y = 77, .columns = 4, .field = 1, .lo = 0, .hi = 500, .scale = 12},  // CH A Delay Time, mS
    {.x = 316, .y = 89, .columns = 4, .field = 2, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // CH A Feedback
    {.x = 436, .y = 65, .columns = 5, .field = 3, .lo = 1, .hi = 111, .scale = 20},  // Edge
    {.x = 436, .y = 77, .columns = 5, .field = 4, .lo = 1, .hi = 100, .scale = 20},  // Hot Spot
    {.x = 436, .y = 89, .columns = 5, .field = 5, .lo = 0, .hi = 100, .scale = 20},  // Resonance
    {.x = 436, .y = 101, .columns = 5, .field = 6, .lo = 0, .hi = 100, .scale = 20},  // Level
    Label({.x = 370, .y = 53, .columns = 18}),  // over the first label row
};
static_assert(std::size(kRows) == CVPFxContainerDelayDistortion::kControlCount);

// The label names the slot's effect.
const char* EffectLabel(int effect, int)
{
    const auto& texts = fxtexts::kDelayDistortionLabels;
    return effect == 43 ? texts[0] : effect == 44 ? texts[1] : texts[2];
}

}  // namespace

CVPFxContainerDelayDistortion::CVPFxContainerDelayDistortion()
    : CVPFxContainer(FxPanelDesc{FxTag("teDD"), kRows, kControlCount, {nullptr, &EffectLabel}, {}, {}})
{
}
