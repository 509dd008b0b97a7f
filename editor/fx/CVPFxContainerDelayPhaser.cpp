#include "CVPFxContainerDelayPhaser.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 316, .y = 65, .columns = 4, .field = 0, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .offset = -1, .parse = FxParse::MixPosition},  // CH A Dry/Wet Mix, typed 0..10
    {.x = 316, .y = 77, .columns = 4, .field = 1, .lo = 0, .hi = 500, .scale = 12},  // CH A Delay Time, mS
    {.x = 316, .y = 89, .columns = 4, .field = 2, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // CH A Feedback
    {.x = 436, .y = 65, .columns = 5, .field = 3, .lo = 0, .hi = 100, .scale = 20},  // Center
    {.x = 436, .y = 77, .columns = 5, .field = 4, .lo = 1, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .parse = FxParse::LfoRate},  // Lfo Rate, Hz
    {.x = 436, .y = 89, .columns = 5, .field = 5, .lo = 0, .hi = 100, .scale = 20},  // Lfo Depth
    {.x = 436, .y = 101, .columns = 5, .field = 6, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // phaser Feedback
};
static_assert(std::size(kRows) == CVPFxContainerDelayPhaser::kControlCount);

}  // namespace

CVPFxContainerDelayPhaser::CVPFxContainerDelayPhaser()
    : CVPFxContainer(FxPanelDesc{FxTag("teDP"), kRows, kControlCount, {}, {}, {}})
{
}
