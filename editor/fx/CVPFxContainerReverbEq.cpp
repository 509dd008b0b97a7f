#include "CVPFxContainerReverbEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Number(310, 65, 5, 3, 0, 400, 16),           // Pre Delay, mS (less on effects 2 and 3)
    Number(310, 77, 5, 5, 0, 99, 20),            // Decay Time
    Number(310, 89, 5, 4, 1, 10, 80),            // E/R Level
    Number(310, 101, 5, 6, 0, 99, 20),           // HF Damping
    Signed(460, 53, 3, 2, -15, 15, 70),          // Amt of the Dry/Wet Mix
    Signed(292, 113, 8, 11, -12, 12, 80),        // Low EQ, dB
    Signed(418, 113, 8, 12, -12, 12, 80),        // High EQ, dB
    Source(388, 53, 1),                          // Src of the Dry/Wet Mix
    Text(310, 53, 5, 0, 0, 100, 20, FxShow::DryWet),  // Dry/Wet Mix
};
static_assert(std::size(kRows) == CVPFxContainerReverbEq::kControlCount);

// The Medium and the Large Hall take a shorter Pre Delay.
int PreDelayHigh(int effect, int index, int hi)
{
    if (index != 0)
        return hi;
    return effect == 2 ? hi - 25 : effect == 3 ? hi - 210 : hi;
}

}  // namespace

CVPFxContainerReverbEq::CVPFxContainerReverbEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teRE"), kRows, kControlCount, {&PreDelayHigh, nullptr}, {}, {}})
{
}
