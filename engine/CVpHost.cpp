#include "CVpHost.h"

#include "CVpDerivedFields.h"
#include "CVpEffectSlotMap.h"
#include "CVpParamTables.h"
#include "effects/FxBlockCodec.h"
#include "effects/ValueScaling.h"
#include "framework/SystemServices.h"

#include <algorithm>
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







namespace {
constexpr int kSubOutputOffset = 468085;
constexpr int kOutputGainOffset = 468052;
constexpr int kPolyphonyOffset = 475948;
}  // namespace

int CVpHost::GetStateChunk(void** data)
{
    unsigned char* c = stateChunk_.data();
    std::memcpy(c, "VPAL", 4);
    WriteBE32(c + 4, kStateChunkSize);
    WriteBE32(c + 8, kStateChunkVersion);
    const float gain = GetOutputGain();
    std::memcpy(c + kOutputGainOffset, &gain, 4);
    c[kSubOutputOffset] = static_cast<unsigned char>(subOutputs_ ? 1 : 0);
    int code = 1;
    for (int lanes = 8, k = -2; k <= 3; ++k, lanes *= 2)
        if (lanes == GetPolyphony())
            code = k;
    const std::int32_t code32 = code;
    std::memcpy(c + kPolyphonyOffset, &code32, 4);
    if (data != nullptr)
        *data = c;
    return kStateChunkSize;
}

bool CVpHost::SetStateChunk(const void* data, int size)
{
    if (data == nullptr || size != kStateChunkSize)
        return false;
    const auto* c = static_cast<const unsigned char*>(data);
    if (std::memcmp(c, "VPAL", 4) != 0)
        return false;
    float gain;
    std::memcpy(&gain, c + kOutputGainOffset, 4);
    if (gain == gain)
        SetOutputGain(gain);
    subOutputs_ = c[kSubOutputOffset] ? 1 : 0;
    std::int32_t code;
    std::memcpy(&code, c + kPolyphonyOffset, 4);
    code = std::clamp(code, -2, 3);
    SetPolyphony(8 << (code + 2));
    return true;
}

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
        if (patch != nullptr) {
            CVpDerivedFields::UpdateMixEnvAll(patch);
            for (int w = 0; w < 4; ++w) {
                CVpDerivedFields::UpdateLfoFadeIn(patch + vplayout::WaveOffset(w), 1);
                CVpDerivedFields::UpdateLfoFadeIn(patch + vplayout::WaveOffset(w), 2);
            }
        }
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

bool CVpHost::RenamePerformance(int bank, int performance, const char* name)
{
    // Only the RAM banks are writable.
    unsigned char* record = bank >= 0 && bank < 3 ? banks_.GetPerformance(bank, performance) : nullptr;
    if (name == nullptr || record == nullptr)
        return false;
    std::memcpy(record, name, kNameLength);
    record[kNameLength] = 0;
    if (performanceOrigin_.bank == bank && performanceOrigin_.number == performance) {
        std::memcpy(performanceEdit_, name, kNameLength);
        performanceEdit_[kNameLength] = 0;
    }
    return true;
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

bool CVpHost::SetPartParam(int bank, int performance, int part, int param, int value)
{
    // Edits land in the performance edit buffer once it holds this performance.
    if (banks_.GetPerformance(bank, performance) == nullptr || part < 0 || part >= kParts)
        return false;
    if (performanceOrigin_.bank != bank || performanceOrigin_.number != performance)
        return false;
    return CVpParamTables::SetPartParamOf(performanceEdit_ + vplayout::PartOffset(part), param, value);
}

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
    fx_.setParameterValue(section, 0, settings.fx1Code - 2, 0);
    fx_.setParameterValue(section, 1, settings.fx2Code - 2, 0);
    fx_.setParameterValue(section, 4, settings.mix3Level, 0);
    fx_.setParameterValue(section, 5, settings.mix3Source, 0);
    fx_.setParameterValue(section, 6, settings.mix3Amount, 0);
    fx_.setParameterValue(section, 8, settings.mix4Level, 0);
    fx_.setParameterValue(section, 9, settings.mix4Source, 0);
    fx_.setParameterValue(section, 10, settings.mix4Amount, 0);
    for (int i = 0; i < 14; ++i) {
        const int id = MapEffectParamId(settings.fx1Code - 2, i);
        if (id >= 0)
            fx_.setParameterValue(CVpfx::kUnitFx1, id, settings.fx1Slots[i], 0);
    }
    for (int i = 0; i < 14; ++i) {
        const int id = MapEffectParamId(settings.fx2Code - 2, i);
        if (id >= 0)
            fx_.setParameterValue(CVpfx::kUnitFx2, id, settings.fx2Slots[i], 0);
    }
}
