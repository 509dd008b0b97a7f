#include "CVstHost.h"

#include "framework/platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

CVstHost* CVstHost::s_current = nullptr;

namespace {

// Plug-ins fill name buffers beyond the nominal sizes often enough: be generous.
constexpr std::size_t kTextBufferSize = 1024;
constexpr std::size_t kHostStringSize = 64;
constexpr vst::int32 kMaxChannels = 1024;
constexpr vst::int32 kMaxCount = 100000;

void CopyHostString(void* ptr, const std::string& text)
{
    if (ptr == nullptr)
        return;
    char* out = static_cast<char*>(ptr);
    const std::size_t n = std::min(text.size(), kHostStringSize - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

}  // namespace

CVstHost::CVstHost(const Options& options, std::FILE* trace) : m_options(options), m_trace(trace)
{
    m_timeInfo.sampleRate = options.sampleRate;
}

CVstHost::~CVstHost()
{
    Stop();
    if (s_current == this)
        s_current = nullptr;
}

const char* CVstHost::CallbackName(vst::int32 opcode)
{
    switch (opcode) {
    case vst::audioMasterAutomate: return "automate";
    case vst::audioMasterVersion: return "version";
    case vst::audioMasterCurrentId: return "currentId";
    case vst::audioMasterIdle: return "idle";
    case vst::audioMasterWantMidi: return "wantMidi";
    case vst::audioMasterGetTime: return "getTime";
    case vst::audioMasterProcessEvents: return "processEvents";
    case vst::audioMasterIOChanged: return "ioChanged";
    case vst::audioMasterSizeWindow: return "sizeWindow";
    case vst::audioMasterGetSampleRate: return "getSampleRate";
    case vst::audioMasterGetBlockSize: return "getBlockSize";
    case vst::audioMasterGetCurrentProcessLevel: return "getCurrentProcessLevel";
    case vst::audioMasterGetVendorString: return "getVendorString";
    case vst::audioMasterGetProductString: return "getProductString";
    case vst::audioMasterGetVendorVersion: return "getVendorVersion";
    case vst::audioMasterCanDo: return "canDo";
    case vst::audioMasterUpdateDisplay: return "updateDisplay";
    case vst::audioMasterBeginEdit: return "beginEdit";
    case vst::audioMasterEndEdit: return "endEdit";
    default: return nullptr;
    }
}

vst::intptr CVstHost::Callback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index, vst::intptr value,
                               void* ptr, float opt)
{
    // The effect pointer is unknown (or null) while the entry runs; afterwards
    // its host-owned pointer names the host, so several hosts can render at once.
    CVstHost* host = effect != nullptr && effect->user != nullptr ? static_cast<CVstHost*>(effect->user) : s_current;
    if (host == nullptr)
        return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
    return host->Answer(opcode, index, value, ptr, opt);
}

vst::intptr CVstHost::Answer(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    if (m_options.traceCallbacks && m_trace != nullptr) {
        std::lock_guard<std::mutex> lock(m_traceLock);
        const char* name = CallbackName(opcode);
        if (name != nullptr)
            std::fprintf(m_trace, "callback: %s index=%d value=%lld opt=%.6f\n", name, index,
                         static_cast<long long>(value), static_cast<double>(opt));
        else
            std::fprintf(m_trace, "callback: opcode%d index=%d value=%lld opt=%.6f\n", opcode, index,
                         static_cast<long long>(value), static_cast<double>(opt));
    }

    switch (opcode) {
    case vst::audioMasterVersion:
        return m_options.versionAnswer;
    case vst::audioMasterGetTime: {
        if (!m_options.timeInfo)
            return 0;
        const double seconds = static_cast<double>(m_position) / m_options.sampleRate;
        m_timeInfo = vst::VstTimeInfo{};
        m_timeInfo.samplePos = static_cast<double>(m_position);
        m_timeInfo.sampleRate = m_options.sampleRate;
        m_timeInfo.nanoSeconds = seconds * 1e9;
        m_timeInfo.ppqPos = seconds * m_options.tempo / 60.0;
        m_timeInfo.tempo = m_options.tempo;
        m_timeInfo.barStartPos = std::floor(m_timeInfo.ppqPos / 4.0) * 4.0;
        m_timeInfo.timeSigNumerator = 4;
        m_timeInfo.timeSigDenominator = 4;
        m_timeInfo.flags = vst::kVstTransportPlaying | (m_options.tempoValid ? vst::kVstTempoValid : 0);
        return reinterpret_cast<vst::intptr>(&m_timeInfo);
    }
    case vst::audioMasterGetProductString:
        CopyHostString(ptr, m_options.product);
        return ptr != nullptr ? 1 : 0;
    case vst::audioMasterGetVendorString:
        CopyHostString(ptr, kVendor);
        return ptr != nullptr ? 1 : 0;
    case vst::audioMasterGetVendorVersion:
        return kVendorVersion;
    case vst::audioMasterAutomate:
    case vst::audioMasterBeginEdit:
    case vst::audioMasterEndEdit:
    case vst::audioMasterUpdateDisplay:
    case vst::audioMasterWantMidi:
    case vst::audioMasterIOChanged:
        return 1;
    case vst::audioMasterGetSampleRate:
        return static_cast<vst::intptr>(m_options.sampleRate);
    case vst::audioMasterGetBlockSize:
        return m_options.blockSize;
    case vst::audioMasterCanDo: {
        if (ptr == nullptr)
            return 0;
        const char* text = static_cast<const char*>(ptr);
        if (std::strcmp(text, "sendVstEvents") == 0 || std::strcmp(text, "sendVstMidiEvent") == 0)
            return 1;
        if (std::strcmp(text, "sendVstTimeInfo") == 0)
            return m_options.timeInfo ? 1 : 0;
        return 0;
    }
    case vst::audioMasterCurrentId:
        return m_effect != nullptr ? m_effect->uniqueID : 0;
    default:
        return 0;
    }
}

CVstHost::LoadError CVstHost::Load(const std::string& path, std::string* error)
{
    Stop();
    m_library = platform::LibraryOpen(path.c_str());
    if (m_library == nullptr) {
        *error = "cannot load plug-in " + path + ": " + platform::LastLibraryError();
        return LoadError::NotLoadable;
    }
    void* entry = platform::LibrarySymbol(m_library, "VSTPluginMain");
    if (entry == nullptr)
        entry = platform::LibrarySymbol(m_library, "main");
    if (entry == nullptr) {
        *error = "no entry point (VSTPluginMain or main) in " + path;
        Stop();
        return LoadError::NoEntry;
    }
    s_current = this;
    vst::AEffect* effect = reinterpret_cast<vst::MainProc>(entry)(&CVstHost::Callback);
    if (effect == nullptr) {
        *error = "entry returned null";
        Stop();
        return LoadError::EntryReturnedNull;
    }
    if (effect->magic != vst::kEffectMagic) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "bad magic 0x%08x", static_cast<unsigned>(effect->magic));
        *error = buf;
        Stop();
        return LoadError::BadEffect;
    }
    if (effect->dispatcher == nullptr || effect->numInputs < 0 || effect->numInputs > kMaxChannels ||
        effect->numOutputs < 0 || effect->numOutputs > kMaxChannels || effect->numParams < 0 ||
        effect->numParams > kMaxCount || effect->numPrograms < 0 || effect->numPrograms > kMaxCount) {
        *error = "implausible effect descriptor (no dispatcher, or bad channel, parameter or program counts)";
        Stop();
        return LoadError::BadEffect;
    }
    effect->user = this;
    m_effect = effect;
    return LoadError::None;
}

void CVstHost::Start()
{
    if (m_effect == nullptr || m_open)
        return;
    Dispatch(vst::effOpen);
    m_open = true;
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(m_options.sampleRate));
    Dispatch(vst::effSetBlockSize, 0, m_options.blockSize);
    SetMainsOn(true);
}

void CVstHost::Stop()
{
    if (m_effect != nullptr && m_open) {
        if (m_mainsOn)
            SetMainsOn(false);
        Dispatch(vst::effClose);  // deletes the effect
    }
    m_effect = nullptr;
    m_open = false;
    m_mainsOn = false;
    if (m_library != nullptr) {
        platform::LibraryClose(m_library);
        m_library = nullptr;
    }
}

vst::intptr CVstHost::Dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    if (m_effect == nullptr)
        return 0;
    return m_effect->dispatcher(m_effect, opcode, index, value, ptr, opt);
}

std::string CVstHost::QueryText(vst::int32 opcode, vst::int32 index, vst::intptr* result)
{
    std::vector<char> buffer(kTextBufferSize, '\0');
    const vst::intptr r = Dispatch(opcode, index, 0, buffer.data(), 0.0f);
    if (result != nullptr)
        *result = r;
    buffer.back() = '\0';
    return std::string(buffer.data());
}

void CVstHost::SetMainsOn(bool on)
{
    Dispatch(vst::effMainsChanged, 0, on ? 1 : 0);
    m_mainsOn = on;
}

void CVstHost::ScheduleMidi(std::int64_t frame, const std::uint8_t* bytes, int size)
{
    PendingEvent e{};
    e.frame = frame;
    for (int i = 0; i < size && i < 3; ++i)
        e.bytes[i] = bytes[i];
    // After every event of the same frame, so equal frames keep the order given.
    auto at = std::upper_bound(m_pending.begin(), m_pending.end(), frame,
                               [](std::int64_t f, const PendingEvent& p) { return f < p.frame; });
    m_pending.insert(at, e);
}

void CVstHost::ScheduleParameter(std::int64_t frame, vst::int32 index, float value)
{
    auto at = std::upper_bound(m_pendingParameters.begin(), m_pendingParameters.end(), frame,
                               [](std::int64_t f, const PendingParameter& p) { return f < p.frame; });
    m_pendingParameters.insert(at, PendingParameter{frame, index, value});
}

std::int64_t CVstHost::SetDueParameters(std::int64_t frame)
{
    std::size_t due = 0;
    for (; due < m_pendingParameters.size() && m_pendingParameters[due].frame <= frame; ++due)
        if (m_effect->setParameter != nullptr)
            m_effect->setParameter(m_effect, m_pendingParameters[due].index, m_pendingParameters[due].value);
    m_pendingParameters.erase(m_pendingParameters.begin(), m_pendingParameters.begin() + static_cast<std::ptrdiff_t>(due));
    return m_pendingParameters.empty() ? -1 : m_pendingParameters.front().frame;
}

bool CVstHost::CanRender(bool accumulate) const
{
    if (m_effect == nullptr)
        return false;
    if (accumulate)
        return m_effect->process != nullptr;
    return m_effect->processReplacing != nullptr || m_effect->process != nullptr;
}

void CVstHost::SendEvents(std::int64_t blockStart, std::int64_t blockEnd)
{
    std::size_t count = 0;
    while (count < m_pending.size() && m_pending[count].frame < blockEnd)
        ++count;
    if (count == 0)
        return;
    m_blockEvents.assign(count, vst::VstMidiEvent{});
    for (std::size_t i = 0; i < count; ++i) {
        vst::VstMidiEvent& e = m_blockEvents[i];
        e.type = vst::kVstMidiType;
        e.byteSize = static_cast<vst::int32>(sizeof(vst::VstMidiEvent));
        e.deltaFrames = static_cast<vst::int32>(std::max<std::int64_t>(0, m_pending[i].frame - blockStart));
        for (int b = 0; b < 3; ++b)
            e.midiData[b] = static_cast<char>(m_pending[i].bytes[b]);
    }
    // VstEvents ends in a variable-length pointer array.
    const std::size_t header = offsetof(vst::VstEvents, events) / sizeof(std::uintptr_t);
    m_eventList.assign(header + std::max<std::size_t>(count, 2), 0);
    auto* list = reinterpret_cast<vst::VstEvents*>(m_eventList.data());
    list->numEvents = static_cast<vst::int32>(count);
    for (std::size_t i = 0; i < count; ++i)
        m_eventList[header + i] = reinterpret_cast<std::uintptr_t>(&m_blockEvents[i]);
    Dispatch(vst::effProcessEvents, 0, 0, list);
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(count));
}

bool CVstHost::Render(std::uint64_t frames, bool accumulate, const BlockSink& sink, RenderStats* stats,
                      std::string* error)
{
    *stats = RenderStats{};
    if (!CanRender(accumulate)) {
        *error = accumulate ? "plug-in has no process function" : "plug-in has no processing function";
        return false;
    }
    const bool replacing = !accumulate && m_effect->processReplacing != nullptr &&
                           ((m_effect->flags & vst::effFlagsCanReplacing) != 0 || m_effect->process == nullptr);
    const std::size_t block = static_cast<std::size_t>(m_options.blockSize);
    const auto numIn = static_cast<std::size_t>(m_effect->numInputs);
    const auto numOut = static_cast<std::size_t>(m_effect->numOutputs);
    // At least one buffer each, so the pointer arrays are never empty.
    std::vector<std::vector<float>> inputs(std::max<std::size_t>(numIn, 1), std::vector<float>(block));
    std::vector<std::vector<float>> outputs(std::max<std::size_t>(numOut, 1), std::vector<float>(block));
    std::vector<float*> in;
    std::vector<float*> out;
    for (auto& b : inputs)
        in.push_back(b.data());
    for (auto& b : outputs)
        out.push_back(b.data());

    std::uint64_t done = 0;
    while (done < frames) {
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(block, frames - done));
        const std::int64_t nextParameter = SetDueParameters(m_position);
        if (nextParameter >= 0)
            n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), nextParameter - m_position));
        for (auto& b : inputs)
            std::fill(b.begin(), b.end(), 0.0f);
        for (auto& b : outputs)
            std::fill(b.begin(), b.end(), 0.0f);
        SendEvents(m_position, m_position + static_cast<std::int64_t>(n));
        if (replacing)
            m_effect->processReplacing(m_effect, in.data(), out.data(), static_cast<vst::int32>(n));
        else
            m_effect->process(m_effect, in.data(), out.data(), static_cast<vst::int32>(n));
        for (std::size_t c = 0; c < numOut; ++c) {
            for (std::size_t i = 0; i < n; ++i) {
                const float v = outputs[c][i];
                if (!std::isfinite(v))
                    ++stats->nonFinite;
                else
                    stats->peak = std::max(stats->peak, std::fabs(v));
            }
        }
        if (!sink(out.data(), n)) {
            *error = "cannot write the rendered audio";
            return false;
        }
        m_position += static_cast<std::int64_t>(n);
        done += n;
        stats->frames = done;
    }
    return true;
}
