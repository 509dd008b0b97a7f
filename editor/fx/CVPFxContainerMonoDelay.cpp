#include "CVPFxContainerMonoDelay.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 65, 4, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // CH A Dry/Wet Mix
    Text(442, 65, 4, 3, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // CH B Dry/Wet Mix
    Number(316, 77, 4, 1, 0, 500, 12),           // CH A Delay Time, mS
    Number(442, 77, 4, 4, 0, 500, 12),           // CH B Delay Time, mS
    Signed(316, 89, 4, 2, -100, 100, 20),        // CH A Feedback
    Signed(442, 89, 4, 5, -100, 100, 20),        // CH B Feedback
};
static_assert(std::size(kRows) == CVPFxContainerMonoDelay::kControlCount);

}  // namespace

CVPFxContainerMonoDelay::CVPFxContainerMonoDelay()
    : CVPFxContainer(FxPanelDesc{FxTag("teMD"), kRows, kControlCount, {}, {}, {}})
{
}
