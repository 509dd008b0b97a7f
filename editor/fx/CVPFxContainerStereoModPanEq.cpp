#include "CVPFxContainerStereoModPanEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(310, 53, 5, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 2),  // Dry/Wet Mix, typed 0..10
    Source(388, 53, 1),                          // Src of the Dry/Wet Mix
    Signed(460, 53, 3, 2, -15, 15, 70),          // Amt of the Dry/Wet Mix
    Text(310, 65, 5, 3, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate),  // Lfo Rate, Hz
    Number(310, 77, 5, 4, 0, 10, 80),            // Lfo Depth
    Source(388, 77, 5),                          // Src of the Lfo Depth
    Signed(460, 77, 3, 6, -15, 15, 70),          // Amt of the Lfo Depth
    Signed(292, 89, 8, 7, -12, 12, 80),          // Low EQ, dB
    Signed(418, 89, 8, 8, -12, 12, 80),          // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerStereoModPanEq::kControlCount);

}  // namespace

CVPFxContainerStereoModPanEq::CVPFxContainerStereoModPanEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teMP"), kRows, kControlCount, {}, {}, {}})
{
}
