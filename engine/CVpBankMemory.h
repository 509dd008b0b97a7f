// The instrument's 18 banks: performances, patches, the compact wave-sequence
// sources and the expanded wave-sequence blocks, with the item pointers through
// which every (bank, number) access goes. About 3 MB, kept on the heap.
#pragma once

#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"

#include <cstddef>
#include <memory>

class CVpBankMemory final {
public:
    // Where the factory contents come from: 18 performance banks (9,050 bytes
    // each), 18 patch banks (14,910), compact wave-sequence blocks of banks
    // 0..16 (8,784) and bank 17's expanded block (131,840).
    struct FactorySource {
        const unsigned char* performances[vplayout::kBanks];
        const unsigned char* patches[vplayout::kBanks];
        const unsigned char* romWaveSeqs[vplayout::kBanks - 1];
        const unsigned char* bank17WaveSeqs;
    };

    // All banks zeroed, item pointers set.
    CVpBankMemory();
    ~CVpBankMemory();
    CVpBankMemory(const CVpBankMemory&) = delete;
    CVpBankMemory& operator=(const CVpBankMemory&) = delete;

    // Construction of the factory state: InitRomBanks, expansion of banks
    // 0..16, RemapCardBanks.
    void BuildFactoryBanks() { BuildFactoryBanks(LibraryImage()); }
    void BuildFactoryBanks(const FactorySource& source);

    void InitRomBanks() { InitRomBanks(LibraryImage()); }
    void InitRomBanks(const FactorySource& source);
    // Rebuilds bank 0..17's wave-sequence block from its compact source; false
    // for another bank.
    bool ExpandRomWaveSeqBlock(int bank);
    // Card banks 11..16: the own-card code (group 0, n = 3) becomes the bank's own code.
    void RemapCardBanks();

    // Records by address; null for a bank, number or index out of range.
    unsigned char* GetPerformance(int bank, int number);
    const unsigned char* GetPerformance(int bank, int number) const;
    unsigned char* GetPatch(int bank, int number);
    const unsigned char* GetPatch(int bank, int number) const;
    unsigned char* GetRomWaveSeqBlock(int bank);
    unsigned char* GetWaveSeqBankBlock(int bank);
    const unsigned char* GetWaveSeqBankBlock(int bank) const;
    unsigned char* GetWaveSeqHeader(int bank, int number);
    const unsigned char* GetWaveSeqHeader(int bank, int number) const;
    unsigned char* GetWaveSeqPool(int bank, int number);
    const unsigned char* GetWaveSeqPool(int bank, int number) const;
    unsigned char* GetWaveSeqNameField(int bank, int number);
    const unsigned char* GetWaveSeqNameField(int bank, int number) const;
    // Item pointer 0..53 (performance, patch, compact wave-sequence banks).
    unsigned char* GetItemPointer(int index) const;
    // Steps in the stored chain; 0 for an empty sequence or a bad address.
    int GetWaveSeqStepCount(int bank, int number) const;

    // Patch bank of a part record: 0..17, or -1 for an undefined code.
    static int DecodePartBank(const unsigned char* part);
    // Writes byte 0 and bits 6, 7 of byte 4; a bank outside 0..17 changes nothing.
    static void EncodePartBank(unsigned char* part, int bank);
    // Wave bank of wave 0..3 of a patch record: 0..17, or 0xFFFF.
    static int DecodeWaveBank(const unsigned char* patch, int wave);
    // Writes wave byte 2 and the group bits of patch byte 88; false, nothing
    // changed, for a bad wave or bank.
    static bool EncodeWaveBank(unsigned char* patch, int wave, int bank);
    // Whether wave number 0..515 exists in bank 0..17.
    static bool IsValidWaveNumber(int bank, int number);

    // Name reads into 16-byte outputs (11 bytes for wave names), see Names.
    static void ReadPerformanceName(const unsigned char* record, char* out);
    static void ReadPatchName(const unsigned char* record, char* out);
    // "*" + the 8 characters + " " and a 0 byte.
    static void ReadWaveSeqName(const unsigned char* nameField, char* out);
    bool GetStoredPerformanceName(int bank, int number, char* out) const;
    bool GetStoredPatchName(int bank, int number, char* out) const;
    // Per-bank limits apply. `editSeqName`, when not null, replaces the stored
    // name of a wave sequence (the caller passes the edit buffer's when it holds it).
    bool GetWaveName(int bank, int number, char* out, const unsigned char* editSeqName = nullptr) const;
    // Any bank 0..17 and number 0..515, always the stored sequence names.
    bool GetWaveListName(int bank, int number, char* out) const;

    static constexpr const char* kErrorWaveName = "--ERROR-- ";
    // Bytes held on the heap by one instance.
    static std::size_t HeapBytes();

private:
    struct Storage;
    static FactorySource LibraryImage();
    bool MultisampleName(int bank, int number, char* out) const;

    std::unique_ptr<Storage> storage_;
    unsigned char* items_[vplayout::kItemPointers];
};

inline CVpBankMemory::FactorySource CVpBankMemory::LibraryImage() {
    FactorySource source{};
    for (int bank = 0; bank < vplayout::kBanks; ++bank) {
        source.performances[bank] = factory::kPerformances[bank];
        source.patches[bank] = factory::kPatches[bank];
        if (bank < vplayout::kBanks - 1) source.romWaveSeqs[bank] = factory::kRomWaveSeqs[bank];
    }
    source.bank17WaveSeqs = factory::kBank17WaveSeqs;
    return source;
}
