#include "CVPFxContainerStereoModPanEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 53, .columns = 5, .field = 0, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .pad = 2, .offset = -1, .parse = FxParse::MixPosition},  // Dry/Wet Mix, typed 0..10
    Source({.x = 388, .y = 53, .field = 1}),  // Src of the Dry/Wet Mix
    {.x = 460, .y = 53, .columns = 3, .field = 2, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Dry/Wet Mix
    {.x = 310, .y = 65, .columns = 5, .field = 3, .lo = 1, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .parse = FxParse::LfoRate},  // Lfo Rate, Hz
    {.x = 310, .y = 77, .columns = 5, .field = 4, .lo = 0, .hi = 10, .scale = 80},  // Lfo Depth
    Source({.x = 388, .y = 77, .field = 5}),  // Src of the Lfo Depth
    {.x = 460, .y = 77, .columns = 3, .field = 6, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Lfo Depth
    {.x = 292, .y = 89, .columns = 8, .field = 7, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 89, .columns = 8, .field = 8, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerStereoModPanEq::kControlCount);

}  // namespace

CVPFxContainerStereoModPanEq::CVPFxContainerStereoModPanEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teMP"), kRows, kControlCount, {}, {}, {}})
{
}
