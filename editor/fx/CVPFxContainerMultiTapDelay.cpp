#include "CVPFxContainerMultiTapDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(310, 53, 5, 0, 0, 100, 20, FxShow::DryWet),  // Dry/Wet Mix
    Source(388, 53, 1),                          // Src of the Dry/Wet Mix
    Signed(460, 53, 3, 2, -15, 15, 70),          // Amt of the Dry/Wet Mix
    Source(388, 65, 4),                          // Src of the Input Level
    Signed(460, 65, 3, 5, -15, 15, 70),          // Amt of the Input Level
    Number(316, 77, 4, 6, 0, 500, 12),           // Delay Time 1, mS
    Number(316, 89, 4, 7, 0, 500, 12),           // Delay Time 2, mS
    Signed(316, 101, 4, 8, -100, 100, 20),       // Feedback
    Signed(292, 113, 8, 9, -12, 12, 80),         // Low EQ, dB
    Signed(418, 113, 8, 10, -12, 12, 80),        // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerMultiTapDelay::kControlCount);

}  // namespace

CVPFxContainerMultiTapDelay::CVPFxContainerMultiTapDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teTD"), kRows, kControlCount, {}, {}, {}})
{
}
