#include "CVPFxContainerStereoPitchShifter.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 53, 4, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // Dry/Wet Mix, typed 0..10
    Source(388, 53, 1),                          // Src of the Dry/Wet Mix
    Signed(460, 53, 3, 2, -15, 15, 70),          // Amt of the Dry/Wet Mix
    Number(316, 65, 4, 4, 0, 500, 12),           // Delay Left, mS
    Number(316, 77, 4, 5, 0, 500, 12),           // Delay Right, mS
    Number(316, 89, 4, 3, 1, 100, 20),           // Shift
};
static_assert(std::size(kRows) == CVPFxContainerStereoPitchShifter::kControlCount);

}  // namespace

CVPFxContainerStereoPitchShifter::CVPFxContainerStereoPitchShifter()
    : CVPFxContainer(FxPanelDesc{FxTag("tePS"), kRows, kControlCount, {}, {}, {}})
{
}
