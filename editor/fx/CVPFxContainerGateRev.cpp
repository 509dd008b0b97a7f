#include "CVPFxContainerGateRev.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 322, .y = 53, .columns = 6, .field = 0, .lo = 0, .hi = 100, .scale = 20,
     .show = FxShow::DryWet, .pad = 1},  // Dry/Wet Mix
    {.x = 322, .y = 65, .columns = 6, .field = 4, .lo = 0, .hi = 200, .scale = 16},  // Pre Delay, mS
    {.x = 322, .y = 77, .columns = 6, .field = 5, .lo = 1, .hi = 80, .scale = 30},  // Decay Time, 10 mS
    {.x = 322, .y = 89, .columns = 6, .field = 1, .lo = 0, .hi = 80, .scale = 30},  // Gate Hold Time, 10 mS
    Source({.x = 322, .y = 101, .field = 2, .show = FxShow::ModRight}),  // Key Source
    {.x = 322, .y = 113, .columns = 6, .field = 3, .lo = 0, .hi = 100, .scale = 20},  // Threshold
};
static_assert(std::size(kRows) == CVPFxContainerGateRev::kControlCount);

}  // namespace

CVPFxContainerGateRev::CVPFxContainerGateRev()
    : CVPFxContainer(FxPanelDesc{FxTag("teGR"), kRows, kControlCount, {}, {}, {}})
{
}
