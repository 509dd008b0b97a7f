// The 21-byte effect block of a performance record and its decoded form.
#pragma once

#include "FxSettings.h"

#include <cstdint>

constexpr int kFxBlockBytes = 21;

void DecodeFxBlock(const std::uint8_t* block, FxSettings& out);
void EncodeFxBlock(std::uint8_t* block, const FxSettings& in);
void DecodeFxHeader(const std::uint8_t* block, FxSettings& out);
// unit 0: FX1 (bytes 5 to 12), 1: FX2 (bytes 13 to 20). A code that is no
// effect type decodes to 14 zeros and encodes nothing.
void DecodeFxParams(const std::uint8_t* block, FxSettings& out, int unit, int code);
void EncodeFxParams(std::uint8_t* block, const FxSettings& in, int unit, int code);

// The effect type a stored code plays: code - 2 for codes 2 to 57, and
// "No Effect" (0) for codes that are no effect type. The code itself is kept.
int FxEffectTypeOfCode(int code);

// The layout of an effect code (type + 2), or null for codes without slots.
// The value nearest to `value` that slot `slot` of effect code `code` can
// hold in the block (its field's width and sign); unchanged when the slot
// has no field there.
int ClampToFxSlot(int code, int slot, int value);

struct FxBlockLayout;
const FxBlockLayout* FxBlockLayoutOfCode(int code);
