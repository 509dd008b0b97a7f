#include "CVPFxContainerRotarySpeaker.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Always(Text(316, 53, 4, 0, 0, 10, 80, FxShow::Mix, FxParse::MixPosition, 0, 1)),  // Dry/Wet Mix
    Toggle(436, 53, 1),                          // Footswitch
    Always(Number(316, 65, 4, 2, 0, 15, 70)),    // Depth
    Always(Number(316, 77, 4, 4, 1, 15, 70)),    // Acceleration
    Source(442, 89, 5, true),                    // Rotor Speed Mod
    Always(Text(304, 101, 6, 6, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate, 0, 1)),  // Slow Speed, Hz
    Always(Text(442, 101, 6, 7, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate, 0, 1)),  // Fast Speed, Hz
};
static_assert(std::size(kRows) == CVPFxContainerRotarySpeaker::kControlCount);

}  // namespace

CVPFxContainerRotarySpeaker::CVPFxContainerRotarySpeaker()
    : CVPFxContainer(FxPanelDesc{FxTag("teRS"), kRows, kControlCount, {}, {}, {}})
{
}
