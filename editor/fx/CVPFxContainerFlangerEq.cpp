#include "CVPFxContainerFlangerEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Always({.x = 304, .y = 53, .columns = 6, .field = 3, .lo = 0, .hi = 200, .scale = 16}),  // Top Delay
    Toggle({.x = 436, .y = 53, .field = 1}),  // Footswitch
    Always({.x = 304, .y = 65, .columns = 6, .field = 4, .lo = 0, .hi = 100, .scale = 20}),  // Range
    Always({.x = 304, .y = 77, .columns = 6, .field = 5, .lo = 0, .hi = 100, .scale = 20,
            .show = FxShow::NumberOrManual}),  // Ramp Speed, 0 "MANUAL"
    Source({.x = 388, .y = 77, .field = 6}),  // Src of the Ramp Speed
    Always({.x = 460, .y = 77, .columns = 3, .field = 7, .lo = -15, .hi = 15, .scale = 70,
            .show = FxShow::Signed}),  // Amt of the Ramp Speed
    Always({.x = 304, .y = 89, .columns = 6, .field = 0, .lo = -10, .hi = 10, .scale = 84,
            .show = FxShow::Signed}),  // Output Mix
    Always({.x = 304, .y = 101, .columns = 6, .field = 8, .lo = -100, .hi = 100, .scale = 20,
            .show = FxShow::Signed}),  // Resonance
    Always({.x = 292, .y = 113, .columns = 8, .field = 9, .lo = -12, .hi = 12, .scale = 80,
            .show = FxShow::Signed}),  // Low EQ, dB
    Always({.x = 418, .y = 113, .columns = 8, .field = 10, .lo = -12, .hi = 12, .scale = 80,
            .show = FxShow::Signed}),  // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerFlangerEq::kControlCount);

}  // namespace

CVPFxContainerFlangerEq::CVPFxContainerFlangerEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teFE"), kRows, kControlCount, {}, {}, {}})
{
}
