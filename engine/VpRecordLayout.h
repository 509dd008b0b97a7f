// Packed record layouts of the instrument's memory. Records stay plain byte
// arrays in the hardware's layout (multi-byte fields big-endian), so every
// offset here is a storage format: never overlay a struct on them.
#pragma once

#include <cstdint>

namespace vplayout {

// ---- Bank geometry -------------------------------------------------------
constexpr int kBanks = 18;
constexpr int kRamBanks = 3;            // banks 0..2 are writable
constexpr int kFirstCardBank = 11;      // CARD1..CARD6 are banks 11..16
constexpr int kLastCardBank = 16;
constexpr int kPerformancesPerBank = 50;
constexpr int kPatchesPerBank = 35;
constexpr int kWaveSeqsPerBank = 32;
constexpr int kItemPointers = 54;       // 18 performance, 18 patch, 18 compact wave-sequence banks

// ---- Names ---------------------------------------------------------------
constexpr int kRecordNameField = 16;    // 15 characters and a 0 byte
constexpr int kRecordNameLength = 15;
constexpr int kWaveSeqNameLength = 8;   // no terminator
constexpr int kWaveNameLength = 10;     // multisample and "*name " texts, plus a 0 byte

// ---- FxBlock (effect settings inside a performance) -----------------------
constexpr int kFxBlockSize = 21;

// ---- PerformanceRecord ---------------------------------------------------
constexpr int kPerformanceSize = 181;
constexpr int kPerfName = 0;
constexpr int kPerfFxBlock = 16;
constexpr int kPerfParts = 37;
constexpr int kPartsPerPerformance = 8;
constexpr int kPerformanceBankSize = kPerformanceSize * kPerformancesPerBank;  // 9,050

// ---- PartRecord ----------------------------------------------------------
constexpr int kPartSize = 18;
constexpr int kPartBankNumber = 0;      // number half of the patch bank code
constexpr int kPartPatchNumber = 1;
constexpr int kPartLevel = 2;
constexpr int kPartFxBus = 3;
constexpr int kPartModeBits = 4;        // bits 6,7: group half of the patch bank code
constexpr int kPartKeyLow = 5;
constexpr int kPartKeyHigh = 6;
constexpr int kPartVelocityLow = 7;
constexpr int kPartVelocityHigh = 8;
constexpr int kPartTranspose = 9;
constexpr int kPartDetune = 10;
constexpr int kPartScale = 11;
constexpr int kPartScaleKey = 12;
constexpr int kPartReserved13 = 13;
constexpr int kPartReserved14 = 14;
constexpr int kPartSustain = 15;
constexpr int kPartNoteDelay = 16;      // big-endian 16-bit
constexpr int kPartGroupShift = 6;

constexpr int PartOffset(int part) { return kPerfParts + kPartSize * part; }

// ---- PatchRecord ---------------------------------------------------------
constexpr int kPatchSize = 426;
constexpr int kPatchName = 0;
constexpr int kPatchMixRates = 16;      // rates 1..4 at 16..19
constexpr int kPatchMixRateValue1 = 20; // low 16 bits of the rate-table value, big-endian
constexpr int kPatchMixRateValue2 = 22;
constexpr int kPatchMixRateValue3 = 24;
constexpr int kPatchMixRateBack3 = 26;  // backward-leg copies
constexpr int kPatchMixRateBack2 = 28;
constexpr int kPatchMixRateBack1 = 30;
constexpr int kPatchMixRateValue4 = 32;
constexpr int kPatchMixXIncrements = 34;  // 4 x signed 32-bit
constexpr int kPatchMixYIncrements = 50;  // 4 x signed 32-bit
constexpr int kPatchMixX = 66;          // points 0..4
constexpr int kPatchMixY = 71;          // points 0..4
constexpr int kPatchMixPoints = 5;
constexpr int kPatchRepeats = 76;
constexpr int kPatchLoop = 77;
constexpr int kPatchMixModX1Source = 78;
constexpr int kPatchMixModX1Amount = 79;
constexpr int kPatchMixModX2Source = 80;
constexpr int kPatchMixModX2Amount = 81;
constexpr int kPatchMixModY1Source = 82;
constexpr int kPatchMixModY1Amount = 83;
constexpr int kPatchMixModY2Source = 84;
constexpr int kPatchMixModY2Amount = 85;
constexpr int kPatchStructure = 86;
constexpr int kPatchHardSync = 87;
constexpr int kPatchWaveGroups = 88;    // bit w low, bit 4 + w high group bit of wave w
constexpr int kPatchReserved = 89;
constexpr int kPatchWaves = 90;
constexpr int kWavesPerPatch = 4;
constexpr int kPatchBankSize = kPatchSize * kPatchesPerBank;  // 14,910

// ---- WaveRecord ----------------------------------------------------------
constexpr int kWaveSize = 84;
constexpr int kWaveCoarse = 0;
constexpr int kWaveFine = 1;
constexpr int kWaveBankNumber = 2;
constexpr int kWaveNumber = 3;          // big-endian 16-bit, at most 396
constexpr int kWaveSlope = 5;
constexpr int kWaveLfo1 = 6;            // rate; LFO 2 is the same block at kWaveLfo2
constexpr int kWaveLfo2 = 15;
constexpr int kLfoRate = 0;             // offsets inside an LFO block
constexpr int kLfoAmount = 1;
constexpr int kLfoDelay = 2;
constexpr int kLfoFadeIn = 3;
constexpr int kLfoShape = 4;
constexpr int kLfoRateModSource = 5;
constexpr int kLfoRateModAmount = 6;
constexpr int kLfoDepthModSource = 7;
constexpr int kLfoDepthModAmount = 8;
constexpr int kWaveEnv1Rates = 24;
constexpr int kWaveEnv1Levels = 28;
constexpr int kWaveEnv1Velocity = 33;
constexpr int kWaveAmpRates = 34;
constexpr int kWaveAmpLevels = 38;
constexpr int kWavePitchMacro = 42;
constexpr int kWaveFilterMacro = 43;
constexpr int kWaveAmpMacro = 44;
constexpr int kWavePanMacro = 45;
constexpr int kWaveEnv1Macro = 46;
constexpr int kWaveBendRange = 47;
constexpr int kWavePitchMod1Source = 48;
constexpr int kWavePitchMod1Amount = 49;
constexpr int kWavePitchMod2Source = 50;
constexpr int kWavePitchMod2Amount = 51;
constexpr int kWaveFilterKeyTrack = 52;
constexpr int kWaveFilterMod1Source = 53;
constexpr int kWaveFilterMod1Amount = 54;
constexpr int kWaveFilterMod2Source = 55;
constexpr int kWaveFilterMod2Amount = 56;
constexpr int kWaveAmpVelocity = 57;
constexpr int kWaveAmpAttackVelocity = 58;
constexpr int kWaveAmpKeyRates = 59;
constexpr int kWaveAmpMod1Source = 60;
constexpr int kWaveAmpMod1Amount = 61;
constexpr int kWaveAmpMod2Source = 62;
constexpr int kWaveAmpMod2Amount = 63;
constexpr int kWavePanKeyboard = 64;
constexpr int kWavePanVelocity = 65;
constexpr int kWaveCutoff = 66;
constexpr int kWaveResonance = 67;      // bit 7: resonant low-pass, bits 0..6 amount
constexpr int kWaveEnv1AttackVelocity = 68;
constexpr int kWaveEnv1KeyRates = 69;
constexpr int kWaveRampAmount = 70;
constexpr int kWaveRampTime = 71;
constexpr int kWaveRampVelocity = 72;
constexpr int kWaveLevel = 73;
constexpr int kWaveLfo1FadeIncrement = 74;  // signed 32-bit, derived
constexpr int kWaveLfo2FadeIncrement = 78;  // signed 32-bit, derived
constexpr int kWaveFxRouting = 82;
constexpr int kWaveNumberExtension = 83;    // wave number - 396 above 396
constexpr int kMaxStoredWaveNumber = 396;
constexpr int kMaxWaveNumber = 515;
constexpr int kFirstMultisample = 32;       // below: wave sequences 0..31

constexpr int WaveOffset(int wave) { return kPatchWaves + kWaveSize * wave; }

// ---- WaveSeqHeader -------------------------------------------------------
constexpr int kWaveSeqHeaderSize = 16;
constexpr int kSeqFirstStep = 0;        // big-endian step index, 0 = empty
constexpr int kSeqStartIndex = 2;       // big-endian step index (derived)
constexpr int kSeqLoopStart = 4;
constexpr int kSeqLoopEnd = 5;
constexpr int kSeqLoopMode = 6;         // bit 7 direction, bits 0..6 repeats
constexpr int kSeqStartStep = 7;
constexpr int kSeqModSource = 8;        // bits 0..6; bit 7 derived: some step crossfades
constexpr int kSeqModAmount = 9;        // signed
constexpr int kSeqStartTimeMod = 10;    // big-endian signed (derived)
constexpr int kSeqStartTime = 12;       // big-endian (derived)
constexpr int kSeqTotalTime = 14;       // big-endian (derived), at most 0x7FFF
constexpr int kMaxWaveSeqTime = 0x7FFF;

// ---- WaveSeqStep ---------------------------------------------------------
constexpr int kWaveSeqStepSize = 16;
constexpr int kStepNext = 0;            // big-endian, 0 = last step
constexpr int kStepPrevious = 2;        // big-endian, 0 = first step
constexpr int kStepLoopMarker = 4;      // big-endian (derived)
constexpr int kStepWave = 6;            // bits 2..5 bank nibble, bits 0,1 + byte 7 wave number
constexpr int kStepCoarse = 8;
constexpr int kStepFine = 9;
constexpr int kStepCrossfade = 10;      // big-endian
constexpr int kStepDuration = 12;       // big-endian
constexpr int kStepLevel = 14;
constexpr int kStepThreshold = 15;
constexpr std::uint16_t kLoopStartMarker = 0xFFFE;
constexpr std::uint16_t kNoLoopMarker = 0xFFFF;
constexpr std::uint16_t kFreeSlot = 0xFFFF;  // first two bytes of a free pool slot
constexpr int kMaxChainSteps = 255;

// ---- WaveSeqBankBlock ----------------------------------------------------
constexpr int kWaveSeqPoolSlots = 256;
constexpr int kWaveSeqPoolSize = kWaveSeqPoolSlots * kWaveSeqStepSize;  // 4,096
constexpr int kWaveSeqBankBlockSize = 131840;
constexpr int kBankBlockHeaders = 0;
constexpr int kBankBlockPools = 512;
constexpr int kBankBlockNames = 131584;

// ---- RomWaveSeqBlock (compact, one shared pool) --------------------------
constexpr int kRomWaveSeqBlockSize = 8784;
constexpr int kRomBlockHeaders = 0;
constexpr int kRomBlockPool = 512;
constexpr int kRomPoolSlots = 501;
constexpr int kRomBlockNames = 8528;

static_assert(kPerfParts + kPartsPerPerformance * kPartSize == kPerformanceSize);
static_assert(kPatchWaves + kWavesPerPatch * kWaveSize == kPatchSize);
static_assert(kBankBlockPools + kWaveSeqsPerBank * kWaveSeqPoolSize == kBankBlockNames);
static_assert(kBankBlockNames + kWaveSeqsPerBank * kWaveSeqNameLength == kWaveSeqBankBlockSize);
static_assert(kRomBlockPool + kRomPoolSlots * kWaveSeqStepSize == kRomBlockNames);
static_assert(kRomBlockNames + kWaveSeqsPerBank * kWaveSeqNameLength == kRomWaveSeqBlockSize);

// ---- Big-endian access ---------------------------------------------------
inline std::uint16_t GetBE16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}
inline std::int16_t GetBE16Signed(const unsigned char* p) {
    return static_cast<std::int16_t>(GetBE16(p));
}
inline void PutBE16(unsigned char* p, std::uint32_t value) {
    p[0] = static_cast<unsigned char>((value >> 8) & 0xFF);
    p[1] = static_cast<unsigned char>(value & 0xFF);
}
inline std::uint32_t GetBE32(const unsigned char* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | static_cast<std::uint32_t>(p[3]);
}
inline std::int32_t GetBE32Signed(const unsigned char* p) {
    return static_cast<std::int32_t>(GetBE32(p));
}
inline void PutBE32(unsigned char* p, std::uint32_t value) {
    p[0] = static_cast<unsigned char>(value >> 24);
    p[1] = static_cast<unsigned char>((value >> 16) & 0xFF);
    p[2] = static_cast<unsigned char>((value >> 8) & 0xFF);
    p[3] = static_cast<unsigned char>(value & 0xFF);
}

// ---- PackedBankCode ------------------------------------------------------
// A bank is referred to by a number n (0..6) and a group g (0..3). Group 0,
// n = 3 decodes like n = 2 (bank 10): card data uses it for "this card".
struct PackedBankCode {
    int number;
    int group;
};
constexpr int kOwnCardNumber = 3;

// Bank index 0..17, or -1 for an undefined combination.
constexpr int DecodeBankCode(int number, int group) {
    constexpr int table[4][7] = {
        {0, 1, 10, 10, -1, -1, -1},
        {3, 4, 2, 5, -1, -1, -1},
        {6, 7, 8, 9, -1, -1, -1},
        {11, 12, 13, 14, 15, 16, 17},
    };
    if (number < 0 || number > 6 || group < 0 || group > 3) return -1;
    return table[group][number];
}

// The code of a bank index 0..17; {-1, -1} for any other index.
constexpr PackedBankCode EncodeBankCode(int bank) {
    constexpr PackedBankCode table[18] = {
        {0, 0}, {1, 0}, {2, 1}, {0, 1}, {1, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2},
        {3, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3},
    };
    if (bank < 0 || bank >= kBanks) return {-1, -1};
    return table[bank];
}

}  // namespace vplayout
