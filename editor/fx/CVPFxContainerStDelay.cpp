#include "CVPFxContainerStDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 53, .columns = 5, .field = 0, .lo = 0, .hi = 100, .scale = 20,
     .show = FxShow::DryWet},  // Dry/Wet Mix, typed as the wet share
    Source({.x = 388, .y = 53, .field = 1}),  // Src of the Dry/Wet Mix
    {.x = 460, .y = 53, .columns = 3, .field = 2, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Dry/Wet Mix
    Source({.x = 388, .y = 65, .field = 10}),  // Src of the Input Level
    {.x = 460, .y = 65, .columns = 3, .field = 11, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Input Level
    {.x = 310, .y = 77, .columns = 5, .field = 6, .lo = 0, .hi = 500, .scale = 12},  // Delay Time, mS
    Source({.x = 388, .y = 77, .field = 4}),  // Src of the Delay Time
    {.x = 460, .y = 77, .columns = 3, .field = 5, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Delay Time
    {.x = 334, .y = 89, .columns = 3, .field = 7, .lo = 0, .hi = 42, .scale = 40,
     .show = FxShow::LrFactor},  // L/R Delay Factor, typed as the entry
    {.x = 328, .y = 101, .columns = 4, .field = 13, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // Feedback
};
static_assert(std::size(kRows) == CVPFxContainerStDelay::kControlCount);

}  // namespace

CVPFxContainerStDelay::CVPFxContainerStDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teSD"), kRows, kControlCount, {}, {}, {}})
{
}
