#include "CVPFxContainerRotarySpeaker.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Always({.x = 316, .y = 53, .columns = 4, .field = 0, .lo = 0, .hi = 10, .scale = 80,
            .show = FxShow::Mix, .pad = 1, .parse = FxParse::MixPosition}),  // Dry/Wet Mix
    Toggle({.x = 436, .y = 53, .field = 1}),  // Footswitch
    Always({.x = 316, .y = 65, .columns = 4, .field = 2, .lo = 0, .hi = 15, .scale = 70}),  // Depth
    Always({.x = 316, .y = 77, .columns = 4, .field = 4, .lo = 1, .hi = 15, .scale = 70}),  // Acceleration
    Source({.x = 442, .y = 89, .field = 5, .show = FxShow::ModRight}),  // Rotor Speed Mod
    Always({.x = 304, .y = 101, .columns = 6, .field = 6, .lo = 1, .hi = 100, .scale = 20,
            .show = FxShow::LfoRate, .pad = 1, .parse = FxParse::LfoRate}),  // Slow Speed, Hz
    Always({.x = 442, .y = 101, .columns = 6, .field = 7, .lo = 1, .hi = 100, .scale = 20,
            .show = FxShow::LfoRate, .pad = 1, .parse = FxParse::LfoRate}),  // Fast Speed, Hz
};
static_assert(std::size(kRows) == CVPFxContainerRotarySpeaker::kControlCount);

}  // namespace

CVPFxContainerRotarySpeaker::CVPFxContainerRotarySpeaker()
    : CVPFxContainer(FxPanelDesc{FxTag("teRS"), kRows, kControlCount, {}, {}, {}})
{
}
