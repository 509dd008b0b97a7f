// The plug-in editor as the host program drives it: rectangle, open in a host
// window, idle and close through the loaded plug-in's dispatcher, and the
// host's side of a window system (its window, scripted input, screenshots,
// popup answers). On Windows that side is the system's; on Linux it is the
// headless window system inside the loaded library, reached through the
// library's headless editor entry, which also gives the instance its editor.
#pragma once

#include "framework/platform/PlatformWindow.h"

#include <cstdint>
#include <string>
#include <vector>

class CVstHost;

class CEditorDriver {
public:
    explicit CEditorDriver(CVstHost* host) : host_(host) {}
    virtual ~CEditorDriver() = default;
    bool GetRect(int* width, int* height);
    bool Open(void* parentWindow);
    void Idle();
    void Close();
    // How the editor was reached, for the output.
    virtual const char* Kind() const = 0;

    virtual void* HostWindowCreate(int width, int height) = 0;
    virtual void HostWindowDestroy(void* window) = 0;
    virtual void* EditorWindow(void* hostWindow) = 0;
    virtual void PumpMessages() = 0;
    virtual void Mouse(void* window, platform::MouseMessage message, int x, int y, int modifiers) = 0;
    // To the window holding the focus.
    virtual void Key(int key, bool down) = 0;
    virtual void Char(int ch) = 0;
    virtual bool Screenshot(void* window, std::vector<std::uint32_t>* pixels, int* width, int* height) = 0;
    // -1 when the window system keeps no device context to compare (see platform::WindowDcProbe).
    virtual int WindowDcProbe(void* window) = 0;
    virtual void GuiResourceCounts(long* gdi, long* user) = 0;
    // The next popup menu chooses the item at positions[0] (in its sub-menu the
    // item at positions[1]); false when it cannot be arranged.
    virtual bool AnswerNextMenu(const std::vector<int>& positions) = 0;
    // Ends that answer once the input meant to open its menu has run. False
    // when no menu opened: the answer is withdrawn, so no later menu takes it.
    // True when a menu took it; reason then says why it chose nothing when the
    // path named no item a user can choose (empty when it chose the item).
    virtual bool EndMenuAnswer(std::string* reason) = 0;

    // Null with an error when the plug-in has no editor to drive.
    static CEditorDriver* Create(CVstHost* host, std::string* error);

protected:
    CVstHost* host_;
};
