// The RAM-bank file: one RAM bank's 50 performances, 35 patches and expanded
// wave-sequence block behind a 16-byte header, as one 155,820-byte image.
#pragma once

#include "engine/VpRecordLayout.h"

class CVpBankMemory;
class CVpRecordImportListener;

class CVpRamBankFile final {
public:
    static constexpr int kFileSize = 155820;
    static constexpr int kHeaderSize = 16;
    static constexpr int kPerformancesOffset = 16;
    static constexpr int kPatchesOffset = kPerformancesOffset + vplayout::kPerformanceBankSize;  // 9,066
    static constexpr int kWaveSeqOffset = kPatchesOffset + vplayout::kPatchBankSize;             // 23,976
    static constexpr int kBankNumberOffset = kWaveSeqOffset + vplayout::kWaveSeqBankBlockSize;   // 155,816
    static_assert(kBankNumberOffset + 4 == kFileSize);

    CVpRamBankFile() = delete;

    // Always returns kFileSize; writes the image only for RAM bank 0..2 into a
    // buffer that is not null and holds at least kFileSize bytes. Stored records
    // are exported, edit buffers are not.
    static int Export(const CVpBankMemory& banks, int bank, unsigned char* buffer, int bufferSize);

    // kFileSize when the first `size` bytes (at least kHeaderSize) hold a valid
    // header, else 0 (also for null).
    static int Check(const unsigned char* header, int size);

    // Loads an image of at least kFileSize bytes into RAM bank 0..2, gives up
    // every edit buffer holding a record of that bank and re-selects the current
    // performance through `listener`. False, with nothing changed, for another
    // bank, a short image or an invalid header.
    static bool Import(CVpBankMemory& banks, CVpRecordImportListener& listener, int bank,
                       const unsigned char* image, int size);
};
