#include "CVPFxContainerStereoComp.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    OwnMenu(298, 53, 7, 0, 0, 6),                // Ctrl Src
    Number(454, 53, 4, 1, 0, 100, 20),           // Sensitivity
    Number(316, 65, 4, 2, 0, 100, 20),           // Comp Ratio
    Number(316, 77, 4, 3, 0, 100, 20),           // Comp Thresh
    Number(316, 89, 4, 4, 0, 100, 20),           // Gate Thresh
    Number(316, 101, 4, 5, 0, 100, 20),          // Output Level
};
static_assert(std::size(kRows) == CVPFxContainerStereoComp::kControlCount);

constexpr FxTextTable kSourceTexts{fxtexts::kCompSourceTexts.data(), static_cast<int>(fxtexts::kCompSourceTexts.size())};
constexpr FxTextTable kSourceMenu{fxtexts::kCompSourceMenu.data(), static_cast<int>(fxtexts::kCompSourceMenu.size())};

}  // namespace

CVPFxContainerStereoComp::CVPFxContainerStereoComp()
    : CVPFxContainer(FxPanelDesc{FxTag("teST"), kRows, kControlCount, {}, kSourceTexts, kSourceMenu})
{
}
