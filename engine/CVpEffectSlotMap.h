// Which of an effect's 14 stored slots feeds which DSP parameter of the effect
// section, per effect type. Types that share a parameter layout share a row.
#pragma once

class CVpEffectSlotMap final {
public:
    static constexpr int kEffectTypes = 56;
    static constexpr int kSlots = 14;

    // The DSP parameter index that slot feeds for the effect type, or -1 when
    // it feeds nothing ("No Effect", an unmapped slot, a type above 55 or a
    // slot above 13; negative arguments count as too large).
    static int MapEffectParamId(int type, int slot);
};
