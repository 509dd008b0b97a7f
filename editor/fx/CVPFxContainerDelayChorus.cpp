#include "CVPFxContainerDelayChorus.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(316, 65, 4, 0, 1, 11, 80, FxShow::Mix, FxParse::MixPosition, -1, 1),  // CH A Dry/Wet Mix, typed 0..10
    Number(316, 77, 4, 1, 0, 500, 12),           // CH A Delay Time, mS
    Signed(316, 89, 4, 2, -100, 100, 20),        // CH A Feedback
    Number(436, 65, 5, 3, 0, 255, 12),           // CH B Delay Time, mS (the effect holds 8 bits)
    Text(436, 77, 5, 4, 1, 100, 20, FxShow::LfoRate, FxParse::LfoRate),  // CH B Lfo Rate, Hz
    Number(436, 89, 5, 5, 0, 100, 20),           // CH B Lfo Depth
    Signed(436, 101, 5, 6, -100, 100, 20),       // CH B Feedback
    Label(370, 53, 15),                          // continues the first label row
};
static_assert(std::size(kRows) == CVPFxContainerDelayChorus::kControlCount);

// The label names the slot's effect.
const char* EffectLabel(int effect, int)
{
    const auto& texts = fxtexts::kDelayChorusLabels;
    return effect == 41 ? texts[0] : effect == 42 ? texts[1] : texts[2];
}

}  // namespace

CVPFxContainerDelayChorus::CVPFxContainerDelayChorus()
    : CVPFxContainer(FxPanelDesc{FxTag("teDC"), kRows, kControlCount, {nullptr, &EffectLabel}, {}, {}})
{
}
