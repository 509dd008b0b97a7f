#include "CVPFxContainerChorusEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Number(310, 53, 5, 3, 0, 500, 12),           // Delay Left, mS
    Number(310, 65, 5, 4, 0, 500, 12),           // Delay Right, mS
    Toggle(436, 53, 1),                          // Footswitch
    Text(310, 77, 5, 5, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate),  // Lfo Rate, typed in Hz
    Source(388, 77, 6),                          // Src of the Lfo Rate
    Signed(460, 77, 3, 7, -15, 15, 70),          // Amt of the Lfo Rate
    Number(310, 89, 5, 8, 0, 100, 20),           // Lfo Depth
    Text(298, 101, 11, 9, -21, 20, 40, FxShow::ChorusShape, FxParse::ChorusShape, 21),  // Lfo Shape
    Signed(292, 113, 8, 10, -12, 12, 80),        // Low EQ, dB
    Signed(418, 113, 8, 11, -12, 12, 80),        // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerChorusEq::kControlCount);

}  // namespace

CVPFxContainerChorusEq::CVPFxContainerChorusEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teCE"), kRows, kControlCount, {}, {}, {}})
{
}
