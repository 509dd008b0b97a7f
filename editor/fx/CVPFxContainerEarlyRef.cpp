#include "CVPFxContainerEarlyRef.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 53, .columns = 5, .field = 0, .lo = 0, .hi = 100, .scale = 20,
     .show = FxShow::DryWet},  // Dry/Wet Mix
    Source({.x = 388, .y = 53, .field = 1}),  // Src of the Dry/Wet Mix
    {.x = 460, .y = 53, .columns = 3, .field = 2, .lo = -15, .hi = 15, .scale = 70, .show = FxShow::Signed},  // Amt
    {.x = 310, .y = 65, .columns = 5, .field = 3, .lo = 0, .hi = 200, .scale = 16},  // Pre Delay, mS
    {.x = 310, .y = 77, .columns = 5, .field = 4, .lo = 1, .hi = 80, .scale = 30},  // Decay Time, 10 mS
    {.x = 292, .y = 89, .columns = 8, .field = 5, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 89, .columns = 8, .field = 6, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerEarlyRef::kControlCount);

}  // namespace

CVPFxContainerEarlyRef::CVPFxContainerEarlyRef()
    : CVPFxContainer(FxPanelDesc{FxTag("teER"), kRows, kControlCount, {}, {}, {}})
{
}
