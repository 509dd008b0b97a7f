#include "CVPVst.h"

#include "CFsConverter.h"
#include "CLYXInstallerInfo.h"
#include "CVPCore.h"
#include "engine/CVpHost.h"

#include <algorithm>
#include <cstring>

// The converter's cap on messages between two engine blocks is the engine's MIDI ring.
static_assert(CFsConverter::kInstrumentRingSize <= CVoiceEngine::kRingSize);

namespace {

const char* const kCanDo[] = {"sendVstEvents",       "sendVstMidiEvent",    "sendVstTimeInfo",
                              "receiveVstEvents",    "receiveVstMidiEvent", "receiveVstTimeInfo"};
const char* const kPinLabels[4] = {"VP Main", "VP Main", "VP Sub", "VP Sub"};
const char* const kPinShortLabels[4] = {"VPMainL", "VPMainR", "VPSubL", "VPSubR"};

constinit CVPEditorFactory g_defaultEditorFactory = nullptr;

}  // namespace

CVPVst::CVPVst(vst::HostCallback hostCallback, CVPCore* core, CVPEditorFactory makeEditor)
    : CBrnVstPlugin(hostCallback, core), makeEditor_(makeEditor != nullptr ? makeEditor : g_defaultEditorFactory),
      core_(core)
{
    converter_ = new CFsConverter(this);
    setUniqueID(core->getUniqueID());
    setNumInputs(core->numInputs());
    setNumOutputs(core->numOutputs());
    canMono(true);
    canProcessReplacing(true);
    programsAreChunks(true);
    isSynth(true);
}

CVPVst::~CVPVst()
{
    if (installerInfo_ != nullptr)
        CLYXInstallerInfo::Release();
    // The editor goes first; an open one closes its window and joins its thread.
    if (core_ != nullptr)
        core_->SetEditor(nullptr);
    delete editor_;
    editor_ = nullptr;
    delete converter_;
    converter_ = nullptr;
    delete core_;
    core_ = nullptr;
}

void CVPVst::SetDefaultEditorFactory(CVPEditorFactory makeEditor) { g_defaultEditorFactory = makeEditor; }

bool CVPVst::Setup()
{
    DetectHost();
    char effectName[33] = {};
    getEffectName(effectName);
    installerKind_ = standalone_ ? 1 : 0;
    installerInfo_ = CLYXInstallerInfo::Acquire(effectName, installerKind_);
    return CreateEditor();
}

void CVPVst::DetectHost()
{
    char product[65] = {};
    char effectName[33] = {};
    getHostProductString(product);
    product[64] = '\0';
    getEffectName(effectName);
    const std::string standaloneName = std::string(effectName) + "Host";
    standalone_ = standaloneName == product ? 1 : 0;
}

bool CVPVst::CreateEditor()
{
    setProgram(0);
    suspend();
#if defined(_WIN32)
    // Only the Windows build has a window system; on Linux the plug-in declares
    // no editor to hosts (the host program attaches one through
    // CalderaphonHeadlessEditor, tests build the editor objects themselves).
    if (makeEditor_ != nullptr) {
        editor_ = makeEditor_(this);
        core_->SetEditor(editor_);
    }
#endif
    return true;
}

bool CVPVst::AttachEditor()
{
    if (editor_ == nullptr && makeEditor_ != nullptr) {
        editor_ = makeEditor_(this);
        core_->SetEditor(editor_);
    }
    return editor_ != nullptr;
}

void CVPVst::setSampleRate(float rate) { converter_->setSampleRate(rate); }
void CVPVst::setBlockSize(vst::int32 frames) { converter_->setBlockSize(frames); }

vst::int32 CVPVst::processEvents(vst::VstEvents* events)
{
    converter_->processEvents(events);
    return 1;
}

void CVPVst::ApplyOutputConfiguration()
{
    // A plain load first: the locked exchange only when a change waits.
    if (outputConfigPending_.load(std::memory_order_relaxed) == 0 ||
        outputConfigPending_.exchange(0, std::memory_order_acq_rel) == 0)
        return;
    const bool sub = subOutputs_.load(std::memory_order_acquire) != 0;
    converter_->SetChannelCount(4);
    converter_->EnableChannel(0, true);
    converter_->EnableChannel(1, true);
    converter_->EnableChannel(2, sub);
    converter_->EnableChannel(3, sub);
}

void CVPVst::SyncHostTempo()
{
    const vst::VstTimeInfo* info = getTimeInfo(vst::kVstTempoValid | vst::kVstTransportChanged);
    if (info == nullptr || (info->flags & vst::kVstTempoValid) == 0)
        return;
    float tempo = static_cast<float>(info->tempo);
    if (!(tempo == tempo))
        return;
    tempo = std::min(std::max(tempo, GetMinTempo()), GetMaxTempo());
    // Every valid change is passed on, including a first tempo of exactly 104.5.
    if (tempo != lastTempo_) {
        lastTempo_ = tempo;
        core_->GetInstrument()->SetHostTempo(tempo);
        core_->setTempo(tempo);
    }
}

void CVPVst::process(float** inputs, float** outputs, vst::int32 frames)
{
    ApplyOutputConfiguration();
    SyncHostTempo();
    converter_->process(inputs, outputs, frames);
}

void CVPVst::processReplacing(float** inputs, float** outputs, vst::int32 frames)
{
    ApplyOutputConfiguration();
    SyncHostTempo();
    converter_->processReplacing(inputs, outputs, frames);
}

void CVPVst::resume()
{
    CBrnVstPlugin::resume();
    wantEvents();
    converter_->Reset();
}

vst::int32 CVPVst::canDo(char* text)
{
    for (const char* c : kCanDo)
        if (std::strcmp(text, c) == 0)
            return 1;
    return -1;
}

bool CVPVst::getOutputProperties(vst::int32 index, vst::VstPinProperties* properties)
{
    if (index < 0 || index > 3)
        return false;
    std::memset(properties->label, 0, sizeof properties->label);
    std::strcpy(properties->label, kPinLabels[index]);
    properties->flags = vst::kVstPinIsActive | vst::kVstPinIsStereo;
    properties->arrangementType = vst::kSpeakerArrStereo;
    std::memset(properties->shortLabel, 0, sizeof properties->shortLabel);
    std::strcpy(properties->shortLabel, kPinShortLabels[index]);
    return true;
}

void CVPVst::RenderAdd(float** inputs, float** outputs, std::int32_t frames) { core_->process(inputs, outputs, frames); }
void CVPVst::RenderReplace(float** inputs, float** outputs, std::int32_t frames)
{
    core_->processReplacing(inputs, outputs, frames);
}
void CVPVst::ProcessEvents(vst::VstEvents* events) { ForwardEvents(events); }

// The engine's own rate and block size go the adaptor's way: stored, then to the core.
void CVPVst::SetSampleRate(float rate) { CBrnVstPlugin::setSampleRate(rate); }
void CVPVst::SetBlockSize(std::int32_t frames) { CBrnVstPlugin::setBlockSize(frames); }

void CVPVst::MidiShortMessage(std::uint32_t message, std::int32_t)
{
    // Queueing a message can also change state at once (NRPN part parameters,
    // the effect section's modulation sources) that a program change or a chunk
    // load on another thread writes under the engine lock.
    CBrnLockGuard guard(core_->EngineLock());
    core_->dispatchMidi(static_cast<int>((message >> 24) & 0xFF), static_cast<int>((message >> 16) & 0xFF),
                        static_cast<int>((message >> 8) & 0xFF), 0, false);
}

void CVPVst::SetSubOutputs(int flag)
{
    subOutputs_.store(flag != 0 ? 1 : 0, std::memory_order_release);
    outputConfigPending_.store(1, std::memory_order_release);
}
