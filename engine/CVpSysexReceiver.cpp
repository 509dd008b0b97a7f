#include "engine/CVpSysexReceiver.h"

#include "engine/CVpBankMemory.h"
#include "engine/CVpGlobalSettings.h"
#include "engine/CVpRecordImportListener.h"
#include "engine/VpRecordLayout.h"

#include <cstdint>
#include <cstring>

namespace {

using namespace vplayout;

constexpr CVpSysexReceiver::KindInfo kKindTable[CVpSysexReceiver::kKinds] = {
    {0x40, 7, kPatchSize},             // one patch
    {0x49, 7, kPerformanceSize},       // one performance
    {0x4C, 6, kPatchBankSize},         // a bank's patches
    {0x4D, 6, kPerformanceBankSize},   // a bank's performances
    {0x51, 5, 34},                     // global settings
    {0x5C, 5, 20},                     // controllers 2, 3 and transpose
    {0x61, 5, 9},
    {0x54, 6, kRomWaveSeqBlockSize},   // a bank's wave sequences, compact form
    {0x55, 5, 1377},
    {0x5E, 5, 1377},
    {0x62, 5, 3778},
    {0x5D, 5, 257},
    {0x5F, 5, 257},
    {0x60, 5, 257},
    {0x5A, 5, 145},                    // micro-tuning scale
    {0x50, 5, 67301},                  // all data
};

constexpr int Total(int kind) { return kKindTable[kind].headerSize + 2 * kKindTable[kind].dataBytes + 2; }
static_assert(Total(0) == 861 && Total(1) == 371 && Total(2) == 29828 && Total(3) == 18108);
static_assert(Total(7) == 17576 && Total(14) == 297 && Total(15) == CVpSysexReceiver::kAllDataSize);

constexpr int kKindPatch = 0;
constexpr int kKindAllData = 15;

// Offsets inside the all-data message.
constexpr int kAllGlobals = 5;
constexpr int kAllMicroTuning = 2827;
constexpr int kAllPerformances[2] = {3631, 21731};
constexpr int kAllPatches[2] = {39831, 69651};
constexpr int kAllWaveSeqs[2] = {99471, 117039};
static_assert(kAllWaveSeqs[1] + 2 * kRomWaveSeqBlockSize == CVpSysexReceiver::kAllDataSize - 2);

constexpr int kGlobalBlockSize = 34;
constexpr int kControllerBlockSize = 20;
constexpr int kScaleEntries = 144;

unsigned char DataByte(const unsigned char* nibbles) {
    return static_cast<unsigned char>((nibbles[0] & 0x0F) | ((nibbles[1] & 0x0F) << 4));
}

void Decode(const unsigned char* nibbles, unsigned char* dest, int n) {
    for (int i = 0; i < n; ++i) dest[i] = DataByte(nibbles + 2 * i);
}

int Checksum(const unsigned char* bytes, int count) {
    unsigned sum = 0;
    for (int i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<int>(sum & 0x7F);
}

int KindOfFunction(int function) {
    for (int kind = 0; kind < CVpSysexReceiver::kKinds; ++kind)
        if (kKindTable[kind].function == function) return kind;
    return -1;
}

// Bank byte or argument to a RAM bank: 0, 1, 2, and 4 as RAM3; else -1.
int RamBank(int value) {
    if (value >= 0 && value <= 2) return value;
    return value == 4 ? 2 : -1;
}

// Whether the message identified as `kind` names a record or bank that exists;
// `bank` and `number` as for Receive.
bool HasDestination(const unsigned char* message, int kind, int bank, int number) {
    const int function = kKindTable[kind].function;
    switch (function) {
    case 0x40:
    case 0x49: {
        if (bank == -1 || number == -1) {
            bank = message[5];
            number = message[6];
        }
        const int records = function == 0x40 ? kPatchesPerBank : kPerformancesPerBank;
        return RamBank(bank) >= 0 && number >= 0 && number < records;
    }
    case 0x4C:
    case 0x4D:
    case 0x54: return RamBank(bank == -1 ? message[5] : bank) >= 0;
    default: return true;
    }
}

}  // namespace

const CVpSysexReceiver::KindInfo* CVpSysexReceiver::GetKindInfo(int kind) {
    return kind >= 0 && kind < kKinds ? &kKindTable[kind] : nullptr;
}

int CVpSysexReceiver::GetTotalLength(int kind) {
    return kind >= 0 && kind < kKinds ? Total(kind) : -1;
}

int CVpSysexReceiver::Identify(const unsigned char* data, int length, int* total) {
    // Five bytes reach the function code; nothing is read before they are known to be there.
    if (data == nullptr || length < 5) return -1;
    if (data[0] != 0xF0 || data[1] != 0x42 || (data[2] & 0xF0) != 0x30 || data[3] != 0x28) return -1;
    const int kind = KindOfFunction(data[4]);
    if (kind < 0) return -1;
    const int size = Total(kind);
    if (size > length) return -1;
    if (data[size - 1] != 0xF7) return -1;
    const int h = kKindTable[kind].headerSize;
    if (data[size - 2] != Checksum(data + h, size - 2 - h)) return -1;
    if (total != nullptr) *total = size;
    return kind;
}

int CVpSysexReceiver::CountMessages(const unsigned char* data, int length) {
    int found = 0;
    int first = -1;
    int offset = 0;
    while (offset < length) {
        int size = 0;
        const int kind = Identify(data + offset, length - offset, &size);
        if (kind < 0) break;
        if (found == 0) first = kind;
        ++found;
        offset += size;
    }
    if (found == 0) return -1;
    return found == 1 ? first : kSeries;
}

bool CVpSysexReceiver::Denibblize(const unsigned char* nibbles, int available, unsigned char* dest, int n) {
    if (nibbles == nullptr || dest == nullptr || n < 0 || available < 2 || (available - 2) / 2 < n) return false;
    if (nibbles[2 * n + 1] != 0xF7 || nibbles[2 * n] != Checksum(nibbles, 2 * n)) return false;
    Decode(nibbles, dest, n);
    return true;
}

bool CVpSysexReceiver::Check(const unsigned char* data, int length, int kind, int bank, int number) {
    if (kind < -1 || kind > kSeries) return false;
    if (kind == kSeries) bank = number = -1;
    int size = 0;
    const int first = Identify(data, length, &size);
    if (first < 0 || !HasDestination(data, first, bank, number)) return false;
    if (kind != kSeries && first != kKindAllData) return size == length;
    for (int offset = size; offset < length; offset += size) {
        const int next = Identify(data + offset, length - offset, &size);
        if (next < 0 || !HasDestination(data + offset, next, -1, -1)) return false;
    }
    return true;
}

bool CVpSysexReceiver::Receive(const unsigned char* data, int length, int kind, int bank, int number) {
    if (!Check(data, length, kind, bank, number)) return false;
    if (kind == kSeries) bank = number = -1;
    int size = 0;
    const int first = Identify(data, length, &size);
    if (first < 0 || !ApplyMessage(data, first, bank, number)) return false;
    // A series, and whatever follows an all-data dump, is applied message by
    // message, each once; Check has seen every one of them accepted.
    if (kind != kSeries && first != kKindAllData) return true;
    int offset = size;
    while (offset < length) {
        const int next = Identify(data + offset, length - offset, &size);
        if (next < 0 || !ApplyMessage(data + offset, next, -1, -1)) return false;
        offset += size;
    }
    return true;
}

// `message` has been identified as `kind`: it lies wholly in the data and its
// checksum and 0xF7 are in place.
bool CVpSysexReceiver::ApplyMessage(const unsigned char* message, int kind, int bank, int number) {
    const int h = kKindTable[kind].headerSize;
    switch (kKindTable[kind].function) {
    case 0x40: return ApplyPatch(message, bank, number);
    case 0x49: return ApplyPerformance(message, bank, number);
    case 0x4C: return ApplyPatchBank(message, bank);
    case 0x4D: return ApplyPerformanceBank(message, bank);
    case 0x54: return ApplyWaveSeqBank(message, bank);
    case 0x51: {
        unsigned char block[kGlobalBlockSize];
        Decode(message + h, block, kGlobalBlockSize);
        ApplyGlobalBlock(block);
        return true;
    }
    case 0x5C: {
        unsigned char block[kControllerBlockSize];
        Decode(message + h, block, kControllerBlockSize);
        ApplyControllerBlock(block);
        return true;
    }
    case 0x5A: {
        unsigned char scale[kScaleEntries];
        Decode(message + h, scale, kScaleEntries);
        ApplyMicroTuning(scale);
        return true;
    }
    case 0x50: ApplyAllData(message); return true;
    default: return true;   // accepted without effect
    }
}

bool CVpSysexReceiver::ApplyPatch(const unsigned char* message, int bank, int number) {
    if (bank == -1 || number == -1) {
        bank = message[5];
        number = message[6];
    }
    const int ram = RamBank(bank);
    if (ram < 0 || number < 0 || number >= kPatchesPerBank) return false;
    Decode(message + kKindTable[kKindPatch].headerSize, banks_.GetPatch(ram, number), kPatchSize);
    listener_.GiveUpPatchEdits(ram, number, true);
    return true;
}

bool CVpSysexReceiver::ApplyPerformance(const unsigned char* message, int bank, int number) {
    if (bank == -1 || number == -1) {
        bank = message[5];
        number = message[6];
    }
    const int ram = RamBank(bank);
    if (ram < 0 || number < 0 || number >= kPerformancesPerBank) return false;
    Decode(message + 7, banks_.GetPerformance(ram, number), kPerformanceSize);
    listener_.GiveUpPerformanceEdit(ram, number);
    int currentBank = -1;
    int currentNumber = -1;
    listener_.GetCurrentPerformance(currentBank, currentNumber);
    if (currentBank == ram && currentNumber == number) listener_.ReselectCurrentPerformance();
    return true;
}

bool CVpSysexReceiver::ApplyPatchBank(const unsigned char* message, int bank) {
    const int ram = RamBank(bank == -1 ? message[5] : bank);
    if (ram < 0) return false;
    WritePatches(ram, message + 6);
    listener_.GiveUpPatchEdits(ram, -1, true);
    return true;
}

bool CVpSysexReceiver::ApplyPerformanceBank(const unsigned char* message, int bank) {
    const int ram = RamBank(bank == -1 ? message[5] : bank);
    if (ram < 0) return false;
    WritePerformances(ram, message + 6);
    PerformancesReplaced(ram);
    return true;
}

bool CVpSysexReceiver::ApplyWaveSeqBank(const unsigned char* message, int bank) {
    const int ram = RamBank(bank == -1 ? message[5] : bank);
    if (ram < 0) return false;
    WriteWaveSeqs(ram, message + 6);
    listener_.GiveUpWaveSeqEdit(ram);
    return true;
}

void CVpSysexReceiver::ApplyAllData(const unsigned char* message) {
    unsigned char block[kGlobalBlockSize];
    Decode(message + kAllGlobals, block, kGlobalBlockSize);
    ApplyGlobalBlock(block);
    unsigned char scale[kScaleEntries];
    Decode(message + kAllMicroTuning, scale, kScaleEntries);
    ApplyMicroTuning(scale);
    for (int ram = 0; ram < 2; ++ram) {
        WritePerformances(ram, message + kAllPerformances[ram]);
        WritePatches(ram, message + kAllPatches[ram]);
        WriteWaveSeqs(ram, message + kAllWaveSeqs[ram]);
    }
    // Every record is in place before anything is re-pointed or re-selected,
    // so no part is left on an edit buffer or on derived fields of old data.
    for (int ram = 0; ram < 2; ++ram) {
        listener_.GiveUpPatchEdits(ram, -1, true);
        listener_.GiveUpWaveSeqEdit(ram);
    }
    const bool dropped0 = listener_.GiveUpPerformanceEdit(0, -1);
    const bool dropped1 = listener_.GiveUpPerformanceEdit(1, -1);
    if (dropped0 || dropped1) listener_.ReselectCurrentPerformance();
    int currentBank = -1;
    int currentNumber = -1;
    listener_.GetCurrentPerformance(currentBank, currentNumber);
    if (currentBank == 0 || currentBank == 1) listener_.ReselectCurrentPerformance();
}

void CVpSysexReceiver::PerformancesReplaced(int bank) {
    if (listener_.GiveUpPerformanceEdit(bank, -1)) listener_.ReselectCurrentPerformance();
    int currentBank = -1;
    int currentNumber = -1;
    listener_.GetCurrentPerformance(currentBank, currentNumber);
    if (currentBank == bank) listener_.ReselectCurrentPerformance();
}

void CVpSysexReceiver::WritePerformances(int bank, const unsigned char* nibbles) {
    for (int n = 0; n < kPerformancesPerBank; ++n)
        Decode(nibbles + 2 * kPerformanceSize * n, banks_.GetPerformance(bank, n), kPerformanceSize);
}

void CVpSysexReceiver::WritePatches(int bank, const unsigned char* nibbles) {
    for (int n = 0; n < kPatchesPerBank; ++n)
        Decode(nibbles + 2 * kPatchSize * n, banks_.GetPatch(bank, n), kPatchSize);
}

void CVpSysexReceiver::WriteWaveSeqs(int bank, const unsigned char* nibbles) {
    Decode(nibbles, banks_.GetRomWaveSeqBlock(bank), kRomWaveSeqBlockSize);
    banks_.ExpandRomWaveSeqBlock(bank);
}

// Each field has its own range check; a refused one leaves its setting as it was.
void CVpSysexReceiver::ApplyGlobalBlock(const unsigned char* data) {
    const int tune = static_cast<std::int8_t>(data[2]);
    globals_.SetMasterTune(440.0f + static_cast<float>(tune * 20) / 99.0f);
    globals_.SetBendRange(data[4]);
    globals_.SetControllerNumber(0, data[11]);
    globals_.SetControllerNumber(1, data[12]);
    globals_.SetMidiFilter(1, data[19] != 0);   // program change and bank select
    globals_.SetMidiFilter(2, data[20] != 0);   // aftertouch
    globals_.SetMidiFilter(0, data[22] != 0);   // controllers
    globals_.SetClockSync(data[32] != 0);
}

void CVpSysexReceiver::ApplyControllerBlock(const unsigned char* data) {
    globals_.SetControllerNumber(2, data[2]);
    globals_.SetControllerNumber(3, data[3]);
    listener_.SetTranspose(static_cast<std::int8_t>(data[5]));
}

// Entries are kept as received; the voice engine limits them to -99..99 where
// it reads them.
void CVpSysexReceiver::ApplyMicroTuning(const unsigned char* data) {
    for (int i = 0; i < kScaleEntries; ++i)
        globals_.SetUserScaleNote(i / 12, i % 12, static_cast<std::int8_t>(data[i]));
}
