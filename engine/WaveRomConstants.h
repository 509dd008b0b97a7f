// Constant data made by the wave generator at build time together with the
// data file: the multisample names and the tables of groups 4 to 6, whose
// samples live in the file but whose tables live in the program.
#pragma once

#include <cstddef>
#include <cstdint>

namespace waverom {

// 10 characters and a 0 byte, indexed by wave number minus 32.
extern const char kRomWaveNames[484][11];
// Card banks 11..16 (groups 1..6).
extern const char* const kCardWaveNames[6];   // each points at count x 11 bytes
extern const int kCardWaveCounts[6];          // 1, 48, 66, 16, 99, 66

struct ConstantTables {
    const std::uint8_t* waveIndex;
    std::size_t waveIndexBytes;
    const std::uint8_t* zones;
    std::size_t zoneBytes;
    const std::uint8_t* descriptors;   // null: the group has no descriptor table
    std::size_t descriptorBytes;
};
// Groups 4, 5 and 6.
extern const ConstantTables kGroupConstantTables[3];

}  // namespace waverom
