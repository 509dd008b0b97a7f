#include "CVpHost.h"

#include <atomic>

#include "CVpDerivedFields.h"
#include "CVpEffectSlotMap.h"
#include "CVpParamTables.h"
#include "CVpRamBankFile.h"
#include "CVpSysexReceiver.h"
#include "CVpWaveSeqStepWriter.h"
#include "CVpStateChunk.h"
#include "FactoryImage.h"
#include "effects/FxBlockCodec.h"
#include "effects/ValueScaling.h"
#include "framework/SystemServices.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <cstdio>
#include <cstring>

CVpHost::CVpHost(CVpHostListener* core, void*) : core_(core)
{
    SetBlockSize(1024);
    engine_.SetOutput(&engineOutput_);
    stateChunk_.assign(kStateChunkSize, 0);

    banks_.BuildFactoryBanks();

    // The engine renders from the live settings; every setter writes both copies.
    globals_.AttachLive(&engine_.live);
    globals_.SetDefaults();
    engine_.Reset();
    fx_.setOutputGain(globals_.GetOutputGain(), 0);
    fx_.setMasterLevel(globals_.GetMasterLevel(), 0);
    Notify(12, 0, 0, 0);

    // Performance 0 of RAM1 is current from the start, so nothing ever reads
    // through an empty current-performance pointer.
    engine_.SetPerformanceSource(&currentPerformanceRecord_);
    SelectPerformance(0, 0);
}

CVpHost::~CVpHost() = default;

void CVpHost::SetSampleRate(float rate) { sampleRate_ = rate; }

void CVpHost::SetBlockSize(int frames)
{
    if (frames < 1)
        frames = 1;
    if (frames == blockSize_)
        return;
    for (auto& bus : buses_)
        bus.assign(static_cast<std::size_t>(frames), 0.0f);
    blockSize_ = frames;
}

float CVpHost::GetSampleRate() { return sampleRate_; }

int CVpHost::ProcessEvents(const vst::VstEvents* events)
{
    if (events == nullptr)
        return 1;
    for (int i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* e = events->events[i];
        if (e == nullptr || e->type != vst::kVstMidiType)
            continue;
        const auto* m = reinterpret_cast<const vst::VstMidiEvent*>(e);
        QueueMidiMessage(static_cast<std::uint8_t>(m->midiData[0]), static_cast<std::uint8_t>(m->midiData[1]),
                         static_cast<std::uint8_t>(m->midiData[2]), m->deltaFrames, false);
    }
    return 1;
}

void CVpHost::QueueMidiMessage(int status, int data1, int data2, int delay, bool internalSource)
{
    engine_.PushMidiEvent(status, data1 & 0x7F, data2 & 0x7F, delay, internalSource);
}

void CVpHost::Process(float** inputs, float** outputs, int frames) { ProcessReplacing(inputs, outputs, frames); }

void CVpHost::ProcessReplacing(float**, float** outputs, int frames)
{
    if (outputs == nullptr || frames <= 0)
        return;
    // The buses hold as many samples as the block size; a longer call is rendered in pieces.
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, blockSize_);
        float* buses[4];
        float* outs[4];
        for (int c = 0; c < 4; ++c) {
            buses[c] = buses_[c].data();
            outs[c] = outputs[c] != nullptr ? outputs[c] + done : nullptr;
        }
        engine_.Render(buses, n);
        fx_.processReplacing(buses, outs, n);
        done += n;
    }
}

void CVpHost::AllSoundOff()
{
    engine_.FullReset();
    fx_.reset();
}

void CVpHost::ResetSound()
{
    engine_.FullReset();
    fx_.reset();
}

void CVpHost::SetHostTempo(double bpm)
{
    if (bpm >= 0.0 && bpm <= 400.0) {
        hostTempo_.store(bpm, std::memory_order_relaxed);
        engine_.SetHostTempo(bpm);
    }
}

void CVpHost::SetPolyphony(int lanes)
{
    const int count = lanes < 0 ? 1 : lanes > 256 ? 256 : lanes;
    polyphony_.store(count, std::memory_order_relaxed);
    engine_.RequestVoiceCount(count);
}

void CVpHost::SetEffectController(int selector, int value)
{
    if (value >= 128)
        return;
    // Source 13 is the joystick's X, 14 its Y; the engine's joystick follows.
    if (selector == 1) {
        effectX_ = static_cast<std::int8_t>(value);
        fx_.setModSourceValue(13, IndexToNormalized(value, 128), 0);
    } else {
        effectY_ = static_cast<std::int8_t>(value);
        fx_.setModSourceValue(14, IndexToNormalized(value, 128), 0);
    }
    if (value >= 0)
        engine_.SetJoystick(selector == 1 ? 1 : 0, value);
}

int CVpHost::GetEffectController(int selector) const { return selector == 1 ? effectX_ : effectY_; }







void CVpHost::Notify(int code, int value1, int value2, int value3)
{
    if (core_ != nullptr)
        core_->notifyEditor(code, value1, value2, value3);
}

bool CVpHost::SetMasterLevel(float level)
{
    if (!globals_.SetMasterLevel(level))
        return false;
    fx_.setMasterLevel(level, 0);
    Notify(12, 0, 0, 0);
    return true;
}

void CVpHost::SetOutputGain(float gain)
{
    globals_.SetOutputGain(gain);
    fx_.setOutputGain(gain, 0);
}

// --- Reports from the engine ----------------------------------------------------------

void CVpHost::SendModSourceValue(int source, float value, int offset) { fx_.setModSourceValue(source, value, offset); }

void CVpHost::SendFootswitch(int value, int offset) { fx_.setParameterValue(CVpfx::kUnitSection, 12, value, offset); }

void CVpHost::RequestProgramChange(int program, int)
{
    if (core_ != nullptr)
        core_->setProgram(program, 0, 0);
}

void CVpHost::RequestBankSelect(int bank, int)
{
    if (core_ != nullptr)
        core_->setBank(bank, 0, 0);
}

void CVpHost::ReportBendRange(int range, int value2, int value3)
{
    if (core_ != nullptr)
        core_->notifyBendRangeChanged(range, value2, value3);
    globals_.SetBendRange(range);
}

void CVpHost::ReportPartParamNrpn(int nrpnIndex, int part, int value)
{
    if (static_cast<unsigned>(part) <= 7u && static_cast<unsigned>(nrpnIndex) <= 5u && core_ != nullptr)
        core_->setPartParamFromNrpn(nrpnIndex, part, value);
}

// --- Selection and editing state --------------------------------------------------------

bool CVpHost::SelectPerformance(int bank, int performance)
{
    unsigned char* stored = banks_.GetPerformance(bank, performance);
    if (stored == nullptr)
        return false;
    // A selection wins over a running audition: its end must not undo it.
    savedPerformanceRecord_ = nullptr;
    currentBank_ = bank;
    currentPerformance_ = performance;
    selectedStep_ = -1;
    partMuteMask_ = 0;
    waveMuteMask_ = 0;
    reservedFlag_ = 0;
    engine_.selectedStep = -1;
    engine_.partMuteMask = 0;
    engine_.waveMuteMask = 0;
    engine_.ResetJoystick();
    // The host parameters read the joystick back, so they follow it to the centre
    // (silently: nothing is automated).
    effectX_ = kJoystickCentre;
    effectY_ = kJoystickCentre;

    const bool edited = performanceOrigin_.bank == bank && performanceOrigin_.number == performance;
    currentPerformanceRecord_ = edited ? performanceEdit_ : stored;
    for (int p = 0; p < kParts; ++p) {
        const unsigned char* part = currentPerformanceRecord_ + vplayout::PartOffset(p);
        const int number = part[1];  // above 34, compared unsigned, means the part is off
        const int patchBank = DecodePartBank(part);
        unsigned char* patch = nullptr;
        if (number <= 34) {
            if (patchOrigins_[p].bank == patchBank && patchOrigins_[p].number == number)
                patch = patchEdit_[p];
            else
                patch = banks_.GetPatch(patchBank, number);
        }
        UpdatePatchDerived(patch);
        partPatchRecords_[p] = patch;
    }
    if (edited) {
        PushEffectSettings(fxSettingsEdit_);
    } else {
        FxSettings settings;
        DecodeFxBlock(stored + vplayout::kPerfFxBlock, settings);
        PushEffectSettings(settings);
    }
    Notify(edited ? 9 : 6, bank, performance, 0);
    return true;
}

const unsigned char* CVpHost::PartPatchRecord(int part) const
{
    return part >= 0 && part < kParts ? partPatchRecords_[part] : nullptr;
}

bool CVpHost::SetCurrentPart(int part)
{
    if (part < 0 || part >= kParts)
        return false;
    currentPart_ = part;
    engine_.selectedPart = part;
    return true;
}

bool CVpHost::SetCurrentWave(int wave)
{
    if (wave < 0 || wave > 3)
        return false;
    currentWave_ = wave;
    return true;
}

bool CVpHost::SetSelectedWaveSeqStep(int step)
{
    if (step < -1 || step > 255)
        return false;
    selectedStep_ = step;
    engine_.selectedStep = step;
    return true;
}

bool CVpHost::SetPartMuteMask(int mask)
{
    partMuteMask_ = mask & 0xFF;
    engine_.partMuteMask = partMuteMask_;
    return true;
}

bool CVpHost::SetWaveMuteMask(int mask)
{
    waveMuteMask_ = mask & 0x0F;
    engine_.waveMuteMask = waveMuteMask_;
    return true;
}

bool CVpHost::SetTranspose(int semitones)
{
    if (!globals_.SetTranspose(semitones))
        return false;
    engine_.Reset();
    return true;
}

void CVpHost::SetProgramChangeBlock(int allow)
{
    if (allow == 0)
        engine_.programChangeBlock = 1;
    else if (allow == 1)
        engine_.programChangeBlock = 0;
}

// --- Names ------------------------------------------------------------------------------

bool CVpHost::GetStoredPerformanceName(int bank, int number, char* out) const
{
    return banks_.GetStoredPerformanceName(bank, number, out);
}

int CVpHost::GetPerformanceName(int bank, int number, char* out, int stored) const
{
    if (out == nullptr)
        return 0;
    if (stored == 0 && performanceOrigin_.bank == bank && performanceOrigin_.number == number &&
        banks_.GetPerformance(bank, number) != nullptr) {
        CVpBankMemory::ReadPerformanceName(performanceEdit_, out);
        return 1;
    }
    return banks_.GetStoredPerformanceName(bank, number, out) ? 1 : 0;
}

bool CVpHost::GetStoredPatchName(int bank, int number, char* out) const
{
    return banks_.GetStoredPatchName(bank, number, out);
}

bool CVpHost::GetPatchName(int bank, int number, char* out, int stored) const
{
    if (out == nullptr)
        return false;
    if (stored == 0 && banks_.GetPatch(bank, number) != nullptr) {
        for (int p = 0; p < kParts; ++p) {
            if (patchOrigins_[p].bank == bank && patchOrigins_[p].number == number) {
                CVpBankMemory::ReadPatchName(patchEdit_[p], out);
                return true;
            }
        }
    }
    return banks_.GetStoredPatchName(bank, number, out);
}

bool CVpHost::GetWaveName(int bank, int number, char* out, int stored) const
{
    const bool edited = stored == 0 && waveSeqOrigin_.bank == bank && waveSeqOrigin_.number == number;
    return banks_.GetWaveName(bank, number, out, edited ? waveSeqEditName_ : nullptr);
}

bool CVpHost::GetWaveListName(int bank, int number, char* out) const
{
    return banks_.GetWaveListName(bank, number, out);
}

// --- Parameters ---------------------------------------------------------------------------

int CVpHost::GetPartParam(int bank, int performance, int part, int index, bool stored) const
{
    return CVpParamTables::GetPartParam(resolver_, bank, performance, part, index, stored);
}

int CVpHost::GetPatchParam(int bank, int patch, int index, bool stored) const
{
    return CVpParamTables::GetPatchParam(resolver_, bank, patch, index, stored);
}

int CVpHost::GetWaveParam(int bank, int patch, int wave, int index, bool stored) const
{
    return CVpParamTables::GetWaveParam(resolver_, bank, patch, wave, index, stored);
}

int CVpHost::GetWaveSeqParam(int bank, int sequence, int index, bool stored) const
{
    return CVpParamTables::GetWaveSeqParam(resolver_, bank, sequence, index, stored);
}

int CVpHost::GetWaveSeqStepParam(int bank, int sequence, int position, int index, bool stored) const
{
    return CVpParamTables::GetWaveSeqStepParam(resolver_, bank, sequence, position, index, stored);
}

int CVpHost::MapEffectParamId(int type, int slot) { return CVpEffectSlotMap::MapEffectParamId(type, slot); }

void CVpHost::UpdateMixEnvSegment(unsigned char* patch, int segment) { CVpDerivedFields::UpdateMixEnvSegment(patch, segment); }
void CVpHost::UpdateLfoFadeIn(unsigned char* wave, int lfo) { CVpDerivedFields::UpdateLfoFadeIn(wave, lfo); }

// --- The getters' view of the records ----------------------------------------------------

bool CVpHost::Resolver::CurrentPerformance(int& bank, int& number) const
{
    if (host_.currentPerformanceRecord_ == nullptr)
        return false;
    bank = host_.currentBank_;
    number = host_.currentPerformance_;
    return true;
}

const unsigned char* CVpHost::Resolver::CurrentPerformanceRecord() const { return host_.currentPerformanceRecord_; }
const unsigned char* CVpHost::Resolver::PartPatchRecord(int part) const { return host_.PartPatchRecord(part); }
const unsigned char* CVpHost::Resolver::StoredPerformance(int bank, int number) const
{
    return host_.banks_.GetPerformance(bank, number);
}
const unsigned char* CVpHost::Resolver::StoredPatch(int bank, int number) const { return host_.banks_.GetPatch(bank, number); }

const unsigned char* CVpHost::Resolver::WaveSeqHeader(int bank, int number, bool stored) const
{
    if (!stored && host_.waveSeqOrigin_.bank == bank && host_.waveSeqOrigin_.number == number)
        return host_.waveSeqEditHeader_;
    return host_.banks_.GetWaveSeqHeader(bank, number);
}

const unsigned char* CVpHost::Resolver::WaveSeqPool(int bank, int number, bool stored) const
{
    if (!stored && host_.waveSeqOrigin_.bank == bank && host_.waveSeqOrigin_.number == number)
        return host_.waveSeqEditSteps_;
    return host_.banks_.GetWaveSeqPool(bank, number);
}

const unsigned char* CVpHost::EngineOutput::WaveSeqHeader(int bank, int number) const
{
    return host_.resolver_.WaveSeqHeader(bank, number, false);
}

const unsigned char* CVpHost::EngineOutput::WaveSeqPool(int bank, int number) const
{
    return host_.resolver_.WaveSeqPool(bank, number, false);
}

void CVpHost::PushEffectSettings(const FxSettings& settings)
{
    const int section = CVpfx::kUnitSection;
    fx_.setParameterValue(section, 2, settings.routing, 0);
    fx_.setParameterValue(section, 0, FxEffectTypeOfCode(settings.fx1Code), 0);
    fx_.setParameterValue(section, 1, FxEffectTypeOfCode(settings.fx2Code), 0);
    fx_.setParameterValue(section, 4, settings.mix3Level, 0);
    fx_.setParameterValue(section, 5, settings.mix3Source, 0);
    fx_.setParameterValue(section, 6, settings.mix3Amount, 0);
    fx_.setParameterValue(section, 8, settings.mix4Level, 0);
    fx_.setParameterValue(section, 9, settings.mix4Source, 0);
    fx_.setParameterValue(section, 10, settings.mix4Amount, 0);
    for (int i = 0; i < 14; ++i) {
        const int id = MapEffectParamId(FxEffectTypeOfCode(settings.fx1Code), i);
        if (id >= 0)
            fx_.setParameterValue(CVpfx::kUnitFx1, id, settings.fx1Slots[i], 0);
    }
    for (int i = 0; i < 14; ++i) {
        const int id = MapEffectParamId(FxEffectTypeOfCode(settings.fx2Code), i);
        if (id >= 0)
            fx_.setParameterValue(CVpfx::kUnitFx2, id, settings.fx2Slots[i], 0);
    }
}

// --- Edit buffers -------------------------------------------------------------------------

namespace {

constexpr int kPatchParamCount = 26;
constexpr int kWaveParamCount = 75;
constexpr int kMaxPatchNumber = 34;
constexpr int kRamBanks = 3;

bool Below(int value, int limit) { return static_cast<unsigned>(value) < static_cast<unsigned>(limit); }

bool ValidOrigin(const CVpHost::Origin& o) { return o.bank >= 0 && o.number >= 0; }
bool OriginIs(const CVpHost::Origin& o, int bank, int number)
{
    return ValidOrigin(o) && o.bank == bank && o.number == number;
}

// Names compare with every byte that is not 0 or printable taken as a blank.
unsigned char Printable(unsigned char b) { return b == 0 || (b >= 32 && b <= 126) ? b : 32; }
bool PrintableEqual(const unsigned char* a, const unsigned char* b, int n)
{
    for (int i = 0; i < n; ++i)
        if (Printable(a[i]) != Printable(b[i]))
            return false;
    return true;
}

// Renames: the stored side maps 1..31 and 127 to a blank, the new side
// everything outside 32..126.
unsigned char StoredNameByte(unsigned char b) { return (b >= 1 && b <= 31) || b == 127 ? 32 : b; }
unsigned char NewNameByte(unsigned char b) { return b >= 32 && b <= 126 ? b : 32; }

// The bytes of a caller's name up to its first 0 byte, at most `n`; the rest `fill`.
void TakeName(const char* name, int n, unsigned char fill, unsigned char* out)
{
    int i = 0;
    for (; i < n && name[i] != '\0'; ++i)
        out[i] = static_cast<unsigned char>(name[i]);
    for (; i < n; ++i)
        out[i] = fill;
}

void WriteWaveNumber(unsigned char* wave, int number)
{
    if (number <= vplayout::kMaxStoredWaveNumber) {
        vplayout::PutBE16(wave + vplayout::kWaveNumber, static_cast<std::uint32_t>(number));
        wave[vplayout::kWaveNumberExtension] = 0;
    } else {
        vplayout::PutBE16(wave + vplayout::kWaveNumber, vplayout::kMaxStoredWaveNumber);
        wave[vplayout::kWaveNumberExtension] = static_cast<unsigned char>(number - vplayout::kMaxStoredWaveNumber);
    }
}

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

unsigned char* StepSlot(unsigned char* pool, int slot) { return pool + slot * vplayout::kWaveSeqStepSize; }

}  // namespace

int CVpHost::LastWaveNumber(int bank)
{
    switch (bank) {
    case 0:
    case 1:
    case 2:
    case 17:
        return 31;
    case 11:
        return 32;
    case 12:
        return 79;
    case 13:
    case 16:
        return 97;
    case 14:
        return 47;
    case 15:
        return 130;
    default:
        return bank >= 3 && bank <= 10 ? vplayout::kMaxWaveNumber : -1;
    }
}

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

void CVpHost::UpdatePatchDerived(unsigned char* patch)
{
    if (patch == nullptr)
        return;
    CVpDerivedFields::UpdateMixEnvAll(patch);
    for (int w = 0; w < vplayout::kWavesPerPatch; ++w) {
        CVpDerivedFields::UpdateLfoFadeIn(patch + vplayout::WaveOffset(w), 1);
        CVpDerivedFields::UpdateLfoFadeIn(patch + vplayout::WaveOffset(w), 2);
    }
}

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

void CVpHost::NotifyWaveSeqState(int bank, int sequence)
{
    Notify(IsWaveSeqEditUnchanged(bank, sequence) ? 8 : 11, bank, sequence, 0);
}

void CVpHost::NotifyWaveSeqOfWave(int bank, int patch, int wave)
{
    const int waveBank = GetWaveParam(bank, patch, wave, 2, false);
    const int number = GetWaveParam(bank, patch, wave, 3, false);
    if (Below(waveBank, kBanks) && Below(number, kWaveSeqs))
        NotifyWaveSeqState(waveBank, number);
}

// --- Comparisons ---------------------------------------------------------------------------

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

bool CVpHost::IsWaveSeqEditUnchanged(int bank, int sequence) const
{
    if (!Below(bank, kBanks) || !Below(sequence, kWaveSeqs) || !OriginIs(waveSeqOrigin_, bank, sequence))
        return true;
    return std::memcmp(waveSeqEditHeader_, banks_.GetWaveSeqHeader(bank, sequence), vplayout::kWaveSeqHeaderSize) == 0 &&
           std::memcmp(waveSeqEditSteps_, banks_.GetWaveSeqPool(bank, sequence), vplayout::kWaveSeqPoolSize) == 0 &&
           PrintableEqual(waveSeqEditName_, banks_.GetWaveSeqNameField(bank, sequence), vplayout::kWaveSeqNameLength);
}

// --- Loads ----------------------------------------------------------------------------------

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

void CVpHost::EnsureWaveSeqEdit(int bank, int sequence)
{
    if (OriginIs(waveSeqOrigin_, bank, sequence))
        return;
    if (ValidOrigin(waveSeqOrigin_))
        Notify(5, waveSeqOrigin_.bank, waveSeqOrigin_.number, 0);
    LoadWaveSeqEdit(bank, sequence);
}

// --- Setters ---------------------------------------------------------------------------------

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

// --- Stores, reverts and renames ----------------------------------------------------------------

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

bool CVpHost::DiscardWaveSeqEdit(int bank, int sequence)
{
    if (!OriginIs(waveSeqOrigin_, bank, sequence))
        return false;
    waveSeqOrigin_ = Origin{};
    Notify(8, bank, sequence, 0);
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

// --- Wave-sequence steps -------------------------------------------------------------------------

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

// --- Auditions --------------------------------------------------------------------------------

void CVpHost::BeginAuditionSet()
{
    // A second start keeps the pointers of the first: the end must bring back
    // what played before any audition.
    if (savedPerformanceRecord_ == nullptr) {
        savedPerformanceRecord_ = currentPerformanceRecord_;
        std::copy(std::begin(partPatchRecords_), std::end(partPatchRecords_), savedPartPatchRecords_);
    }
    std::memcpy(auditionPerformance_, factory::kInitPerformance, vplayout::kPerformanceSize);
    currentPerformanceRecord_ = auditionPerformance_;
    for (int p = 0; p < kParts; ++p) {
        std::memcpy(auditionPatches_[p], factory::kInitPatch, vplayout::kPatchSize);
        UpdatePatchDerived(auditionPatches_[p]);
        partPatchRecords_[p] = auditionPatches_[p];
    }
}

void CVpHost::BeginPatchAudition(int bank, int patch)
{
    unsigned char* stored = banks_.GetPatch(bank, patch);
    if (stored == nullptr)
        return;
    BeginAuditionSet();
    UpdatePatchDerived(stored);
    partPatchRecords_[0] = stored;
    unsigned char* part = auditionPerformance_ + vplayout::PartOffset(0);
    EncodePartBank(part, bank);
    part[1] = static_cast<unsigned char>(patch);
}

void CVpHost::BeginWaveAudition(int waveBank, int waveNumber)
{
    if (!Below(waveBank, kBanks) || !Below(waveNumber, vplayout::kMaxWaveNumber + 1))
        return;
    BeginAuditionSet();
    unsigned char* part = auditionPerformance_ + vplayout::PartOffset(0);
    part[0] = 0;
    part[1] = 0;
    part[4] &= 0x3F;
    unsigned char* wave = auditionPatches_[0] + vplayout::WaveOffset(0);
    WriteWaveNumber(wave, waveNumber);
    CVpBankMemory::EncodeWaveBank(auditionPatches_[0], 0, waveBank);
    if (LastWaveNumber(waveBank) == 31 && waveNumber > 31)
        WriteWaveNumber(wave, 31);
}

void CVpHost::EndAudition()
{
    if (savedPerformanceRecord_ == nullptr)
        return;
    currentPerformanceRecord_ = savedPerformanceRecord_;
    std::copy(std::begin(savedPartPatchRecords_), std::end(savedPartPatchRecords_), partPatchRecords_);
    savedPerformanceRecord_ = nullptr;
}

bool CVpHost::AuditionPatch(int bank, int patch, int note, int velocity)
{
    if (banks_.GetPatch(bank, patch) == nullptr || !Below(note, 128) || !Below(velocity, 128))
        return false;
    if (velocity > 0) {
        BeginPatchAudition(bank, patch);
        return engine_.AuditionNote(note, velocity);
    }
    const bool result = engine_.AuditionNote(note, 0);
    EndAudition();
    return result;
}

bool CVpHost::AuditionWave(int waveBank, int waveNumber, int note, int velocity)
{
    if (waveNumber < 0 || waveNumber > LastWaveNumber(waveBank) || !Below(note, 128) || !Below(velocity, 128))
        return false;
    if (velocity > 0) {
        BeginWaveAudition(waveBank, waveNumber);
        return engine_.AuditionNote(note, velocity);
    }
    const bool result = engine_.AuditionNote(note, 0);
    EndAudition();
    return result;
}

// --- State chunk --------------------------------------------------------------------------------

int CVpHost::GetStateChunk(void** data)
{
    if (data == nullptr)
        return kStateChunkSize;
    WriteStateChunk(stateChunk_.data());
    *data = stateChunk_.data();
    return kStateChunkSize;
}

void CVpHost::WriteStateChunk(unsigned char* out)
{
    auto editing = std::make_unique<CVpStateChunk::Editing>();
    CVpStateChunk::Editing& e = *editing;
    e.currentBank = currentBank_;
    e.currentPerformance = currentPerformance_;
    e.currentPart = currentPart_;
    e.currentWave = currentWave_;
    e.partMuteMask = partMuteMask_;
    e.waveMuteMask = waveMuteMask_;
    e.selectedStep = selectedStep_;
    e.reservedFlag = chunkReservedFlag_;
    e.performanceOrigin[0] = performanceOrigin_.bank;
    e.performanceOrigin[1] = performanceOrigin_.number;
    e.waveSeqOrigin[0] = waveSeqOrigin_.bank;
    e.waveSeqOrigin[1] = waveSeqOrigin_.number;
    for (int p = 0; p < kParts; ++p) {
        e.patchOriginBanks[p] = patchOrigins_[p].bank;
        e.patchOriginNumbers[p] = patchOrigins_[p].number;
        std::memcpy(e.patchEdits[p], patchEdit_[p], vplayout::kPatchSize);
    }
    e.reservedByte = chunkReservedByte_;
    e.subOutputs = subOutputs_;
    std::memcpy(e.performanceEdit, performanceEdit_, vplayout::kPerformanceSize);
    e.fxSettings = fxSettingsEdit_;
    std::memcpy(e.waveSeqHeader, waveSeqEditHeader_, sizeof(waveSeqEditHeader_));
    std::memcpy(e.waveSeqSteps, waveSeqEditSteps_, sizeof(waveSeqEditSteps_));
    std::memcpy(e.waveSeqName, waveSeqEditName_, sizeof(waveSeqEditName_));
    e.polyphonyCode = CVpStateChunk::CodeOfVoiceCount(engine_.requestedLaneCount.load(std::memory_order_relaxed));
    CVpStateChunk::Write(out, banks_, globals_.Saved(), e);
}

void CVpHost::RepairRamWaveSeqs()
{
    for (int b = 0; b < kRamBanks; ++b)
        for (int n = 0; n < kWaveSeqs; ++n)
            CVpStateChunk::RepairWaveSeq(banks_.GetWaveSeqHeader(b, n), banks_.GetWaveSeqPool(b, n));
}

bool CVpHost::SetStateChunk(const void* data, int size)
{
    auto contents = std::make_unique<CVpStateChunk::Contents>();
    if (!CVpStateChunk::Read(data, size, *contents))
        return false;
    const CVpStateChunk::Contents& c = *contents;

    // Banks first; their wave sequences are made safe before anything plays them.
    for (int b = 0; b < kRamBanks; ++b) {
        for (int n = 0; n < kPerformances; ++n)
            std::memcpy(banks_.GetPerformance(b, n), c.performances + b * vplayout::kPerformanceBankSize + n * vplayout::kPerformanceSize,
                        vplayout::kPerformanceSize);
        for (int n = 0; n < kPatches; ++n)
            std::memcpy(banks_.GetPatch(b, n), c.patches + b * vplayout::kPatchBankSize + n * vplayout::kPatchSize,
                        vplayout::kPatchSize);
        if (c.version == 0) {
            std::memcpy(banks_.GetRomWaveSeqBlock(b), c.compactBlocks + b * vplayout::kRomWaveSeqBlockSize,
                        vplayout::kRomWaveSeqBlockSize);
            banks_.ExpandRomWaveSeqBlock(b);
        } else {
            std::memcpy(banks_.GetWaveSeqBankBlock(b), c.waveSeqBlocks + b * vplayout::kWaveSeqBankBlockSize,
                        vplayout::kWaveSeqBankBlockSize);
        }
    }
    RepairRamWaveSeqs();

    // The saved copy keeps what the chunk held; the engine gets each value only within its range.
    const GlobalSettings& g = c.globals;
    GlobalSettings& saved = globals_.Saved();
    GlobalSettings& live = globals_.Live();
    saved = g;
    for (int i = 0; i < 4; ++i)
        if (Below(g.controllerNumbers[i], CVpGlobalSettings::kMaxControllerNumber + 1))
            std::atomic_ref<int>(live.controllerNumbers[i]).store(g.controllerNumbers[i], std::memory_order_relaxed);
    for (int i = 0; i < 2; ++i)
        saved.controllerBipolar[i] = live.controllerBipolar[i] = g.controllerBipolar[i] != 0;
    for (int i = 0; i < 3; ++i) {
        saved.midiFilters[i] = g.midiFilters[i] != 0;
        std::atomic_ref<int>(live.midiFilters[i]).store(saved.midiFilters[i], std::memory_order_relaxed);
    }
    saved.clockSync = live.clockSync = g.clockSync != 0;
    if (g.a4Tuning >= CVpGlobalSettings::kMinTuning && g.a4Tuning <= CVpGlobalSettings::kMaxTuning) {
        live.a4Tuning = g.a4Tuning;
        live.tuningRatio = g.a4Tuning / 440.0f;
    }
    std::memcpy(live.userScales, g.userScales, sizeof(live.userScales));
    if (g.transpose >= -CVpGlobalSettings::kMaxTranspose && g.transpose <= CVpGlobalSettings::kMaxTranspose) {
        live.transpose = g.transpose;
        engine_.Reset();
    }
    if (Below(g.bendRange, CVpGlobalSettings::kMaxBendRange + 1))
        live.bendRange = g.bendRange;
    live.controllerPolarity = g.controllerPolarity;
    saved.controllerPolarity = g.controllerPolarity != 0;
    // A gain that is no number would poison every later sample.
    const float gain = std::isfinite(g.outputGain) ? g.outputGain : 1.0f;
    saved.outputGain = live.outputGain = gain;
    fx_.setOutputGain(gain, 0);
    if (g.masterLevel >= 0.0f && g.masterLevel <= 1.0f) {
        live.masterLevel = g.masterLevel;
        fx_.setMasterLevel(g.masterLevel, 0);
        Notify(12, 0, 0, 0);
    }

    performanceOrigin_ = Origin{};
    waveSeqOrigin_ = Origin{};
    for (auto& o : patchOrigins_)
        o = Origin{};
    currentBank_ = 0;
    currentPerformance_ = 0;
    if (c.version == 2) {
        const CVpStateChunk::Editing& e = c.editing;
        // Values out of range fall back: RAM1 performance 0, part 0, wave 0, no origin.
        if (Below(e.currentBank, kBanks) && Below(e.currentPerformance, kPerformances)) {
            currentBank_ = e.currentBank;
            currentPerformance_ = e.currentPerformance;
            if (Below(e.performanceOrigin[0], kBanks) && Below(e.performanceOrigin[1], kPerformances))
                performanceOrigin_ = {e.performanceOrigin[0], e.performanceOrigin[1]};
        }
        currentPart_ = Below(e.currentPart, kParts) ? e.currentPart : 0;
        engine_.selectedPart = currentPart_;
        currentWave_ = Below(e.currentWave, 4) ? e.currentWave : 0;
        chunkReservedFlag_ = e.reservedFlag;
        chunkReservedByte_ = e.reservedByte;
        if (Below(e.waveSeqOrigin[0], kBanks) && Below(e.waveSeqOrigin[1], kWaveSeqs))
            waveSeqOrigin_ = {e.waveSeqOrigin[0], e.waveSeqOrigin[1]};
        for (int p = 0; p < kParts; ++p) {
            if (Below(e.patchOriginBanks[p], kBanks) && Below(e.patchOriginNumbers[p], kPatches))
                patchOrigins_[p] = {e.patchOriginBanks[p], e.patchOriginNumbers[p]};
            std::memcpy(patchEdit_[p], e.patchEdits[p], vplayout::kPatchSize);
        }
        subOutputs_ = e.subOutputs;
        std::memcpy(performanceEdit_, e.performanceEdit, vplayout::kPerformanceSize);
        fxSettingsEdit_ = e.fxSettings;
        std::memcpy(waveSeqEditHeader_, e.waveSeqHeader, sizeof(waveSeqEditHeader_));
        std::memcpy(waveSeqEditSteps_, e.waveSeqSteps, sizeof(waveSeqEditSteps_));
        std::memcpy(waveSeqEditName_, e.waveSeqName, sizeof(waveSeqEditName_));
        CVpStateChunk::RepairWaveSeq(waveSeqEditHeader_, waveSeqEditSteps_);
        const int voices = CVpStateChunk::VoiceCountOfCode(e.polyphonyCode);
        engine_.SetVoiceCount(voices);
        polyphony_.store(voices, std::memory_order_relaxed);
    }
    SelectPerformance(currentBank_, currentPerformance_);
    return true;
}

// --- RAM-bank files and System Exclusive dumps ---------------------------------------

int CVpHost::ExportBank(int bank, void* buffer, int size) const
{
    return CVpRamBankFile::Export(banks_, bank, static_cast<unsigned char*>(buffer), size);
}

int CVpHost::GetBankFileHeaderSize() const { return CVpRamBankFile::kHeaderSize; }

int CVpHost::CheckBankFile(const void* header) const
{
    return CVpRamBankFile::Check(static_cast<const unsigned char*>(header), CVpRamBankFile::kHeaderSize);
}

bool CVpHost::ImportBank(int bank, const void* image, int size)
{
    return CVpRamBankFile::Import(banks_, importListener_, bank, static_cast<const unsigned char*>(image), size);
}

int CVpHost::IdentifySysex(const void* data, int length, int* total)
{
    return CVpSysexReceiver::Identify(static_cast<const unsigned char*>(data), length, total);
}

int CVpHost::CountSysexMessages(const void* data, int length)
{
    return CVpSysexReceiver::CountMessages(static_cast<const unsigned char*>(data), length);
}

bool CVpHost::DenibblizeSysex(const void* data, int available, void* out, int count)
{
    return CVpSysexReceiver::Denibblize(static_cast<const unsigned char*>(data), available, static_cast<unsigned char*>(out),
                                        count);
}

bool CVpHost::CheckSysex(const void* data, int length, int kind, int bank, int number)
{
    return CVpSysexReceiver::Check(static_cast<const unsigned char*>(data), length, kind, bank, number);
}

bool CVpHost::ReceiveSysex(const void* data, int length, int kind, int bank, int number)
{
    CVpSysexReceiver receiver(banks_, globals_, importListener_);
    return receiver.Receive(static_cast<const unsigned char*>(data), length, kind, bank, number);
}

void CVpHost::ImportListener::GetCurrentPerformance(int& bank, int& number) const
{
    bank = host_.currentBank_;
    number = host_.currentPerformance_;
}

bool CVpHost::ImportListener::GiveUpPerformanceEdit(int bank, int number)
{
    Origin& origin = host_.performanceOrigin_;
    if (origin.bank != bank || (number >= 0 && origin.number != number))
        return false;
    origin = Origin{};
    return true;
}

void CVpHost::ImportListener::GiveUpPatchEdits(int bank, int number, bool repointParts)
{
    for (int p = 0; p < kParts; ++p) {
        Origin& origin = host_.patchOrigins_[p];
        if (origin.bank != bank || (number >= 0 && origin.number != number))
            continue;
        const int held = origin.number;
        origin = Origin{};
        // A file import re-selects afterwards and reports nothing here.
        if (!repointParts)
            continue;
        // A part still playing the given-up buffer plays the freshly stored patch instead.
        if (host_.partPatchRecords_[p] == host_.patchEdit_[p]) {
            unsigned char* patch = host_.banks_.GetPatch(bank, held);
            if (patch != nullptr)
                UpdatePatchDerived(patch);
            host_.partPatchRecords_[p] = patch;
        }
        host_.Notify(7, p, bank, held);
    }
}

void CVpHost::ImportListener::GiveUpWaveSeqEdit(int bank)
{
    if (host_.waveSeqOrigin_.bank == bank)
        host_.waveSeqOrigin_ = Origin{};
}

void CVpHost::ImportListener::ReselectCurrentPerformance()
{
    host_.SelectPerformance(host_.currentBank_, host_.currentPerformance_);
}
