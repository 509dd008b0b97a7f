// One timed change of a word (or four consecutive words) of an effect's state.
#pragma once

#include <cstdint>

struct FxParamEvent {
    enum Kind : std::int32_t { kOneValue = 0, kFourValues = 1 };

    std::int32_t sampleOffset;  // relative to the start of the current block
    std::int32_t kind;
    void* target;               // a float or int32 word, or four floats
    std::uint32_t value;        // 32 bits, float or int by the target's type
    float values[4];
};
