#include "CVPFxContainerGateRev.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(322, 53, 6, 0, 0, 100, 20, FxShow::DryWet, FxParse::Integer, 0, 1),  // Dry/Wet Mix
    Number(322, 65, 6, 4, 0, 200, 16),           // Pre Delay, mS
    Number(322, 77, 6, 5, 1, 80, 30),            // Decay Time, 10 mS
    Number(322, 89, 6, 1, 0, 80, 30),            // Gate Hold Time, 10 mS
    Source(322, 101, 2, true),                   // Key Source
    Number(322, 113, 6, 3, 0, 100, 20),          // Threshold
};
static_assert(std::size(kRows) == CVPFxContainerGateRev::kControlCount);

}  // namespace

CVPFxContainerGateRev::CVPFxContainerGateRev()
    : CVPFxContainer(FxPanelDesc{FxTag("teGR"), kRows, kControlCount, {}, {}, {}})
{
}
