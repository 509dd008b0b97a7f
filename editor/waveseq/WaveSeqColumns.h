// The wave-sequence page's per-column constants: for each column slot the
// instrument range, the scale between a field's value and the instrument
// value, and the instrument parameter, per field index. Clamping, formatting,
// writing and reverting all read this one table.
#pragma once

#include <array>
#include <cstdint>

namespace waveseqcolumns {

constexpr std::int32_t Id(const char (&s)[5])
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 24 | static_cast<std::uint32_t>(s[1]) << 16 |
                                     static_cast<std::uint32_t>(s[2]) << 8 | static_cast<std::uint32_t>(s[3]));
}

inline constexpr std::int32_t kHeader = Id("teww"), kStepNo = Id("tews"), kBank = Id("tewb"), kWaveNo = Id("tewn"),
                              kWaveName = Id("tewp"), kDuration = Id("tewd"), kXFade = Id("tewx"),
                              kLevel = Id("tewl"), kSemi = Id("tewS"), kFine = Id("tewf"), kSeq = Id("tewi"),
                              kSwitch = Id("swsW"), kScroll = Id("sbws"), kButton = Id("ewbt");

struct Column {
    int min, max;                  // instrument units
    std::array<int, 8> scale;      // per field index
    std::array<int, 8> param;      // per field index; -1 none
};

inline constexpr int kSlots = 14;
inline constexpr Column kNone = {0, 0, {1, 1, 1, 1, 1, 1, 1, 1}, {-1, -1, -1, -1, -1, -1, -1, -1}};
constexpr Column StepColumn(int min, int max, int scale, int param)
{
    return {min, max, {scale, scale, scale, scale, 1, 1, 1, 1}, {param, param, param, param, -1, -1, -1, -1}};
}
inline constexpr std::array<Column, kSlots> kColumns = {{
    kNone,
    {0, 0, {1, 40, 1, 1, 1, 1, 1, 1}, {2, 3, -1, -1, -1, -1, -1, -1}},  // 1 header: bank, number
    kNone, kNone,
    StepColumn(32, 515, 12, 1),   // 4 wave number
    kNone,
    StepColumn(1, 500, 20, 4),    // 6 duration
    StepColumn(0, 998, 20, 5),    // 7 crossfade
    StepColumn(0, 99, 20, 6),     // 8 level
    StepColumn(-24, 24, 40, 2),   // 9 coarse
    StepColumn(-99, 99, 20, 3),   // 10 fine
    {0, 0, {1, 1, 20, 10, 20, 20, 20, 20}, {5, 2, 6, 7, 4, 0, 1, 3}},  // 11 sequence settings
    kNone, kNone}};

// The slot of a field id, -1 for ids without one.
constexpr int ColumnIndex(std::int32_t id)
{
    return id == kHeader ? 1 : id == kWaveNo ? 4 : id == kDuration ? 6 : id == kXFade ? 7 : id == kLevel ? 8
         : id == kSemi ? 9 : id == kFine ? 10 : id == kSeq ? 11 : -1;
}
// Scale of field index of id; 10 for an id without a slot.
constexpr int Scale(std::int32_t id, int index)
{
    const int slot = ColumnIndex(id);
    if (slot < 0)
        return 10;
    return index >= 0 && index < 8 ? kColumns[slot].scale[index] : 1;
}
// Instrument parameter of field index of id; -1 none.
constexpr int Param(std::int32_t id, int index)
{
    const int slot = ColumnIndex(id);
    return slot >= 0 && index >= 0 && index < 8 ? kColumns[slot].param[index] : -1;
}
// A value limited to the column's range (step columns only; others unchanged).
constexpr int Clamp(std::int32_t id, int value)
{
    if (id != kSemi && id != kDuration && id != kFine && id != kLevel && id != kWaveNo && id != kXFade)
        return value;
    const Column& c = kColumns[ColumnIndex(id)];
    return value < c.min ? c.min : (value > c.max ? c.max : value);
}

}  // namespace waveseqcolumns
