// The factory data image compiled into the library: every bank's records in
// their packed layouts, generated at build time by calderaphon-bankgen.
#pragma once

#include <cstddef>

namespace factory {

constexpr int kBanks = 18;
constexpr std::size_t kPerformanceBytes = 50 * 181;  // 50 performance records per bank
constexpr std::size_t kPatchBytes = 35 * 426;        // 35 patch records per bank
constexpr std::size_t kRomWaveSeqBytes = 8784;       // compact wave-sequence block, banks 0 to 16
constexpr std::size_t kWaveSeqBankBytes = 131840;    // expanded wave-sequence block, bank 17

extern const unsigned char kPerformances[kBanks][kPerformanceBytes];
extern const unsigned char kPatches[kBanks][kPatchBytes];
extern const unsigned char kRomWaveSeqs[kBanks - 1][kRomWaveSeqBytes];
extern const unsigned char kBank17WaveSeqs[kWaveSeqBankBytes];
extern const unsigned char kInitPerformance[181];  // named "Init Program   "
extern const unsigned char kInitPatch[426];        // named "Init Program   "

}  // namespace factory
