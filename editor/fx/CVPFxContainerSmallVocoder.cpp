#include "CVPFxContainerSmallVocoder.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Bus(322, 53, 3, 0, 2),                       // Modulator Bus
    Number(454, 53, 4, 1, 0, 100, 20),           // Sensitivity of the modulator
    Bus(322, 65, 3, 2, 2),                       // Carrier Bus
    Number(454, 65, 4, 3, 0, 100, 20),           // Sensitivity of the carrier
    Number(322, 77, 3, 4, 0, 10, 80),            // Sibilance
    Source(388, 77, 5),                          // Src of the Sibilance
    Signed(460, 77, 3, 6, -15, 15, 70),          // Amt of the Sibilance
};
static_assert(std::size(kRows) == CVPFxContainerSmallVocoder::kControlCount);

}  // namespace

CVPFxContainerSmallVocoder::CVPFxContainerSmallVocoder()
    : CVPFxContainer(FxPanelDesc{FxTag("teMV"), kRows, kControlCount, {}, {}, {}})
{
}
