// The 100 period counts indexed by a rate or time value 0..99. The mix
// envelope, the LFO fade-in and the voice engine's envelopes share it.
#pragma once

#include <cstdint>

class CVpRateTable final {
public:
    static constexpr int kSize = 100;

    // Entry for a rate taken from a record: any index is clamped to 0..99,
    // since records may hold any byte.
    static std::uint32_t Entry(int index);

    static const std::uint32_t kValues[kSize];
};
