#include "CVPFxContainerMultiTapDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 53, .columns = 5, .field = 0, .lo = 0, .hi = 100, .scale = 20,
     .show = FxShow::DryWet},  // Dry/Wet Mix
    Source({.x = 388, .y = 53, .field = 1}),  // Src of the Dry/Wet Mix
    {.x = 460, .y = 53, .columns = 3, .field = 2, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Dry/Wet Mix
    Source({.x = 388, .y = 65, .field = 4}),  // Src of the Input Level
    {.x = 460, .y = 65, .columns = 3, .field = 5, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Input Level
    {.x = 316, .y = 77, .columns = 4, .field = 6, .lo = 0, .hi = 500, .scale = 12},  // Delay Time 1, mS
    {.x = 316, .y = 89, .columns = 4, .field = 7, .lo = 0, .hi = 500, .scale = 12},  // Delay Time 2, mS
    {.x = 316, .y = 101, .columns = 4, .field = 8, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // Feedback
    {.x = 292, .y = 113, .columns = 8, .field = 9, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 113, .columns = 8, .field = 10, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerMultiTapDelay::kControlCount);

}  // namespace

CVPFxContainerMultiTapDelay::CVPFxContainerMultiTapDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teTD"), kRows, kControlCount, {}, {}, {}})
{
}
