// The LFO 1 and LFO 2 groups of the patch pages, one class: rate, shape,
// sync, delay, initial amount, fade-in, and a depth and a rate modulation
// source with their amounts. The two LFOs differ only in the wave parameters
// they address (from 5 or from 14), their control ids and the group button.
#pragma once

#include "CVPLayerEditPatchGroup.h"

class CVPLayerEditPatchLfo : public CVPLayerEditPatchGroup {
public:
    // Table rows: rate, delay, initial amount, fade-in, depth amount, rate
    // amount, shape, sync, depth source, rate source.
    enum Field { kRate, kDelay, kInitAmount, kFadeIn, kDepthAmount, kRateAmount, kShape, kSync, kDepthSource,
                 kRateSource, kFields };
    static constexpr int kParamBase[2] = {5, 14};
    static constexpr std::int32_t kNumberIds[2] = {0x74656C6F /*'telo'*/, 0x74654C6F /*'teLo'*/};
    static constexpr std::int32_t kMenuIds[2] = {0x74656C6D /*'telm'*/, 0x74654C6D /*'teLm'*/};

    // lfo 0 (LFO 1) or 1 (LFO 2).
    explicit CVPLayerEditPatchLfo(int lfo);

    int GetLfo() const { return lfo_; }

private:
    const int lfo_;
};
