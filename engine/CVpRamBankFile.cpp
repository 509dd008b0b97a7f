#include "engine/CVpRamBankFile.h"

#include "engine/CVpBankMemory.h"
#include "engine/CVpRecordImportListener.h"

#include <cstring>

namespace {

constexpr unsigned char kMagic[4] = {'V', 'P', 'r', 'a'};
constexpr unsigned char kVersion[4] = {0x01, 0x06, 0x00, 0x00};

bool IsRamBank(int bank) { return bank >= 0 && bank < vplayout::kRamBanks; }

}  // namespace

int CVpRamBankFile::Export(const CVpBankMemory& banks, int bank, unsigned char* buffer, int bufferSize) {
    if (!IsRamBank(bank) || buffer == nullptr || bufferSize < kFileSize) return kFileSize;
    using namespace vplayout;
    std::memset(buffer, 0, kFileSize);
    std::memcpy(buffer, kMagic, 4);
    PutBE32(buffer + 4, kFileSize);
    std::memcpy(buffer + 8, kVersion, 4);
    for (int n = 0; n < kPerformancesPerBank; ++n)
        std::memcpy(buffer + kPerformancesOffset + n * kPerformanceSize, banks.GetPerformance(bank, n), kPerformanceSize);
    for (int n = 0; n < kPatchesPerBank; ++n)
        std::memcpy(buffer + kPatchesOffset + n * kPatchSize, banks.GetPatch(bank, n), kPatchSize);
    std::memcpy(buffer + kWaveSeqOffset, banks.GetWaveSeqBankBlock(bank), kWaveSeqBankBlockSize);
    buffer[kBankNumberOffset] = static_cast<unsigned char>(bank);
    return kFileSize;
}

int CVpRamBankFile::Check(const unsigned char* header, int size) {
    if (header == nullptr || size < kHeaderSize) return 0;
    if (std::memcmp(header, kMagic, 4) != 0) return 0;
    if (vplayout::GetBE32(header + 4) != static_cast<std::uint32_t>(kFileSize)) return 0;
    if (std::memcmp(header + 8, kVersion, 4) != 0) return 0;
    if (vplayout::GetBE32(header + 12) != 0) return 0;
    return kFileSize;
}

bool CVpRamBankFile::Import(CVpBankMemory& banks, CVpRecordImportListener& listener, int bank,
                            const unsigned char* image, int size) {
    if (!IsRamBank(bank) || size < kFileSize || Check(image, size) == 0) return false;
    using namespace vplayout;
    for (int n = 0; n < kPerformancesPerBank; ++n)
        std::memcpy(banks.GetPerformance(bank, n), image + kPerformancesOffset + n * kPerformanceSize, kPerformanceSize);
    for (int n = 0; n < kPatchesPerBank; ++n)
        std::memcpy(banks.GetPatch(bank, n), image + kPatchesOffset + n * kPatchSize, kPatchSize);
    std::memcpy(banks.GetWaveSeqBankBlock(bank), image + kWaveSeqOffset, kWaveSeqBankBlockSize);

    // The re-selection below re-points every part, so the patch edits are
    // given up without re-pointing here.
    listener.GiveUpPerformanceEdit(bank, -1);
    listener.GiveUpPatchEdits(bank, -1, false);
    listener.GiveUpWaveSeqEdit(bank);
    listener.ReselectCurrentPerformance();
    return true;
}
