#include "CVPFxContainerStereoPhaser.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    {.x = 310, .y = 53, .columns = 5, .field = 0, .lo = -10, .hi = 10, .scale = 80,
     .show = FxShow::Own, .pad = 1, .offset = 10},  // Dry/Wet Mix, signed
    Toggle({.x = 436, .y = 53, .field = 1}),  // Footswitch
    {.x = 310, .y = 65, .columns = 5, .field = 2, .lo = 0, .hi = 100, .scale = 20},  // Center
    {.x = 310, .y = 77, .columns = 5, .field = 3, .lo = 0, .hi = 100, .scale = 20,
     .show = FxShow::LfoRate, .parse = FxParse::LfoRate},  // Lfo Rate, 0 is FIXED
    Source({.x = 388, .y = 77, .field = 4}),  // Src of the Lfo Rate
    {.x = 460, .y = 77, .columns = 3, .field = 5, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Lfo Rate
    {.x = 310, .y = 89, .columns = 5, .field = 6, .lo = 0, .hi = 100, .scale = 20},  // Lfo Depth
    Source({.x = 388, .y = 89, .field = 7}),  // Src of the Lfo Depth
    {.x = 460, .y = 89, .columns = 3, .field = 8, .lo = -15, .hi = 15, .scale = 70,
     .show = FxShow::Signed},  // Amt of the Lfo Depth
    {.x = 310, .y = 101, .columns = 5, .field = 9, .lo = -100, .hi = 100, .scale = 20,
     .show = FxShow::Signed},  // Feedback
};
static_assert(std::size(kRows) == CVPFxContainerStereoPhaser::kControlCount);

constexpr FxTextTable kMixTexts{fxtexts::kPhaserMixTexts.data(), static_cast<int>(fxtexts::kPhaserMixTexts.size())};

}  // namespace

CVPFxContainerStereoPhaser::CVPFxContainerStereoPhaser()
    : CVPFxContainer(FxPanelDesc{FxTag("teSP"), kRows, kControlCount, {}, kMixTexts, {}})
{
}
