#include "CVPFxContainerDelayRotarySpeaker.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 65, 4, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // CH A Dry/Wet Mix, typed 0..10
    Number(316, 77, 4, 1, 0, 500, 12),           // CH A Delay Time, mS
    Signed(316, 89, 4, 2, -100, 100, 20),        // CH A Feedback
    Number(448, 65, 3, 4, 1, 15, 70),            // Acceleration
    Source(430, 101, 5, true),                   // Source of the rotor speed
    Text(430, 77, 6, 6, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate, 0, 1),  // Slow, Hz
    Text(430, 89, 6, 7, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate, 0, 1),  // Fast, Hz
};
static_assert(std::size(kRows) == CVPFxContainerDelayRotarySpeaker::kControlCount);

}  // namespace

CVPFxContainerDelayRotarySpeaker::CVPFxContainerDelayRotarySpeaker()
    : CVPFxContainer(FxPanelDesc{FxTag("teDS"), kRows, kControlCount, {}, {}, {}})
{
}
