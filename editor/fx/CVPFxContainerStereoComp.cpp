#include "CVPFxContainerStereoComp.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    OwnMenu({.x = 298, .y = 53, .columns = 7, .field = 0, .lo = 0, .hi = 6}),  // Ctrl Src
    {.x = 454, .y = 53, .columns = 4, .field = 1, .lo = 0, .hi = 100, .scale = 20},  // Sensitivity
    {.x = 316, .y = 65, .columns = 4, .field = 2, .lo = 0, .hi = 100, .scale = 20},  // Comp Ratio
    {.x = 316, .y = 77, .columns = 4, .field = 3, .lo = 0, .hi = 100, .scale = 20},  // Comp Thresh
    {.x = 316, .y = 89, .columns = 4, .field = 4, .lo = 0, .hi = 100, .scale = 20},  // Gate Thresh
    {.x = 316, .y = 101, .columns = 4, .field = 5, .lo = 0, .hi = 100, .scale = 20},  // Output Level
};
static_assert(std::size(kRows) == CVPFxContainerStereoComp::kControlCount);

constexpr FxTextTable kSourceTexts{fxtexts::kCompSourceTexts.data(), static_cast<int>(fxtexts::kCompSourceTexts.size())};
constexpr FxTextTable kSourceMenu{fxtexts::kCompSourceMenu.data(), static_cast<int>(fxtexts::kCompSourceMenu.size())};

}  // namespace

CVPFxContainerStereoComp::CVPFxContainerStereoComp()
    : CVPFxContainer(FxPanelDesc{FxTag("teST"), kRows, kControlCount, {}, kSourceTexts, kSourceMenu})
{
}
