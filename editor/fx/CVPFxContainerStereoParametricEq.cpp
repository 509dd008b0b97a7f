#include "CVPFxContainerStereoParametricEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 304, .y = 53, .columns = 6, .field = 7, .lo = 0, .hi = 29, .scale = 40,
     .show = FxShow::Frequency, .parse = FxParse::Frequency},  // High Freq
    {.x = 412, .y = 53, .columns = 9, .field = 8, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High band Level, dB
    {.x = 304, .y = 65, .columns = 6, .field = 2, .lo = 0, .hi = 100, .scale = 20},  // Mid Freq
    Source({.x = 388, .y = 77, .field = 3}),  // Src of the Mid Width
    {.x = 460, .y = 77, .columns = 3, .field = 4, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Mid Width
    {.x = 412, .y = 65, .columns = 9, .field = 5, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Mid band Level, dB
    {.x = 304, .y = 77, .columns = 6, .field = 6, .lo = 0, .hi = 100, .scale = 20},  // Mid Width
    {.x = 304, .y = 89, .columns = 6, .field = 0, .lo = 0, .hi = 29, .scale = 40,
     .show = FxShow::Frequency, .parse = FxParse::Frequency},  // Low Freq
    {.x = 412, .y = 89, .columns = 9, .field = 1, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low band Level, dB
};
static_assert(std::size(kRows) == CVPFxContainerStereoParametricEq::kControlCount);

}  // namespace

CVPFxContainerStereoParametricEq::CVPFxContainerStereoParametricEq()
    : CVPFxContainer(FxPanelDesc{FxTag("tePE"), kRows, kControlCount, {}, {}, {}})
{
}
