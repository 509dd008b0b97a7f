#include "CVPFxContainerDelayPhaser.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 65, 4, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // CH A Dry/Wet Mix, typed 0..10
    Number(316, 77, 4, 1, 0, 500, 12),           // CH A Delay Time, mS
    Signed(316, 89, 4, 2, -100, 100, 20),        // CH A Feedback
    Number(436, 65, 5, 3, 0, 100, 20),           // Center
    Text(436, 77, 5, 4, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate),  // Lfo Rate, Hz
    Number(436, 89, 5, 5, 0, 100, 20),           // Lfo Depth
    Signed(436, 101, 5, 6, -100, 100, 20),       // phaser Feedback
};
static_assert(std::size(kRows) == CVPFxContainerDelayPhaser::kControlCount);

}  // namespace

CVPFxContainerDelayPhaser::CVPFxContainerDelayPhaser()
    : CVPFxContainer(FxPanelDesc{FxTag("teDP"), kRows, kControlCount, {}, {}, {}})
{
}
