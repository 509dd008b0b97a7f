#include "CVPFxContainerFlangerEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Always(Number(304, 53, 6, 3, 0, 200, 16)),   // Top Delay
    Toggle(436, 53, 1),                          // Footswitch
    Always(Number(304, 65, 6, 4, 0, 100, 20)),   // Range
    Always(Text(304, 77, 6, 5, 0, 100, 20, FxShow::NumberOrManual)),  // Ramp Speed, 0 "MANUAL"
    Source(388, 77, 6),                          // Src of the Ramp Speed
    Always(Signed(460, 77, 3, 7, -15, 15, 70)),  // Amt of the Ramp Speed
    Always(Signed(304, 89, 6, 0, -10, 10, 84)),  // Output Mix
    Always(Signed(304, 101, 6, 8, -100, 100, 20)),  // Resonance
    Always(Signed(292, 113, 8, 9, -12, 12, 80)),    // Low EQ, dB
    Always(Signed(418, 113, 8, 10, -12, 12, 80)),   // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerFlangerEq::kControlCount);

}  // namespace

CVPFxContainerFlangerEq::CVPFxContainerFlangerEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teFE"), kRows, kControlCount, {}, {}, {}})
{
}
