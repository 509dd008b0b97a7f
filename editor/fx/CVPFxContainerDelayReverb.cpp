#include "CVPFxContainerDelayReverb.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 65, 4, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // CH A Dry/Wet Mix, typed 0..10
    Number(316, 77, 4, 1, 0, 500, 12),           // CH A Delay Time, mS
    Signed(316, 89, 4, 2, -100, 100, 20),        // CH A Feedback
    Text(436, 65, 5, 3, 0, 100, 20, FxShow::DryWet),  // reverb Dry/Wet Mix
    Number(436, 77, 5, 4, 0, 150, 24),           // Pre Delay, mS (further on effect 40)
    Number(436, 89, 5, 5, 0, 99, 20),            // Decay Time
    Number(436, 101, 5, 6, 0, 99, 20),           // HF Damping
};
static_assert(std::size(kRows) == CVPFxContainerDelayReverb::kControlCount);

// The room takes a longer Pre Delay than the hall.
int PreDelayHigh(int effect, int index, int hi)
{
    return index == 4 && effect == 40 ? hi + 100 : hi;
}

}  // namespace

CVPFxContainerDelayReverb::CVPFxContainerDelayReverb()
    : CVPFxContainer(FxPanelDesc{FxTag("teDR"), kRows, kControlCount, {&PreDelayHigh, nullptr}, {}, {}})
{
}
