#include "CVPFxContainerReverbEq.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    // Pre Delay, mS (less on effects 2 and 3)
    {.x = 310, .y = 65, .columns = 5, .field = 3, .lo = 0, .hi = 400, .scale = 16},
    {.x = 310, .y = 77, .columns = 5, .field = 5, .lo = 0, .hi = 99, .scale = 20},  // Decay Time
    {.x = 310, .y = 89, .columns = 5, .field = 4, .lo = 1, .hi = 10, .scale = 80},  // E/R Level
    {.x = 310, .y = 101, .columns = 5, .field = 6, .lo = 0, .hi = 99, .scale = 20},  // HF Damping
    {.x = 460, .y = 53, .columns = 3, .field = 2, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Dry/Wet Mix
    {.x = 292, .y = 113, .columns = 8, .field = 11, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // Low EQ, dB
    {.x = 418, .y = 113, .columns = 8, .field = 12, .lo = -12, .hi = 12, .scale = 80,
     .show = FxShow::Signed},  // High EQ, dB
    Source({.x = 388, .y = 53, .field = 1}),  // Src of the Dry/Wet Mix
    {.x = 310, .y = 53, .columns = 5, .field = 0, .lo = 0, .hi = 100, .scale = 20,
     .show = FxShow::DryWet},  // Dry/Wet Mix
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
