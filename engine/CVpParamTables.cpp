#include "engine/CVpParamTables.h"

#include "engine/CVpBankMemory.h"
#include "engine/CVpDerivedFields.h"
#include "engine/VpRecordLayout.h"

#include <cstdint>

using namespace vplayout;

namespace {

// How a table entry reaches its field.
enum Kind : std::uint8_t {
    kU8,               // one byte, read unsigned, low 8 bits stored
    kS8,               // one byte, read signed, low 8 bits stored
    kBE16,             // two bytes big-endian, low 16 bits stored
    kBit7,             // bit 7 of a byte: reads 0 or 1, stores value != 0
    kLow7,             // bits 0..6 of a byte, bit 7 kept
    kPartBankCode,     // packed bank code of part bytes 0 and 4
    kWaveBankCode,     // needs the patch's group bits: not readable from the wave alone
    kWaveNumberField,  // bytes 3, 4 and 83; written by the instrument's wave setter
    kZero,             // reads 0, no setter
};

struct Field {
    std::uint8_t offset;
    Kind kind;
    // Patch: the mix-envelope segments to recompute (lower first, 0 none).
    // Wave: the LFO whose fade-in increment to recompute (0 none).
    std::uint8_t derivedA;
    std::uint8_t derivedB;

    // A patch field whose change moves mix-envelope segment a (and b).
    constexpr Field Segments(int a, int b = 0) const
    {
        return {offset, kind, static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)};
    }
    // A wave field whose change moves the fade-in increment of LFO 1 or 2.
    constexpr Field FadeIn(int lfo) const { return {offset, kind, static_cast<std::uint8_t>(lfo), 0}; }
};

// The table rows: a field's kind at its byte offset.
constexpr Field At(int offset, Kind kind) { return {static_cast<std::uint8_t>(offset), kind, 0, 0}; }
constexpr Field U8(int offset) { return At(offset, kU8); }
constexpr Field S8(int offset) { return At(offset, kS8); }
constexpr Field BE16(int offset) { return At(offset, kBE16); }
constexpr Field Bit7(int offset) { return At(offset, kBit7); }
constexpr Field Low7(int offset) { return At(offset, kLow7); }
constexpr Field PartBankCode(int offset) { return At(offset, kPartBankCode); }
constexpr Field WaveBankCode(int offset) { return At(offset, kWaveBankCode); }
constexpr Field WaveNumberField(int offset) { return At(offset, kWaveNumberField); }
constexpr Field Zero() { return At(0, kZero); }

constexpr Field kPartFields[CVpParamTables::kPartParams] = {
    PartBankCode(0), S8(1), U8(2), S8(3), U8(4),
    U8(5), U8(6), U8(7), U8(8), S8(9),
    S8(10), U8(11), U8(12), U8(13), S8(14),
    S8(15), BE16(16),
};

constexpr Field kPatchFields[CVpParamTables::kPatchParams] = {
    // mix-envelope rates
    U8(16).Segments(1), U8(17).Segments(2), U8(18).Segments(3), U8(19).Segments(4),
    // points X
    U8(66).Segments(1), U8(67).Segments(1, 2), U8(68).Segments(2, 3), U8(69).Segments(3, 4), U8(70).Segments(4),
    // points Y
    U8(71).Segments(1), U8(72).Segments(1, 2), U8(73).Segments(2, 3), U8(74).Segments(3, 4), U8(75).Segments(4),
    U8(76), U8(77), U8(78), S8(79), U8(80),
    S8(81), U8(82), S8(83), U8(84), S8(85),
    S8(86), U8(87),
};

constexpr Field kWaveFields[CVpParamTables::kWaveParams] = {
    S8(0), S8(1), WaveBankCode(2), WaveNumberField(3), S8(5),  // 0 to 4
    U8(6), U8(7).FadeIn(1), U8(8), U8(9).FadeIn(1), U8(10),  // 5 to 9
    S8(11), S8(12), S8(13), S8(14), U8(15),  // 10 to 14
    U8(16).FadeIn(2), U8(17), U8(18).FadeIn(2), U8(19), S8(20),  // 15 to 19
    S8(21), S8(22), S8(23), U8(24), U8(25),  // 20 to 24
    U8(26), U8(27), U8(28), U8(29), U8(30),  // 25 to 29
    U8(31), U8(32), S8(33), U8(34), U8(35),  // 30 to 34
    U8(36), U8(37), U8(38), U8(39), U8(40),  // 35 to 39
    U8(41), S8(42), S8(43), Bit7(67), S8(44),  // 40 to 44
    S8(45), S8(46), S8(47), S8(48), S8(49),  // 45 to 49
    S8(50), S8(51), S8(52), S8(53), S8(54),  // 50 to 54
    S8(55), S8(56), S8(57), S8(58), S8(59),  // 55 to 59
    S8(60), S8(61), S8(62), S8(63), S8(64),  // 60 to 64
    S8(65), U8(66), Low7(67), S8(68), S8(69),  // 65 to 69
    S8(70), U8(71), S8(72), S8(73), S8(82),  // 70 to 74
};

constexpr Field kWaveSeqHeaderFields[CVpParamTables::kWaveSeqParams] = {
    U8(4), U8(5), Bit7(6), Low7(6),
    U8(7), Low7(8), S8(9), Zero(),
};

// Step wave numbers from this one up keep their coarse tune stored 72 higher.
constexpr int kHighStepWave = 365;
constexpr int kHighCoarseOffset = 72;
constexpr int kMaxStepCoarse = 24;

bool InRange(int value, int count)
{
    return static_cast<unsigned>(value) < static_cast<unsigned>(count);
}

int ReadField(const unsigned char* record, const Field& field)
{
    const unsigned char* p = record + field.offset;
    switch (field.kind) {
    case kU8:
        return *p;
    case kS8:
        return static_cast<std::int8_t>(*p);
    case kBE16:
        return GetBE16(p);
    case kBit7:
        return *p >> 7;
    case kLow7:
        return *p & 0x7F;
    case kPartBankCode:
        return CVpBankMemory::DecodePartBank(record);
    case kWaveBankCode:
        return CVpParamTables::kBadAddress;
    case kWaveNumberField: {
        const int stored = GetBE16(record + kWaveNumber);
        return (stored < kMaxStoredWaveNumber ? stored : kMaxStoredWaveNumber) + record[kWaveNumberExtension];
    }
    case kZero:
        return 0;
    }
    return CVpParamTables::kBadAddress;
}

// False when the entry has no setter.
bool WriteField(unsigned char* record, const Field& field, int value)
{
    unsigned char* p = record + field.offset;
    switch (field.kind) {
    case kU8:
    case kS8:
        *p = static_cast<unsigned char>(value & 0xFF);
        return true;
    case kBE16:
        PutBE16(p, static_cast<std::uint32_t>(value) & 0xFFFF);
        return true;
    case kBit7:
        *p = static_cast<unsigned char>((*p & 0x7F) | (value != 0 ? 0x80 : 0));
        return true;
    case kLow7:
        *p = static_cast<unsigned char>((*p & 0x80) | (value & 0x7F));
        return true;
    case kPartBankCode:
        CVpBankMemory::EncodePartBank(record, value);
        return true;
    case kWaveBankCode:
    case kWaveNumberField:
        return true;
    case kZero:
        return false;
    }
    return false;
}

const unsigned char* StepAt(const unsigned char* pool, int slot)
{
    return pool + slot * kWaveSeqStepSize;
}

bool UsableLink(int link) { return link != 0 && link < kWaveSeqPoolSlots; }

}  // namespace

// ---- Chain walk ------------------------------------------------------------

int CVpParamTables::FindStepSlot(const unsigned char* header, const unsigned char* pool, int position)
{
    if (header == nullptr || pool == nullptr || !InRange(position, kMaxChainSteps + 1)) {
        return -1;
    }
    // A link of 0 or with bit 15 set ends the chain; one beyond the pool is bad data.
    int slot = GetBE16(header + kSeqFirstStep);
    if (!UsableLink(slot)) {
        return -1;
    }
    // The position bounds the walk, so a cyclic chain cannot hold it up.
    for (int i = 0; i < position; ++i) {
        slot = GetBE16(StepAt(pool, slot) + kStepNext);
        if (!UsableLink(slot)) {
            return -1;
        }
    }
    return slot;
}

int CVpParamTables::FindStepSlots(const unsigned char* header, const unsigned char* pool, int* slots)
{
    if (header == nullptr || pool == nullptr || slots == nullptr) {
        return 0;
    }
    int count = 0;
    for (int slot = GetBE16(header + kSeqFirstStep); UsableLink(slot) && count <= kMaxChainSteps;
         slot = GetBE16(StepAt(pool, slot) + kStepNext)) {
        slots[count++] = slot;
    }
    return count;
}

// ---- Table entries -------------------------------------------------------

int CVpParamTables::GetPartParamOf(const unsigned char* part, int index)
{
    if (part == nullptr || !InRange(index, kPartParams)) {
        return kBadAddress;
    }
    return ReadField(part, kPartFields[index]);
}

bool CVpParamTables::SetPartParamOf(unsigned char* part, int index, int value)
{
    if (part == nullptr || !InRange(index, kPartParams)) {
        return false;
    }
    return WriteField(part, kPartFields[index], value);
}

int CVpParamTables::GetPatchParamOf(const unsigned char* patch, int index)
{
    if (patch == nullptr || !InRange(index, kPatchParams)) {
        return kBadAddress;
    }
    return ReadField(patch, kPatchFields[index]);
}

bool CVpParamTables::SetPatchParamOf(unsigned char* patch, int index, int value)
{
    if (patch == nullptr || !InRange(index, kPatchParams)) {
        return false;
    }
    const Field& field = kPatchFields[index];
    WriteField(patch, field, value);
    // Store first, then the segments, lower one first.
    if (field.derivedA != 0) {
        CVpDerivedFields::UpdateMixEnvSegment(patch, field.derivedA);
    }
    if (field.derivedB != 0) {
        CVpDerivedFields::UpdateMixEnvSegment(patch, field.derivedB);
    }
    return true;
}

int CVpParamTables::GetWaveParamOf(const unsigned char* wave, int index)
{
    if (wave == nullptr || !InRange(index, kWaveParams)) {
        return kBadAddress;
    }
    return ReadField(wave, kWaveFields[index]);
}

bool CVpParamTables::SetWaveParamOf(unsigned char* wave, int index, int value)
{
    if (wave == nullptr || !InRange(index, kWaveParams)) {
        return false;
    }
    const Field& field = kWaveFields[index];
    WriteField(wave, field, value);
    if (field.derivedA != 0) {
        CVpDerivedFields::UpdateLfoFadeIn(wave, field.derivedA);
    }
    return true;
}

int CVpParamTables::GetWaveSeqHeaderParamOf(const unsigned char* header, int index)
{
    if (header == nullptr || !InRange(index, kWaveSeqParams)) {
        return kBadAddress;
    }
    return ReadField(header, kWaveSeqHeaderFields[index]);
}

bool CVpParamTables::SetWaveSeqHeaderParamOf(unsigned char* header, int index, int value)
{
    if (header == nullptr || !InRange(index, kWaveSeqParams)) {
        return false;
    }
    return WriteField(header, kWaveSeqHeaderFields[index], value);
}

int CVpParamTables::GetWaveSeqStepParamOf(const unsigned char* step, int index)
{
    if (step == nullptr) {
        return kBadAddress;
    }
    const int coarse = static_cast<std::int8_t>(step[kStepCoarse]);
    const bool highWave = coarse > kMaxStepCoarse;
    switch (index) {
    case 0: {
        const int nibble = (step[kStepWave] >> 2) & 0x0F;
        return 10 + nibble;  // nibble 0 is bank 10, the ROM
    }
    case 1:
        return ((step[kStepWave] & 3) << 8 | step[kStepWave + 1]) + (highWave ? kHighStepWave : 0);
    case 2:
        return highWave ? coarse - kHighCoarseOffset : coarse;
    case 3:
        return static_cast<std::int8_t>(step[kStepFine]);
    case 4:
        return GetBE16(step + kStepDuration);
    case 5:
        return GetBE16(step + kStepCrossfade);
    case 6:
        return step[kStepLevel];
    case 7:
        return step[kStepThreshold];
    default:
        return kBadAddress;
    }
}

bool CVpParamTables::SetWaveSeqStepParamOf(const unsigned char* header, unsigned char* step, int index, int value)
{
    if (header == nullptr || step == nullptr) {
        return false;
    }
    const int coarse = static_cast<std::int8_t>(step[kStepCoarse]);
    const bool highWave = coarse > kMaxStepCoarse;
    switch (index) {
    case 0: {
        const int nibble = value >= 11 ? (value - 10) & 0x0F : 0;
        step[kStepWave] = static_cast<unsigned char>((step[kStepWave] & 0x03) | (nibble << 2));
        return true;
    }
    case 1: {
        // The coarse byte carries the high-wave flag: move it across the threshold with the number.
        int number = value;
        if (value >= kHighStepWave) {
            if (!highWave) {
                step[kStepCoarse] = static_cast<unsigned char>((coarse + kHighCoarseOffset) & 0xFF);
            }
            number = value - kHighStepWave;
        } else if (highWave) {
            step[kStepCoarse] = static_cast<unsigned char>((coarse - kHighCoarseOffset) & 0xFF);
        }
        step[kStepWave] = static_cast<unsigned char>((step[kStepWave] & 0xFC) | ((number >> 8) & 3));
        step[kStepWave + 1] = static_cast<unsigned char>(number & 0xFF);
        return true;
    }
    case 2:
        if (value < -kMaxStepCoarse || value > kMaxStepCoarse) {
            return false;
        }
        step[kStepCoarse] = static_cast<unsigned char>((highWave ? value + kHighCoarseOffset : value) & 0xFF);
        return true;
    case 3:
        if (value < -99 || value > 99) {
            return false;
        }
        step[kStepFine] = static_cast<unsigned char>(value & 0xFF);
        return true;
    case 4: {
        // A negative duration or one no total could hold is refused outright;
        // otherwise the sequence's total time must stay within its limit.
        if (value < 0 || value > kMaxWaveSeqTime) {
            return false;
        }
        const long long total = static_cast<long long>(GetBE16(header + kSeqTotalTime)) -
                                GetBE16(step + kStepDuration) + value;
        if (total > kMaxWaveSeqTime) {
            return false;
        }
        PutBE16(step + kStepDuration, static_cast<std::uint32_t>(value));
        return true;
    }
    case 5:
        PutBE16(step + kStepCrossfade, static_cast<std::uint32_t>(value) & 0xFFFF);
        return true;
    case 6:
        if (static_cast<unsigned>(value) > 99u) {
            return false;
        }
        step[kStepLevel] = static_cast<unsigned char>(value);
        return true;
    case 7:
        step[kStepThreshold] = static_cast<unsigned char>(value & 0xFF);
        return true;
    default:
        return false;
    }
}

bool CVpParamTables::SetEffectCommonOf(int* settings, int index, int value)
{
    if (settings == nullptr || !InRange(index, kEffectCommonParams)) {
        return false;
    }
    // The two effect fields hold codes (type + 2); wrap rather than overflow.
    const bool isCode = index == kFxCode1 || index == kFxCode2;
    settings[index] = isCode ? static_cast<int>(static_cast<unsigned>(value) + 2u) : value;
    return true;
}

// ---- Getters by address --------------------------------------------------

int CVpParamTables::GetPartParam(const CVpRecordResolver& memory, int bank, int performance, int part, int index,
                                 bool stored)
{
    if (!InRange(index, kPartParams) || !InRange(bank, kBanks) || !InRange(performance, kPerformancesPerBank) ||
        !InRange(part, kPartsPerPerformance)) {
        return kBadAddress;
    }
    const unsigned char* record = nullptr;
    int currentBank = -1;
    int currentNumber = -1;
    if (!stored && memory.CurrentPerformance(currentBank, currentNumber) && currentBank == bank &&
        currentNumber == performance) {
        record = memory.CurrentPerformanceRecord();
    }
    // Before any selection there is no current-performance pointer: the stored record is the answer.
    if (record == nullptr) {
        record = memory.StoredPerformance(bank, performance);
    }
    if (record == nullptr) {
        return kBadAddress;
    }
    return GetPartParamOf(record + PartOffset(part), index);
}

const unsigned char* CVpParamTables::FindPatchRecord(const CVpRecordResolver& memory, int bank, int patch,
                                                     bool stored, bool& missing)
{
    missing = false;
    if (!stored) {
        int currentBank = -1;
        int currentNumber = -1;
        const unsigned char* performance =
            memory.CurrentPerformance(currentBank, currentNumber) ? memory.CurrentPerformanceRecord() : nullptr;
        for (int p = 0; performance != nullptr && p < kPartsPerPerformance; ++p) {
            const unsigned char* part = performance + PartOffset(p);
            if (CVpBankMemory::DecodePartBank(part) == bank &&
                static_cast<std::int8_t>(part[kPartPatchNumber]) == patch) {
                const unsigned char* record = memory.PartPatchRecord(p);
                missing = record == nullptr;
                return record;
            }
        }
    }
    return memory.StoredPatch(bank, patch);
}

int CVpParamTables::GetPatchParam(const CVpRecordResolver& memory, int bank, int patch, int index, bool stored)
{
    if (!InRange(bank, kBanks) || !InRange(patch, kPatchesPerBank) || !InRange(index, kPatchParams)) {
        return kBadAddress;
    }
    bool missing = false;
    const unsigned char* record = FindPatchRecord(memory, bank, patch, stored, missing);
    if (missing) {
        return kMissingPatch;
    }
    return GetPatchParamOf(record, index);
}

int CVpParamTables::GetWaveParam(const CVpRecordResolver& memory, int bank, int patch, int wave, int index,
                                 bool stored)
{
    if (!InRange(index, kWaveParams) || !InRange(bank, kBanks) || !InRange(patch, kPatchesPerBank) ||
        !InRange(wave, kWavesPerPatch)) {
        return kBadAddress;
    }
    bool missing = false;
    const unsigned char* record = FindPatchRecord(memory, bank, patch, stored, missing);
    if (missing) {
        return kMissingPatch;
    }
    if (record == nullptr) {
        return kBadAddress;
    }
    if (index == kWaveBankParam) {
        return CVpBankMemory::DecodeWaveBank(record, wave);
    }
    return GetWaveParamOf(record + WaveOffset(wave), index);
}

int CVpParamTables::GetWaveSeqParam(const CVpRecordResolver& memory, int bank, int sequence, int index, bool stored)
{
    if (!InRange(index, kWaveSeqParams) || !InRange(bank, kBanks) || !InRange(sequence, kWaveSeqsPerBank)) {
        return kBadAddress;
    }
    return GetWaveSeqHeaderParamOf(memory.WaveSeqHeader(bank, sequence, stored), index);
}

int CVpParamTables::GetWaveSeqStepParam(const CVpRecordResolver& memory, int bank, int sequence, int position,
                                        int index, bool stored)
{
    if (!InRange(index, kWaveSeqStepParams) || !InRange(bank, kBanks) || !InRange(sequence, kWaveSeqsPerBank)) {
        return kBadAddress;
    }
    const unsigned char* pool = memory.WaveSeqPool(bank, sequence, stored);
    const int slot = FindStepSlot(memory.WaveSeqHeader(bank, sequence, stored), pool, position);
    if (slot < 0) {
        return kBadAddress;
    }
    return GetWaveSeqStepParamOf(StepAt(pool, slot), index);
}
