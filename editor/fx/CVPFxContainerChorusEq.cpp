#include "CVPFxContainerChorusEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 53, .columns = 5, .field = 3, .lo = 0, .hi = 500, .scale = 12},  // Delay Left, mS
    {.x = 310, .y = 65, .columns = 5, .field = 4, .lo = 0, .hi = 500, .scale = 12},  // Delay Right, mS
    Toggle({.x = 436, .y = 53, .field = 1}),  // Footswitch
    {.x = 310, .y = 77, .columns = 5, .field = 5, .lo = 1, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .parse = FxParse::LfoRate},  // Lfo Rate, typed in Hz
    Source({.x = 388, .y = 77, .field = 6}),  // Src of the Lfo Rate
    {.x = 460, .y = 77, .columns = 3, .field = 7, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Lfo Rate
    {.x = 310, .y = 89, .columns = 5, .field = 8, .lo = 0, .hi = 100, .scale = 20},  // Lfo Depth
    {.x = 298, .y = 101, .columns = 11, .field = 9, .lo = -21, .hi = 20, .scale = 40,
     .show = FxShow::ChorusShape, .offset = 21, .parse = FxParse::ChorusShape},  // Lfo Shape
    {.x = 292, .y = 113, .columns = 8, .field = 10, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 113, .columns = 8, .field = 11, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerChorusEq::kControlCount);

}  // namespace

CVPFxContainerChorusEq::CVPFxContainerChorusEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teCE"), kRows, kControlCount, {}, {}, {}})
{
}
