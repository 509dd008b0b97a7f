#include "CVPFxContainerExciterEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(334, 53, 3, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1),  // Dry/Wet Mix, typed 0..10
    Number(334, 65, 3, 1, 0, 100, 20),           // Harmonic Density
    Number(334, 77, 3, 2, 1, 20, 60),            // Hot Spot
    Number(334, 89, 3, 3, 0, 100, 20),           // Stereo Width
    Number(334, 101, 3, 4, 0, 100, 21),          // Delay
    Signed(292, 113, 8, 5, -12, 12, 80),         // Low EQ, dB
    Signed(418, 113, 8, 6, -12, 12, 80),         // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerExciterEq::kControlCount);

}  // namespace

CVPFxContainerExciterEq::CVPFxContainerExciterEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teEE"), kRows, kControlCount, {}, {}, {}})
{
}
