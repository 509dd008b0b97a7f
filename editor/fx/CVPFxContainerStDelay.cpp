#include "CVPFxContainerStDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(310, 53, 5, 0, 0, 100, 20, FxShow::DryWet),  // Dry/Wet Mix, typed as the wet share
    Source(388, 53, 1),                          // Src of the Dry/Wet Mix
    Signed(460, 53, 3, 2, -15, 15, 70),          // Amt of the Dry/Wet Mix
    Source(388, 65, 10),                         // Src of the Input Level
    Signed(460, 65, 3, 11, -15, 15, 70),         // Amt of the Input Level
    Number(310, 77, 5, 6, 0, 500, 12),           // Delay Time, mS
    Source(388, 77, 4),                          // Src of the Delay Time
    Signed(460, 77, 3, 5, -15, 15, 70),          // Amt of the Delay Time
    Text(334, 89, 3, 7, 0, 42, 40, FxShow::LrFactor),  // L/R Delay Factor, typed as the entry
    Signed(328, 101, 4, 13, -100, 100, 20),      // Feedback
};
static_assert(std::size(kRows) == CVPFxContainerStDelay::kControlCount);

}  // namespace

CVPFxContainerStDelay::CVPFxContainerStDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teSD"), kRows, kControlCount, {}, {}, {}})
{
}
