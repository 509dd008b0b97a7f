// Layout of the wave-ROM data file "vpdatex" and of the tables the oscillators
// read. Shared by the loader and by the generator that writes the file, so both
// always agree. Header only, no dependencies: the generator is a host tool.
#pragma once

#include <cstddef>
#include <cstdint>

namespace waverom {

constexpr std::uint32_t kFileSize = 14155776;     // 0xD80000
constexpr std::int32_t kSampleCount = 7077888;     // 16-bit samples
constexpr std::int32_t kParkPosition = 7077884;    // ended oscillators sit here
constexpr const char* kFileName = "vpdatex";
constexpr const char* kVendorFolder = "ZUNO";
constexpr const char* kProductFolder = "CALDERAPHON";

// Scrambling start value of the files we ship. Any value whose bits 0..30 are
// not all zero gives a non-zero keystream.
constexpr std::uint32_t kScrambleStart = 0x1D6C5A39u;

// The keystream is its own inverse: applying it twice restores the bytes.
inline void ApplyKeystream(std::uint8_t* data, std::size_t size, std::uint32_t start)
{
    std::uint32_t r = start;
    for (std::size_t i = 0; i < size; ++i) {
        if (r & 0x40000000u)
            r = ((r ^ 0x2B39u) << 1) | 1u;
        else
            r <<= 1;
        data[i] ^= static_cast<std::uint8_t>(r >> 8);
    }
}

// Record sizes in bytes.
constexpr int kWaveIndexSize = 14;
constexpr int kZoneSize = 10;
constexpr int kDescriptorSize = 14;
constexpr int kNameLength = 10;

// Wave kinds (byte 2 of a wave-index record).
constexpr int kKindMultisample = 0;
constexpr int kKindCycleSet1 = 1;
constexpr int kKindCycleSet2 = 2;

// Loop flag inside the loop word of a descriptor; the low 24 bits are the loop start.
constexpr std::uint32_t kLoopFlag = 1u << 26;

// Table sets: set 0 serves group 0 waves 32..396, set 1 group 0 waves 397..515,
// sets 2..7 groups 1..6.
constexpr int kGroupCount = 7;
constexpr int kSetCount = 8;
constexpr std::int32_t kSetSampleBase[kSetCount] = {0, 0x180000, 0x300000, 0x340000,
                                                    0x380000, 0x3C0000, 0x4C0000, 0x5C0000};
// First synthetic wave index K of groups 1..6; sets 0 and 1 read theirs from the header.
constexpr int kSetFixedK[kSetCount] = {-1, -1, 1, 48, 32, 16, 66, 99};
// Highest wave number a group can select.
constexpr int kGroupLastWave[kGroupCount] = {515, 32, 79, 97, 47, 130, 97};
constexpr int kFirstWave = 32;
constexpr int kSet1FirstWave = 397;

// Section headers of sets 0 and 1 (byte offsets in the file) and their fields.
constexpr std::uint32_t kSectionOffset[2] = {0x200000, 0x500000};
constexpr std::uint32_t kHeaderWaveIndex = 0x10;
constexpr std::uint32_t kHeaderK = 0x16;
constexpr std::uint32_t kHeaderZones = 0x20;
constexpr std::uint32_t kHeaderDescriptors = 0x28;
constexpr std::uint32_t kHeaderPositionMask = 0xFFFFF;   // 16-bit units from the section start

// Groups 1..3 keep their tables at fixed byte offsets in the file.
struct FixedTableOffsets {
    std::uint32_t waveIndex, zones, descriptors;
};
constexpr FixedTableOffsets kFixedTables[3] = {
    {0x672F7E, 0x672F8C, 0x672FF0},
    {0x6FF658, 0x6FF8F8, 0x6FFCCC},
    {0x77AF50, 0x77B2EC, 0x77B72E},
};

// The built-in single-cycle sets: every wave of kind 1 or 2 owns a region of
// this many samples, at base + (H - K) x stride + 32 (without the 32 in group 0).
constexpr std::int32_t kCycleSetStride[3] = {0, 2427, 1020};
constexpr std::int32_t kCycleRegionLead = 32;

struct CycleZone {
    std::int8_t topKey, fineIndex, rootKey, levelIndex;
    std::int16_t offset, length;
};
constexpr CycleZone kCycleSet1[9] = {
    {49, 20, 35, 0, 0, 512},    {54, 20, 41, 0, 514, 362},  {61, 20, 35, 0, 878, 512},
    {66, 20, 41, 0, 1392, 362}, {73, 20, 47, 0, 1756, 256}, {78, 20, 53, 0, 2014, 181},
    {87, 20, 59, 0, 2197, 128}, {99, 20, 71, 0, 2327, 64},  {113, 20, 83, 0, 2393, 32},
};
constexpr CycleZone kCycleSet2[8] = {
    {41, 14, 35, 0, 0, 512},   {53, 16, 47, 0, 512, 256}, {65, 17, 59, 0, 768, 128},
    {77, 19, 71, 0, 896, 64},  {89, 20, 83, 0, 960, 32},  {101, 22, 95, 0, 992, 16},
    {113, 23, 107, 0, 1008, 8}, {125, 25, 119, 0, 1016, 4},
};

// Fine tune in 1/99 semitone to 1/128 semitone (the FINE99 table).
constexpr int Fine99(int v)
{
    const int scaled = v * 128;
    int r = scaled >= 0 ? (scaled + 49) / 99 : -((-scaled + 49) / 99);
    return r < -128 ? -128 : (r > 127 ? 127 : r);
}

// Zone pitch 0x8000 plays a sample at its recorded rate.
constexpr int kRecordedRatePitch = 0x8000;

// Little-endian reads of the unscrambled tables.
inline std::uint16_t ReadLE16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t ReadLE32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace waverom
