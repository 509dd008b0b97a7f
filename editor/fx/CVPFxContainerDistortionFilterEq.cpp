#include "CVPFxContainerDistortionFilterEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 53, 4, 0, 0, 10, 80, FxShow::Mix, FxParse::MixPosition, 0, 1),  // Dry/Wet Mix
    Toggle(436, 53, 1),                          // Footswitch
    Number(316, 65, 4, 2, 1, 111, 20),           // Edge
    Number(316, 77, 4, 3, 0, 100, 20),           // Hot Spot
    Source(388, 77, 4),                          // Src of the Hot Spot
    Signed(460, 77, 3, 5, -15, 15, 70),          // Amt of the Hot Spot
    Number(316, 89, 4, 6, 0, 100, 20),           // Resonance
    Number(316, 101, 4, 9, 0, 100, 20),          // Level
    Source(388, 101, 10),                        // Src of the Level
    Signed(460, 101, 3, 11, -15, 15, 70),        // Amt of the Level
    Signed(292, 113, 8, 7, -12, 12, 80),         // Low EQ, dB
    Signed(418, 113, 8, 8, -12, 12, 80),         // High EQ, dB
};
static_assert(std::size(kRows) == CVPFxContainerDistortionFilterEq::kControlCount);

}  // namespace

CVPFxContainerDistortionFilterEq::CVPFxContainerDistortionFilterEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teDE"), kRows, kControlCount, {}, {}, {}})
{
}
