// The Filter group of the patch pages: cutoff, the filter mode (exciter or
// resonance) with its amount, keyboard tracking, two modulation sources with
// their amounts, and the filter macro that sets eight of them at once.
#pragma once

#include "CVPLayerEditPatchGroup.h"

class CVPLayerEditPatchFilter : public CVPLayerEditPatchGroup {
public:
    static constexpr std::int32_t kNumberId = 0x7465666F;  // 'tefo'
    static constexpr std::int32_t kMenuId = 0x7465666D;    // 'tefm'
    // Table rows: cutoff, exciter/resonance amount, KBD tracking, amount 1,
    // amount 2, macro, mode, source 1, source 2.
    enum Field { kCutoff, kAmount, kKbdTracking, kAmount1, kAmount2, kMacro, kMode, kSource1, kSource2, kFields };

    CVPLayerEditPatchFilter();

protected:
    // "Exciter:" or "Resonance:" by the mode in force.
    void DrawValueLabels() override;
};
