#include "CVPFxContainerDelayRotarySpeaker.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 316, .y = 65, .columns = 4, .field = 0, .lo = 1, .hi = 11, .scale = 80,
     .show = FxShow::Mix, .pad = 1, .offset = -1, .parse = FxParse::MixPosition},  // CH A Dry/Wet Mix, typed 0..10
    {.x = 316, .y = 77, .columns = 4, .field = 1, .lo = 0, .hi = 500, .scale = 12},  // CH A Delay Time, mS
    {.x = 316, .y = 89, .columns = 4, .field = 2, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // CH A Feedback
    {.x = 448, .y = 65, .columns = 3, .field = 4, .lo = 1, .hi = 15, .scale = 70},  // Acceleration
    Source({.x = 430, .y = 101, .field = 5, .show = FxShow::ModRight}),  // Source of the rotor speed
    {.x = 430, .y = 77, .columns = 6, .field = 6, .lo = 1, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .pad = 1, .parse = FxParse::LfoRate},  // Slow, Hz
    {.x = 430, .y = 89, .columns = 6, .field = 7, .lo = 1, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .pad = 1, .parse = FxParse::LfoRate},  // Fast, Hz
};
static_assert(std::size(kRows) == CVPFxContainerDelayRotarySpeaker::kControlCount);

}  // namespace

CVPFxContainerDelayRotarySpeaker::CVPFxContainerDelayRotarySpeaker()
    : CVPFxContainer(FxPanelDesc{FxTag("teDS"), kRows, kControlCount, {}, {}, {}})
{
}
