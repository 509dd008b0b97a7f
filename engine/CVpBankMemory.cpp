#include "engine/CVpBankMemory.h"

#include "engine/CVpDerivedFields.h"
#include "engine/CVpWaveSeqExpander.h"
#include "engine/WaveRomConstants.h"

#include <cstring>

using namespace vplayout;

struct CVpBankMemory::Storage {
    unsigned char performances[kBanks][kPerformanceBankSize];
    unsigned char patches[kBanks][kPatchBankSize];
    unsigned char romWaveSeqs[kBanks][kRomWaveSeqBlockSize];
    unsigned char waveSeqBlocks[kBanks][kWaveSeqBankBlockSize];
};

namespace {

// Bank, record and index arguments are checked as unsigned values.
bool Below(int value, int limit) { return static_cast<unsigned>(value) < static_cast<unsigned>(limit); }

constexpr int kItemPatches = kBanks;
constexpr int kItemRomWaveSeqs = 2 * kBanks;

// Highest valid wave number of each bank: sequences 0..31, then its multisamples.
constexpr int kLastWaveNumber[kBanks] = {31,  31,  31,  515, 515, 515, 515, 515, 515,
                                         515, 515, 32,  79,  97,  47,  130, 97,  31};

}  // namespace

CVpBankMemory::CVpBankMemory() : storage_(new Storage()) {
    for (int bank = 0; bank < kBanks; ++bank) {
        items_[bank] = storage_->performances[bank];
        items_[kItemPatches + bank] = storage_->patches[bank];
        items_[kItemRomWaveSeqs + bank] = storage_->romWaveSeqs[bank];
    }
}

CVpBankMemory::~CVpBankMemory() = default;

std::size_t CVpBankMemory::HeapBytes() { return sizeof(Storage); }

void CVpBankMemory::BuildFactoryBanks(const FactorySource& source) {
    InitRomBanks(source);
    for (int bank = 0; bank < kBanks - 1; ++bank) ExpandRomWaveSeqBlock(bank);
    RemapCardBanks();
}

void CVpBankMemory::InitRomBanks(const FactorySource& source) {
    for (int bank = 0; bank < kBanks; ++bank) {
        items_[bank] = storage_->performances[bank];
        items_[kItemPatches + bank] = storage_->patches[bank];
        items_[kItemRomWaveSeqs + bank] = storage_->romWaveSeqs[bank];
        if (source.performances[bank] != nullptr)
            std::memcpy(storage_->performances[bank], source.performances[bank], kPerformanceBankSize);
        if (source.patches[bank] != nullptr)
            std::memcpy(storage_->patches[bank], source.patches[bank], kPatchBankSize);
        if (bank < kBanks - 1 && source.romWaveSeqs[bank] != nullptr)
            std::memcpy(storage_->romWaveSeqs[bank], source.romWaveSeqs[bank], kRomWaveSeqBlockSize);
    }
    if (source.bank17WaveSeqs != nullptr)
        std::memcpy(storage_->waveSeqBlocks[kBanks - 1], source.bank17WaveSeqs, kWaveSeqBankBlockSize);
}

bool CVpBankMemory::ExpandRomWaveSeqBlock(int bank) {
    if (!Below(bank, kBanks)) return false;
    return CVpWaveSeqExpander::Expand(items_[kItemRomWaveSeqs + bank], storage_->waveSeqBlocks[bank], bank);
}

void CVpBankMemory::RemapCardBanks() {
    for (int bank = kFirstCardBank; bank <= kLastCardBank; ++bank) {
        const unsigned char card = static_cast<unsigned char>(bank - kFirstCardBank);
        for (int number = 0; number < kPerformancesPerBank; ++number) {
            unsigned char* performance = GetPerformance(bank, number);
            for (int p = 0; p < kPartsPerPerformance; ++p) {
                unsigned char* part = performance + PartOffset(p);
                if (part[kPartBankNumber] == kOwnCardNumber && (part[kPartModeBits] & 0xC0) == 0) {
                    part[kPartModeBits] |= 0xC0;
                    part[kPartBankNumber] = card;
                }
            }
        }
        for (int number = 0; number < kPatchesPerBank; ++number) {
            unsigned char* patch = GetPatch(bank, number);
            for (int w = 0; w < kWavesPerPatch; ++w) {
                unsigned char* wave = patch + WaveOffset(w);
                const unsigned char groupBits = static_cast<unsigned char>((1u << w) | (1u << (4 + w)));
                if (wave[kWaveBankNumber] == kOwnCardNumber && (patch[kPatchWaveGroups] & groupBits) == 0) {
                    patch[kPatchWaveGroups] |= groupBits;
                    wave[kWaveBankNumber] = card;
                }
            }
        }
    }
}

unsigned char* CVpBankMemory::GetPerformance(int bank, int number) {
    if (!Below(bank, kBanks) || !Below(number, kPerformancesPerBank)) return nullptr;
    return items_[bank] + kPerformanceSize * number;
}

const unsigned char* CVpBankMemory::GetPerformance(int bank, int number) const {
    return const_cast<CVpBankMemory*>(this)->GetPerformance(bank, number);
}

unsigned char* CVpBankMemory::GetPatch(int bank, int number) {
    if (!Below(bank, kBanks) || !Below(number, kPatchesPerBank)) return nullptr;
    return items_[kItemPatches + bank] + kPatchSize * number;
}

const unsigned char* CVpBankMemory::GetPatch(int bank, int number) const {
    return const_cast<CVpBankMemory*>(this)->GetPatch(bank, number);
}

unsigned char* CVpBankMemory::GetRomWaveSeqBlock(int bank) {
    return Below(bank, kBanks) ? items_[kItemRomWaveSeqs + bank] : nullptr;
}

unsigned char* CVpBankMemory::GetWaveSeqBankBlock(int bank) {
    return Below(bank, kBanks) ? storage_->waveSeqBlocks[bank] : nullptr;
}

const unsigned char* CVpBankMemory::GetWaveSeqBankBlock(int bank) const {
    return Below(bank, kBanks) ? storage_->waveSeqBlocks[bank] : nullptr;
}

unsigned char* CVpBankMemory::GetWaveSeqHeader(int bank, int number) {
    if (!Below(bank, kBanks) || !Below(number, kWaveSeqsPerBank)) return nullptr;
    return storage_->waveSeqBlocks[bank] + kBankBlockHeaders + kWaveSeqHeaderSize * number;
}

const unsigned char* CVpBankMemory::GetWaveSeqHeader(int bank, int number) const {
    return const_cast<CVpBankMemory*>(this)->GetWaveSeqHeader(bank, number);
}

unsigned char* CVpBankMemory::GetWaveSeqPool(int bank, int number) {
    if (!Below(bank, kBanks) || !Below(number, kWaveSeqsPerBank)) return nullptr;
    return storage_->waveSeqBlocks[bank] + kBankBlockPools + kWaveSeqPoolSize * number;
}

const unsigned char* CVpBankMemory::GetWaveSeqPool(int bank, int number) const {
    return const_cast<CVpBankMemory*>(this)->GetWaveSeqPool(bank, number);
}

unsigned char* CVpBankMemory::GetWaveSeqNameField(int bank, int number) {
    if (!Below(bank, kBanks) || !Below(number, kWaveSeqsPerBank)) return nullptr;
    return storage_->waveSeqBlocks[bank] + kBankBlockNames + kWaveSeqNameLength * number;
}

const unsigned char* CVpBankMemory::GetWaveSeqNameField(int bank, int number) const {
    return const_cast<CVpBankMemory*>(this)->GetWaveSeqNameField(bank, number);
}

unsigned char* CVpBankMemory::GetItemPointer(int index) const {
    return Below(index, kItemPointers) ? items_[index] : nullptr;
}

int CVpBankMemory::GetWaveSeqStepCount(int bank, int number) const {
    return CVpDerivedFields::CountWaveSeqSteps(GetWaveSeqHeader(bank, number), GetWaveSeqPool(bank, number));
}

int CVpBankMemory::DecodePartBank(const unsigned char* part) {
    if (part == nullptr) return -1;
    return DecodeBankCode(part[kPartBankNumber], part[kPartModeBits] >> kPartGroupShift);
}

void CVpBankMemory::EncodePartBank(unsigned char* part, int bank) {
    const PackedBankCode code = EncodeBankCode(bank);
    if (part == nullptr || code.number < 0) return;
    part[kPartBankNumber] = static_cast<unsigned char>(code.number);
    part[kPartModeBits] = static_cast<unsigned char>((part[kPartModeBits] & 0x3F) | (code.group << kPartGroupShift));
}

int CVpBankMemory::DecodeWaveBank(const unsigned char* patch, int wave) {
    if (patch == nullptr || !Below(wave, kWavesPerPatch)) return 0xFFFF;
    const int groups = patch[kPatchWaveGroups];
    const int group = ((groups >> wave) & 1) | (((groups >> (4 + wave)) & 1) << 1);
    const int bank = DecodeBankCode(patch[WaveOffset(wave) + kWaveBankNumber], group);
    return bank < 0 ? 0xFFFF : bank;
}

bool CVpBankMemory::EncodeWaveBank(unsigned char* patch, int wave, int bank) {
    const PackedBankCode code = EncodeBankCode(bank);
    if (patch == nullptr || !Below(wave, kWavesPerPatch) || code.number < 0) return false;
    patch[WaveOffset(wave) + kWaveBankNumber] = static_cast<unsigned char>(code.number);
    int groups = patch[kPatchWaveGroups] & ~((1 << wave) | (1 << (4 + wave)));
    groups |= (code.group & 1) << wave;
    groups |= ((code.group >> 1) & 1) << (4 + wave);
    patch[kPatchWaveGroups] = static_cast<unsigned char>(groups);
    return true;
}

bool CVpBankMemory::IsValidWaveNumber(int bank, int number) {
    return Below(bank, kBanks) && Below(number, kLastWaveNumber[bank] + 1);
}

void CVpBankMemory::ReadPerformanceName(const unsigned char* record, char* out) {
    for (int i = 0; i < kRecordNameLength; ++i) {
        const unsigned char c = record[kPerfName + i];
        out[i] = static_cast<char>((c >= 1 && c < 32) || c == 127 ? ' ' : c);
    }
    out[kRecordNameLength] = 0;
}

void CVpBankMemory::ReadPatchName(const unsigned char* record, char* out) {
    for (int i = 0; i < kRecordNameLength; ++i) {
        const unsigned char c = record[kPatchName + i];
        out[i] = static_cast<char>(c < 32 || c >= 127 ? ' ' : c);
    }
    out[kRecordNameLength] = 0;
}

void CVpBankMemory::ReadWaveSeqName(const unsigned char* nameField, char* out) {
    out[0] = '*';
    for (int i = 0; i < kWaveSeqNameLength; ++i) {
        const unsigned char c = nameField[i];
        out[1 + i] = static_cast<char>(c < 32 || c == 127 ? ' ' : c);
    }
    out[1 + kWaveSeqNameLength] = ' ';
    out[kWaveNameLength] = 0;
}

bool CVpBankMemory::GetStoredPerformanceName(int bank, int number, char* out) const {
    if (out == nullptr) return false;
    const unsigned char* record = GetPerformance(bank, number);
    if (record == nullptr) {
        out[0] = 0;
        return false;
    }
    ReadPerformanceName(record, out);
    return true;
}

bool CVpBankMemory::GetStoredPatchName(int bank, int number, char* out) const {
    if (out == nullptr) return false;
    const unsigned char* record = GetPatch(bank, number);
    if (record == nullptr) {
        out[0] = 0;
        return false;
    }
    ReadPatchName(record, out);
    return true;
}

bool CVpBankMemory::MultisampleName(int bank, int number, char* out) const {
    const int index = number - kFirstMultisample;
    const char* name = nullptr;
    if (bank >= kFirstCardBank && bank <= kLastCardBank) {
        const int card = bank - kFirstCardBank;
        if (Below(index, waverom::kCardWaveCounts[card]))
            name = waverom::kCardWaveNames[card] + (kWaveNameLength + 1) * index;
    } else if (Below(index, 484)) {
        name = waverom::kRomWaveNames[index];
    }
    if (name == nullptr) {
        std::memcpy(out, kErrorWaveName, kWaveNameLength + 1);
        return false;
    }
    std::memcpy(out, name, kWaveNameLength);
    out[kWaveNameLength] = 0;
    return true;
}

bool CVpBankMemory::GetWaveName(int bank, int number, char* out, const unsigned char* editSeqName) const {
    if (out == nullptr) return false;
    if (!IsValidWaveNumber(bank, number)) {
        std::memcpy(out, kErrorWaveName, kWaveNameLength + 1);
        return false;
    }
    if (number < kFirstMultisample) {
        ReadWaveSeqName(editSeqName != nullptr ? editSeqName : GetWaveSeqNameField(bank, number), out);
        return true;
    }
    return MultisampleName(bank, number, out);
}

bool CVpBankMemory::GetWaveListName(int bank, int number, char* out) const {
    if (out == nullptr) return false;
    if (!Below(bank, kBanks) || !Below(number, kMaxWaveNumber + 1)) {
        std::memcpy(out, kErrorWaveName, kWaveNameLength + 1);
        return false;
    }
    if (number < kFirstMultisample) {
        ReadWaveSeqName(GetWaveSeqNameField(bank, number), out);
        return true;
    }
    return MultisampleName(bank, number, out);
}
