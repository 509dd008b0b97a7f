#include "CHostScript.h"

#include "framework/platform/PlatformWindow.h"

#include <charconv>
#include <cmath>

namespace {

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

}  // namespace

const char* CHostScript::Usage()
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
           "          (click, press, release, drag, dblclick and rclick take ctrl and shift before X)\n"
           "midi, param-at and smf need a render after them to play them; editor-menu answers the menu\n"
           "that the next editor input (click, dblclick, rclick, press, release, drag, type, key) opens,\n"
           "and is an error when that input opens none or the menu has no such item to choose\n";
}

bool CHostScript::Parse(const std::vector<std::string>& args, std::string* error)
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
    return CheckOrder(error);
}

bool CHostScript::ParseCommand(const std::vector<std::string>& args, std::size_t* i, std::string* error)
{
    Command c{};
    c.words = args[*i];
    const std::size_t left = args.size() - *i - 1;
    auto need = [&](std::size_t n) {
        if (left < n) {
            *error = "command " + args[*i] + " needs " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    auto arg = [&](std::size_t k) -> const std::string& { return args[*i + k]; };
    std::size_t used = 0;
    const std::string& n = args[*i];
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
    for (std::size_t k = 1; k <= used; ++k)
        c.words += " " + arg(k);
    *i += 1 + used;
    m_commands.push_back(c);
    return true;
}


bool CHostScript::IsEditorInput(Kind kind)
{
    switch (kind) {
    case Kind::EditorClick:
    case Kind::EditorDblClick:
    case Kind::EditorRClick:
    case Kind::EditorPress:
    case Kind::EditorRelease:
    case Kind::EditorDrag:
    case Kind::EditorType:
    case Kind::EditorKey:
        return true;
    default:
        return false;
    }
}

// An event waits for a render to play it, a menu answer for the input that
// opens its menu: one left waiting when the script ends would be dropped
// unseen, so such a script is refused before it runs.
bool CHostScript::CheckOrder(std::string* error) const
{
    const Command* event = nullptr;  // the first event since the last render
    const Command* answer = nullptr;  // an editor-menu whose input has not come
    for (const Command& c : m_commands) {
        const bool endsTheEditorInput = c.kind == Kind::EditorMenu || c.kind == Kind::EditorOpen ||
                                        c.kind == Kind::EditorClose || c.kind == Kind::Editor ||
                                        c.kind == Kind::EditorCycles;
        if (answer != nullptr && endsTheEditorInput) {
            *error = answer->words + ": " + c.words + " comes before any input command that could open its menu";
            return false;
        }
        if (IsEditorInput(c.kind))
            answer = nullptr;
        else if (c.kind == Kind::EditorMenu)
            answer = &c;
        if (c.kind == Kind::Render)
            event = nullptr;
        else if (event == nullptr && (c.kind == Kind::Midi || c.kind == Kind::ParamAt || c.kind == Kind::Smf))
            event = &c;
    }
    if (answer != nullptr) {
        *error = answer->words + ": no input command after it opens a menu to answer";
        return false;
    }
    if (event != nullptr) {
        *error = event->words + ": no render after it plays it";
        return false;
    }
    return true;
}
