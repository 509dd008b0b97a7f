#include "CVPFxContainerDelayDistortion.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 65, 4, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // CH A Dry/Wet Mix, typed 0..10
    Number(316, 77, 4, 1, 0, 500, 12),           // CH A Delay Time, mS
    Signed(316, 89, 4, 2, -100, 100, 20),        // CH A Feedback
    Number(436, 65, 5, 3, 1, 111, 20),           // Edge
    Number(436, 77, 5, 4, 1, 100, 20),           // Hot Spot
    Number(436, 89, 5, 5, 0, 100, 20),           // Resonance
    Number(436, 101, 5, 6, 0, 100, 20),          // Level
    Label(370, 53, 18),                          // over the first label row
};
static_assert(std::size(kRows) == CVPFxContainerDelayDistortion::kControlCount);

// The label names the slot's effect.
const char* EffectLabel(int effect, int)
{
    const auto& texts = fxtexts::kDelayDistortionLabels;
    return effect == 43 ? texts[0] : effect == 44 ? texts[1] : texts[2];
}

}  // namespace

CVPFxContainerDelayDistortion::CVPFxContainerDelayDistortion()
    : CVPFxContainer(FxPanelDesc{FxTag("teDD"), kRows, kControlCount, {nullptr, &EffectLabel}, {}, {}})
{
}
