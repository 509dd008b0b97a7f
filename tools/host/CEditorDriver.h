// The plug-in editor as the host program drives it: rectangle, open in a host
// window, idle and close. On Windows this is the loaded plug-in's own editor
// through its dispatcher; on Linux, where the plug-in declares no editor, the
// same editor objects are built in this process on the headless platform.
#pragma once

#include <string>

class CVstHost;

class CEditorDriver {
public:
    virtual ~CEditorDriver() = default;
    virtual bool GetRect(int* width, int* height) = 0;
    virtual bool Open(void* parentWindow) = 0;
    virtual void Idle() = 0;
    virtual void Close() = 0;
    // How the editor was reached, for the output.
    virtual const char* Kind() const = 0;

    // Null with an error when the plug-in has no editor to drive.
    static CEditorDriver* Create(CVstHost* host, std::string* error);
};
