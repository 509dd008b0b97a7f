#include "CVpHost.h"

#include <atomic>

#include "CVpDerivedFields.h"
#include "CVpEffectSlotMap.h"
#include "CVpParamTables.h"
#include "CVpRamBankFile.h"
#include "CVpSysexReceiver.h"
#include "CVpStateChunk.h"
#include "VpEditRules.h"
#include "effects/FxBlockCodec.h"
#include "effects/ValueScaling.h"
#include "framework/SystemServices.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <cstring>

using namespace vpedit;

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
    audition_.Forget();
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

// --- Wave numbers and derived fields ---------------------------------------------------------------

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

void CVpHost::UpdatePatchDerived(unsigned char* patch) { CVpDerivedFields::UpdatePatchAll(patch); }

// --- Auditions --------------------------------------------------------------------------------

void CVpHost::BeginPatchAudition(int bank, int patch) { audition_.BeginPatch(banks_.GetPatch(bank, patch), bank, patch); }

void CVpHost::BeginWaveAudition(int waveBank, int waveNumber) { audition_.BeginWave(waveBank, waveNumber); }

void CVpHost::EndAudition() { audition_.End(); }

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
