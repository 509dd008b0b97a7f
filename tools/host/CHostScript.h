// The calderaphon-host command line read as a script: options, the plug-in
// path, then commands. A script that cannot do what it says is refused here,
// before the plug-in is loaded: a malformed command, an event no render after
// it plays, a menu answer no input command after it can take.
#pragma once

#include "CVstHost.h"

#include <cstdint>
#include <string>
#include <vector>

class CHostScript {
public:
    enum class Kind {
        Info, Program, GetProgram, ProgramName, GetProgramName, Param, ParamAt, GetParam, SaveChunk, LoadChunk, Midi, Smf,
        Render, Suspend, Resume,
        EditorOpen, EditorIdle, EditorClick, EditorPress, EditorRelease, EditorDrag, EditorScreenshot, EditorClose,
        EditorCycles, Editor, EditorDblClick, EditorRClick, EditorType, EditorKey, EditorMenu,
    };
    struct Command {
        Kind kind;
        std::string words;     // the command as given, for messages
        std::string text;      // file or name; the text of editor-type
        std::int64_t index = 0;    // parameter of param-at
        std::int64_t integer = 0;  // program, parameter index, frame
        double number = 0.0;       // parameter value, seconds
        bool flag = false;         // preset chunk, accumulating render
        std::uint8_t bytes[3] = {};
        int byteCount = 0;
        int points[4] = {};        // editor click, press, release and drag positions
        int modifiers = 0;         // platform::kModCtrl, kModShift on editor mouse commands
        std::vector<int> path;     // editor-menu item positions
    };

    // False with an error for a script that cannot run as written.
    bool Parse(const std::vector<std::string>& args, std::string* error);

    const CVstHost::Options& Options() const { return m_options; }
    int RenderChannels() const { return m_renderChannels; }
    const std::string& PluginPath() const { return m_pluginPath; }
    const std::vector<Command>& Commands() const { return m_commands; }

    // Input that can open a popup menu, so the one an editor-menu answer waits for.
    static bool IsEditorInput(Kind kind);
    static const char* Usage();

private:
    bool ParseCommand(const std::vector<std::string>& args, std::size_t* i, std::string* error);
    bool CheckOrder(std::string* error) const;

    CVstHost::Options m_options;
    int m_renderChannels = 0;  // outputs a render writes; 0: all
    std::string m_pluginPath;
    std::vector<Command> m_commands;
};
