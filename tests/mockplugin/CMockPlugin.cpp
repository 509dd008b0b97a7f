#include "CMockPlugin.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr char kBankMagic[4] = {'M', 'O', 'C', 'K'};
constexpr char kPresetMagic[4] = {'M', 'O', 'C', 'P'};

CMockPlugin* Self(vst::AEffect* e) { return static_cast<CMockPlugin*>(e->object); }

void CopyText(void* ptr, const char* text, std::size_t size)
{
    if (ptr == nullptr)
        return;
    std::snprintf(static_cast<char*>(ptr), size, "%s", text);
}

void PutBytes(std::vector<std::uint8_t>* out, const char* bytes, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        out->push_back(static_cast<std::uint8_t>(bytes[i]));
}

void PutU32(std::vector<std::uint8_t>* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t GetU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

}  // namespace

CMockPlugin::CMockPlugin(vst::HostCallback host) : m_host(host)
{
    m_effect.magic = vst::kEffectMagic;
    m_effect.dispatcher = &DispatcherThunk;
    m_effect.process = &ProcessThunk;
    m_effect.processReplacing = &ProcessReplacingThunk;
    m_effect.setParameter = &SetParameterThunk;
    m_effect.getParameter = &GetParameterThunk;
    m_effect.numPrograms = kPrograms;
    m_effect.numParams = kParams;
    m_effect.numInputs = 2;
    m_effect.numOutputs = 2;
    m_effect.flags = vst::effFlagsHasEditor | vst::effFlagsCanReplacing | vst::effFlagsProgramChunks;
    m_effect.object = this;
    m_effect.uniqueID = vst::FourCC('M', 'o', 'C', 'k');
    m_effect.version = 7;
    const char* names[kPrograms] = {"Init", "Bright", "Dark"};
    for (int i = 0; i < kPrograms; ++i) {
        m_programs[i].params = {0.25f * static_cast<float>(i + 1), 0.0f};
        std::snprintf(m_programs[i].name, kNameSize, "%s", names[i]);
    }
    m_markers.reserve(kMaxBlockEvents);
}

vst::intptr CMockPlugin::DispatcherThunk(vst::AEffect* e, vst::int32 opcode, vst::int32 index, vst::intptr value,
                                         void* ptr, float opt)
{
    return Self(e)->Dispatch(opcode, index, value, ptr, opt);
}

void CMockPlugin::ProcessThunk(vst::AEffect* e, float** in, float** out, vst::int32 frames)
{
    Self(e)->Process(in, out, frames, false);
}

void CMockPlugin::ProcessReplacingThunk(vst::AEffect* e, float** in, float** out, vst::int32 frames)
{
    Self(e)->Process(in, out, frames, true);
}

void CMockPlugin::SetParameterThunk(vst::AEffect* e, vst::int32 index, float value)
{
    CMockPlugin* self = Self(e);
    if (index == 0)
        self->m_programs[self->m_current].params[0] = value;  // "Tempo" is read-only
}

float CMockPlugin::GetParameterThunk(vst::AEffect* e, vst::int32 index)
{
    CMockPlugin* self = Self(e);
    return (index >= 0 && index < kParams) ? self->m_programs[self->m_current].params[index] : 0.0f;
}

vst::intptr CMockPlugin::Dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr, float opt)
{
    switch (opcode) {
    case vst::effClose:
        delete this;
        return 1;
    case vst::effSetProgram:
        if (value >= 0 && value < kPrograms) {
            m_current = static_cast<int>(value);
            m_host(&m_effect, vst::audioMasterUpdateDisplay, 0, 0, nullptr, 0.0f);
        }
        return 0;
    case vst::effGetProgram:
        return m_current;
    case vst::effSetProgramName:
        if (ptr != nullptr)
            std::snprintf(m_programs[m_current].name, kNameSize, "%s", static_cast<const char*>(ptr));
        return 0;
    case vst::effGetProgramName:
        CopyText(ptr, m_programs[m_current].name, kNameSize);
        return 0;
    case vst::effGetProgramNameIndexed:
        if (index < 0 || index >= kPrograms)
            return 0;
        CopyText(ptr, m_programs[index].name, kNameSize);
        return 1;
    case vst::effGetParamName:
        CopyText(ptr, index == 0 ? "Gain" : index == 1 ? "Tempo" : "", 9);
        return 0;
    case vst::effGetParamLabel:
        CopyText(ptr, index == 0 ? "amp" : index == 1 ? "bpm" : "", 9);
        return 0;
    case vst::effGetParamDisplay:
        if (index == 0) {
            char text[16];
            std::snprintf(text, sizeof text, "%.3f", static_cast<double>(m_programs[m_current].params[0]));
            CopyText(ptr, text, sizeof text);
        } else if (index == 1) {
            CopyText(ptr, m_timeText.c_str(), 32);
        }
        return 0;
    case vst::effCanBeAutomated:
        return index == 0 ? 1 : 0;
    case vst::effSetSampleRate:
        m_sampleRate = opt > 0.0f ? opt : 44100.0;
        return 0;
    case vst::effMainsChanged:
        if (value != 0) {
            m_phase = 0.0;
            m_host(&m_effect, vst::audioMasterWantMidi, 0, 1, nullptr, 0.0f);
        }
        return 0;
    case vst::effEditGetRect:
        if (ptr != nullptr)
            *static_cast<vst::ERect**>(ptr) = &m_rect;
        return 1;
    case vst::effGetChunk:
        MakeChunk(index != 0);
        if (ptr != nullptr)
            *static_cast<void**>(ptr) = m_chunk.data();
        return static_cast<vst::intptr>(m_chunk.size());
    case vst::effSetChunk:
        return (ptr != nullptr && value >= 0 &&
                SetChunk(static_cast<const std::uint8_t*>(ptr), static_cast<std::size_t>(value), index != 0))
                   ? 1
                   : 0;
    case vst::effProcessEvents:
        ProcessEvents(static_cast<const vst::VstEvents*>(ptr));
        return 1;
    case vst::effGetInputProperties:
    case vst::effGetOutputProperties: {
        if (ptr == nullptr || index < 0 || index > 1)
            return 0;
        auto* props = static_cast<vst::VstPinProperties*>(ptr);
        const bool output = opcode == vst::effGetOutputProperties;
        std::snprintf(props->label, sizeof props->label, "Mock %s %d", output ? "Out" : "In", index + 1);
        std::memcpy(props->shortLabel, output ? "MockOut" : "MockIn", output ? 8 : 7);
        props->flags = vst::kVstPinIsActive | (index == 0 ? vst::kVstPinIsStereo : 0);
        props->arrangementType = vst::kSpeakerArrStereo;
        return 1;
    }
    case vst::effGetPlugCategory:
        return 1;
    case vst::effGetEffectName:
        CopyText(ptr, "Mock Synth", 32);
        return 1;
    case vst::effGetVendorString:
        CopyText(ptr, "Mock Vendor", 64);
        return 1;
    case vst::effGetProductString:
        CopyText(ptr, "Mock Product  ", 64);  // trailing blanks on purpose
        return 1;
    case vst::effGetVendorVersion:
        return 4321;
    case vst::effIdentify:
        return vst::kIdentifyAnswer;
    case vst::effCanDo: {
        const char* text = static_cast<const char*>(ptr);
        if (text == nullptr)
            return 0;
        if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0 ||
            std::strcmp(text, "receiveVstTimeInfo") == 0)
            return 1;
        if (std::strcmp(text, "offline") == 0)
            return -1;
        return 0;
    }
    case vst::effGetVstVersion:
        return vst::kVstVersion;
    case vst::effGetNumMidiInputChannels:
        return 16;
    case vst::effKeysRequired:
        return 1;
    default:
        return 0;
    }
}

void CMockPlugin::ProcessEvents(const vst::VstEvents* events)
{
    if (events == nullptr)
        return;
    for (vst::int32 i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* ev = events->events[i];
        if (ev == nullptr || ev->type != vst::kVstMidiType)
            continue;
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(ev);
        const auto status = static_cast<std::uint8_t>(midi->midiData[0]);
        const auto d1 = static_cast<std::uint8_t>(midi->midiData[1]);
        const auto d2 = static_cast<std::uint8_t>(midi->midiData[2]);
        const std::uint8_t kind = status & 0xF0;
        if (kind == 0x90 && d2 > 0 && m_markers.size() < kMaxBlockEvents) {
            m_markers.push_back({midi->deltaFrames, static_cast<float>(d2) / 127.0f});
        } else if (kind == 0xB0 && d1 == 1) {
            const float value = static_cast<float>(d2) / 127.0f;
            m_host(&m_effect, vst::audioMasterBeginEdit, 0, 0, nullptr, 0.0f);
            m_programs[m_current].params[0] = value;
            m_host(&m_effect, vst::audioMasterAutomate, 0, 0, nullptr, value);
            m_host(&m_effect, vst::audioMasterEndEdit, 0, 0, nullptr, 0.0f);
        } else if (kind == 0xB0 && d1 == 2 && m_markers.size() < kMaxBlockEvents) {
            m_markers.push_back({midi->deltaFrames, std::nanf("")});
        }
    }
}

void CMockPlugin::PollTime()
{
    const vst::intptr answer = m_host(&m_effect, vst::audioMasterGetTime, 0, 0x401, nullptr, 0.0f);
    char text[64];
    if (answer == 0) {
        m_timeText = "none";
        return;
    }
    const auto* info = reinterpret_cast<const vst::VstTimeInfo*>(answer);
    if ((info->flags & vst::kVstTempoValid) != 0)
        std::snprintf(text, sizeof text, "%.1f@%.0f", info->tempo, info->samplePos);
    else
        std::snprintf(text, sizeof text, "notempo@%.0f", info->samplePos);
    m_timeText = text;
}

void CMockPlugin::Process(float** in, float** out, vst::int32 frames, bool replacing)
{
    PollTime();
    const float gain = m_programs[m_current].params[0];
    const double step = kTwoPi * 440.0 / m_sampleRate;
    for (vst::int32 i = 0; i < frames; ++i) {
        const float left = in[0][i] + gain * static_cast<float>(std::sin(m_phase));
        const float right = in[1][i];
        m_phase += step;
        if (m_phase >= kTwoPi)
            m_phase -= kTwoPi;
        out[0][i] = replacing ? left : out[0][i] + left;
        out[1][i] = replacing ? right : out[1][i] + right;
    }
    for (const Marker& m : m_markers)
        if (m.frame >= 0 && m.frame < frames)
            out[1][m.frame] += m.value;
    m_markers.clear();
}

void CMockPlugin::MakeChunk(bool preset)
{
    m_chunk.clear();
    auto putProgram = [this](const Program& p) {
        for (float v : p.params) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            PutU32(&m_chunk, bits);
        }
        PutBytes(&m_chunk, p.name, kNameSize);
    };
    if (preset) {
        PutBytes(&m_chunk, kPresetMagic, 4);
        putProgram(m_programs[m_current]);
        return;
    }
    PutBytes(&m_chunk, kBankMagic, 4);
    PutU32(&m_chunk, static_cast<std::uint32_t>(m_current));
    for (const Program& p : m_programs)
        putProgram(p);
}

bool CMockPlugin::SetChunk(const std::uint8_t* data, std::size_t size, bool preset)
{
    constexpr std::size_t programSize = kParams * 4 + kNameSize;
    auto readProgram = [](const std::uint8_t* p, Program* out) {
        for (int i = 0; i < kParams; ++i) {
            const std::uint32_t bits = GetU32(p + 4 * i);
            float v;
            std::memcpy(&v, &bits, 4);
            if (!(v >= 0.0f && v <= 1.0f))
                return false;
            out->params[i] = v;
        }
        std::memcpy(out->name, p + kParams * 4, kNameSize);
        return out->name[kNameSize - 1] == '\0';
    };
    if (preset) {
        Program p{};
        if (size != 4 + programSize || std::memcmp(data, kPresetMagic, 4) != 0 || !readProgram(data + 4, &p))
            return false;
        m_programs[m_current] = p;
        return true;
    }
    if (size != 8 + kPrograms * programSize || std::memcmp(data, kBankMagic, 4) != 0)
        return false;
    const std::uint32_t current = GetU32(data + 4);
    std::array<Program, kPrograms> programs{};
    if (current >= kPrograms)
        return false;
    for (int i = 0; i < kPrograms; ++i)
        if (!readProgram(data + 8 + i * programSize, &programs[i]))
            return false;
    m_programs = programs;
    m_current = static_cast<int>(current);
    return true;
}
