#include "CVPFxContainerEarlyRef.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(310, 53, 5, 0, 0, 100, 20, FxShow::DryWet),  // Dry/Wet Mix
    Source(388, 53, 1),                          // Src of the Dry/Wet Mix
    Signed(460, 53, 3, 2, -15, 15, 70),          // Amt
    Number(310, 65, 5, 3, 0, 200, 16),           // Pre Delay, mS
    Number(310, 77, 5, 4, 1, 80, 30),            // Decay Time, 10 mS
    Signed(292, 89, 8, 5, -12, 12, 80),          // Low EQ, dB
    Signed(418, 89, 8, 6, -12, 12, 80),          // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerEarlyRef::kControlCount);

}  // namespace

CVPFxContainerEarlyRef::CVPFxContainerEarlyRef()
    : CVPFxContainer(FxPanelDesc{FxTag("teER"), kRows, kControlCount, {}, {}, {}})
{
}
