#include "CVPFxContainerSteVocDly.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Bus(316, 53, 4, 0, 3),                       // Modulator Bus
    Number(454, 53, 4, 1, 0, 100, 20),           // Sensitivity of the modulator
    Bus(316, 65, 4, 2, 3),                       // Carrier Bus
    Number(454, 65, 4, 3, 0, 100, 20),           // Sensitivity of the carrier
    Number(316, 77, 4, 4, 0, 10, 80),            // Sibilance
    Source(388, 77, 5),                          // Src of the Sibilance
    Signed(460, 77, 3, 6, -15, 15, 70),          // Amt of the Sibilance
    Number(316, 89, 4, 7, 0, 10, 80),            // Stereo Width
    Number(316, 101, 4, 8, 0, 1000, 10),         // Delay Time
    Number(454, 101, 4, 9, 0, 100, 20),          // Feedback
    Number(316, 113, 4, 10, 0, 100, 20),         // Delay Level
};
static_assert(std::size(kRows) == CVPFxContainerSteVocDly::kControlCount);

}  // namespace

CVPFxContainerSteVocDly::CVPFxContainerSteVocDly()
    : CVPFxContainer(FxPanelDesc{FxTag("teSV"), kRows, kControlCount, {}, {}, {}})
{
}
