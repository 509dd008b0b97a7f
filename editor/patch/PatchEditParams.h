// What the common part of the patch pages reads and writes: the part, patch
// and wave parameters it shows, how a field's value scales a parameter, the
// entries a wave choice keeps to and the pages it leads to. The page and its
// parts (header, oscillator rows, wave list) share them.
#pragma once

namespace patchedit {

inline constexpr int kCtrl = 2;

// Part parameters naming the part's patch; patch and wave parameters shown here.
inline constexpr int kPartPatchBank = 0;
inline constexpr int kPartPatchNumber = 1;
inline constexpr int kStructureParam = 24;
inline constexpr int kHardSyncParam = 25;
inline constexpr int kWaveBankParam = 2;
inline constexpr int kWaveNumberParam = 3;
inline constexpr int kLevelParam = 73;

// Control value = engine value x scale.
inline constexpr int kPatchNumberScale = 40;
inline constexpr int kWaveNumberScale = 12;
inline constexpr int kLevelScale = 20;

inline constexpr int kNameLength = 15;
inline constexpr int kWaveNameLength = 10;
// Entries 0..31 of every bank are wave sequences; the RAM banks hold nothing else.
inline constexpr int kLastSequence = 31;
inline constexpr int kLastRamBank = 2;
inline constexpr int kRom11 = 10;

inline constexpr int kWaveSeqPage = 20;
inline constexpr int kPerfEditPage = 3;
inline constexpr int kFxEditPage = 19;

// Position of bank 0..17 in the bank popup (separators before the cards and the last bank).
inline int BankMenuPosition(int bank)
{
    if (bank <= 10)
        return bank;
    if (bank <= 16)
        return bank + 1;
    return 19;
}

}  // namespace patchedit
