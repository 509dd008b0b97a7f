// How many waves each bank offers: the last wave number a step (or an
// oscillator) may play per step bank code, and how many entries the wave list
// shows per list bank (waves 32 and up). One table for every page that picks
// waves, so a bank's range and its list can never disagree.
#pragma once

#include <array>

namespace wavebanks {

inline constexpr int kFirstWave = 32;
inline constexpr int kRomCode = 10;       // step bank code of the wave ROM
inline constexpr int kFirstCardCode = 11;  // CARD1; CARD6 is 16
inline constexpr int kLastCardCode = 16;
inline constexpr int kListBanks = 18;

// Last wave number per step bank code 10 (ROM) .. 16 (CARD6).
inline constexpr std::array<int, 7> kLastWaveByCode = {515, 32, 79, 97, 47, 130, 97};
// Wave-list entries per list bank 0..17 (banks 0..10 and 17 list the ROM).
inline constexpr std::array<int, kListBanks> kListEntries = {484, 484, 484, 484, 484, 484, 484, 484, 484,
                                                             484, 484, 1,   48,  66,  16,  99,  66,  484};

// Last wave of a step bank code; codes outside 10..16 count as the ROM.
constexpr int LastWave(int code)
{
    return code >= kRomCode && code <= kLastCardCode ? kLastWaveByCode[code - kRomCode] : kLastWaveByCode[0];
}
// Entries of a list bank; 0 outside 0..17.
constexpr int ListEntries(int bank) { return bank >= 0 && bank < kListBanks ? kListEntries[bank] : 0; }
// A wave limited to what its bank holds.
constexpr int ClampWave(int code, int wave)
{
    const int last = LastWave(code);
    return wave < kFirstWave ? kFirstWave : (wave > last ? last : wave);
}

static_assert(LastWave(kRomCode) - kFirstWave + 1 == ListEntries(kRomCode), "ROM list covers the ROM");
static_assert(LastWave(14) - kFirstWave + 1 == ListEntries(14), "CARD4 list covers CARD4");

}  // namespace wavebanks
