// The value fields of the performance edit page as data: the ten detail fields
// and the four zone fields of the current part in one table, and the five
// columns of the part grid in another. Pressing, dragging, typing and
// reverting read the rows; the page has one handler per kind.
#pragma once

#include "editor/core/CVPPanelLayout.h"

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

// Rows name their members; a member left out takes the value given here.
struct FieldRow {
    std::int32_t id = 0;
    int index = 0;  // user index of the control
    CVPPanelLayout::Point at = {};
    int columns = 0;
    int min = 0, max = 0, step = 1;  // of the field's value
    int scale = 1;                   // field value = parameter x scale
    int param = 0;
    int low = 0, high = 0;  // the parameter's range for typed values
    Kind kind = Kind::Number;
    int shift = 0, mask = 0;      // a bit field within the parameter; mask 0: the whole value
    std::array<int, 4> next = {};  // Cycle: the next setting by the lowest two bits of the shown one
    int partner = -1;             // zone fields: the row of the window's other end; -1 otherwise
    bool lowEnd = false;          // zone fields: the window's low end
    Learn learn = kNoLearn;       // zone fields: what a played note supplies while typed
};

// Row indexes.
enum Row : int {
    kLevelRow, kDelayRow, kTransposeRow, kDetuneRow, kBusRow, kSustainRow, kVoiceModeRow, kKeyPriorityRow,
    kScaleRow, kRootKeyRow, kKeyLowRow, kKeyHighRow, kVelocityLowRow, kVelocityHighRow, kRowCount
};
inline constexpr int kDetailRows = 10;

inline constexpr std::array<FieldRow, kRowCount> kFields = {{
    {.id = kDetailId, .index = 0, .at = {280, 41}, .columns = 5, .min = 0, .max = 1999, .step = 10, .scale = 20,
     .param = kLevelParam, .low = 0, .high = 99, .kind = Kind::Number},
    {.id = kDetailId, .index = 1, .at = {280, 53}, .columns = 5, .min = 0, .max = 79999, .step = 10, .scale = 8,
     .param = kDelayParam, .low = 0, .high = 9999, .kind = Kind::Number},
    {.id = kDetailId, .index = 2, .at = {280, 65}, .columns = 5, .min = -999, .max = 999, .step = 10, .scale = 40,
     .param = kTransposeParam, .low = -24, .high = 24, .kind = Kind::Signed},
    {.id = kDetailId, .index = 3, .at = {280, 77}, .columns = 5, .min = -999, .max = 999, .step = 10, .scale = 20,
     .param = kDetuneParam, .low = -49, .high = 49, .kind = Kind::Signed},
    {.id = kDetailId, .index = 4, .at = {256, 89}, .columns = 9, .min = 0, .max = 2119, .step = 10, .scale = 20,
     .param = kBusParam, .low = 0, .high = 105, .kind = Kind::Bus},
    {.id = kDetailId, .index = 5, .at = {412, 41}, .columns = 12, .min = 0, .max = 19, .step = 1, .scale = 1,
     .param = kSustainParam, .low = 0, .high = 1, .kind = Kind::Cycle, .next = {1, 0, 1, 0}},
    {.id = kDetailId, .index = 6, .at = {412, 53}, .columns = 12, .min = 0, .max = 29, .step = 1, .scale = 1,
     .param = kPlayModeParam, .low = 0, .high = 3, .kind = Kind::Cycle, .shift = 2, .mask = 3, .next = {1, 2, 3, 1}},
    {.id = kDetailId, .index = 7, .at = {412, 65}, .columns = 12, .min = 0, .max = 29, .step = 1, .scale = 1,
     .param = kPlayModeParam, .low = 0, .high = 3, .kind = Kind::Cycle, .mask = 3, .next = {1, 2, 0, 1}},
    {.id = kDetailId, .index = 8, .at = {412, 77}, .columns = 12, .min = 0, .max = 1, .step = 1, .scale = 1,
     .param = kScaleParam, .low = 0, .high = 15, .kind = Kind::Menu},
    {.id = kDetailId, .index = 9, .at = {412, 89}, .columns = 12, .min = 0, .max = 129, .step = 1, .scale = 1,
     .param = kRootKeyParam, .low = 0, .high = 11, .kind = Kind::Menu},
    {.id = kZoneId, .index = 0, .at = {262, 137}, .columns = 8, .min = 0, .max = 2559, .step = 10, .scale = 20,
     .param = kKeyLowParam, .low = 0, .high = 127, .kind = Kind::Note, .partner = kKeyHighRow, .lowEnd = true,
     .learn = kLearnKey},
    {.id = kZoneId, .index = 1, .at = {262, 125}, .columns = 8, .min = 0, .max = 2559, .step = 10, .scale = 20,
     .param = kKeyHighParam, .low = 0, .high = 127, .kind = Kind::Note, .partner = kKeyLowRow, .learn = kLearnKey},
    {.id = kZoneId, .index = 2, .at = {412, 137}, .columns = 12, .min = 20, .max = 2559, .step = 10, .scale = 20,
     .param = kVelocityLowParam, .low = 1, .high = 127, .kind = Kind::Number, .partner = kVelocityHighRow,
     .lowEnd = true, .learn = kLearnVelocity},
    {.id = kZoneId, .index = 3, .at = {412, 125}, .columns = 12, .min = 20, .max = 2559, .step = 10, .scale = 20,
     .param = kVelocityHighParam, .low = 1, .high = 127, .kind = Kind::Number, .partner = kVelocityLowRow,
     .learn = kLearnVelocity},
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
