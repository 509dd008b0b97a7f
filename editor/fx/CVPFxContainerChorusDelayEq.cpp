#include "CVPFxContainerChorusDelayEq.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 65, .columns = 5, .field = 0, .lo = 0, .hi = 50, .scale = 40},  // chorus/flanger Delay Time, mS
    {.x = 310, .y = 77, .columns = 5, .field = 1, .lo = 1, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .parse = FxParse::LfoRate},  // Lfo Rate, Hz
    {.x = 310, .y = 89, .columns = 5, .field = 2, .lo = 0, .hi = 100, .scale = 20},  // Lfo Depth
    {.x = 310, .y = 101, .columns = 5, .field = 3, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // chorus/flanger Feedback
    {.x = 436, .y = 65, .columns = 5, .field = 4, .lo = 0, .hi = 100, .scale = 20,
     .show = FxShow::DryWet},  // delay Dry/Wet Mix
    {.x = 436, .y = 77, .columns = 5, .field = 5, .lo = 0, .hi = 450, .scale = 12},  // delay Delay Time, mS
    Toggle({.x = 436, .y = 89, .field = 7}),  // Fsw Sample
    {.x = 436, .y = 101, .columns = 5, .field = 8, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // delay Feedback
    {.x = 292, .y = 113, .columns = 8, .field = 9, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 113, .columns = 8, .field = 10, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
    Label({.x = 244, .y = 53, .columns = 7}),  // the effect before the arrow
};
static_assert(std::size(kRows) == CVPFxContainerChorusDelayEq::kControlCount);

// The label names the slot's effect.
const char* EffectLabel(int effect, int)
{
    const auto& texts = fxtexts::kChorusDelayLabels;
    return effect == 37 ? texts[0] : effect == 38 ? texts[1] : texts[2];
}

}  // namespace

CVPFxContainerChorusDelayEq::CVPFxContainerChorusDelayEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teCD"), kRows, kControlCount, {nullptr, &EffectLabel}, {}, {}})
{
}
