#include "CVpHost.h"

#include "CVpDerivedFields.h"
#include "CVpParamTables.h"
#include "CVpWaveSeqStepWriter.h"
#include "VpEditRules.h"

#include <cstring>
#include <optional>

// The wave-sequence edit buffer: its load, comparison, setters, step writes,
// step inserts and deletes, store, discard and rename.

using namespace vpedit;

namespace {

unsigned char* StepSlot(unsigned char* pool, int slot) { return pool + slot * vplayout::kWaveSeqStepSize; }

}  // namespace

void CVpHost::NotifyWaveSeqState(int bank, int sequence)
{
    Notify(IsWaveSeqEditUnchanged(bank, sequence) ? 8 : 11, bank, sequence, 0);
}

bool CVpHost::IsWaveSeqEditUnchanged(int bank, int sequence) const
{
    if (!Below(bank, kBanks) || !Below(sequence, kWaveSeqs) || !OriginIs(waveSeqOrigin_, bank, sequence))
        return true;
    return std::memcmp(waveSeqEditHeader_, banks_.GetWaveSeqHeader(bank, sequence), vplayout::kWaveSeqHeaderSize) == 0 &&
           std::memcmp(waveSeqEditSteps_, banks_.GetWaveSeqPool(bank, sequence), vplayout::kWaveSeqPoolSize) == 0 &&
           PrintableEqual(waveSeqEditName_, banks_.GetWaveSeqNameField(bank, sequence), vplayout::kWaveSeqNameLength);
}

// --- Loads ---------------------------------------------------------------------------------------

bool CVpHost::LoadWaveSeqEdit(int bank, int sequence)
{
    const unsigned char* header = banks_.GetWaveSeqHeader(bank, sequence);
    if (header == nullptr)
        return false;
    std::memcpy(waveSeqEditHeader_, header, vplayout::kWaveSeqHeaderSize);
    std::memcpy(waveSeqEditSteps_, banks_.GetWaveSeqPool(bank, sequence), vplayout::kWaveSeqPoolSize);
    std::memcpy(waveSeqEditName_, banks_.GetWaveSeqNameField(bank, sequence), vplayout::kWaveSeqNameLength);
    waveSeqOrigin_ = {bank, sequence};
    Notify(2, bank, sequence, 0);
    return true;
}

void CVpHost::EnsureWaveSeqEdit(int bank, int sequence)
{
    if (OriginIs(waveSeqOrigin_, bank, sequence))
        return;
    if (ValidOrigin(waveSeqOrigin_))
        Notify(5, waveSeqOrigin_.bank, waveSeqOrigin_.number, 0);
    LoadWaveSeqEdit(bank, sequence);
}

// --- Setters -------------------------------------------------------------------------------------

bool CVpHost::SetWaveSeqParam(int bank, int sequence, int param, int value)
{
    if (!Below(bank, kBanks) || !Below(sequence, kWaveSeqs) || !Below(param, CVpParamTables::kWaveSeqParams))
        return false;
    const int stored = GetWaveSeqParam(bank, sequence, param, true);
    if (value == stored && !OriginIs(waveSeqOrigin_, bank, sequence)) {
        Notify(8, bank, sequence, 0);
        return false;
    }
    EnsureWaveSeqEdit(bank, sequence);
    if (!CVpParamTables::SetWaveSeqHeaderParamOf(waveSeqEditHeader_, param, value))
        return false;
    CVpDerivedFields::UpdateWaveSeqAll(waveSeqEditHeader_, waveSeqEditSteps_);
    NotifyWaveSeqState(bank, sequence);
    return true;
}

bool CVpHost::SetWaveSeqStepParam(int bank, int sequence, int position, int param, int value)
{
    if (!WriteWaveSeqStep(bank, sequence, position, param, value))
        return false;
    NotifyWaveSeqState(bank, sequence);
    return true;
}

bool CVpHost::WriteWaveSeqStep(int bank, int sequence, int position, int param, int value)
{
    if (!Below(bank, kBanks) || !Below(sequence, kWaveSeqs) || !Below(param, CVpParamTables::kWaveSeqStepParams))
        return false;
    const int stored = GetWaveSeqStepParam(bank, sequence, position, param, true);
    if (value == stored && !OriginIs(waveSeqOrigin_, bank, sequence)) {
        Notify(8, bank, sequence, 0);
        return false;
    }
    EnsureWaveSeqEdit(bank, sequence);
    const int slot = CVpParamTables::FindStepSlot(waveSeqEditHeader_, waveSeqEditSteps_, position);
    if (slot < 0)
        return false;
    if (!CVpParamTables::SetWaveSeqStepParamOf(waveSeqEditHeader_, StepSlot(waveSeqEditSteps_, slot), param, value))
        return false;
    CVpDerivedFields::UpdateWaveSeqTimes(waveSeqEditHeader_, waveSeqEditSteps_);
    CVpDerivedFields::UpdateWaveSeqStepScales(waveSeqEditHeader_, waveSeqEditSteps_);
    return true;
}

int CVpHost::SetWaveSeqStepParams(int bank, int sequence, WaveSeqStepWrite* writes, int count, bool stopAtRefusal)
{
    if (writes == nullptr || count <= 0)
        return 0;
    for (int i = 0; i < count; ++i)
        writes[i].written = false;
    // Up to the first write taken, each goes the single way (which may load the
    // edit buffer and leaves its derived fields up to date); the rest, with the
    // buffer held, go through one writer.
    std::optional<CVpWaveSeqStepWriter> writer;
    int taken = 0;
    for (int i = 0; i < count; ++i) {
        WaveSeqStepWrite& w = writes[i];
        if (!writer)
            w.written = WriteWaveSeqStep(bank, sequence, w.position, w.param, w.value);
        else
            w.written = Below(w.param, CVpParamTables::kWaveSeqStepParams) && writer->Write(w.position, w.param, w.value);
        if (w.written && ++taken == 1)
            writer.emplace(waveSeqEditHeader_, waveSeqEditSteps_);
        if (!w.written && stopAtRefusal)
            break;
    }
    if (taken == 0)
        return 0;
    writer->Finish();
    NotifyWaveSeqState(bank, sequence);
    return taken;
}

// --- Steps ---------------------------------------------------------------------------------------

bool CVpHost::InsertWaveSeqStep(int bank, int sequence, int position, int waveBank, int waveNumber, int duration,
                                int crossfade, int level, int coarse, int fine)
{
    if (!Below(bank, kBanks) || !Below(sequence, kWaveSeqs) || !Below(position, vplayout::kMaxChainSteps) ||
        !Below(duration, vplayout::kMaxWaveSeqTime + 1))
        return false;
    if (waveBank < 3 || waveBank > 17)
        waveBank = 10;
    const bool held = OriginIs(waveSeqOrigin_, bank, sequence);
    const unsigned char* header = held ? waveSeqEditHeader_ : banks_.GetWaveSeqHeader(bank, sequence);
    const unsigned char* pool = held ? waveSeqEditSteps_ : banks_.GetWaveSeqPool(bank, sequence);
    int slot = -1;
    for (int s = 1; s < vplayout::kWaveSeqPoolSlots && slot < 0; ++s)
        if (vplayout::GetBE16(pool + s * vplayout::kWaveSeqStepSize) == vplayout::kFreeSlot)
            slot = s;
    const int count = CVpDerivedFields::CountWaveSeqSteps(header, pool);
    if (slot < 0 || count >= vplayout::kMaxChainSteps || position > count ||
        vplayout::GetBE16(header + vplayout::kSeqTotalTime) + duration > vplayout::kMaxWaveSeqTime)
        return false;

    EnsureWaveSeqEdit(bank, sequence);
    unsigned char* step = StepSlot(waveSeqEditSteps_, slot);
    std::memset(step, 0, vplayout::kWaveSeqStepSize);
    step[vplayout::kStepLoopMarker] = 0xFF;
    step[vplayout::kStepLoopMarker + 1] = 0xFF;
    step[vplayout::kStepThreshold] = 127;
    step[vplayout::kStepWave] = static_cast<unsigned char>((waveBank >= 11 ? waveBank - 10 : 0) << 2);
    CVpParamTables::SetWaveSeqStepParamOf(waveSeqEditHeader_, step, 1, waveNumber);
    if (coarse >= -24 && coarse <= 24)
        CVpParamTables::SetWaveSeqStepParamOf(waveSeqEditHeader_, step, 2, coarse);
    if (fine >= -99 && fine <= 99)
        CVpParamTables::SetWaveSeqStepParamOf(waveSeqEditHeader_, step, 3, fine);
    CVpParamTables::SetWaveSeqStepParamOf(waveSeqEditHeader_, step, 4, duration);
    CVpParamTables::SetWaveSeqStepParamOf(waveSeqEditHeader_, step, 5, crossfade);
    if (level >= 0 && level <= 99)
        CVpParamTables::SetWaveSeqStepParamOf(waveSeqEditHeader_, step, 6, level);

    std::uint16_t chain[vplayout::kMaxChainSteps];
    const int steps = CVpDerivedFields::CollectWaveSeqChain(waveSeqEditHeader_, waveSeqEditSteps_,
                                                            vplayout::kWaveSeqPoolSlots, chain);
    const int previous = position > 0 ? chain[position - 1] : 0;
    const int next = position < steps ? chain[position] : 0;
    vplayout::PutBE16(step + vplayout::kStepPrevious, static_cast<std::uint32_t>(previous));
    vplayout::PutBE16(step + vplayout::kStepNext, static_cast<std::uint32_t>(next));
    if (previous != 0)
        vplayout::PutBE16(StepSlot(waveSeqEditSteps_, previous) + vplayout::kStepNext, static_cast<std::uint32_t>(slot));
    else
        vplayout::PutBE16(waveSeqEditHeader_ + vplayout::kSeqFirstStep, static_cast<std::uint32_t>(slot));
    if (next != 0)
        vplayout::PutBE16(StepSlot(waveSeqEditSteps_, next) + vplayout::kStepPrevious, static_cast<std::uint32_t>(slot));
    CVpDerivedFields::UpdateWaveSeqAll(waveSeqEditHeader_, waveSeqEditSteps_);
    NotifyWaveSeqState(bank, sequence);
    return true;
}

bool CVpHost::DeleteWaveSeqStep(int bank, int sequence, int position)
{
    if (!Below(bank, kBanks) || !Below(sequence, kWaveSeqs) || !Below(position, vplayout::kMaxChainSteps))
        return false;
    const bool held = OriginIs(waveSeqOrigin_, bank, sequence);
    const unsigned char* header = held ? waveSeqEditHeader_ : banks_.GetWaveSeqHeader(bank, sequence);
    const unsigned char* pool = held ? waveSeqEditSteps_ : banks_.GetWaveSeqPool(bank, sequence);
    if (position >= CVpDerivedFields::CountWaveSeqSteps(header, pool))
        return false;

    EnsureWaveSeqEdit(bank, sequence);
    std::uint16_t chain[vplayout::kMaxChainSteps];
    const int steps = CVpDerivedFields::CollectWaveSeqChain(waveSeqEditHeader_, waveSeqEditSteps_,
                                                            vplayout::kWaveSeqPoolSlots, chain);
    const int slot = chain[position];
    const int previous = position > 0 ? chain[position - 1] : 0;
    const int next = position + 1 < steps ? chain[position + 1] : 0;
    if (previous != 0)
        vplayout::PutBE16(StepSlot(waveSeqEditSteps_, previous) + vplayout::kStepNext, static_cast<std::uint32_t>(next));
    else
        vplayout::PutBE16(waveSeqEditHeader_ + vplayout::kSeqFirstStep, static_cast<std::uint32_t>(next));
    if (next != 0)
        vplayout::PutBE16(StepSlot(waveSeqEditSteps_, next) + vplayout::kStepPrevious, static_cast<std::uint32_t>(previous));
    unsigned char* step = StepSlot(waveSeqEditSteps_, slot);
    std::memset(step, 0, vplayout::kWaveSeqStepSize);
    step[0] = step[1] = 0xFF;
    for (int index : {vplayout::kSeqLoopStart, vplayout::kSeqLoopEnd, vplayout::kSeqStartStep})
        if (waveSeqEditHeader_[index] != 0 && waveSeqEditHeader_[index] >= position)
            --waveSeqEditHeader_[index];
    CVpDerivedFields::UpdateWaveSeqAll(waveSeqEditHeader_, waveSeqEditSteps_);
    NotifyWaveSeqState(bank, sequence);
    return true;
}

// --- Store, discard and rename -------------------------------------------------------------------

bool CVpHost::StoreWaveSeqEdit(int bank, int number)
{
    unsigned char* header = Below(bank, kRamBanks) ? banks_.GetWaveSeqHeader(bank, number) : nullptr;
    if (header == nullptr)
        return false;
    unsigned char* pool = banks_.GetWaveSeqPool(bank, number);
    unsigned char* name = banks_.GetWaveSeqNameField(bank, number);
    if (ValidOrigin(waveSeqOrigin_)) {
        const Origin origin = waveSeqOrigin_;
        std::memcpy(header, waveSeqEditHeader_, vplayout::kWaveSeqHeaderSize);
        std::memcpy(pool, waveSeqEditSteps_, vplayout::kWaveSeqPoolSize);
        std::memcpy(name, waveSeqEditName_, vplayout::kWaveSeqNameLength);
        // The buffer is given up before the comparison: whichever slot took
        // the edit, the origin now plays its stored record unedited.
        waveSeqOrigin_ = Origin{};
        Notify(5, origin.bank, origin.number, 0);
        NotifyWaveSeqState(origin.bank, origin.number);
        return true;
    }
    if (currentPerformanceRecord_ == nullptr)
        return false;
    const unsigned char* part = currentPerformanceRecord_ + vplayout::PartOffset(currentPart_);
    const int patchBank = DecodePartBank(part);
    const int waveBank = GetWaveParam(patchBank, part[1], currentWave_, 2, false);
    const int waveNumber = GetWaveParam(patchBank, part[1], currentWave_, 3, false);
    if (!Below(waveBank, kBanks) || !Below(waveNumber, kWaveSeqs))
        return false;
    if (waveBank == bank && waveNumber == number)
        return true;
    std::memcpy(header, banks_.GetWaveSeqHeader(waveBank, waveNumber), vplayout::kWaveSeqHeaderSize);
    std::memcpy(pool, banks_.GetWaveSeqPool(waveBank, waveNumber), vplayout::kWaveSeqPoolSize);
    std::memcpy(name, banks_.GetWaveSeqNameField(waveBank, waveNumber), vplayout::kWaveSeqNameLength);
    return true;
}

bool CVpHost::DiscardWaveSeqEdit(int bank, int sequence)
{
    if (!OriginIs(waveSeqOrigin_, bank, sequence))
        return false;
    waveSeqOrigin_ = Origin{};
    Notify(8, bank, sequence, 0);
    return true;
}

bool CVpHost::RenameWaveSeq(int bank, int sequence, const char* name)
{
    const unsigned char* stored = name != nullptr ? banks_.GetWaveSeqNameField(bank, sequence) : nullptr;
    if (stored == nullptr || !Below(sequence, kWaveSeqs))
        return false;
    unsigned char field[vplayout::kWaveSeqNameLength];
    TakeName(name, vplayout::kWaveSeqNameLength, 0, field);
    bool equal = true;
    for (int i = 0; i < vplayout::kWaveSeqNameLength; ++i)
        equal = equal && NewNameByte(field[i]) == NewNameByte(stored[i]);
    if (equal && !OriginIs(waveSeqOrigin_, bank, sequence)) {
        Notify(8, bank, sequence, 0);
        return false;
    }
    EnsureWaveSeqEdit(bank, sequence);
    std::memcpy(waveSeqEditName_, field, vplayout::kWaveSeqNameLength);
    NotifyWaveSeqState(bank, sequence);
    return true;
}
