// The calderaphon-host command line: options, the plug-in path, then commands
// run in order against the loaded plug-in.
#pragma once

#include "CEditorDriver.h"
#include "CVstHost.h"

#include <cstdint>
#include <string>
#include <vector>

class CHostProgram {
public:
    enum ExitCode { kExitOk = 0, kExitUsage = 2, kExitPlugin = 3, kExitFile = 4 };

    int Run(int argc, const char* const* argv);

    static const char* Usage();

private:
    enum class Kind {
        Info, Program, GetProgram, ProgramName, GetProgramName, Param, ParamAt, GetParam, SaveChunk, LoadChunk, Midi, Smf,
        Render, Suspend, Resume,
        EditorOpen, EditorIdle, EditorClick, EditorPress, EditorRelease, EditorDrag, EditorScreenshot, EditorClose,
        EditorCycles, Editor, EditorDblClick, EditorRClick, EditorType, EditorKey, EditorMenu,
    };
    struct Command {
        Kind kind;
        std::string name;
        std::string text;      // file or name; the words of midi, param-at and editor-menu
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

    bool Parse(const std::vector<std::string>& args, std::string* error);
    bool ParseCommand(const std::vector<std::string>& args, std::size_t* i, std::string* error);
    int Execute(const Command& c);
    void PrintInfo();
    int Render(const Command& c);
    int Editor(const Command& c);
    void CloseEditor();

    CVstHost::Options m_options;
    int m_renderChannels = 0;  // outputs a render writes; 0: all
    std::string m_pluginPath;
    std::vector<Command> m_commands;
    CVstHost* m_host = nullptr;
    CEditorDriver* m_editor = nullptr;
    void* m_editorHost = nullptr;  // the host window the editor opened in
    std::string m_menuAnswer;      // the last editor-menu command, for its refusal
};
