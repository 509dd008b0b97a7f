#include "CVPFxContainerModPitchShiftDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 53, 4, 0, 0, 10, 80, FxShow::Mix, FxParse::MixPosition, 0, 1),  // Dry/Wet Mix
    Source(388, 53, 1),                          // Src of the Dry/Wet Mix
    Signed(460, 53, 3, 2, -15, 15, 70),          // Amt of the Dry/Wet Mix
    Number(316, 65, 4, 8, 0, 490, 12),           // Delay Left, mS
    Number(316, 77, 4, 7, 0, 490, 12),           // Delay Right, mS
    Signed(316, 89, 4, 9, 0, 100, 20),           // Feedback
    Signed(316, 101, 4, 3, -12, 12, 80),         // Max Shift, steps
    Number(316, 113, 4, 4, 1, 100, 20),          // Shift Scaler, %
    Source(388, 113, 5),                         // Src of the Shift Scaler
    Signed(460, 113, 3, 6, -15, 15, 70),         // Amt of the Shift Scaler
};
static_assert(std::size(kRows) == CVPFxContainerModPitchShiftDelay::kControlCount);

}  // namespace

CVPFxContainerModPitchShiftDelay::CVPFxContainerModPitchShiftDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teMS"), kRows, kControlCount, {}, {}, {}})
{
}
