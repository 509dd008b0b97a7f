#include "CVPFxContainerHarmonicChorus.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Number(310, 53, 5, 2, 0, 500, 12),           // Delay Left, mS
    Number(310, 65, 5, 3, 0, 500, 12),           // Delay Right, mS
    Toggle(436, 53, 1),                          // Footswitch
    Text(310, 77, 5, 4, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate),  // Lfo Rate, typed in Hz
    Source(388, 77, 5),                          // Src of the Lfo Rate
    Signed(460, 77, 3, 6, -15, 15, 70),          // Amt of the Lfo Rate
    Number(310, 89, 5, 7, 0, 100, 20),           // Lfo Depth
    Source(388, 89, 8),                          // Src of the Lfo Depth
    Signed(460, 89, 3, 9, -15, 15, 70),          // Amt of the Lfo Depth
    Text(304, 101, 6, 10, 0, 18, 60, FxShow::Frequency, FxParse::SplitPoint, 9),  // Split Point, Hz or kHz
};
static_assert(std::size(kRows) == CVPFxContainerHarmonicChorus::kControlCount);

}  // namespace

CVPFxContainerHarmonicChorus::CVPFxContainerHarmonicChorus()
    : CVPFxContainer(FxPanelDesc{FxTag("teHC"), kRows, kControlCount, {}, {}, {}})
{
}
