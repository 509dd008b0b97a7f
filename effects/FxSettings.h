// The decoded effect block of a performance: plain integers. Codes stay
// codes (effect type + 2); slots an effect's layout does not use hold 0.
#pragma once

struct FxSettings {
    int routing;      // 0 parallel, 1 series
    int fx1Code;
    int fx2Code;
    int mix3Level;
    int mix4Level;
    int mix3Source;
    int mix4Source;
    int mix3Amount;   // -16..15
    int mix4Amount;
    int extension;
    int fx1Slots[14];
    int fx2Slots[14];
};
static_assert(sizeof(FxSettings) == 38 * sizeof(int));
