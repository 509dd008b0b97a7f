// The value fields of the performance edit page as data: the ten detail fields
// and the four zone fields of the current part in one table, and the five
// columns of the part grid in another. Pressing, dragging, typing and
// reverting read the rows; the page has one handler per kind.
#pragma once

#include "CVPPanelLayout.h"

#include <array>
#include <cstdint>

namespace perfedit {

constexpr std::int32_t FourCC(const char (&s)[5])
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(s[0]) << 24 | static_cast<std::uint32_t>(s[1]) << 16 |
                                     static_cast<std::uint32_t>(s[2]) << 8 | static_cast<std::uint32_t>(s[3]));
}

inline constexpr std::int32_t kDetailId = FourCC("tepd");
inline constexpr std::int32_t kZoneId = FourCC("tepz");
inline constexpr std::int32_t kSpeakerId = FourCC("swsp");
inline constexpr std::int32_t kListButtonId = FourCC("epbu");

// Part parameters the page reads and writes.
enum PartParam : int {
    kBankParam = 0, kPatchParam = 1, kLevelParam = 2, kBusParam = 3, kPlayModeParam = 4,
    kKeyLowParam = 5, kKeyHighParam = 6, kVelocityLowParam = 7, kVelocityHighParam = 8,
    kTransposeParam = 9, kDetuneParam = 10, kScaleParam = 11, kRootKeyParam = 12,
    kSustainParam = 15, kDelayParam = 16
};

enum class Kind : std::uint8_t {
    Number,  // right-aligned decimal
    Signed,  // with "+" before positive values
    Bus,     // the effect bus's name or A/B split
    Cycle,   // a press steps to the next setting
    Menu,    // a press opens the field's choice list
    Note     // a key's name, right-aligned
};

enum Learn : std::uint8_t { kNoLearn, kLearnKey, kLearnVelocity };

struct FieldRow {
    std::int32_t id;
    int index;  // user index of the control
    CVPPanelLayout::Point at;
    int columns;
    int min, max, step;  // of the field's value
    int scale;           // field value = parameter x scale
    int param;
    int low, high;       // the parameter's range for typed values
    Kind kind;
    int shift, mask;         // a bit field within the parameter; mask 0: the whole value
    std::array<int, 4> next; // Cycle: the next setting by the lowest two bits of the shown one
    int partner;             // zone fields: the row of the window's other end; -1 otherwise
    bool lowEnd;             // zone fields: the window's low end
    Learn learn;             // zone fields: what a played note supplies while typed
};

// Row indexes.
enum Row : int {
    kLevelRow, kDelayRow, kTransposeRow, kDetuneRow, kBusRow, kSustainRow, kVoiceModeRow, kKeyPriorityRow,
    kScaleRow, kRootKeyRow, kKeyLowRow, kKeyHighRow, kVelocityLowRow, kVelocityHighRow, kRowCount
};
inline constexpr int kDetailRows = 10;

inline constexpr std::array<FieldRow, kRowCount> kFields = {{
    {kDetailId, 0, {280, 41}, 5, 0, 1999, 10, 20, kLevelParam, 0, 99, Kind::Number, 0, 0, {}, -1, false, kNoLearn},
    {kDetailId, 1, {280, 53}, 5, 0, 79999, 10, 8, kDelayParam, 0, 9999, Kind::Number, 0, 0, {}, -1, false, kNoLearn},
    {kDetailId, 2, {280, 65}, 5, -999, 999, 10, 40, kTransposeParam, -24, 24, Kind::Signed, 0, 0, {}, -1, false, kNoLearn},
    {kDetailId, 3, {280, 77}, 5, -999, 999, 10, 20, kDetuneParam, -49, 49, Kind::Signed, 0, 0, {}, -1, false, kNoLearn},
    {kDetailId, 4, {256, 89}, 9, 0, 2119, 10, 20, kBusParam, 0, 105, Kind::Bus, 0, 0, {}, -1, false, kNoLearn},
    {kDetailId, 5, {412, 41}, 12, 0, 19, 1, 1, kSustainParam, 0, 1, Kind::Cycle, 0, 0, {1, 0, 1, 0}, -1, false, kNoLearn},
    {kDetailId, 6, {412, 53}, 12, 0, 29, 1, 1, kPlayModeParam, 0, 3, Kind::Cycle, 2, 3, {1, 2, 3, 1}, -1, false, kNoLearn},
    {kDetailId, 7, {412, 65}, 12, 0, 29, 1, 1, kPlayModeParam, 0, 3, Kind::Cycle, 0, 3, {1, 2, 0, 1}, -1, false, kNoLearn},
    {kDetailId, 8, {412, 77}, 12, 0, 1, 1, 1, kScaleParam, 0, 15, Kind::Menu, 0, 0, {}, -1, false, kNoLearn},
    {kDetailId, 9, {412, 89}, 12, 0, 129, 1, 1, kRootKeyParam, 0, 11, Kind::Menu, 0, 0, {}, -1, false, kNoLearn},
    {kZoneId, 0, {262, 137}, 8, 0, 2559, 10, 20, kKeyLowParam, 0, 127, Kind::Note, 0, 0, {}, kKeyHighRow, true, kLearnKey},
    {kZoneId, 1, {262, 125}, 8, 0, 2559, 10, 20, kKeyHighParam, 0, 127, Kind::Note, 0, 0, {}, kKeyLowRow, false, kLearnKey},
    {kZoneId, 2, {412, 137}, 12, 20, 2559, 10, 20, kVelocityLowParam, 1, 127, Kind::Number, 0, 0, {}, kVelocityHighRow, true, kLearnVelocity},
    {kZoneId, 3, {412, 125}, 12, 20, 2559, 10, 20, kVelocityHighParam, 1, 127, Kind::Number, 0, 0, {}, kVelocityLowRow, false, kLearnVelocity},
}};

inline constexpr bool IsZoneRow(int row) { return row >= kKeyLowRow && row < kRowCount; }

// The part grid: one row per part, five columns of fields.
struct GridColumn {
    std::int32_t id;
    int x;
    int columns;
    int min, max, step;
    int font, currentFont;  // other rows / the current part's row (also the edit font)
};
enum GridCol : int { kPartNumberCol, kBankCol, kPatchNumberCol, kPatchNameCol, kEditedMarkCol, kGridColumns };
inline constexpr int kPatchScale = 40;
inline constexpr int kGridTop = 41, kGridPitch = 12;

inline constexpr std::array<GridColumn, kGridColumns> kGrid = {{
    {FourCC("tepp"), 22, 1, 0, 1, 1, CVPPanelLayout::kLcdChar0, CVPPanelLayout::kLcdChar0 + 7},
    {FourCC("tepb"), 34, 5, 0, 1, 1, CVPPanelLayout::kLcdChar0WG, CVPPanelLayout::kLcdChar0WG + 7},
    {FourCC("tepn"), 70, 2, -79, 1399, 10, CVPPanelLayout::kLcdChar0WG, CVPPanelLayout::kLcdChar0WG + 7},
    {FourCC("tepP"), 88, 15, 0, 1, 1, CVPPanelLayout::kLcdChar0WG, CVPPanelLayout::kLcdChar0WG + 7},
    {FourCC("tepA"), 178, 1, 0, 1, 1, CVPPanelLayout::kLcdChar0, CVPPanelLayout::kLcdChar0 + 7},
}};

// The grid row band of part i (presses, the highlight) and the current row's fill.
inline constexpr CVPPanelLayout::Rect GridRow(int part) { return {4, 39 + 12 * part, 194, 11}; }
inline constexpr std::uint32_t kRowFill = CVPPanelLayout::kLcdLineColour;
// The "FX Bus:" label, which a double-click turns into the effect page.
inline constexpr CVPPanelLayout::Rect kBusLabel = {206, 87, 43, 11};
inline constexpr int kSeparatorX = 198, kSeparatorTop = 29, kSeparatorBottom = 149;

// The zone graphic: bars of 3 pixels, one row (keys) or column (velocities) of
// 6 pixels per part.
inline constexpr std::uint32_t kBarColour = 0xFF291C67u;
inline constexpr std::uint32_t kCurrentBarColour = 0xFF3140D4u;
inline constexpr int kBarThickness = 3, kBarPitch = 6;
// A press hits a bar's whole row or column of 6; a double-click only its first 4.
inline constexpr int kBarDoubleClickSpan = 4;
inline constexpr int kKeyCount = 128;

}  // namespace perfedit
