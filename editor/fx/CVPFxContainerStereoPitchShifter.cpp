#include "CVPFxContainerStereoPitchShifter.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 316, .y = 53, .columns = 4, .field = 0, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .offset = -1, .parse = FxParse::MixPosition},  // Dry/Wet Mix, typed 0..10
    Source({.x = 388, .y = 53, .field = 1}),  // Src of the Dry/Wet Mix
    {.x = 460, .y = 53, .columns = 3, .field = 2, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Dry/Wet Mix
    {.x = 316, .y = 65, .columns = 4, .field = 4, .lo = 0, .hi = 500, .scale = 12},  // Delay Left, mS
    {.x = 316, .y = 77, .columns = 4, .field = 5, .lo = 0, .hi = 500, .scale = 12},  // Delay Right, mS
    {.x = 316, .y = 89, .columns = 4, .field = 3, .lo = 1, .hi = 100, .scale = 20},  // Shift
};
static_assert(std::size(kRows) == CVPFxContainerStereoPitchShifter::kControlCount);

}  // namespace

CVPFxContainerStereoPitchShifter::CVPFxContainerStereoPitchShifter()
    : CVPFxContainer(FxPanelDesc{FxTag("tePS"), kRows, kControlCount, {}, {}, {}})
{
}
