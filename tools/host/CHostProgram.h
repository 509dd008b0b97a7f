// The calderaphon-host command line: the script (CHostScript) run in order
// against the loaded plug-in.
#pragma once

#include "CEditorDriver.h"
#include "CHostScript.h"
#include "CVstHost.h"

#include <cstdint>
#include <string>
#include <vector>

class CHostProgram {
public:
    enum ExitCode { kExitOk = 0, kExitUsage = 2, kExitPlugin = 3, kExitFile = 4 };

    int Run(int argc, const char* const* argv);

private:
    using Kind = CHostScript::Kind;
    using Command = CHostScript::Command;
    // The last frame a command scheduled something on, so the end of the run
    // can tell an event that no render reached.
    struct Scheduled {
        std::int64_t lastFrame;
        const Command* command;
    };

    int Execute(const Command& c);
    void PrintInfo();
    int Render(const Command& c);
    int Editor(const Command& c);
    int EndMenuAnswer(const Command& input);
    int CheckEverythingPlayed();
    void CloseEditor();

    CHostScript m_script;
    CVstHost* m_host = nullptr;
    CEditorDriver* m_editor = nullptr;
    void* m_editorHost = nullptr;         // the host window the editor opened in
    const Command* m_menuAnswer = nullptr;  // an editor-menu waiting for the input that opens its menu
    std::vector<Scheduled> m_scheduled;
};
