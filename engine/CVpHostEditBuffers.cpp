#include "CVpHost.h"

#include "CVpDerivedFields.h"
#include "CVpParamTables.h"
#include "VpEditRules.h"
#include "effects/FxBlockCodec.h"

#include <cstring>

// The performance and patch edit buffers: who holds what, their reports,
// comparisons, loads, setters, stores, reverts and renames.

using namespace vpedit;

namespace {

constexpr int kPatchParamCount = 26;
constexpr int kWaveParamCount = 75;
constexpr int kMaxPatchNumber = 34;

// Renames: the stored side maps 1..31 and 127 to a blank (the new side: NewNameByte).
unsigned char StoredNameByte(unsigned char b) { return (b >= 1 && b <= 31) || b == 127 ? 32 : b; }

int ReadWaveNumber(const unsigned char* wave) { return CVpParamTables::GetWaveParamOf(wave, 3); }

int* CommonField(FxSettings& s, int field)
{
    int* fields[9] = {&s.routing,    &s.fx1Code,    &s.fx2Code,    &s.mix3Level, &s.mix4Level,
                      &s.mix3Source, &s.mix4Source, &s.mix3Amount, &s.mix4Amount};
    return fields[field];
}

int CommonFieldOf(const FxSettings& s, int field) { return *CommonField(const_cast<FxSettings&>(s), field); }

// Section parameter of each common field.
constexpr int kCommonSectionParam[9] = {2, 0, 1, 4, 8, 5, 9, 6, 10};

int* EffectSlots(FxSettings& s, int effect) { return effect == 0 ? s.fx1Slots : s.fx2Slots; }
int EffectCode(const FxSettings& s, int effect) { return effect == 0 ? s.fx1Code : s.fx2Code; }

}  // namespace

// --- Who holds what ------------------------------------------------------------------------------

bool CVpHost::IsCurrent(int bank, int performance) const
{
    return bank == currentBank_ && performance == currentPerformance_ && banks_.GetPerformance(bank, performance);
}

bool CVpHost::PerformanceHeld(int bank, int performance) const { return OriginIs(performanceOrigin_, bank, performance); }

bool CVpHost::PartPlays(const unsigned char* record, int part, int bank, int patch) const
{
    if (record == nullptr)
        return false;
    const unsigned char* p = record + vplayout::PartOffset(part);
    return p[1] <= kMaxPatchNumber && p[1] == patch && DecodePartBank(p) == bank;
}

bool CVpHost::PatchEditLive(int part) const
{
    if (!Below(part, kParts) || currentPerformanceRecord_ == nullptr)
        return false;
    const unsigned char* p = currentPerformanceRecord_ + vplayout::PartOffset(part);
    return p[1] <= kMaxPatchNumber && OriginIs(patchOrigins_[part], DecodePartBank(p), p[1]);
}

bool CVpHost::AnyPartPlays(int bank, int patch) const
{
    for (int p = 0; p < kParts; ++p)
        if (PartPlays(currentPerformanceRecord_, p, bank, patch))
            return true;
    return false;
}

bool CVpHost::AnyPartHoldsPatch(int bank, int patch) const
{
    for (int p = 0; p < kParts; ++p)
        if (PartPlays(currentPerformanceRecord_, p, bank, patch) && PatchEditLive(p))
            return true;
    return false;
}

// --- Reports -------------------------------------------------------------------------------------

void CVpHost::NotifyPerformanceState()
{
    Notify(IsPerformanceEditUnchanged() ? 6 : 9, currentBank_, currentPerformance_, 0);
}

void CVpHost::NotifyPatchState(int part, int bank, int patch)
{
    Notify(IsPatchEditUnchanged(part) ? 7 : 10, part, bank, patch);
}

// A write that leaves the stored value as it was still tells every part playing the patch.
void CVpHost::NotifyPatchUnchanged(int bank, int patch)
{
    for (int p = 0; p < kParts; ++p)
        if (PartPlays(currentPerformanceRecord_, p, bank, patch))
            Notify(7, p, bank, patch);
}

void CVpHost::NotifyWaveSeqOfWave(int bank, int patch, int wave)
{
    const int waveBank = GetWaveParam(bank, patch, wave, 2, false);
    const int number = GetWaveParam(bank, patch, wave, 3, false);
    if (Below(waveBank, kBanks) && Below(number, kWaveSeqs))
        NotifyWaveSeqState(waveBank, number);
}

// --- Comparisons ---------------------------------------------------------------------------------

bool CVpHost::IsPerformanceEditUnchanged() const
{
    if (!PerformanceHeld(currentBank_, currentPerformance_))
        return true;
    const unsigned char* stored = banks_.GetPerformance(currentBank_, currentPerformance_);
    const unsigned char* edit = performanceEdit_;
    if (stored == nullptr)
        return true;
    if (!PrintableEqual(edit, stored, vplayout::kRecordNameField))
        return false;
    if (std::memcmp(edit + vplayout::kPerfFxBlock, stored + vplayout::kPerfFxBlock, vplayout::kFxBlockSize) != 0)
        return false;
    for (int i = 0; i < kParts; ++i) {
        const unsigned char* a = edit + vplayout::PartOffset(i);
        const unsigned char* b = stored + vplayout::PartOffset(i);
        // Two parts that are both off match whatever bank they name.
        if (DecodePartBank(a) != DecodePartBank(b) && !(a[1] == b[1] && (a[1] & 0x80) != 0))
            return false;
        if (a[1] != b[1] || a[2] != b[2] || a[3] != b[3] || (a[4] & 0x3F) != (b[4] & 0x3F))
            return false;
        if (std::memcmp(a + 5, b + 5, vplayout::kPartSize - 5) != 0)
            return false;
    }
    FxSettings decoded;
    DecodeFxBlock(stored + vplayout::kPerfFxBlock, decoded);
    return std::memcmp(&decoded, &fxSettingsEdit_, sizeof(FxSettings)) == 0;
}

bool CVpHost::IsPatchEditUnchanged(int part) const
{
    if (!Below(part, kParts))
        return false;
    if (!PatchEditLive(part))
        return true;
    const Origin& o = patchOrigins_[part];
    const unsigned char* stored = banks_.GetPatch(o.bank, o.number);
    if (stored == nullptr)
        return true;
    return PrintableEqual(patchEdit_[part], stored, vplayout::kRecordNameField) &&
           std::memcmp(patchEdit_[part] + vplayout::kRecordNameField, stored + vplayout::kRecordNameField,
                       vplayout::kPatchSize - vplayout::kRecordNameField) == 0;
}

// --- Loads ---------------------------------------------------------------------------------------

bool CVpHost::LoadPerformanceEdit(int bank, int performance, bool push)
{
    if (!IsCurrent(bank, performance))
        return false;
    const unsigned char* stored = banks_.GetPerformance(bank, performance);
    std::memcpy(performanceEdit_, stored, vplayout::kPerformanceSize);
    performanceOrigin_ = {bank, performance};
    currentPerformanceRecord_ = performanceEdit_;
    for (int p = 0; p < kParts; ++p) {
        const unsigned char* part = performanceEdit_ + vplayout::PartOffset(p);
        const int patchBank = DecodePartBank(part);
        unsigned char* patch = nullptr;
        if (part[1] > kMaxPatchNumber || patchBank < 0) {
            patchOrigins_[p] = Origin{};
        } else if (OriginIs(patchOrigins_[p], patchBank, part[1])) {
            patch = patchEdit_[p];
        } else {
            patch = banks_.GetPatch(patchBank, part[1]);
            patchOrigins_[p] = Origin{};
        }
        UpdatePatchDerived(patch);
        partPatchRecords_[p] = patch;
    }
    DecodeFxBlock(stored + vplayout::kPerfFxBlock, fxSettingsEdit_);
    if (push)
        PushEffectSettings(fxSettingsEdit_);
    Notify(0, bank, performance, 0);
    return true;
}

bool CVpHost::LoadPartPatch(int part, int bank, int patch)
{
    const unsigned char* stored = Below(part, kParts) ? banks_.GetPatch(bank, patch) : nullptr;
    if (stored == nullptr)
        return false;
    std::memcpy(patchEdit_[part], stored, vplayout::kPatchSize);
    partPatchRecords_[part] = patchEdit_[part];
    patchOrigins_[part] = {bank, patch};
    UpdatePatchDerived(patchEdit_[part]);
    Notify(1, part, bank, patch);
    return true;
}

bool CVpHost::CopyPartPatchEdit(int fromPart, int toPart)
{
    if (!Below(fromPart, kParts) || !Below(toPart, kParts))
        return false;
    if (fromPart != toPart)
        std::memcpy(patchEdit_[toPart], patchEdit_[fromPart], vplayout::kPatchSize);
    return true;
}

void CVpHost::EnsurePerformanceEdit()
{
    if (PerformanceHeld(currentBank_, currentPerformance_))
        return;
    if (ValidOrigin(performanceOrigin_))
        Notify(3, performanceOrigin_.bank, performanceOrigin_.number, 0);
    LoadPerformanceEdit(currentBank_, currentPerformance_, false);
}

void CVpHost::EnsurePatchEdits(int bank, int patch)
{
    for (int p = 0; p < kParts; ++p) {
        if (!PartPlays(currentPerformanceRecord_, p, bank, patch) || PatchEditLive(p))
            continue;
        if (ValidOrigin(patchOrigins_[p]))
            Notify(4, patchOrigins_[p].bank, patchOrigins_[p].number, 0);
        LoadPartPatch(p, bank, patch);
    }
}

// --- Setters -------------------------------------------------------------------------------------

bool CVpHost::SetPartParam(int bank, int performance, int part, int param, int value)
{
    // Only the current performance is edited: a write for another one would
    // land in a buffer that holds a different record.
    if (!Below(part, kParts) || !Below(param, CVpParamTables::kPartParams) || !IsCurrent(bank, performance))
        return false;
    const int stored = GetPartParam(bank, performance, part, param, true);
    if (value == stored && !PerformanceHeld(bank, performance)) {
        Notify(6, bank, performance, 0);
        return false;
    }
    EnsurePerformanceEdit();
    unsigned char* record = performanceEdit_ + vplayout::PartOffset(part);
    CVpParamTables::SetPartParamOf(record, param, value);
    if (param != 0 && param != 1) {
        NotifyPerformanceState();
        return true;
    }

    const int patchBank = DecodePartBank(record);
    const int number = record[1];
    if (number > kMaxPatchNumber || patchBank < 0) {
        NotifyPatchState(part, patchBank, number);
        NotifyPerformanceState();
        partPatchRecords_[part] = nullptr;
        return true;
    }
    if (OriginIs(patchOrigins_[part], patchBank, number)) {
        partPatchRecords_[part] = patchEdit_[part];
    } else {
        partPatchRecords_[part] = banks_.GetPatch(patchBank, number);
        for (int q = 0; q < kParts; ++q) {
            if (q != part && OriginIs(patchOrigins_[q], patchBank, number)) {
                CopyPartPatchEdit(q, part);
                patchOrigins_[part] = patchOrigins_[q];
                partPatchRecords_[part] = patchEdit_[part];
                break;
            }
        }
    }
    UpdatePatchDerived(const_cast<unsigned char*>(partPatchRecords_[part]));
    NotifyPatchState(part, patchBank, number);
    NotifyPerformanceState();
    return true;
}

bool CVpHost::SetPatchParam(int bank, int patch, int param, int value)
{
    if (!Below(bank, kBanks) || !Below(patch, kPatches) || !Below(param, kPatchParamCount) || !AnyPartPlays(bank, patch))
        return false;
    const int stored = GetPatchParam(bank, patch, param, true);
    if (value == stored && !AnyPartHoldsPatch(bank, patch)) {
        NotifyPatchUnchanged(bank, patch);
        return false;
    }
    EnsurePerformanceEdit();
    EnsurePatchEdits(bank, patch);
    for (int p = 0; p < kParts; ++p) {
        if (!PartPlays(currentPerformanceRecord_, p, bank, patch))
            continue;
        CVpParamTables::SetPatchParamOf(patchEdit_[p], param, value);
        CVpDerivedFields::UpdateMixEnvAll(patchEdit_[p]);
        NotifyPatchState(p, bank, patch);
    }
    return true;
}

bool CVpHost::SetWaveParam(int bank, int patch, int wave, int param, int value)
{
    if (!Below(bank, kBanks) || !Below(patch, kPatches) || !Below(wave, vplayout::kWavesPerPatch) ||
        !Below(param, kWaveParamCount) || !AnyPartPlays(bank, patch))
        return false;
    if (param == CVpParamTables::kWaveBankParam && !Below(value, kBanks))
        return false;
    if (param == CVpParamTables::kWaveNumberParam && !Below(value, vplayout::kMaxWaveNumber + 1))
        return false;
    const int stored = GetWaveParam(bank, patch, wave, param, true);
    if (value == stored && !AnyPartHoldsPatch(bank, patch)) {
        NotifyPatchUnchanged(bank, patch);
        return false;
    }
    EnsurePerformanceEdit();
    EnsurePatchEdits(bank, patch);

    // The wave's bank before a number change, from the first part playing the patch.
    int waveBank = 0xFFFF;
    for (int p = 0; p < kParts && waveBank == 0xFFFF; ++p)
        if (PartPlays(currentPerformanceRecord_, p, bank, patch))
            waveBank = CVpBankMemory::DecodeWaveBank(partPatchRecords_[p] != nullptr ? partPatchRecords_[p]
                                                                                     : banks_.GetPatch(bank, patch),
                                                     wave);

    for (int p = 0; p < kParts; ++p) {
        if (!PartPlays(currentPerformanceRecord_, p, bank, patch))
            continue;
        unsigned char* record = patchEdit_[p];
        unsigned char* waveRecord = record + vplayout::WaveOffset(wave);
        if (param == CVpParamTables::kWaveBankParam) {
            CVpBankMemory::EncodeWaveBank(record, wave, value);
            const int last = LastWaveNumber(value);
            if (ReadWaveNumber(waveRecord) > last)
                WriteWaveNumber(waveRecord, last);
        } else if (param == CVpParamTables::kWaveNumberParam) {
            if (Below(waveBank, kBanks)) {
                if (LastWaveNumber(waveBank) == 31 && value >= 32)
                    CVpBankMemory::EncodeWaveBank(record, wave, 10);
                else if (waveBank >= vplayout::kFirstCardBank && waveBank <= vplayout::kLastCardBank &&
                         value > LastWaveNumber(waveBank))
                    continue;
            }
            WriteWaveNumber(waveRecord, value);
        } else {
            CVpParamTables::SetWaveParamOf(waveRecord, param, value);
        }
        NotifyPatchState(p, bank, patch);
        if (param == CVpParamTables::kWaveBankParam || param == CVpParamTables::kWaveNumberParam)
            NotifyWaveSeqOfWave(bank, patch, wave);
    }
    return true;
}

// --- Effect settings -----------------------------------------------------------------------------

int CVpHost::GetEffectCommon(int bank, int performance, int field, bool stored) const
{
    const unsigned char* record = banks_.GetPerformance(bank, performance);
    if (record == nullptr || !Below(field, CVpParamTables::kEffectCommonParams))
        return 0xFFFF;
    FxSettings decoded;
    if (!stored && PerformanceHeld(bank, performance))
        decoded = fxSettingsEdit_;
    else
        DecodeFxBlock(record + vplayout::kPerfFxBlock, decoded);
    const int v = CommonFieldOf(decoded, field);
    return field == 1 || field == 2 ? v - 2 : v;
}

int CVpHost::GetEffectParam(int bank, int performance, int effect, int param, bool revert) const
{
    const unsigned char* record = banks_.GetPerformance(bank, performance);
    if (record == nullptr || !Below(effect, 2) || !Below(param, 14))
        return 0xFFFF;
    FxSettings stored;
    DecodeFxBlock(record + vplayout::kPerfFxBlock, stored);
    const int storedValue = effect == 0 ? stored.fx1Slots[param] : stored.fx2Slots[param];
    if (!PerformanceHeld(bank, performance))
        return storedValue;
    const int editCode = EffectCode(fxSettingsEdit_, effect);
    if (!revert)
        return effect == 0 ? fxSettingsEdit_.fx1Slots[param] : fxSettingsEdit_.fx2Slots[param];
    if (editCode == EffectCode(stored, effect))
        return storedValue;
    const int id = MapEffectParamId(editCode - 2, param);
    return id < 0 ? 0xFFFF : fx_.getEffectParamDefault(editCode - 2, id);
}

bool CVpHost::SetEffectParam(int bank, int performance, int effect, int param, int value)
{
    if (!IsCurrent(bank, performance) || !Below(effect, 2) || !Below(param, 14))
        return false;
    const int stored = GetEffectParam(bank, performance, effect, param, true);
    if (value == stored && !PerformanceHeld(bank, performance)) {
        Notify(6, bank, performance, 0);
        return false;
    }
    EnsurePerformanceEdit();
    // A value its field cannot hold is limited here, where the section and
    // the editor see it, rather than wrapped when the block is stored.
    value = ClampToFxSlot(EffectCode(fxSettingsEdit_, effect), param, value);
    EffectSlots(fxSettingsEdit_, effect)[param] = value;
    const int id = MapEffectParamId(EffectCode(fxSettingsEdit_, effect) - 2, param);
    if (id >= 0)
        fx_.setParameterValue(effect, id, value, 0);
    NotifyPerformanceState();
    return true;
}

bool CVpHost::SetEffectCommon(int bank, int performance, int field, int value)
{
    if (!IsCurrent(bank, performance) || !Below(field, CVpParamTables::kEffectCommonParams))
        return false;
    const int stored = GetEffectCommon(bank, performance, field, true);
    if (value == stored && !PerformanceHeld(bank, performance)) {
        Notify(6, bank, performance, 0);
        return false;
    }
    if (!PerformanceHeld(bank, performance)) {
        if (ValidOrigin(performanceOrigin_))
            Notify(3, performanceOrigin_.bank, performanceOrigin_.number, 0);
        LoadPerformanceEdit(bank, performance, field <= 2);
    }
    *CommonField(fxSettingsEdit_, field) =
        field == 1 || field == 2 ? static_cast<int>(static_cast<unsigned>(value) + 2u) : value;
    fx_.setParameterValue(CVpfx::kUnitSection, kCommonSectionParam[field], value, 0);
    if (field == 0) {
        // A routing change resets the mix values in the section: take them back.
        for (int f = 3; f <= 8; ++f)
            *CommonField(fxSettingsEdit_, f) = fx_.getParameterValue(CVpfx::kUnitSection, kCommonSectionParam[f]);
    } else if (field == 1 || field == 2) {
        const int unit = field - 1;
        for (int i = 0; i < 14; ++i) {
            const int id = MapEffectParamId(value, i);
            SetEffectParam(bank, performance, unit, i, id >= 0 ? fx_.getParameterValue(unit, id) : 0);
        }
    }
    NotifyPerformanceState();
    return true;
}

// --- Stores, reverts and renames -----------------------------------------------------------------

bool CVpHost::StorePerformance(int bank, int number)
{
    unsigned char* destination = Below(bank, kRamBanks) ? banks_.GetPerformance(bank, number) : nullptr;
    unsigned char* current = banks_.GetPerformance(currentBank_, currentPerformance_);
    if (destination == nullptr || current == nullptr)
        return false;
    if (!PerformanceHeld(currentBank_, currentPerformance_)) {
        if (destination != current)
            std::memcpy(destination, current, vplayout::kPerformanceSize);
        return true;
    }
    EncodeFxBlock(performanceEdit_ + vplayout::kPerfFxBlock, fxSettingsEdit_);
    std::memcpy(destination, performanceEdit_, vplayout::kPerformanceSize);
    performanceOrigin_ = Origin{};
    currentPerformanceRecord_ = current;
    Notify(3, currentBank_, currentPerformance_, 0);
    Notify(6, currentBank_, currentPerformance_, 0);
    return true;
}

bool CVpHost::StorePartPatch(int bank, int number)
{
    unsigned char* destination = Below(bank, kRamBanks) ? banks_.GetPatch(bank, number) : nullptr;
    if (destination == nullptr || currentPerformanceRecord_ == nullptr)
        return false;
    const unsigned char* part = currentPerformanceRecord_ + vplayout::PartOffset(currentPart_);
    const int sourceBank = DecodePartBank(part);
    const int sourcePatch = part[1];
    unsigned char* source = sourcePatch <= kMaxPatchNumber ? banks_.GetPatch(sourceBank, sourcePatch) : nullptr;
    if (source == nullptr)
        return false;
    if (!PatchEditLive(currentPart_)) {
        if (destination != source)
            std::memcpy(destination, source, vplayout::kPatchSize);
        return true;
    }
    std::memcpy(destination, patchEdit_[currentPart_], vplayout::kPatchSize);
    // Every part holding the source patch gives its buffer up and plays the stored source.
    auto giveUp = [&](int p) {
        partPatchRecords_[p] = source;
        patchOrigins_[p] = Origin{};
        UpdatePatchDerived(source);
        Notify(4, p, sourceBank, sourcePatch);
    };
    giveUp(currentPart_);
    NotifyPatchState(currentPart_, sourceBank, sourcePatch);
    for (int p = 0; p < kParts; ++p) {
        if (p == currentPart_ || !ValidOrigin(patchOrigins_[p]))
            continue;
        if (OriginIs(patchOrigins_[p], sourceBank, sourcePatch)) {
            // A part playing another patch keeps its pointer; only the buffer is given up.
            if (PartPlays(currentPerformanceRecord_, p, sourceBank, sourcePatch)) {
                giveUp(p);
            } else {
                patchOrigins_[p] = Origin{};
                Notify(4, p, sourceBank, sourcePatch);
            }
        }
        NotifyPatchState(p, sourceBank, sourcePatch);
    }
    return true;
}

bool CVpHost::RevertPerformance()
{
    if (!PerformanceHeld(currentBank_, currentPerformance_))
        return false;
    LoadPerformanceEdit(currentBank_, currentPerformance_, true);
    Notify(6, currentBank_, currentPerformance_, 0);
    return true;
}

bool CVpHost::RefreshPartsUsingPatch(int part)
{
    if (!PatchEditLive(part))
        return false;
    const unsigned char* record = currentPerformanceRecord_ + vplayout::PartOffset(part);
    const int bank = DecodePartBank(record);
    const int patch = record[1];
    unsigned char* stored = banks_.GetPatch(bank, patch);
    for (int p = 0; p < kParts; ++p) {
        if (!PartPlays(currentPerformanceRecord_, p, bank, patch))
            continue;
        partPatchRecords_[p] = stored;
        UpdatePatchDerived(stored);
        patchOrigins_[p] = Origin{};
    }
    for (int p = 0; p < kParts; ++p) {
        const unsigned char* other = currentPerformanceRecord_ + vplayout::PartOffset(p);
        if (other[1] <= kMaxPatchNumber)
            Notify(7, p, DecodePartBank(other), other[1]);
    }
    return true;
}

bool CVpHost::RenamePerformance(int bank, int performance, const char* name)
{
    if (name == nullptr || !IsCurrent(bank, performance))
        return false;
    unsigned char field[vplayout::kRecordNameField] = {};
    TakeName(name, kNameLength, 0, field);
    const unsigned char* stored = banks_.GetPerformance(bank, performance);
    bool equal = true;
    for (int i = 0; i < vplayout::kRecordNameField; ++i) {
        const unsigned char n = field[i] == 0 ? 0 : NewNameByte(field[i]);
        equal = equal && n == StoredNameByte(stored[i]);
    }
    if (equal && !PerformanceHeld(bank, performance)) {
        Notify(6, bank, performance, 0);
        return false;
    }
    EnsurePerformanceEdit();
    std::memcpy(performanceEdit_, field, vplayout::kRecordNameField);
    NotifyPerformanceState();
    return true;
}

bool CVpHost::RenamePatch(int bank, int patch, const char* name)
{
    if (name == nullptr || !Below(bank, kBanks) || !Below(patch, kPatches) || !AnyPartPlays(bank, patch))
        return false;
    unsigned char field[vplayout::kRecordNameField] = {};
    TakeName(name, kNameLength, ' ', field);
    for (int i = 0; i < kNameLength; ++i)
        field[i] = NewNameByte(field[i]);
    const unsigned char* stored = banks_.GetPatch(bank, patch);
    bool equal = true;
    for (int i = 0; i < vplayout::kRecordNameField; ++i)
        equal = equal && field[i] == StoredNameByte(stored[i]);
    if (equal && !AnyPartHoldsPatch(bank, patch)) {
        NotifyPatchUnchanged(bank, patch);
        return false;
    }
    for (int p = 0; p < kParts; ++p) {
        if (!PartPlays(currentPerformanceRecord_, p, bank, patch))
            continue;
        if (!PatchEditLive(p)) {
            if (ValidOrigin(patchOrigins_[p]))
                Notify(4, patchOrigins_[p].bank, patchOrigins_[p].number, 0);
            LoadPartPatch(p, bank, patch);
        }
        std::memcpy(patchEdit_[p], field, vplayout::kRecordNameField);
        NotifyPatchState(p, bank, patch);
    }
    return true;
}
