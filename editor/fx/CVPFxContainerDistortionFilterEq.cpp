#include "CVPFxContainerDistortionFilterEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 316, .y = 53, .columns = 4, .field = 0, .lo = 0, .hi = 10, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .parse = FxParse::MixPosition},  // Dry/Wet Mix
    Toggle({.x = 436, .y = 53, .field = 1}),  // Footswitch
    {.x = 316, .y = 65, .columns = 4, .field = 2, .lo = 1, .hi = 111, .scale = 20},  // Edge
    {.x = 316, .y = 77, .columns = 4, .field = 3, .lo = 0, .hi = 100, .scale = 20},  // Hot Spot
    Source({.x = 388, .y = 77, .field = 4}),  // Src of the Hot Spot
    {.x = 460, .y = 77, .columns = 3, .field = 5, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Hot Spot
    {.x = 316, .y = 89, .columns = 4, .field = 6, .lo = 0, .hi = 100, .scale = 20},  // Resonance
    {.x = 316, .y = 101, .columns = 4, .field = 9, .lo = 0, .hi = 100, .scale = 20},  // Level
    Source({.x = 388, .y = 101, .field = 10}),  // Src of the Level
    {.x = 460, .y = 101, .columns = 3, .field = 11, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Level
    {.x = 292, .y = 113, .columns = 8, .field = 7, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 113, .columns = 8, .field = 8, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerDistortionFilterEq::kControlCount);

}  // namespace

CVPFxContainerDistortionFilterEq::CVPFxContainerDistortionFilterEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teDE"), kRows, kControlCount, {}, {}, {}})
{
}
