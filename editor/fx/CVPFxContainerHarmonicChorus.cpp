#include "CVPFxContainerHarmonicChorus.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 53, .columns = 5, .field = 2, .lo = 0, .hi = 500, .scale = 12},  // Delay Left, mS
    {.x = 310, .y = 65, .columns = 5, .field = 3, .lo = 0, .hi = 500, .scale = 12},  // Delay Right, mS
    Toggle({.x = 436, .y = 53, .field = 1}),  // Footswitch
    {.x = 310, .y = 77, .columns = 5, .field = 4, .lo = 1, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .parse = FxParse::LfoRate},  // Lfo Rate, typed in Hz
    Source({.x = 388, .y = 77, .field = 5}),  // Src of the Lfo Rate
    {.x = 460, .y = 77, .columns = 3, .field = 6, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Lfo Rate
    {.x = 310, .y = 89, .columns = 5, .field = 7, .lo = 0, .hi = 100, .scale = 20},  // Lfo Depth
    Source({.x = 388, .y = 89, .field = 8}),  // Src of the Lfo Depth
    {.x = 460, .y = 89, .columns = 3, .field = 9, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Lfo Depth
    {.x = 304, .y = 101, .columns = 6, .field = 10, .lo = 0, .hi = 18, .scale = 60,
     .show = FxShow::Frequency, .offset = 9, .parse = FxParse::SplitPoint},  // Split Point, Hz or kHz
};
static_assert(std::size(kRows) == CVPFxContainerHarmonicChorus::kControlCount);

}  // namespace

CVPFxContainerHarmonicChorus::CVPFxContainerHarmonicChorus()
    : CVPFxContainer(FxPanelDesc{FxTag("teHC"), kRows, kControlCount, {}, {}, {}})
{
}
