#include "CVPFxContainerStereoPhaser.h"

#include "FxPageTexts.h"

#include <iterator>

namespace {

using namespace fxrow;

constexpr FxRow kRows[] = {
    Text(310, 53, 5, 0, -10, 10, 80, FxShow::Own, FxParse::Integer, 10, 1),  // Dry/Wet Mix, signed
    Toggle(436, 53, 1),                          // Footswitch
    Number(310, 65, 5, 2, 0, 100, 20),           // Center
    Text(310, 77, 5, 3, 0, 100, 20, FxShow::LfoRate, FxParse::LfoRate),  // Lfo Rate, 0 is FIXED
    Source(388, 77, 4),                          // Src of the Lfo Rate
    Signed(460, 77, 3, 5, -15, 15, 70),          // Amt of the Lfo Rate
    Number(310, 89, 5, 6, 0, 100, 20),           // Lfo Depth
    Source(388, 89, 7),                          // Src of the Lfo Depth
    Signed(460, 89, 3, 8, -15, 15, 70),          // Amt of the Lfo Depth
    Signed(310, 101, 5, 9, -100, 100, 20),       // Feedback
};
static_assert(std::size(kRows) == CVPFxContainerStereoPhaser::kControlCount);

constexpr FxTextTable kMixTexts{fxtexts::kPhaserMixTexts.data(), static_cast<int>(fxtexts::kPhaserMixTexts.size())};

}  // namespace

CVPFxContainerStereoPhaser::CVPFxContainerStereoPhaser()
    : CVPFxContainer(FxPanelDesc{FxTag("teSP"), kRows, kControlCount, {}, kMixTexts, {}})
{
}
