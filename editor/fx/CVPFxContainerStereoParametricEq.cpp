#include "CVPFxContainerStereoParametricEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(304, 53, 6, 7, 0, 29, 40, FxShow::Frequency, FxParse::Frequency),  // High Freq
    Signed(412, 53, 9, 8, -12, 12, 80),          // High band Level, dB
    Number(304, 65, 6, 2, 0, 100, 20),           // Mid Freq
    Source(388, 77, 3),                          // Src of the Mid Width
    Signed(460, 77, 3, 4, -15, 15, 70),          // Amt of the Mid Width
    Signed(412, 65, 9, 5, -12, 12, 80),          // Mid band Level, dB
    Number(304, 77, 6, 6, 0, 100, 20),           // Mid Width
    Text(304, 89, 6, 0, 0, 29, 40, FxShow::Frequency, FxParse::Frequency),  // Low Freq
    Signed(412, 89, 9, 1, -12, 12, 80),          // Low band Level, dB
};
static_assert(std::size(kRows) == CVPFxContainerStereoParametricEq::kControlCount);

}  // namespace

CVPFxContainerStereoParametricEq::CVPFxContainerStereoParametricEq()
    : CVPFxContainer(FxPanelDesc{FxTag("tePE"), kRows, kControlCount, {}, {}, {}})
{
}
