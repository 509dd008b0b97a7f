#include "CVPFxContainerExciterEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 334, .y = 53, .columns = 3, .field = 0, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .offset = -1, .parse = FxParse::MixPosition},  // Dry/Wet Mix, typed 0..10
    {.x = 334, .y = 65, .columns = 3, .field = 1, .lo = 0, .hi = 100, .scale = 20},  // Harmonic Density
    {.x = 334, .y = 77, .columns = 3, .field = 2, .lo = 1, .hi = 20, .scale = 60},  // Hot Spot
    {.x = 334, .y = 89, .columns = 3, .field = 3, .lo = 0, .hi = 100, .scale = 20},  // Stereo Width
    {.x = 334, .y = 101, .columns = 3, .field = 4, .lo = 0, .hi = 100, .scale = 21},  // Delay
    {.x = 292, .y = 113, .columns = 8, .field = 5, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 113, .columns = 8, .field = 6, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerExciterEq::kControlCount);

}  // namespace

CVPFxContainerExciterEq::CVPFxContainerExciterEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teEE"), kRows, kControlCount, {}, {}, {}})
{
}
