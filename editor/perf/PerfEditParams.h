// What the performance edit page and its parts (the part grid, the fields of
// the current part, the zone graphic, the patch list) share besides the field
// tables: the modifier bits, the parts and patches there are, and the answer
// of a read that found nothing.
#pragma once

namespace perfedit {

inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kParts = 8;
inline constexpr int kLastPatch = 34;
inline constexpr int kNothingHeld = 0xFFFF;

inline bool IsPatch(int patch) { return patch >= 0 && patch <= kLastPatch; }

}  // namespace perfedit
