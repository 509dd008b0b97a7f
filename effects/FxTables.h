// Constant tables of the effects: the shared building blocks, the reverb
// types and the parameter layouts of the performance's effect block.
// The data lives in FxTables.cpp, which scripts/gen-fx-tables.py writes.
#pragma once

#include <cstdint>

// Shared building blocks. Integer tables are in units of 1/32768 (corner,
// gain) or 1/512 (levels, curves, wave tables).
extern const std::int16_t FxEqCornerTable[30];
extern const std::int16_t FxEqGainTable[13];
extern const std::int16_t FxLinearLevelTable[11];
extern const std::int16_t FxDryWetCurve[12];  // entry 11 only serves interpolation at the top
extern const std::int16_t FxErLevelCurve[11];
extern const std::int16_t FxWaveTables[4][129];  // one cycle of 128 plus a guard entry
extern const float FxLfoRates[100];             // Hz, display only
extern const std::int32_t FxLfoIncrements[100];  // phase steps of a 2^20 cycle
extern const char* const FxEffectTypeNames[56];

constexpr int kFxEffectTypes = 56;
constexpr int kFxEqCorner1kHz = 17;

// Per-type data of the reverbs (types 1 to 9, entry type - 1).
struct FxReverbTypeData {
    std::int16_t paramMin[6];  // parameters 20 to 25
    std::int16_t paramMax[6];
    std::int16_t paramDefault[6];
    int dryWetDefault;
    float tapDelay[4];   // Din, Dc, Dl, Dr in 1/100 ms
    float erGain[3];     // Gc, Gl, Gr in 1/1000
    float allpass[4];    // c0..c3
    float tapCoefA[4];   // a0..a3
    float tapCoefB[4];   // b0..b3
    float erTemplate[4]; // centre, centre copy, left, right, until E/R Level is set
    std::int32_t allpassDelay[4];
    std::int32_t lineLength[4];
    std::int32_t tapA[4];
    std::int32_t tapB[4];
    std::int16_t decay[4][16];    // feedback gains per line and row, 1/512
    std::int16_t damping[4][16];  // damping coefficients per line and row, 1/512
};
extern const FxReverbTypeData FxReverbTypes[9];

// Parameter layouts of the 8-byte parameter block of one effect.
struct FxBitPiece {
    std::uint8_t byte;  // 0..7
    std::uint8_t lo;    // lowest bit
    std::uint8_t hi;    // highest bit
};

struct FxSlotField {
    std::uint8_t slot;     // 0..13
    std::uint8_t width;    // total bits
    bool isSigned;         // two's complement of that width
    std::int8_t dspParam;  // -1: kept in the block, feeds nothing
    std::uint8_t pieceCount;
    FxBitPiece pieces[3];  // least significant piece first
};

struct FxBlockLayout {
    std::uint8_t firstType;
    std::uint8_t lastType;
    std::uint8_t fieldCount;
    FxSlotField fields[14];
};

extern const FxBlockLayout FxBlockLayouts[];
extern const std::int8_t FxBlockLayoutOfType[56];  // -1: no slots (No Effect)
