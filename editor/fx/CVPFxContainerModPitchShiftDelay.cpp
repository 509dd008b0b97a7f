#include "CVPFxContainerModPitchShiftDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 316, .y = 53, .columns = 4, .field = 0, .lo = 0, .hi = 10, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .parse = FxParse::MixPosition},  // Dry/Wet Mix
    Source({.x = 388, .y = 53, .field = 1}),  // Src of the Dry/Wet Mix
    {.x = 460, .y = 53, .columns = 3, .field = 2, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Dry/Wet Mix
    {.x = 316, .y = 65, .columns = 4, .field = 8, .lo = 0, .hi = 490, .scale = 12},  // Delay Left, mS
    {.x = 316, .y = 77, .columns = 4, .field = 7, .lo = 0, .hi = 490, .scale = 12},  // Delay Right, mS
    {.x = 316, .y = 89, .columns = 4, .field = 9, .lo = 0, .hi = 100, .scale = 20, .show = FxShow::Signed},  // Feedback
    {.x = 316, .y = 101, .columns = 4, .field = 3, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Max Shift, steps
    {.x = 316, .y = 113, .columns = 4, .field = 4, .lo = 1, .hi = 100, .scale = 20},  // Shift Scaler, %
    Source({.x = 388, .y = 113, .field = 5}),  // Src of the Shift Scaler
    {.x = 460, .y = 113, .columns = 3, .field = 6, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Shift Scaler
};
static_assert(std::size(kRows) == CVPFxContainerModPitchShiftDelay::kControlCount);

}  // namespace

CVPFxContainerModPitchShiftDelay::CVPFxContainerModPitchShiftDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teMS"), kRows, kControlCount, {}, {}, {}})
{
}
