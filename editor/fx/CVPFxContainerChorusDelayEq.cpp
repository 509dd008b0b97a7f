#include "CVPFxContainerChorusDelayEq.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Number(310, 65, 5, 0, 0, 50, 40),            // chorus/flanger Delay Time, mS
    Text(310, 77, 5, 1, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate),  // Lfo Rate, Hz
    Number(310, 89, 5, 2, 0, 100, 20),           // Lfo Depth
    Signed(310, 101, 5, 3, -100, 100, 20),       // chorus/flanger Feedback
    Text(436, 65, 5, 4, 0, 100, 20, FxShow::DryWet),  // delay Dry/Wet Mix
    Number(436, 77, 5, 5, 0, 450, 12),           // delay Delay Time, mS
    Toggle(436, 89, 7),                          // Fsw Sample
    Signed(436, 101, 5, 8, -100, 100, 20),       // delay Feedback
    Signed(292, 113, 8, 9, -12, 12, 80),         // Low EQ, dB
    Signed(418, 113, 8, 10, -12, 12, 80),        // High EQ, dB
    Label(244, 53, 7),                           // the effect before the arrow
};
static_assert(std::size(kRows) == CVPFxContainerChorusDelayEq::kControlCount);

// The label names the slot's effect.
const char* EffectLabel(int effect, int)
{
    const auto& texts = fxtexts::kChorusDelayLabels;
    return effect == 37 ? texts[0] : effect == 38 ? texts[1] : texts[2];
}

}  // namespace

CVPFxContainerChorusDelayEq::CVPFxContainerChorusDelayEq()
    : CVPFxContainer(FxPanelDesc{FxTag("teCD"), kRows, kControlCount, {nullptr, &EffectLabel}, {}, {}})
{
}
