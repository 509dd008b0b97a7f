#include "FxBlockCodec.h"

#include "FxTables.h"

#include <cstring>

namespace {

constexpr int kFirstCode = 2;
constexpr int kLastCode = kFirstCode + kFxEffectTypes - 1;
constexpr int kExtendedFrom = 50;
constexpr int kFx2LimitCode = 56;  // types 54 and up run in FX1 only

int* SlotsOf(FxSettings& s, int unit) { return unit == 0 ? s.fx1Slots : s.fx2Slots; }
const int* SlotsOf(const FxSettings& s, int unit) { return unit == 0 ? s.fx1Slots : s.fx2Slots; }
int ParamsBase(int unit) { return unit == 0 ? 5 : 13; }

int Amount5(int signBit, int low4)
{
    const int v = signBit * 16 + low4;
    return signBit != 0 ? v - 32 : v;
}

}  // namespace

int FxEffectTypeOfCode(int code) { return code >= kFirstCode && code <= kLastCode ? code - kFirstCode : 0; }

const FxBlockLayout* FxBlockLayoutOfCode(int code)
{
    if (code < kFirstCode || code > kLastCode)
        return nullptr;
    const int index = FxBlockLayoutOfType[code - kFirstCode];
    return index < 0 ? nullptr : &FxBlockLayouts[index];
}

int ClampToFxSlot(int code, int slot, int value)
{
    const FxBlockLayout* layout = FxBlockLayoutOfCode(code);
    if (layout == nullptr)
        return value;
    for (int f = 0; f < layout->fieldCount; ++f) {
        const FxSlotField& field = layout->fields[f];
        if (field.slot != slot)
            continue;
        const int lo = field.isSigned ? -(1 << (field.width - 1)) : 0;
        const int hi = field.isSigned ? (1 << (field.width - 1)) - 1 : (1 << field.width) - 1;
        return value < lo ? lo : (value > hi ? hi : value);
    }
    return value;
}

void DecodeFxHeader(const std::uint8_t* b, FxSettings& s)
{
    s.routing = b[0] >> 7;
    s.fx1Code = b[0] & 63;
    s.fx2Code = b[1] & 63;
    s.mix3Level = b[2] & 15;
    s.mix4Level = b[2] >> 4;
    s.mix3Source = b[3] & 15;
    s.mix4Source = b[3] >> 4;
    s.mix3Amount = Amount5((b[0] >> 6) & 1, b[4] & 15);
    s.mix4Amount = Amount5((b[1] >> 6) & 1, b[4] >> 4);
    s.extension = b[1] >> 7;
}

void DecodeFxParams(const std::uint8_t* block, FxSettings& s, int unit, int code)
{
    unit = unit != 0 ? 1 : 0;
    int* slots = SlotsOf(s, unit);
    std::memset(slots, 0, 14 * sizeof(int));
    const FxBlockLayout* layout = FxBlockLayoutOfCode(code);
    if (layout == nullptr)
        return;
    const std::uint8_t* p = block + ParamsBase(unit);
    for (int f = 0; f < layout->fieldCount; ++f) {
        const FxSlotField& field = layout->fields[f];
        unsigned value = 0;
        int pos = 0;
        for (int k = 0; k < field.pieceCount; ++k) {
            const FxBitPiece& piece = field.pieces[k];
            const int bits = piece.hi - piece.lo + 1;
            value |= ((static_cast<unsigned>(p[piece.byte & 7]) >> piece.lo) & ((1u << bits) - 1u)) << pos;
            pos += bits;
        }
        int v = static_cast<int>(value);
        if (field.isSigned && (value & (1u << (field.width - 1))) != 0)
            v -= 1 << field.width;
        slots[field.slot % 14] = v;
    }
}

void EncodeFxParams(std::uint8_t* block, const FxSettings& s, int unit, int code)
{
    unit = unit != 0 ? 1 : 0;
    const FxBlockLayout* layout = FxBlockLayoutOfCode(code);
    if (layout == nullptr)
        return;
    const int* slots = SlotsOf(s, unit);
    std::uint8_t* p = block + ParamsBase(unit);
    for (int f = 0; f < layout->fieldCount; ++f) {
        const FxSlotField& field = layout->fields[f];
        // Masked to the field's width first, so no value spills into a neighbour.
        unsigned value = static_cast<unsigned>(slots[field.slot % 14]) & ((1u << field.width) - 1u);
        for (int k = 0; k < field.pieceCount; ++k) {
            const FxBitPiece& piece = field.pieces[k];
            const int bits = piece.hi - piece.lo + 1;
            p[piece.byte & 7] |= static_cast<std::uint8_t>((value & ((1u << bits) - 1u)) << piece.lo);
            value >>= bits;
        }
    }
}

void DecodeFxBlock(const std::uint8_t* b, FxSettings& s)
{
    DecodeFxHeader(b, s);
    if (s.extension == 1) {
        if (s.fx1Code == kFirstCode && (b[5] & 15) != 0)
            s.fx1Code = (b[5] & 15) + 49;
        if (s.fx2Code == kFirstCode && (b[13] & 15) != 0)
            s.fx2Code = (b[13] & 15) + 49;
    }
    if (s.fx1Code >= kFx2LimitCode || s.fx2Code >= kFx2LimitCode)
        s.fx2Code = kFirstCode;
    DecodeFxParams(b, s, 0, s.fx1Code);
    DecodeFxParams(b, s, 1, s.fx2Code);
}

void EncodeFxBlock(std::uint8_t* b, const FxSettings& in)
{
    FxSettings s = in;
    std::memset(b, 0, kFxBlockBytes);
    s.extension = 0;
    int fx1 = s.fx1Code;
    int fx2 = s.fx2Code;
    if (fx1 >= kExtendedFrom) {
        s.extension = 1;
        fx1 = kFirstCode;
        b[5] |= static_cast<std::uint8_t>((s.fx1Code - 1) & 15);
    }
    if (fx2 >= kExtendedFrom) {
        s.extension = 1;
        fx2 = kFirstCode;
        b[13] |= static_cast<std::uint8_t>((s.fx2Code - 1) & 15);
    }
    b[0] = static_cast<std::uint8_t>((s.routing & 1) * 128 | (s.mix3Amount < 0 ? 64 : 0) | (fx1 & 63));
    b[1] = static_cast<std::uint8_t>(s.extension * 128 | (s.mix4Amount < 0 ? 64 : 0) | (fx2 & 63));
    b[2] = static_cast<std::uint8_t>((s.mix3Level & 15) | (s.mix4Level & 15) << 4);
    b[3] = static_cast<std::uint8_t>((s.mix3Source & 15) | (s.mix4Source & 15) << 4);
    b[4] = static_cast<std::uint8_t>((s.mix3Amount & 15) | (s.mix4Amount & 15) << 4);
    EncodeFxParams(b, s, 0, s.fx1Code);
    EncodeFxParams(b, s, 1, s.fx2Code);
}
