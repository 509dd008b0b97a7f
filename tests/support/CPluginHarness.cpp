#include "CPluginHarness.h"

#include "framework/platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {
std::mutex g_registryMutex;
std::map<vst::AEffect*, CPluginHarness*> g_registry;
CPluginHarness* g_creating = nullptr;  // the harness whose entry call is under way
}  // namespace

CPluginHarness::CPluginHarness(const char* libraryPath)
{
    library_ = platform::LibraryOpen(libraryPath);
    if (library_ != nullptr)
        entry_ = reinterpret_cast<vst::MainProc>(platform::LibrarySymbol(library_, "VSTPluginMain"));
}

CPluginHarness::~CPluginHarness()
{
    Close();
    platform::LibraryClose(library_);
}

vst::AEffect* CPluginHarness::Create()
{
    if (!Loaded())
        return nullptr;
    {
        std::lock_guard<std::mutex> guard(g_registryMutex);
        g_creating = this;
    }
    {
        std::lock_guard<std::mutex> guard(callbackMutex_);
        callbackNumber_ = 0;
    }
    vst::AEffect* effect = entry_(&CPluginHarness::HostCallback);
    std::lock_guard<std::mutex> guard(g_registryMutex);
    g_creating = nullptr;
    effect_ = effect;
    if (effect != nullptr)
        g_registry[effect] = this;
    return effect;
}

void CPluginHarness::Close()
{
    if (effect_ == nullptr)
        return;
    Dispatch(vst::effMainsChanged, 0, 0);
    Dispatch(vst::effClose);
    std::lock_guard<std::mutex> guard(g_registryMutex);
    g_registry.erase(effect_);
    effect_ = nullptr;
}

vst::intptr CPluginHarness::Dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    return effect_ ? effect_->dispatcher(effect_, opcode, index, value, ptr, opt) : 0;
}

std::string CPluginHarness::Text(vst::int32 opcode, vst::int32 index)
{
    char buffer[256] = {};
    Dispatch(opcode, index, 0, buffer);
    return buffer;
}

void CPluginHarness::Start(float rate, int block)
{
    Dispatch(vst::effOpen);
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(vst::effSetBlockSize, 0, block);
    Dispatch(vst::effMainsChanged, 0, 1);
    timeInfo_.sampleRate = rate;
}

std::vector<std::vector<float>> CPluginHarness::Render(int frames, int block, const std::vector<vst::VstMidiEvent>& events)
{
    const int channels = effect_ ? effect_->numOutputs : 0;
    std::vector<std::vector<float>> out(static_cast<std::size_t>(channels), std::vector<float>(static_cast<std::size_t>(frames)));
    std::vector<std::vector<float>> scratch(static_cast<std::size_t>(channels));
    std::vector<float*> pointers(static_cast<std::size_t>(channels));
    for (int start = 0; start < frames; start += block) {
        const int n = std::min(block, frames - start);
        std::vector<vst::VstMidiEvent> inBlock;
        for (const auto& e : events)
            if (e.deltaFrames >= start && e.deltaFrames < start + n) {
                inBlock.push_back(e);
                inBlock.back().deltaFrames -= start;
            }
        if (!inBlock.empty()) {
            std::vector<char> storage(sizeof(vst::VstEvents) + inBlock.size() * sizeof(vst::VstEvent*));
            auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
            list->numEvents = static_cast<vst::int32>(inBlock.size());
            for (std::size_t i = 0; i < inBlock.size(); ++i)
                list->events[i] = reinterpret_cast<vst::VstEvent*>(&inBlock[i]);
            Dispatch(vst::effProcessEvents, 0, 0, list);
        }
        for (int c = 0; c < channels; ++c) {
            scratch[static_cast<std::size_t>(c)].assign(static_cast<std::size_t>(std::max(n, 1)), 12345.0f);
            pointers[static_cast<std::size_t>(c)] = scratch[static_cast<std::size_t>(c)].data();
        }
        effect_->processReplacing(effect_, nullptr, pointers.data(), n);
        for (int c = 0; c < channels; ++c)
            std::copy_n(scratch[static_cast<std::size_t>(c)].begin(), n, out[static_cast<std::size_t>(c)].begin() + start);
        timeInfo_.samplePos += n;
    }
    return out;
}

std::vector<CPluginHarness::Callback> CPluginHarness::TakeCallbacks()
{
    std::lock_guard<std::mutex> guard(callbackMutex_);
    std::vector<Callback> out;
    out.swap(callbacks_);
    return out;
}

vst::intptr CPluginHarness::HostCallback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                         void* ptr, float opt)
{
    CPluginHarness* harness = nullptr;
    {
        std::lock_guard<std::mutex> guard(g_registryMutex);
        auto it = g_registry.find(effect);
        harness = it != g_registry.end() ? it->second : g_creating;
    }
    return harness ? harness->Answer(opcode, index, value, ptr, opt) : 0;
}

vst::intptr CPluginHarness::Answer(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    {
        std::lock_guard<std::mutex> guard(callbackMutex_);
        callbacks_.push_back({opcode, index, value, opt});
        if (callbackNumber_++ == throwAtCallback || opcode == throwOnOpcode)
            throw std::runtime_error("host callback failed");
    }
    switch (opcode) {
    case vst::audioMasterVersion: return versionAnswer;
    case vst::audioMasterGetTime:
        if (!answerTime)
            return 0;
        timeInfo_.tempo = tempo;
        timeInfo_.flags = vst::kVstTransportPlaying | (tempoValid ? vst::kVstTempoValid : 0);
        return reinterpret_cast<vst::intptr>(&timeInfo_);
    case vst::audioMasterGetProductString:
        if (ptr != nullptr) {
            std::strncpy(static_cast<char*>(ptr), productString.c_str(), 63);
            static_cast<char*>(ptr)[63] = '\0';
        }
        return 1;
    case vst::audioMasterAutomate:
    case vst::audioMasterWantMidi:
    case vst::audioMasterBeginEdit:
    case vst::audioMasterEndEdit:
    case vst::audioMasterUpdateDisplay: return 1;
    default: return 0;
    }
}

vst::VstMidiEvent CPluginHarness::MidiEvent(int frame, int status, int data1, int data2)
{
    vst::VstMidiEvent e{};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = frame;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
    return e;
}
