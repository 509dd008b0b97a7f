#include "CHostProgram.h"

#include "CMidiFileReader.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"
#include "framework/platform/PlatformWindow.h"
#include "CWavWriter.h"
#include "framework/platform/Platform.h"

#include <charconv>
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

bool ParseInt(const std::string& s, std::int64_t min, std::int64_t max, std::int64_t* out)
{
    std::int64_t v = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    if (s.empty() || r.ec != std::errc() || r.ptr != end || v < min || v > max)
        return false;
    *out = v;
    return true;
}

bool ParseNumber(const std::string& s, double min, double max, double* out)
{
    double v = 0.0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    if (s.empty() || r.ec != std::errc() || r.ptr != end || !std::isfinite(v) || v < min || v > max)
        return false;
    *out = v;
    return true;
}

bool ParseHexByte(const std::string& s, std::uint8_t* out)
{
    unsigned v = 0;
    const char* end = s.data() + s.size();
    if (s.empty() || s.size() > 2)
        return false;
    const auto r = std::from_chars(s.data(), end, v, 16);
    if (r.ec != std::errc() || r.ptr != end)
        return false;
    *out = static_cast<std::uint8_t>(v);
    return true;
}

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

const char* CHostProgram::Usage()
{
    return "usage: calderaphon-host [options] PLUGIN [commands...]\n"
           "options: --rate HZ --block N --tempo BPM --no-tempo --no-timeinfo --version-answer N\n"
           "         --product TEXT --trace-callbacks --channels N (render writes the first N outputs)\n"
           "commands: info | program N | get-program | program-name TEXT | get-program-name\n"
           "          param I V | param-at FRAME I V | get-param I | save-chunk FILE | save-chunk-preset FILE\n"
           "          load-chunk FILE | load-chunk-preset FILE | midi FRAME B1 B2 [B3] | smf FILE\n"
           "          render SECONDS FILE.wav | render-accumulate SECONDS FILE.wav | suspend | resume\n"
           "          editor SECONDS FILE.png | editor-open | editor-idle SECONDS | editor-click X Y\n"
           "          editor-press X Y | editor-release X Y | editor-drag X1 Y1 X2 Y2 | editor-screenshot FILE.png\n"
           "          editor-close | editor-cycles N | editor-dblclick X Y | editor-rclick X Y\n"
           "          editor-type TEXT | editor-key enter|escape|backspace | editor-menu P[/Q...]\n"
           "          (click, press, release, drag, dblclick and rclick take ctrl and shift before X)\n";
}

bool CHostProgram::Parse(const std::vector<std::string>& args, std::string* error)
{
    for (std::size_t i = 0; i < args.size();) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) == 0) {
            auto value = [&](std::string* v) {
                if (i + 1 >= args.size()) {
                    *error = "option " + a + " needs a value";
                    return false;
                }
                *v = args[i + 1];
                i += 2;
                return true;
            };
            std::string v;
            if (a == "--trace-callbacks") {
                m_options.traceCallbacks = true;
                ++i;
            } else if (a == "--no-tempo") {
                m_options.tempoValid = false;
                ++i;
            } else if (a == "--no-timeinfo") {
                m_options.timeInfo = false;
                ++i;
            } else if (a == "--rate") {
                std::int64_t n = 0;
                if (!value(&v))
                    return false;
                if (!ParseInt(v, 1, 1536000, &n)) {
                    *error = "bad sample rate: " + v;
                    return false;
                }
                m_options.sampleRate = static_cast<double>(n);
            } else if (a == "--block") {
                std::int64_t n = 0;
                if (!value(&v))
                    return false;
                if (!ParseInt(v, 1, 1 << 20, &n)) {
                    *error = "bad block size: " + v;
                    return false;
                }
                m_options.blockSize = static_cast<vst::int32>(n);
            } else if (a == "--tempo") {
                if (!value(&v))
                    return false;
                if (!ParseNumber(v, 1e-3, 10000.0, &m_options.tempo)) {
                    *error = "bad tempo: " + v;
                    return false;
                }
            } else if (a == "--version-answer") {
                std::int64_t n = 0;
                if (!value(&v))
                    return false;
                if (!ParseInt(v, INT32_MIN, INT32_MAX, &n)) {
                    *error = "bad version answer: " + v;
                    return false;
                }
                m_options.versionAnswer = static_cast<vst::intptr>(n);
            } else if (a == "--channels") {
                std::int64_t n = 0;
                if (!value(&v))
                    return false;
                if (!ParseInt(v, 1, 1024, &n)) {
                    *error = "bad channel count: " + v;
                    return false;
                }
                m_renderChannels = static_cast<int>(n);
            } else if (a == "--product") {
                if (!value(&m_options.product))
                    return false;
            } else {
                *error = "unknown option: " + a;
                return false;
            }
            continue;
        }
        if (m_pluginPath.empty()) {
            m_pluginPath = a;
            ++i;
            continue;
        }
        if (!ParseCommand(args, &i, error))
            return false;
    }
    if (m_pluginPath.empty()) {
        *error = "no plug-in given";
        return false;
    }
    return true;
}

bool CHostProgram::ParseCommand(const std::vector<std::string>& args, std::size_t* i, std::string* error)
{
    Command c{};
    c.name = args[*i];
    const std::size_t left = args.size() - *i - 1;
    auto need = [&](std::size_t n) {
        if (left < n) {
            *error = "command " + c.name + " needs " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    auto arg = [&](std::size_t k) -> const std::string& { return args[*i + k]; };
    std::size_t used = 0;
    const std::string& n = c.name;
    if (n == "info" || n == "get-program" || n == "get-program-name" || n == "suspend" || n == "resume") {
        c.kind = n == "info"           ? Kind::Info
                 : n == "get-program"  ? Kind::GetProgram
                 : n == "suspend"      ? Kind::Suspend
                 : n == "resume"       ? Kind::Resume
                                       : Kind::GetProgramName;
    } else if (n == "program" || n == "get-param") {
        if (!need(1))
            return false;
        if (!ParseInt(arg(1), 0, INT32_MAX, &c.integer)) {
            *error = "bad " + std::string(n == "program" ? "program number" : "parameter index") + ": " + arg(1);
            return false;
        }
        c.kind = n == "program" ? Kind::Program : Kind::GetParam;
        used = 1;
    } else if (n == "program-name") {
        if (!need(1))
            return false;
        c.kind = Kind::ProgramName;
        c.text = arg(1);
        used = 1;
    } else if (n == "param") {
        if (!need(2))
            return false;
        if (!ParseInt(arg(1), 0, INT32_MAX, &c.integer)) {
            *error = "bad parameter index: " + arg(1);
            return false;
        }
        if (!ParseNumber(arg(2), 0.0, 1.0, &c.number)) {
            *error = "bad parameter value (0 to 1): " + arg(2);
            return false;
        }
        c.kind = Kind::Param;
        used = 2;
    } else if (n == "param-at") {
        if (!need(3))
            return false;
        if (!ParseInt(arg(1), 0, INT64_MAX / 2, &c.integer)) {
            *error = "bad frame: " + arg(1);
            return false;
        }
        if (!ParseInt(arg(2), 0, INT32_MAX, &c.index)) {
            *error = "bad parameter index: " + arg(2);
            return false;
        }
        if (!ParseNumber(arg(3), 0.0, 1.0, &c.number)) {
            *error = "bad parameter value (0 to 1): " + arg(3);
            return false;
        }
        c.kind = Kind::ParamAt;
        c.text = "param-at " + arg(1) + " " + arg(2) + " " + arg(3);
        used = 3;
    } else if (n == "save-chunk" || n == "save-chunk-preset" || n == "load-chunk" || n == "load-chunk-preset" ||
               n == "smf") {
        if (!need(1))
            return false;
        c.kind = n == "smf" ? Kind::Smf : (n.rfind("save", 0) == 0 ? Kind::SaveChunk : Kind::LoadChunk);
        c.flag = n.ends_with("-preset");
        c.text = arg(1);
        used = 1;
    } else if (n == "midi") {
        if (!need(3))
            return false;
        if (!ParseInt(arg(1), 0, INT64_MAX / 2, &c.integer)) {
            *error = "bad frame: " + arg(1);
            return false;
        }
        if (!ParseHexByte(arg(2), &c.bytes[0]) || c.bytes[0] < 0x80 || c.bytes[0] >= 0xF0) {
            *error = "bad MIDI status byte (hex 80 to EF): " + arg(2);
            return false;
        }
        if (!ParseHexByte(arg(3), &c.bytes[1]) || c.bytes[1] >= 0x80) {
            *error = "bad MIDI data byte (hex 00 to 7F): " + arg(3);
            return false;
        }
        c.kind = Kind::Midi;
        c.byteCount = 2;
        used = 3;
        c.text = "midi " + arg(1) + " " + arg(2) + " " + arg(3);
        const std::uint8_t kind = c.bytes[0] & 0xF0;
        const bool twoDataBytes = kind != 0xC0 && kind != 0xD0;
        // The third byte is optional on the command line; it is there when it reads as a hex byte.
        std::uint8_t b3 = 0;
        if (left >= 4 && ParseHexByte(arg(4), &b3)) {
            if (b3 >= 0x80) {
                *error = "bad MIDI data byte (hex 00 to 7F): " + arg(4);
                return false;
            }
            c.bytes[2] = b3;
            c.byteCount = 3;
            used = 4;
            c.text += " " + arg(4);
        } else if (twoDataBytes) {
            *error = "MIDI message with status " + arg(2) + " needs two data bytes";
            return false;
        }
    } else if (n == "render" || n == "render-accumulate") {
        if (!need(2))
            return false;
        if (!ParseNumber(arg(1), 0.0, 1e6, &c.number)) {
            *error = "bad duration in seconds: " + arg(1);
            return false;
        }
        c.kind = Kind::Render;
        c.flag = n == "render-accumulate";
        c.text = arg(2);
        used = 2;
    } else if (n == "editor-open" || n == "editor-close") {
        c.kind = n == "editor-open" ? Kind::EditorOpen : Kind::EditorClose;
    } else if (n == "editor-idle" || n == "editor") {
        if (!need(n == "editor" ? 2 : 1))
            return false;
        if (!ParseNumber(arg(1), 0.0, 3600.0, &c.number)) {
            *error = "bad duration in seconds: " + arg(1);
            return false;
        }
        c.kind = n == "editor" ? Kind::Editor : Kind::EditorIdle;
        used = 1;
        if (n == "editor") {
            c.text = arg(2);
            used = 2;
        }
    } else if (n == "editor-click" || n == "editor-press" || n == "editor-release" || n == "editor-drag" ||
               n == "editor-dblclick" || n == "editor-rclick") {
        // Modifier words first: editor-click ctrl shift X Y.
        std::size_t mods = 0;
        for (; mods < left; ++mods) {
            const std::string& word = arg(mods + 1);
            if (word == "ctrl")
                c.modifiers |= platform::kModCtrl;
            else if (word == "shift")
                c.modifiers |= platform::kModShift;
            else
                break;
        }
        const std::size_t count = n == "editor-drag" ? 4 : 2;
        if (!need(mods + count))
            return false;
        for (std::size_t k = 0; k < count; ++k) {
            std::int64_t v = 0;
            if (!ParseInt(arg(mods + k + 1), -32768, 32767, &v)) {
                *error = "bad editor position: " + arg(mods + k + 1);
                return false;
            }
            c.points[k] = static_cast<int>(v);
        }
        c.kind = n == "editor-click"     ? Kind::EditorClick
                 : n == "editor-press"   ? Kind::EditorPress
                 : n == "editor-release" ? Kind::EditorRelease
                 : n == "editor-drag"    ? Kind::EditorDrag
                 : n == "editor-dblclick" ? Kind::EditorDblClick
                                          : Kind::EditorRClick;
        used = mods + count;
    } else if (n == "editor-type") {
        if (!need(1))
            return false;
        c.kind = Kind::EditorType;
        c.text = arg(1);
        used = 1;
    } else if (n == "editor-key") {
        if (!need(1))
            return false;
        if (arg(1) == "enter")
            c.integer = 13;
        else if (arg(1) == "escape")
            c.integer = 27;
        else if (arg(1) == "backspace")
            c.integer = 8;
        else {
            *error = "bad key (enter, escape or backspace): " + arg(1);
            return false;
        }
        c.kind = Kind::EditorKey;
        used = 1;
    } else if (n == "editor-menu") {
        if (!need(1))
            return false;
        // P or P/Q/...: item positions from 0, one per menu level.
        const std::string& text = arg(1);
        std::size_t from = 0;
        while (true) {
            const std::size_t slash = text.find('/', from);
            std::int64_t v = 0;
            if (!ParseInt(text.substr(from, slash == std::string::npos ? std::string::npos : slash - from), 0, 9999,
                          &v) ||
                c.path.size() >= 8) {
                *error = "bad menu item path (P or P/Q, positions from 0): " + text;
                return false;
            }
            c.path.push_back(static_cast<int>(v));
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        c.kind = Kind::EditorMenu;
        c.text = "editor-menu " + text;
        used = 1;
    } else if (n == "editor-screenshot") {
        if (!need(1))
            return false;
        c.kind = Kind::EditorScreenshot;
        c.text = arg(1);
        used = 1;
    } else if (n == "editor-cycles") {
        if (!need(1))
            return false;
        if (!ParseInt(arg(1), 1, 100000, &c.integer)) {
            *error = "bad cycle count: " + arg(1);
            return false;
        }
        c.kind = Kind::EditorCycles;
        used = 1;
    } else {
        *error = "unknown command: " + n;
        return false;
    }
    *i += 1 + used;
    m_commands.push_back(c);
    return true;
}

int CHostProgram::Run(int argc, const char* const* argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i] != nullptr ? argv[i] : "");
    std::string error;
    if (!Parse(args, &error)) {
        Fail(error);
        std::fputs(Usage(), stderr);
        return kExitUsage;
    }

    CVstHost host(m_options, stdout);
    if (host.Load(m_pluginPath, &error) != CVstHost::LoadError::None) {
        Fail(error);
        return kExitPlugin;
    }
    m_host = &host;
    host.Start();
    int result = kExitOk;
    for (const Command& c : m_commands) {
        result = Execute(c);
        if (result != kExitOk)
            break;
    }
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
            Fail(c.text + ": frame " + std::to_string(c.integer) + " lies before the render position " +
                 std::to_string(host.Position()) + " (frames count from the start of the first render)");
            return kExitUsage;
        }
        if (c.kind == Kind::Midi) {
            host.ScheduleMidi(c.integer, c.bytes, c.byteCount);
            return kExitOk;
        }
        if (c.index >= e->numParams) {
            Fail(c.text + ": parameter " + std::to_string(c.index) + " out of range (the plug-in has " +
                 std::to_string(e->numParams) + ")");
            return kExitUsage;
        }
        host.ScheduleParameter(c.integer, static_cast<vst::int32>(c.index), static_cast<float>(c.number));
        return kExitOk;
    case Kind::Smf: {
        CMidiFileReader reader;
        if (!reader.ReadFile(c.text, &error)) {
            Fail(error);
            return kExitFile;
        }
        const double rate = m_options.sampleRate;
        for (const CMidiFileReader::Event& ev : reader.Events()) {
            const auto frame = host.Position() + static_cast<std::int64_t>(std::floor(ev.seconds * rate + 0.5));
            host.ScheduleMidi(frame, ev.bytes, ev.size);
        }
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
        // A menu the command opened met an item no user can choose.
        std::string why;
        if (m_editor != nullptr && m_editor->TakeMenuRefusal(&why)) {
            Fail(m_menuAnswer + ": " + why + ", so the menu cannot choose it");
            return kExitUsage;
        }
        return kExitOk;
    }
    }
    return kExitUsage;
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
    if (m_renderChannels > e->numOutputs) {
        Fail("the plug-in has only " + std::to_string(e->numOutputs) + " outputs");
        return kExitUsage;
    }
    const int channels = m_renderChannels > 0 ? m_renderChannels : e->numOutputs;
    const double exact = std::ceil(c.number * m_options.sampleRate);
    if (exact > static_cast<double>(CWavWriter::MaxFrames(channels))) {
        Fail("render too long for a WAV file");
        return kExitUsage;
    }
    const auto frames = static_cast<std::uint64_t>(exact);
    CWavWriter writer;
    if (!writer.Open(c.text, channels, static_cast<std::uint32_t>(m_options.sampleRate), &error)) {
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
        m_menuAnswer = c.text;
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
