#include "CHostProgram.h"

#include "CMidiFileReader.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"
#include "framework/platform/PlatformWindow.h"
#include "CWavWriter.h"
#include "framework/platform/Platform.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxChunkFile = std::size_t(256) << 20;

const char* const kCanDoTexts[] = {
    "sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo", "receiveVstEvents", "receiveVstMidiEvent",
    "receiveVstTimeInfo", "offline", "midiProgramNames", "bypass", "midiSingleNoteTuningChange",
    "midiKeyBasedInstrumentControl", "noRealTime", "plugAsChannelInsert", "plugAsSend", "mixDryWet",
    "multipass", "metapass", "1in1out", "1in2out", "2in2out", "conformsToWindowRules",
};

std::string FourCCText(vst::int32 value)
{
    const auto u = static_cast<std::uint32_t>(value);
    char text[32];
    char c[4];
    for (int i = 0; i < 4; ++i) {
        const auto b = static_cast<unsigned char>(u >> (24 - 8 * i));
        c[i] = (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
    }
    std::snprintf(text, sizeof text, "0x%08x '%c%c%c%c'", u, c[0], c[1], c[2], c[3]);
    return text;
}

void Line(const std::string& key, const std::string& value) { std::printf("%s: %s\n", key.c_str(), value.c_str()); }
void Line(const std::string& key, long long value) { std::printf("%s: %lld\n", key.c_str(), value); }
void LineHex(const std::string& key, vst::intptr value)
{
    std::printf("%s: 0x%08x\n", key.c_str(), static_cast<unsigned>(static_cast<std::uint32_t>(value)));
}

void Fail(const std::string& message) { std::fprintf(stderr, "calderaphon-host: %s\n", message.c_str()); }

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out, std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *error = "cannot open file: " + path;
        return false;
    }
    out->clear();
    std::uint8_t buffer[65536];
    std::size_t n;
    bool tooLarge = false;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        out->insert(out->end(), buffer, buffer + n);
        if (out->size() > kMaxChunkFile) {
            tooLarge = true;
            break;
        }
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || tooLarge) {
        *error = (tooLarge ? "file too large: " : "cannot read file: ") + path;
        return false;
    }
    return true;
}

// Through a temporary file, so a failed write leaves an existing file intact.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string* error)
{
    const std::string temp = path + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) {
        *error = "cannot create file: " + temp;
        return false;
    }
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || !platform::ReplaceFile(temp.c_str(), path.c_str())) {
        platform::RemoveFile(temp.c_str());
        *error = "cannot write file: " + path;
        return false;
    }
    return true;
}

}  // namespace

int CHostProgram::Run(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    std::string error;
    if (!m_script.Parse(args, &error)) {
        Fail(error);
        std::fputs(CHostScript::Usage(), stderr);
        return kExitUsage;
    }

    CVstHost host(m_script.Options(), stdout);
    if (host.Load(m_script.PluginPath(), &error) != CVstHost::LoadError::None) {
        Fail(error);
        return kExitPlugin;
    }
    m_host = &host;
    host.Start();
    int result = kExitOk;
    for (const Command& c : m_script.Commands()) {
        result = Execute(c);
        if (result != kExitOk)
            break;
    }
    if (result == kExitOk)
        result = CheckEverythingPlayed();
    std::fflush(stdout);
    CloseEditor();
    host.Stop();
    m_host = nullptr;
    std::fflush(stdout);
    return result;
}

int CHostProgram::Execute(const Command& c)
{
    CVstHost& host = *m_host;
    vst::AEffect* e = host.Effect();
    std::string error;
    switch (c.kind) {
    case Kind::Info:
        PrintInfo();
        return kExitOk;
    case Kind::Program:
        if (c.integer >= e->numPrograms) {
            Fail("program " + std::to_string(c.integer) + " out of range (the plug-in has " +
                 std::to_string(e->numPrograms) + ")");
            return kExitUsage;
        }
        host.Dispatch(vst::effSetProgram, 0, static_cast<vst::intptr>(c.integer));
        return kExitOk;
    case Kind::GetProgram:
        Line("program.current", static_cast<long long>(host.Dispatch(vst::effGetProgram)));
        return kExitOk;
    case Kind::ProgramName: {
        std::vector<char> name(c.text.begin(), c.text.end());
        name.push_back('\0');
        host.Dispatch(vst::effSetProgramName, 0, 0, name.data());
        return kExitOk;
    }
    case Kind::GetProgramName:
        Line("program.name", host.QueryText(vst::effGetProgramName));
        return kExitOk;
    case Kind::Param:
    case Kind::GetParam: {
        if (c.integer >= e->numParams) {
            Fail("parameter " + std::to_string(c.integer) + " out of range (the plug-in has " +
                 std::to_string(e->numParams) + ")");
            return kExitUsage;
        }
        const auto index = static_cast<vst::int32>(c.integer);
        if (c.kind == Kind::Param) {
            if (e->setParameter != nullptr)
                e->setParameter(e, index, static_cast<float>(c.number));
            return kExitOk;
        }
        const std::string key = "param[" + std::to_string(index) + "]";
        const double value = e->getParameter != nullptr ? e->getParameter(e, index) : 0.0;
        std::printf("%s.value: %.6f\n", key.c_str(), value);
        Line(key + ".display", host.QueryText(vst::effGetParamDisplay, index));
        Line(key + ".name", host.QueryText(vst::effGetParamName, index));
        return kExitOk;
    }
    case Kind::SaveChunk: {
        void* data = nullptr;
        const vst::intptr size = host.Dispatch(vst::effGetChunk, c.flag ? 1 : 0, 0, &data);
        if (size <= 0 || data == nullptr) {
            Fail("the plug-in returned no chunk");
            return kExitFile;
        }
        if (!WriteWholeFile(c.text, data, static_cast<std::size_t>(size), &error)) {
            Fail(error);
            return kExitFile;
        }
        Line("chunk.saved", static_cast<long long>(size));
        return kExitOk;
    }
    case Kind::LoadChunk: {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(c.text, &bytes, &error)) {
            Fail(error);
            return kExitFile;
        }
        const vst::intptr size = static_cast<vst::intptr>(bytes.size());
        bytes.push_back(0);  // never hand over a null pointer, even for an empty file
        Line("chunk.loaded", static_cast<long long>(host.Dispatch(vst::effSetChunk, c.flag ? 1 : 0, size,
                                                                  bytes.data())));
        return kExitOk;
    }
    case Kind::Midi:
    case Kind::ParamAt:
        // A render has passed that frame: the event can no longer be sent on it.
        if (c.integer < host.Position()) {
            Fail(c.words + ": frame " + std::to_string(c.integer) + " lies before the render position " +
                 std::to_string(host.Position()) + " (frames count from the start of the first render)");
            return kExitUsage;
        }
        if (c.kind == Kind::Midi) {
            host.ScheduleMidi(c.integer, c.bytes, c.byteCount);
            m_scheduled.push_back({c.integer, &c});
            return kExitOk;
        }
        if (c.index >= e->numParams) {
            Fail(c.words + ": parameter " + std::to_string(c.index) + " out of range (the plug-in has " +
                 std::to_string(e->numParams) + ")");
            return kExitUsage;
        }
        host.ScheduleParameter(c.integer, static_cast<vst::int32>(c.index), static_cast<float>(c.number));
        m_scheduled.push_back({c.integer, &c});
        return kExitOk;
    case Kind::Smf: {
        CMidiFileReader reader;
        if (!reader.ReadFile(c.text, &error)) {
            Fail(error);
            return kExitFile;
        }
        const double rate = m_script.Options().sampleRate;
        std::int64_t last = -1;
        for (const CMidiFileReader::Event& ev : reader.Events()) {
            const auto frame = host.Position() + static_cast<std::int64_t>(std::floor(ev.seconds * rate + 0.5));
            host.ScheduleMidi(frame, ev.bytes, ev.size);
            last = std::max(last, frame);
        }
        if (last >= 0)
            m_scheduled.push_back({last, &c});
        return kExitOk;
    }
    case Kind::Render:
        return Render(c);
    case Kind::Suspend:
        host.SetMainsOn(false);
        return kExitOk;
    case Kind::Resume:
        host.SetMainsOn(true);
        return kExitOk;
    case Kind::EditorOpen:
    case Kind::EditorIdle:
    case Kind::EditorClick:
    case Kind::EditorPress:
    case Kind::EditorRelease:
    case Kind::EditorDrag:
    case Kind::EditorScreenshot:
    case Kind::EditorClose:
    case Kind::EditorCycles:
    case Kind::Editor:
    case Kind::EditorDblClick:
    case Kind::EditorRClick:
    case Kind::EditorType:
    case Kind::EditorKey:
    case Kind::EditorMenu: {
        const int result = Editor(c);
        if (result != kExitOk)
            return result;
        if (m_menuAnswer != nullptr && CHostScript::IsEditorInput(c.kind))
            return EndMenuAnswer(c);
        return kExitOk;
    }
    }
    return kExitUsage;
}

// The input an editor-menu answer waited for has run: its menu took the
// answer, or there was none and the answer is withdrawn before a later menu
// could take it.
int CHostProgram::EndMenuAnswer(const Command& input)
{
    const Command& answer = *m_menuAnswer;
    m_menuAnswer = nullptr;
    std::string why;
    if (!m_editor->EndMenuAnswer(&why)) {
        Fail(answer.words + ": " + input.words + " opened no menu to answer");
        return kExitUsage;
    }
    if (!why.empty()) {
        Fail(answer.words + ": " + why + ", so the menu cannot choose it");
        return kExitUsage;
    }
    return kExitOk;
}

// An event on a frame no render reached was never sent: an error, not a drop.
int CHostProgram::CheckEverythingPlayed()
{
    for (const Scheduled& s : m_scheduled) {
        if (s.lastFrame >= m_host->Position()) {
            Fail(s.command->words + ": frame " + std::to_string(s.lastFrame) +
                 " lies at or after the end of the last render (frame " + std::to_string(m_host->Position()) +
                 "), so no render played it");
            return kExitUsage;
        }
    }
    return kExitOk;
}

int CHostProgram::Render(const Command& c)
{
    CVstHost& host = *m_host;
    vst::AEffect* e = host.Effect();
    std::string error;
    if (e->numOutputs <= 0) {
        Fail("the plug-in has no outputs to render");
        return kExitPlugin;
    }
    if (!host.CanRender(c.flag)) {
        Fail(c.flag ? "the plug-in has no accumulating process function" : "the plug-in has no process function");
        return kExitPlugin;
    }
    // The first outputs only when asked (the main stereo pair: --channels 2).
    const int renderChannels = m_script.RenderChannels();
    const double rate = m_script.Options().sampleRate;
    if (renderChannels > e->numOutputs) {
        Fail("the plug-in has only " + std::to_string(e->numOutputs) + " outputs");
        return kExitUsage;
    }
    const int channels = renderChannels > 0 ? renderChannels : e->numOutputs;
    const double exact = std::ceil(c.number * rate);
    if (exact > static_cast<double>(CWavWriter::MaxFrames(channels))) {
        Fail("render too long for a WAV file");
        return kExitUsage;
    }
    const auto frames = static_cast<std::uint64_t>(exact);
    CWavWriter writer;
    if (!writer.Open(c.text, channels, static_cast<std::uint32_t>(rate), &error)) {
        Fail(error);
        return kExitFile;
    }
    std::string writeError;
    const auto sink = [&](const float* const* outputs, std::size_t n) {
        return writer.WritePlanar(outputs, n, &writeError);
    };
    CVstHost::RenderStats stats;
    if (!host.Render(frames, c.flag, sink, &stats, &error)) {
        Fail(writeError.empty() ? error : writeError);
        return kExitFile;
    }
    if (!writer.Close(&error)) {
        Fail(error);
        return kExitFile;
    }
    std::printf("render.frames: %" PRIu64 "\n", stats.frames);
    std::printf("render.peak: %.6f\n", static_cast<double>(stats.peak));
    std::printf("render.nonfinite: %" PRIu64 "\n", stats.nonFinite);
    return kExitOk;
}

void CHostProgram::PrintInfo()
{
    CVstHost& host = *m_host;
    vst::AEffect* e = host.Effect();
    Line("magic", FourCCText(e->magic));
    Line("numPrograms", e->numPrograms);
    Line("numParams", e->numParams);
    Line("numInputs", e->numInputs);
    Line("numOutputs", e->numOutputs);
    LineHex("flags", e->flags);
    Line("uniqueID", FourCCText(e->uniqueID));
    Line("version", e->version);
    Line("initialDelay", e->initialDelay);
    Line("processReplacing", e->processReplacing != nullptr ? "present" : "absent");
    Line("processDoubleReplacing", e->processDoubleReplacing != nullptr ? "present" : "absent");
    Line("vstVersion", static_cast<long long>(host.Dispatch(vst::effGetVstVersion)));
    Line("plugCategory", static_cast<long long>(host.Dispatch(vst::effGetPlugCategory)));
    Line("effectName", host.QueryText(vst::effGetEffectName));
    Line("vendorString", host.QueryText(vst::effGetVendorString));
    Line("productString", host.QueryText(vst::effGetProductString));
    Line("vendorVersion", static_cast<long long>(host.Dispatch(vst::effGetVendorVersion)));
    LineHex("identify", host.Dispatch(vst::effIdentify));
    Line("tailSize", static_cast<long long>(host.Dispatch(vst::effGetTailSize)));
    Line("numMidiInputChannels", static_cast<long long>(host.Dispatch(vst::effGetNumMidiInputChannels)));
    Line("numMidiOutputChannels", static_cast<long long>(host.Dispatch(vst::effGetNumMidiOutputChannels)));
    Line("keysRequired", static_cast<long long>(host.Dispatch(vst::effKeysRequired)));
    Line("numProgramCategories", static_cast<long long>(host.Dispatch(vst::effGetNumProgramCategories)));

    for (vst::int32 i = 0; i < e->numParams; ++i) {
        const std::string key = "param[" + std::to_string(i) + "]";
        Line(key + ".name", host.QueryText(vst::effGetParamName, i));
        Line(key + ".label", host.QueryText(vst::effGetParamLabel, i));
        Line(key + ".display", host.QueryText(vst::effGetParamDisplay, i));
        const double value = e->getParameter != nullptr ? e->getParameter(e, i) : 0.0;
        std::printf("%s.value: %.6f\n", key.c_str(), value);
        Line(key + ".canBeAutomated", static_cast<long long>(host.Dispatch(vst::effCanBeAutomated, i)));
    }
    const struct {
        const char* name;
        vst::int32 count;
        vst::int32 opcode;
    } pins[] = {{"output", e->numOutputs, vst::effGetOutputProperties},
                {"input", e->numInputs, vst::effGetInputProperties}};
    for (const auto& pin : pins) {
        for (vst::int32 i = 0; i < pin.count; ++i) {
            vst::VstPinProperties props{};
            const vst::intptr result = host.Dispatch(pin.opcode, i, 0, &props);
            props.label[sizeof props.label - 1] = '\0';
            char shortLabel[sizeof props.shortLabel + 1] = {};
            std::memcpy(shortLabel, props.shortLabel, sizeof props.shortLabel);  // may fill all 8 bytes
            const std::string key = std::string(pin.name) + "[" + std::to_string(i) + "]";
            Line(key + ".result", static_cast<long long>(result));
            Line(key + ".label", props.label);
            Line(key + ".shortLabel", shortLabel);
            LineHex(key + ".flags", props.flags);
            Line(key + ".arrangement", props.arrangementType);
        }
    }
    Line("program.current", static_cast<long long>(host.Dispatch(vst::effGetProgram)));
    for (vst::int32 i = 0; i < e->numPrograms; ++i) {
        vst::intptr result = 0;
        const std::string name = host.QueryText(vst::effGetProgramNameIndexed, i, &result);
        const std::string key = "program[" + std::to_string(i) + "]";
        Line(key + ".result", static_cast<long long>(result));
        Line(key + ".name", name);
    }
    for (const char* text : kCanDoTexts) {
        std::vector<char> query(text, text + std::strlen(text) + 1);
        Line(std::string("canDo[") + text + "]", static_cast<long long>(host.Dispatch(vst::effCanDo, 0, 0,
                                                                                       query.data())));
    }
    if ((e->flags & vst::effFlagsProgramChunks) != 0) {
        void* data = nullptr;
        Line("chunk.bank.size", static_cast<long long>(host.Dispatch(vst::effGetChunk, 0, 0, &data)));
        data = nullptr;
        Line("chunk.program.size", static_cast<long long>(host.Dispatch(vst::effGetChunk, 1, 0, &data)));
    }
    if ((e->flags & vst::effFlagsHasEditor) != 0) {
        vst::ERect* rect = nullptr;
        host.Dispatch(vst::effEditGetRect, 0, 0, &rect);
        if (rect != nullptr) {
            char text[96];
            std::snprintf(text, sizeof text, "top=%d left=%d bottom=%d right=%d", rect->top, rect->left,
                          rect->bottom, rect->right);
            Line("editor.rect", text);
        } else {
            Line("editor.rect", "none");
        }
    }
}

namespace {

// Idle calls for a while, as a host's user-interface loop makes them.
void IdleFor(CEditorDriver* editor, double seconds)
{
    const std::uint32_t start = platform::TimeMs();
    const auto span = static_cast<std::uint32_t>(seconds * 1000.0);
    do {
        editor->Idle();
        editor->PumpMessages();
        platform::SleepMs(10);
    } while (platform::TimeMs() - start < span);
    editor->Idle();
    editor->PumpMessages();
}

void LineRect(const char* key, CEditorDriver* editor)
{
    int w = 0, h = 0;
    if (editor->GetRect(&w, &h))
        Line(key, std::to_string(w) + "x" + std::to_string(h));
    else
        Line(key, "none");
}

}  // namespace

void CHostProgram::CloseEditor()
{
    if (m_editor == nullptr)
        return;
    m_editor->Close();
    if (m_editorHost != nullptr) {
        m_editor->HostWindowDestroy(m_editorHost);
        m_editorHost = nullptr;
    }
    delete m_editor;
    m_editor = nullptr;
}

int CHostProgram::Editor(const Command& c)
{
    std::string error;
    if (c.kind == Kind::Editor) {
        Command step = c;
        for (Kind k : {Kind::EditorOpen, Kind::EditorIdle, Kind::EditorScreenshot, Kind::EditorClose}) {
            step.kind = k;
            const int r = Editor(step);
            if (r != kExitOk)
                return r;
        }
        return kExitOk;
    }
    if (c.kind == Kind::EditorCycles) {
        if (m_editor == nullptr && (m_editor = CEditorDriver::Create(m_host, &error)) == nullptr) {
            Fail(error);
            return kExitPlugin;
        }
        int w = 0, h = 0;
        m_editor->GetRect(&w, &h);
        void* window = m_editor->HostWindowCreate(w, h);
        auto once = [&] {
            m_editor->Open(window);
            for (int k = 0; k < 3; ++k) {
                m_editor->Idle();
                m_editor->PumpMessages();
            }
            platform::SleepMs(1);
            m_editor->Close();
            m_editor->PumpMessages();
        };
        for (int i = 0; i < 5; ++i)
            once();
        long gdi0 = 0, user0 = 0, gdi1 = 0, user1 = 0;
        m_editor->GuiResourceCounts(&gdi0, &user0);
        const int threads0 = platform::ProcessThreadCount();
        const std::uint64_t heap0 = platform::HeapInUse();
        for (std::int64_t i = 0; i < c.integer; ++i)
            once();
        m_editor->GuiResourceCounts(&gdi1, &user1);
        Line("editor.cycles", static_cast<long long>(c.integer));
        Line("editor.gdi", std::to_string(gdi0) + " " + std::to_string(gdi1));
        Line("editor.user", std::to_string(user0) + " " + std::to_string(user1));
        Line("editor.threads", std::to_string(threads0) + " " + std::to_string(platform::ProcessThreadCount()));
        Line("editor.heap", std::to_string(heap0) + " " + std::to_string(platform::HeapInUse()));
        m_editor->HostWindowDestroy(window);
        return kExitOk;
    }
    if (c.kind == Kind::EditorOpen) {
        if (m_editor != nullptr) {
            Fail("the editor is open already");
            return kExitUsage;
        }
        if ((m_editor = CEditorDriver::Create(m_host, &error)) == nullptr) {
            Fail(error);
            return kExitPlugin;
        }
        Line("editor.kind", m_editor->Kind());
        LineRect("editor.rect", m_editor);
        int w = 0, h = 0;
        m_editor->GetRect(&w, &h);
        Line("editor.threads.before", static_cast<long long>(platform::ProcessThreadCount()));
        m_editor->Idle();  // before open: must start nothing
        Line("editor.threads.idle-before-open", static_cast<long long>(platform::ProcessThreadCount()));
        m_editorHost = m_editor->HostWindowCreate(w, h);
        const bool opened = m_editor->Open(m_editorHost);
        m_editor->PumpMessages();
        Line("editor.open", opened ? 1LL : 0LL);
        LineRect("editor.rect.open", m_editor);
        Line("editor.threads.open", static_cast<long long>(platform::ProcessThreadCount()));
        return opened ? kExitOk : kExitPlugin;
    }
    if (m_editor == nullptr) {
        Fail("the editor is not open (editor-open first)");
        return kExitUsage;
    }
    void* window = m_editor->EditorWindow(m_editorHost);
    using M = platform::MouseMessage;
    const int x = c.points[0], y = c.points[1], mods = c.modifiers;
    switch (c.kind) {
    case Kind::EditorIdle:
        IdleFor(m_editor, c.number);
        Line("editor.threads.running", static_cast<long long>(platform::ProcessThreadCount()));
        return kExitOk;
    case Kind::EditorClick:
        m_editor->Mouse(window, M::LButtonDown, x, y, mods);
        m_editor->Mouse(window, M::LButtonUp, x, y, mods);
        m_editor->PumpMessages();
        return kExitOk;
    case Kind::EditorDblClick:
        // The messages the system sends for a double-click.
        m_editor->Mouse(window, M::LButtonDown, x, y, mods);
        m_editor->Mouse(window, M::LButtonUp, x, y, mods);
        m_editor->Mouse(window, M::LButtonDblClk, x, y, mods);
        m_editor->Mouse(window, M::LButtonUp, x, y, mods);
        m_editor->PumpMessages();
        return kExitOk;
    case Kind::EditorRClick:
        m_editor->Mouse(window, M::RButtonDown, x, y, mods);
        m_editor->Mouse(window, M::RButtonUp, x, y, mods);
        m_editor->PumpMessages();
        return kExitOk;
    case Kind::EditorPress:
    case Kind::EditorRelease:
        // A press held across other commands (a key that sounds while rendering).
        m_editor->Mouse(window, c.kind == Kind::EditorPress ? M::LButtonDown : M::LButtonUp, x, y, mods);
        m_editor->PumpMessages();
        return kExitOk;
    case Kind::EditorDrag:
        m_editor->Mouse(window, M::LButtonDown, x, y, mods);
        for (int k = 1; k <= 8; ++k)
            m_editor->Mouse(window, M::Move, x + (c.points[2] - x) * k / 8, y + (c.points[3] - y) * k / 8, mods);
        m_editor->Mouse(window, M::LButtonUp, c.points[2], c.points[3], mods);
        m_editor->PumpMessages();
        return kExitOk;
    case Kind::EditorType:
        for (const char ch : c.text)
            m_editor->Char(static_cast<unsigned char>(ch));
        m_editor->PumpMessages();
        return kExitOk;
    case Kind::EditorKey:
        m_editor->Key(static_cast<int>(c.integer), true);
        m_editor->Key(static_cast<int>(c.integer), false);
        m_editor->PumpMessages();
        return kExitOk;
    case Kind::EditorMenu:
        m_menuAnswer = &c;
        if (!m_editor->AnswerNextMenu(c.path)) {
            Fail("cannot answer a popup menu");
            return kExitPlugin;
        }
        return kExitOk;
    case Kind::EditorScreenshot: {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        if (!m_editor->Screenshot(window, &pixels, &w, &h)) {
            Fail("no editor window to take a screenshot of");
            return kExitPlugin;
        }
        CBrnBmp bmp;
        if (!bmp.Create(w, h)) {
            Fail("screenshot too large");
            return kExitPlugin;
        }
        // What the window shows, opaque: a screen has no alpha.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp.Row(y)[x] = pixels[static_cast<std::size_t>(y) * w + x] | 0xFF000000u;
        if (!CBrnPngWriter::Save(bmp, c.text.c_str())) {
            Fail("cannot write file: " + c.text);
            return kExitFile;
        }
        Line("editor.screenshot", std::to_string(w) + "x" + std::to_string(h));
        Line("editor.windowdc", static_cast<long long>(m_editor->WindowDcProbe(window)));
        return kExitOk;
    }
    case Kind::EditorClose:
        m_editor->Close();
        m_editor->PumpMessages();
        Line("editor.threads.closed", static_cast<long long>(platform::ProcessThreadCount()));
        m_editor->Idle();  // after close: must start nothing
        Line("editor.threads.idle-after-close", static_cast<long long>(platform::ProcessThreadCount()));
        LineRect("editor.rect.closed", m_editor);
        CloseEditor();
        return kExitOk;
    default:
        return kExitUsage;
    }
}
