#include "CVPCore.h"

#include "CVPPluginEditor.h"
#include "CVPPluginFiles.h"
#include "CVPVst.h"
#include "effects/ValueScaling.h"
#include "engine/CVpHost.h"
#include "framework/BlankPaddedName.h"
#include "framework/CBrnSeqPlayer.h"
#include "framework/SystemServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kParameterNames[CVPCore::kNumParameters] = {"MASTER VOLUME", "JOYSTICK X", "JOYSTICK Y"};
constexpr char kEffectName[] = "CALDERAPHON";
constexpr char kVendorName[] = "ZUNO";
constexpr std::int32_t kVendorVersion = 0x1070000;
constexpr std::uint32_t kIgnoredChunkVersion = 0x0106FFFF;

// Guarded by the process mutex. The name list lives from the first core to the
// last, on the heap: a static list would be destroyed at exit before a core that
// a host closes from its exit handler.
int g_livingCores = 0;
std::vector<std::string>* g_phraseNames = nullptr;

// Called by the first core of the process, under the process mutex.
void BuildPhraseNames()
{
    auto names = std::make_unique<std::vector<std::string>>();
    CBrnSeqPlayer player;
    for (int n = 0; n < CVPCore::kNumPhrases; ++n) {
        const bool loaded = player.LoadFromResource("MIDI", CVPCore::kFirstPhraseId + n);
        const char* name = loaded ? player.GetTrackName() : nullptr;
        names->emplace_back(name != nullptr ? name : "Untitled");
    }
    delete g_phraseNames;
    g_phraseNames = names.release();
}

void FreePhraseNames()
{
    delete g_phraseNames;
    g_phraseNames = nullptr;
}

// Copies at most length - 1 characters and always terminates.
void CopyText(char* text, int length, const char* source)
{
    if (text == nullptr || length <= 0)
        return;
    const std::size_t n = std::min(std::strlen(source), static_cast<std::size_t>(length - 1));
    std::memcpy(text, source, n);
    text[n] = '\0';
}

// NRPN part parameters 0..5: the part parameter each one sets.
constexpr int kNrpnPartParam[6] = {2, 3, 1, 0, 10, 9};

int NrpnRow4(int v)
{
    static const signed char kRow[64] = {
        -49, -49, -48, -47, -46, -46, -45, -44, -43, -42, -42, -41, -40, -39, -39, -38,
        -37, -36, -35, -35, -34, -33, -32, -32, -31, -30, -29, -28, -28, -27, -26, -25,
        -24, -24, -23, -22, -21, -21, -20, -19, -18, -17, -17, -16, -15, -14, -14, -13,
        -12, -11, -10, -10, -9,  -8,  -7,  -7,  -6,  -5,  -4,  -3,  -3,  -2,  -1,  0};
    // The row is antisymmetric: the value for 127 - v is the negation of the one for v.
    return v < 64 ? kRow[v] : -kRow[127 - v];
}

int ConvertNrpnValue(int row, int v)
{
    switch (row) {
    case 0: return 100 * v / 128;
    case 1: return 106 * v / 128;
    case 2: return 36 * v / 128 - 1;
    case 3: return std::min(16, 17 * v / 127);
    case 4: return NrpnRow4(v);
    default: return 49 * v / 128 - 24;
    }
}

}  // namespace

CVPCore::CVPCore()
{
    for (auto& n : heldNotes_)
        n.store(0, std::memory_order_relaxed);
    {
        CBrnLockGuard guard(ProcessMutex());
        if (g_livingCores == 0)
            BuildPhraseNames();
        ++g_livingCores;
    }
    try {
        instrument_ = new CVpHost(this, nullptr);
    } catch (...) {
        CBrnLockGuard guard(ProcessMutex());
        if (--g_livingCores == 0)
            FreePhraseNames();
        throw;
    }
    // A default bank, when there is one, replaces the RAM banks and settings.
    loadDefaultBank();

    player_ = new CBrnSeqPlayer;
    player_->SetListener(this);
    player_->SetLoop(true);
    player_->SetTempoSource(1);
    player_->LoadFromResource("MIDI", kFirstPhraseId);
}

CVPCore::~CVPCore()
{
    // A loaded phrase stops with all-sound-off through the listener entry,
    // into the instrument, which still exists.
    delete player_;
    player_ = nullptr;
    delete instrument_;
    instrument_ = nullptr;
    CBrnLockGuard guard(ProcessMutex());
    if (--g_livingCores == 0)
        FreePhraseNames();
}

int CVPCore::LivingCores()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_livingCores;
}

// --- Host parameters ------------------------------------------------------------

void CVPCore::setParameter(int group, int index, float value, int offset)
{
    if (group != 0 || index < 0 || index >= kNumParameters || instrument_ == nullptr)
        return;
    {
        CBrnLockGuard guard(engineLock_);
        if (index == 0)
            instrument_->SetMasterLevel(value);
        else
            instrument_->SetEffectController(index == 1 ? 1 : 0, NormalizedToIndexCentered(value, 128));
    }
    // Listeners hear the value as received, even one the instrument rejected.
    notifyParameterChanged(0, index, value, offset);
}

float CVPCore::getParameter(int group, int index)
{
    if (group != 0 || instrument_ == nullptr)
        return 0.0f;
    // MIDI program changes in the render write what this reads.
    CBrnLockGuard guard(engineLock_);
    switch (index) {
    case 0: return instrument_->GetMasterLevel();
    case 1: return IndexToNormalized(instrument_->GetEffectController(1), 128);
    case 2: return IndexToNormalized(instrument_->GetEffectController(0), 128);
    default: return 0.0f;
    }
}

void CVPCore::getParameterText(int index, char* text, float value, int length)
{
    if (text == nullptr || length <= 0 || index < 0 || index >= kNumParameters)
        return;
    if (index == 0)
        std::snprintf(text, static_cast<std::size_t>(length), "%2d", NormalizedToIndexCentered(value, 100));
    else
        std::snprintf(text, static_cast<std::size_t>(length), "%3d", NormalizedToIndexCentered(value, 101));
}

void CVPCore::getParameterDisplay(int group, int index, char* text, int length)
{
    if (group != 0 || index < 0 || index >= kNumParameters)
        return;
    getParameterText(index, text, getParameter(0, index), length);
}

void CVPCore::getParameterName(int group, int index, char* text, int length)
{
    if (group == 0 && index >= 0 && index < kNumParameters)
        CopyText(text, length, kParameterNames[index]);
}

void CVPCore::getParameterLabel(int group, int index, char* text, int length)
{
    if (group == 0 && index >= 0 && index < kNumParameters)
        CopyText(text, length, "");
}

bool CVPCore::canParameterBeAutomated(int group, int index)
{
    return group == 0 && index >= 0 && index < kNumParameters;
}

void CVPCore::beginEdit(int group, int index)
{
    if (group == 0 && vst_ != nullptr)
        vst_->beginEdit(index);
}

void CVPCore::endEdit(int group, int index)
{
    if (group == 0 && vst_ != nullptr)
        vst_->endEdit(index);
}

int CVPCore::numParameters(int group) { return group == 0 ? kNumParameters : 0; }

// --- Programs and banks -----------------------------------------------------------

int CVPCore::numPrograms() { return kNumPrograms; }

void CVPCore::setProgram(int program, int, int)
{
    if (program < 0 || program >= kNumPrograms)
        return;
    int previousBank;
    int bank;
    int current;
    {
        CBrnLockGuard guard(engineLock_);
        instrument_->SetPartMuteMask(0);
        instrument_->SetWaveMuteMask(0);
        previousBank = instrument_->GetCurrentPerformanceBank();
        instrument_->SelectPerformance(currentBank_.load(std::memory_order_relaxed), program);
        bank = instrument_->GetCurrentPerformanceBank();
        current = instrument_->GetCurrentPerformanceNumber();
    }
    if (previousBank != currentBank_.load(std::memory_order_relaxed))
        notifyBankChanged(bank);
    notifyProgramChanged(current);
}

int CVPCore::getProgram()
{
    CBrnLockGuard guard(engineLock_);
    return instrument_->GetCurrentPerformanceNumber();
}

void CVPCore::setProgramName(const char* name)
{
    if (name == nullptr)
        return;
    char buffer[16] = {};
    for (int i = 0; i < 15 && name[i] != '\0'; ++i)
        buffer[i] = name[i];
    TrimTrailingBlanks(buffer, 15);
    PadWithBlanks(buffer, 15);
    char stored[16] = {};
    {
        CBrnLockGuard guard(engineLock_);
        const int bank = instrument_->GetCurrentPerformanceBank();
        const int number = instrument_->GetCurrentPerformanceNumber();
        instrument_->RenamePerformance(bank, number, buffer);
        instrument_->GetPerformanceName(bank, number, stored, 0);
    }
    notifyProgramNameChanged(stored);
    if (vst_ != nullptr)
        vst_->SetDisplayUpdate();
}

int CVPCore::getProgramNameOf(int bank, int program, char* text, int, int flag)
{
    if (bank < 0 || bank >= kNumBanks || program < 0 || program >= kNumPrograms)
        return 0;
    return instrument_->GetPerformanceName(bank, program, text, flag);
}

// The bank, the number and the name are read together, so a program change or
// a rename on another thread never shows half a name or another bank's.
void CVPCore::getProgramNameIndexed(int index, char* text, int length)
{
    if (index < 0 || index >= kNumPrograms)
        return;
    CBrnLockGuard guard(engineLock_);
    getProgramNameOf(instrument_->GetCurrentPerformanceBank(), index, text, length, 0);
}

void CVPCore::getProgramName(char* text, int length)
{
    CBrnLockGuard guard(engineLock_);
    getProgramNameIndexed(instrument_->GetCurrentPerformanceNumber(), text, length);
}

int CVPCore::numBanks() { return kNumBanks; }

void CVPCore::setBank(int bank, int, int)
{
    if (bank >= 0 && bank < kNumBanks)
        currentBank_.store(bank, std::memory_order_relaxed);
}

int CVPCore::getBank()
{
    CBrnLockGuard guard(engineLock_);
    return instrument_->GetCurrentPerformanceBank();
}

bool CVPCore::setBankChunk(const void* data, int size)
{
    // The version word sits at bytes 8..11: nothing is read before the size allows it.
    if (data == nullptr || size < 12)
        return false;
    const std::uint32_t version = ReadBE32(static_cast<const unsigned char*>(data) + 8);
    if (static_cast<std::int32_t>(version) >= static_cast<std::int32_t>(kIgnoredChunkVersion))
        return false;
    {
        // The outputs and settings the chunk brought are applied in the same
        // locked scope: effGetChunk and the global page read them under it.
        CBrnLockGuard guard(engineLock_);
        if (!instrument_->SetStateChunk(data, size))
            return false;
        currentBank_.store(instrument_->GetCurrentPerformanceBank(), std::memory_order_relaxed);
        setSubOutputs(instrument_->GetSubOutputs());
        ApplyInstrumentSettings();
    }
    notifyBankChunkLoaded(data, size);
    return true;
}

int CVPCore::getBankChunk(void** data)
{
    CBrnLockGuard guard(engineLock_);
    return instrument_->GetStateChunk(data);
}

int CVPCore::getBankChunkSize() { return getBankChunk(nullptr); }

bool CVPCore::copyBankChunk(std::vector<unsigned char>& out)
{
    out.assign(static_cast<std::size_t>(CVpHost::kStateChunkSize), 0);
    CBrnLockGuard guard(engineLock_);
    instrument_->WriteStateChunk(out.data());
    return true;
}

// --- Audio and MIDI -------------------------------------------------------------------

void CVPCore::AdvancePhrase(int frames)
{
    if (player_ == nullptr || !player_->IsPlaying())
        return;
    // Loads and stops on the user-interface thread replace or free the track
    // under this lock; each message the player emits enters it again.
    CBrnLockGuard guard(engineLock_);
    player_->Advance(frames);
}

void CVPCore::process(float** inputs, float** outputs, int frames)
{
    AdvancePhrase(frames);
    CBrnLockGuard guard(engineLock_);
    instrument_->Process(inputs, outputs, frames);
}

void CVPCore::processReplacing(float** inputs, float** outputs, int frames)
{
    AdvancePhrase(frames);
    CBrnLockGuard guard(engineLock_);
    instrument_->ProcessReplacing(inputs, outputs, frames);
}

void CVPCore::processMidiEvent(int status, int data1, int data2, int delta)
{
    CBrnLockGuard guard(engineLock_);
    dispatchMidi(status, data1, data2, delta, false);
}

void CVPCore::sendMidiFromGui(int status, int data1, int data2, int delta)
{
    CBrnLockGuard guard(engineLock_);
    dispatchMidi(status, data1, data2, delta, true);
}

void CVPCore::dispatchMidi(int status, int data1, int data2, int delta, bool internalSource)
{
    instrument_->QueueMidiMessage(status, data1, data2, delta, internalSource);

    const int key = data1 & 0x7F;
    const int kind = status & 0xF0;
    if (kind == 0x90 && data2 > 0) {
        heldNotes_[key].fetch_add(1, std::memory_order_relaxed);
        heldTotal_.fetch_add(1, std::memory_order_relaxed);
    } else if (kind == 0x90 || kind == 0x80) {
        const int old = heldNotes_[key].exchange(0, std::memory_order_relaxed);
        heldTotal_.fetch_sub(old, std::memory_order_relaxed);
    } else if (kind == 0xB0 && (data1 == 120 || (data1 >= 123 && data1 <= 127))) {
        for (auto& n : heldNotes_)
            n.store(0, std::memory_order_relaxed);
        heldTotal_.store(0, std::memory_order_relaxed);
    }

    Broadcast([&](CBrnAudioPluginListener* l) { l->OnMidiEvent(this, status, data1, data2, delta, internalSource); });
}

int CVPCore::HeldNoteCount(int key) const
{
    return key >= 0 && key < 128 ? heldNotes_[key].load(std::memory_order_relaxed) : 0;
}

int CVPCore::numInputs() { return 0; }
int CVPCore::numOutputs() { return 4; }

void CVPCore::setSampleRate(float rate)
{
    CBrnLockGuard guard(engineLock_);
    instrument_->SetSampleRate(rate);
    if (player_ != nullptr)
        player_->SetSampleRate(rate);
}

void CVPCore::setBlockSize(int frames)
{
    CBrnLockGuard guard(engineLock_);
    instrument_->SetBlockSize(frames);
}

void CVPCore::ApplyInstrumentSettings()
{
    if (instrument_ == nullptr)
        return;
    CBrnLockGuard guard(engineLock_);
    instrument_->SetOutputGain(std::clamp(instrument_->GetOutputGain(), 1.0f, 4.0f));
    instrument_->SetPolyphony(std::clamp(instrument_->GetPolyphony(), 8, 256));
}

void CVPCore::resume()
{
    {
        CBrnLockGuard guard(engineLock_);
        if (instrument_ != nullptr) {
            setSubOutputs(instrument_->GetSubOutputs() != 0 ? 1 : 0);
            ApplyInstrumentSettings();
        }
        instrument_->ResetSound();
    }
    running_.store(1, std::memory_order_release);
}

void CVPCore::suspend()
{
    processMidiEvent(0xB0, 120, 0, 0);
    if (acidHost_ == 0) {
        CBrnLockGuard guard(engineLock_);
        instrument_->AllSoundOff();
    }
}

void CVPCore::allSoundOff()
{
    processMidiEvent(0xB0, 120, 0, 0);
    CBrnLockGuard guard(engineLock_);
    instrument_->AllSoundOff();
}

void CVPCore::resetSound()
{
    CBrnLockGuard guard(engineLock_);
    instrument_->ResetSound();
}

bool CVPCore::getEffectName(char* text, int length)
{
    CopyText(text, length, kEffectName);
    return true;
}

bool CVPCore::getVendorString(char* text, int length)
{
    CopyText(text, length, kVendorName);
    return true;
}

bool CVPCore::getProductString(char* text, int length)
{
    CopyText(text, length, kEffectName);
    return true;
}

std::int32_t CVPCore::getVendorVersion() { return kVendorVersion; }

std::int32_t CVPCore::getUniqueID() { return static_cast<std::int32_t>(ReadBE32(reinterpret_cast<const unsigned char*>("RXTD"))); }

// --- Plug-in files -------------------------------------------------------------------

bool CVPCore::writeFxbFxp(CBrnFile& file, bool isProgram) { return CVPPluginFiles::WriteFxbFxp(*this, file, isProgram); }

bool CVPCore::saveFxbFxp(const char* path, bool isProgram, bool remember)
{
    if (!CVPPluginFiles::SaveFxbFxp(*this, path, isProgram))
        return false;
    if (remember)
        setLastPath(path, isProgram);
    return true;
}

bool CVPCore::readFxbFxp(CBrnFile& file, bool isProgram, bool validateOnly)
{
    return CVPPluginFiles::ReadFxbFxp(*this, file, isProgram, validateOnly);
}

bool CVPCore::loadFxbFxp(const char* path, bool isProgram)
{
    if (!CVPPluginFiles::LoadFxbFxp(*this, path, isProgram))
        return false;
    setLastPath(path, isProgram);
    return true;
}

void CVPCore::setLastPath(const char* path, bool isProgram)
{
    if (isProgram || path == nullptr)
        return;
    std::strncpy(lastBankPath_, path, sizeof lastBankPath_ - 1);
    lastBankPath_[sizeof lastBankPath_ - 1] = '\0';
}

void CVPCore::getDefaultFileName(char* text, int length, bool isProgram)
{
    if (text == nullptr || length <= 0)
        return;
    text[0] = '\0';
    std::string name;
    if (isProgram) {
        char program[16] = {};
        getProgramName(program, 16);
        name = std::string("CALDERAPHON_") + program;
    } else {
        name = lastBankPath_;
    }
    CopyText(text, length, name.c_str());
}

bool CVPCore::readSysex(CBrnFile& file, int expectedKind, int bank, int index, bool validateOnly)
{
    return CVPPluginFiles::ReadSysex(*this, file, expectedKind, bank, index, validateOnly);
}
bool CVPCore::importSysexFile(const char* path, int expectedKind) { return CVPPluginFiles::ImportSysexFile(*this, path, expectedKind); }
bool CVPCore::writeRamBank(CBrnFile& file, int bank) { return CVPPluginFiles::WriteRamBank(*this, file, bank); }
bool CVPCore::saveRamBank(const char* path, int bank) { return CVPPluginFiles::SaveRamBank(*this, path, bank); }
bool CVPCore::readRamBank(CBrnFile& file, int bank, bool validateOnly)
{
    return CVPPluginFiles::ReadRamBank(*this, file, bank, validateOnly);
}
bool CVPCore::loadRamBank(const char* path, int bank) { return CVPPluginFiles::LoadRamBank(*this, path, bank); }

bool CVPCore::loadDefaultBank() { return CVPPluginFiles::LoadDefaultBank(*this); }
bool CVPCore::saveDefaultBank() { return CVPPluginFiles::SaveDefaultBank(*this); }
void CVPCore::getDefaultBankFileName(char* text, int length) { CVPPluginFiles::GetDefaultBankFileName(text, length); }
void CVPCore::getProductFolderName(char* text, int length, int) { CVPPluginFiles::GetProductFolderName(text, length); }
void CVPCore::getProductFolderPath(char* text, int length, int kind) { CVPPluginFiles::GetProductFolderPath(text, length, kind); }
void CVPCore::getDefaultBankPath(char* text, int length, int kind) { CVPPluginFiles::GetDefaultBankPath(text, length, kind); }

// --- Reports from the instrument ------------------------------------------------------

void CVPCore::notifyEditor(int code, int value1, int value2, int value3)
{
    if (editor_ == nullptr)
        return;
    switch (code) {
    case 6: editor_->NotifyPerformanceChanged(value1, value2, false); break;
    case 7: editor_->NotifyPatchChanged(value1, value2, value3, false); break;
    case 8: editor_->NotifyWaveSeqChanged(value1, value2, false); break;
    case 9: editor_->NotifyPerformanceChanged(value1, value2, true); break;
    case 10: editor_->NotifyPatchChanged(value1, value2, value3, true); break;
    case 11: editor_->NotifyWaveSeqChanged(value1, value2, true); break;
    case 12: editor_->NotifyMasterVolumeChanged(); break;
    default: break;
    }
}

void CVPCore::notifyBendRangeChanged(int range, int value2, int value3)
{
    if (editor_ != nullptr)
        editor_->NotifyBendRangeChanged(range, value2, value3);
}

void CVPCore::setPartParamFromNrpn(int nrpnIndex, int part, int value)
{
    if (static_cast<unsigned>(nrpnIndex) > 5u)
        return;
    if (editor_ != nullptr && !editor_->IsLiveUpdate())
        return;
    const int param = kNrpnPartParam[nrpnIndex];
    const int converted = ConvertNrpnValue(nrpnIndex, value & 0x7F);
    if (instrument_ != nullptr)
        instrument_->SetPartParam(instrument_->GetCurrentPerformanceBank(), instrument_->GetCurrentPerformanceNumber(),
                                  part, param, converted);
    if (editor_ != nullptr)
        editor_->NotifyPartParamChanged(param, part, converted);
}

void CVPCore::setSubOutputs(int flag)
{
    // The flag is instrument state: chunk writes and the global page read it
    // under the engine lock.
    CBrnLockGuard guard(engineLock_);
    subOutputs_.store(flag, std::memory_order_relaxed);
    if (vst_ != nullptr)
        vst_->SetSubOutputs(flag);
    if (instrument_ != nullptr)
        instrument_->SetSubOutputs(flag != 0 ? 1 : 0);
}

void CVPCore::setOutputGain(float gain)
{
    if (instrument_ == nullptr)
        return;
    CBrnLockGuard guard(engineLock_);
    instrument_->SetOutputGain(std::clamp(gain, 1.0f, 4.0f));
}

float CVPCore::getOutputGain() { return instrument_ != nullptr ? instrument_->GetOutputGain() : 1.0f; }

void CVPCore::setVoiceNum(int count)
{
    if (instrument_ == nullptr)
        return;
    CBrnLockGuard guard(engineLock_);
    instrument_->SetPolyphony(std::clamp(count, 8, 256));
}

int CVPCore::getVoiceNum() { return instrument_ != nullptr ? instrument_->GetPolyphony() : 64; }

void CVPCore::detectAcidHost()
{
    if (vst_ == nullptr)
        return;
    char product[65] = {};
    vst_->GetHostProductString(product);
    product[64] = '\0';
    acidHost_ = std::strncmp(product, "ACID", 4) == 0 ? 1 : 0;
}

// --- Phrases --------------------------------------------------------------------------

void CVPCore::setTempo(float bpm)
{
    if (player_ == nullptr)
        return;
    CBrnLockGuard guard(engineLock_);
    player_->SetHostTempo(bpm);
    if (player_->GetTempoSource() == 1 && bpm > 0.0f) {
        const float micros = 60000000.0f / bpm;
        if (micros >= 1.0f && micros < 4294967040.0f)
            player_->SetMicrosecondsPerQuarter(static_cast<std::uint32_t>(micros));
    }
}

bool CVPCore::loadPhrase(int n)
{
    if (player_ == nullptr)
        return false;
    CBrnLockGuard guard(engineLock_);
    return player_->LoadFromResource("MIDI", kFirstPhraseId + n);
}

void CVPCore::startPhrase()
{
    CBrnLockGuard guard(engineLock_);
    // Modulation back to 0 on channel 1 before the phrase moves it.
    dispatchMidi(0xB0, 1, 0, 0, false);
    if (player_ != nullptr)
        player_->Rewind();
}

void CVPCore::stopPhrase()
{
    CBrnLockGuard guard(engineLock_);
    if (player_ != nullptr)
        player_->AllSoundOff();
    dispatchMidi(0xB0, 1, 0, 0, false);
}

void CVPCore::getPhraseName(int n, char* text, int length)
{
    if (text == nullptr || length <= 0)
        return;
    std::string name;
    {
        CBrnLockGuard guard(ProcessMutex());
        if (g_phraseNames == nullptr || n < 0 || static_cast<std::size_t>(n) >= g_phraseNames->size())
            return;
        name = (*g_phraseNames)[static_cast<std::size_t>(n)];
    }
    // Menus take "&" as a mnemonic mark: the first one is doubled to show it.
    const std::size_t amp = name.find('&');
    if (amp != std::string::npos)
        name.insert(amp, 1, '&');
    CopyText(text, length, name.c_str());
}

int CVPCore::PhraseNameCount()
{
    CBrnLockGuard guard(ProcessMutex());
    return g_phraseNames != nullptr ? static_cast<int>(g_phraseNames->size()) : 0;
}

void CVPCore::OnMidiMessage(const unsigned char* bytes, int, int offset)
{
    CBrnLockGuard guard(engineLock_);
    dispatchMidi(bytes[0], bytes[1], bytes[2], offset, true);
}
