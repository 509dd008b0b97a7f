#include "CVPFxContainerSmallVocoder.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Bus({.x = 322, .y = 53, .columns = 3, .field = 0, .pad = 2}),  // Modulator Bus
    {.x = 454, .y = 53, .columns = 4, .field = 1, .lo = 0, .hi = 100, .scale = 20},  // Sensitivity of the modulator
    Bus({.x = 322, .y = 65, .columns = 3, .field = 2, .pad = 2}),  // Carrier Bus
    {.x = 454, .y = 65, .columns = 4, .field = 3, .lo = 0, .hi = 100, .scale = 20},  // Sensitivity of the carrier
    {.x = 322, .y = 77, .columns = 3, .field = 4, .lo = 0, .hi = 10, .scale = 80},  // Sibilance
    Source({.x = 388, .y = 77, .field = 5}),  // Src of the Sibilance
    {.x = 460, .y = 77, .columns = 3, .field = 6, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Sibilance
};
static_assert(std::size(kRows) == CVPFxContainerSmallVocoder::kControlCount);

}  // namespace

CVPFxContainerSmallVocoder::CVPFxContainerSmallVocoder()
    : CVPFxContainer(FxPanelDesc{FxTag("teMV"), kRows, kControlCount, {}, {}, {}})
{
}
