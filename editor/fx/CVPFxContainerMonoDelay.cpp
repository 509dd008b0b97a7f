#include "CVPFxContainerMonoDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 316, .y = 65, .columns = 4, .field = 0, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .offset = -1, .parse = FxParse::MixPosition},  // CH A Dry/Wet Mix
    {.x = 442, .y = 65, .columns = 4, .field = 3, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .offset = -1, .parse = FxParse::MixPosition},  // CH B Dry/Wet Mix
    {.x = 316, .y = 77, .columns = 4, .field = 1, .lo = 0, .hi = 500, .scale = 12},  // CH A Delay Time, mS
    {.x = 442, .y = 77, .columns = 4, .field = 4, .lo = 0, .hi = 500, .scale = 12},  // CH B Delay Time, mS
    {.x = 316, .y = 89, .columns = 4, .field = 2, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // CH A Feedback
    {.x = 442, .y = 89, .columns = 4, .field = 5, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // CH B Feedback
};
static_assert(std::size(kRows) == CVPFxContainerMonoDelay::kControlCount);

}  // namespace

CVPFxContainerMonoDelay::CVPFxContainerMonoDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teMD"), kRows, kControlCount, {}, {}, {}})
{
}
