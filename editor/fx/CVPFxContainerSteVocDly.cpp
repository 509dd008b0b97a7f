#include "CVPFxContainerSteVocDly.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Bus({.x = 316, .y = 53, .columns = 4, .field = 0, .pad = 3}),  // Modulator Bus
    {.x = 454, .y = 53, .columns = 4, .field = 1, .lo = 0, .hi = 100, .scale = 20},  // Sensitivity of the modulator
    Bus({.x = 316, .y = 65, .columns = 4, .field = 2, .pad = 3}),  // Carrier Bus
    {.x = 454, .y = 65, .columns = 4, .field = 3, .lo = 0, .hi = 100, .scale = 20},  // Sensitivity of the carrier
    {.x = 316, .y = 77, .columns = 4, .field = 4, .lo = 0, .hi = 10, .scale = 80},  // Sibilance
    Source({.x = 388, .y = 77, .field = 5}),  // Src of the Sibilance
    {.x = 460, .y = 77, .columns = 3, .field = 6, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Sibilance
    {.x = 316, .y = 89, .columns = 4, .field = 7, .lo = 0, .hi = 10, .scale = 80},  // Stereo Width
    {.x = 316, .y = 101, .columns = 4, .field = 8, .lo = 0, .hi = 1000, .scale = 10},  // Delay Time
    {.x = 454, .y = 101, .columns = 4, .field = 9, .lo = 0, .hi = 100, .scale = 20},  // Feedback
    {.x = 316, .y = 113, .columns = 4, .field = 10, .lo = 0, .hi = 100, .scale = 20},  // Delay Level
};
static_assert(std::size(kRows) == CVPFxContainerSteVocDly::kControlCount);

}  // namespace

CVPFxContainerSteVocDly::CVPFxContainerSteVocDly()
    : CVPFxContainer(FxPanelDesc{FxTag("teSV"), kRows, kControlCount, {}, {}, {}})
{
}
