// Constant tables of the effects: the shared building blocks, the per-type
// data of each effect family and the parameter layouts of the performance's
// effect block. The data lives in FxTables.cpp, which scripts/gen-fx-tables.py
// writes from scripts/fx-tables/.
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

// One parameter's integer range and default.
struct FxParamRow {
    std::int16_t min;
    std::int16_t max;
    std::int16_t def;
};

// Early reflections (types 10 to 12) and gated reverbs (13, 14), entry
// type - 10. A reflection lies time x Decay Time ms after the pre-delay; the
// allpass delays are factor x Decay Time ms.
extern const float FxReflectionTimes[25];
extern const float FxReflectionAllpassFactors[4];
extern const float FxReflectionAllpass[4];  // c0..c3
struct FxReflectionTypeData {
    FxParamRow params[4];  // parameters 20 to 23
    int dryWetDefault;
    float gains[25];
};
extern const FxReflectionTypeData FxReflectionTypes[5];

// Fixed delays (types 15 to 17, entry type - 15).
extern const std::uint8_t FxDelayFactorPairs[43 * 2];  // a:b per entry
extern const std::int16_t FxDelayMixTable[12];         // 1/512
struct FxFixedDelayTypeData {
    FxParamRow params[10];  // parameters 20 to 29
};
extern const FxFixedDelayTypeData FxFixedDelayTypes[3];

// Multi-tap delays (types 18 to 20, entry type - 18).
struct FxMultiTapTypeData {
    FxParamRow params[6];  // parameters 20 to 25
    std::int32_t writeStraight;   // mask word: -1 straight, 0 crossed
    std::int32_t secondStraight;  // mask word: -1 straight, 0 crossed
};
extern const FxMultiTapTypeData FxMultiTapTypes[3];

// Delay/hall and delay/room (types 39 and 40, entry type - 39).
// Shared: the three diffuser coefficients, then input filter 1's zero, pole and gain.
extern const float FxDelayReverbShared[6];
struct FxDelayReverbTypeData {
    FxParamRow params[7];        // parameters 20 to 26
    float tapOffset[3];          // reverb input, reflections 1 and 2, in 1/100 ms
    float erGain[2];
    float outTapGain[4];
    std::int32_t allpassDelay[3];
    std::int32_t combDelay[4];
    std::int32_t outTapDelay[4];
    float filter2[3];            // zero, pole, gain
    float decay[4][16];
    float damping[4][16];
};
extern const FxDelayReverbTypeData FxDelayReverbTypes[2];

// Choruses and delay/chorus, delay/flanger (types 21, 22, 23, 41, 42 in that
// order).
struct FxChorusTypeData {
    FxParamRow params[11];       // parameters 20 to 30
    std::int32_t rightPhase;     // the right LFO's lead in 1/128 cycle
    std::int32_t readStraight;   // mask word: -1 straight, 0 crossed
};
extern const FxChorusTypeData FxChorusTypes[5];

// Stereo harmonic chorus (type 24): parameters 20 to 25, the band-split
// coefficients (1/512) and frequencies (Hz) of the 19 split points.
extern const FxParamRow FxHarmonicChorusParams[6];
extern const std::int16_t FxHarmonicSplit[19];
extern const float FxHarmonicSplitHz[19];

// Flangers (types 25 to 27, entry type - 25).
struct FxFlangerTypeData {
    FxParamRow params[8];        // parameters 20 to 27
    std::int16_t dmod2Source;    // defaults of the Ramp Speed route
    std::int16_t dmod2Amount;
    float sweepScale[2];
    float leftSweepOffset;       // frames
    std::int32_t crossed;        // mask word: -1 taps read crossed
};
extern const FxFlangerTypeData FxFlangerTypes[3];

// Chorus or flanger into stereo delay (types 37 and 38, entry type - 37).
struct FxModDelayTypeData {
    FxParamRow params[10];       // parameters 20 to 29
    float directLevel;           // sign of the dry path inside the modulated section
};
extern const FxModDelayTypeData FxModDelayTypes[2];
// Tone and modulation effects: the enhancer (28), distortion and overdrive
// (29, 30), the phasers (31, 32), the parametric equalizer (36) and the
// delay with distortion or overdrive (43, 44), in that order.
extern const std::int16_t FxEdgeTable[11];      // Edge 101..111, 1/512
extern const std::int16_t FxMidLevelTable[13];  // mid gain at 0..12 dB, 1/512
extern const float FxEqCornerHz[30];            // the shelves' corners, display only
struct FxToneTypeData {
    std::int8_t type;
    std::int8_t paramCount;       // parameters 20 up
    FxParamRow params[8];
    FxParamRow dmodAmount[3];     // DMod1 to DMod3
    std::int8_t dmodSource[3];    // default sources of DMod1 to DMod3
    std::int32_t invertRight;     // mask word: -1 the right channel sweeps inverted
};
extern const FxToneTypeData FxToneTypes[8];
// Stereo compressor/limiter (type 49): parameters 20 to 25.
extern const FxParamRow FxCompressorParams[6];

// Pitch shifters: type 47's parameters 20 to 22, type 48's 20 to 25 and its
// phase increment per Max Shift step -12..12 (entry step + 12).
extern const FxParamRow FxPitchShifterParams[3];
extern const FxParamRow FxModPitchShifterParams[6];
extern const std::int32_t FxPitchStepIncrements[25];

// Vocoders: parameters 20 to 24 of types 50 to 53 and 20 to 28 of types 54
// and 55; the band filters of types 50 to 53 (entry type - 50); the band
// sets of types 54 and 55 as entries of FxVocoderBandSets (right, left).
struct FxVocoderBands {
    float gain[4];
    float a1[4];
    float a2[4];
};
extern const FxParamRow FxVocoderParams[5];
extern const FxParamRow FxVocoderDelayParams[9];
extern const FxVocoderBands FxVocoderBandSets[4];
extern const std::int8_t FxVocoderDelayBandSets[4];

// Stereo and quadrature modulation (types 34 and 35): parameters 20 to 24 and
// the right output's LFO lead in table steps (entry type - 34).
extern const FxParamRow FxStereoModParams[5];
extern const std::int32_t FxStereoModRightLead[2];

// Delay/phaser (type 45): parameters 20 to 26.
extern const FxParamRow FxDelayPhaserParams[7];
// Rotary speakers (types 33 and 46, entry 0 and 1): the parameter rows in
// the tone effects' form, and the initial words of the horn and the rotor.
struct FxRotaryImage {
    float crossover[8];  // treble zero, bass zero, treble pole, bass pole, horn feedback, horn previous-input gain,
                         // treble gain, bass gain
    float tapGain[2];
    float readFb[2];
    float ampDepth[2];
    float toneDepth[2];
    float doppler[2];
    float outGain[2];    // type 33: the bass band's per side; type 46: the two horn signals'
    float drumGain;      // type 46: the bass band's
    float inputScale;
    std::int32_t tapPrev;
    std::int32_t tapWrite;
    std::int32_t tap[2];
    std::int32_t modBase[2];
    std::int32_t accelPeriod;
};
extern const FxToneTypeData FxRotaryTypes[2];
extern const FxRotaryImage FxRotaryImages[2];
