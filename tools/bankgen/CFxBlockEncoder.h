// Packs the two-slot effect settings of a performance into its 21-byte
// effect block: header fields, effect codes (type + 2, extended codes in a
// nibble) and each effect's 14 slots by its type's bit layout.
#pragma once

#include <array>

struct FxUnit {
    int type = 0;                 // 0 "No Effect" .. 55
    std::array<int, 14> slots{};  // decoded slot values, 0 where the layout has none
};

struct FxSetup {
    int routing = 1;              // 0 parallel, 1 series
    FxUnit fx1, fx2;
    int mix3Level = 11, mix4Level = 11;   // 0..11
    int mix3Source = 0, mix4Source = 0;   // 0..14
    int mix3Amount = 0, mix4Amount = 0;   // -15..15
};

class CFxBlockEncoder {
public:
    using Block = std::array<unsigned char, 21>;

    // Throws for an effect type whose layout the generator does not carry.
    static Block Encode(const FxSetup& setup);
    static bool HasLayout(int type);
};
