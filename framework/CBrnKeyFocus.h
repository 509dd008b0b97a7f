// A window's keyboard input: one hidden key window that takes the system focus
// and turns key messages into calls on the one attached listener.
//
// The key window lives as long as the editor window is open: it is made by
// open and destroyed by close, both on the host's user-interface thread that
// owns the windows. Attaching and detaching listeners only changes who is told,
// so a detach from the GUI thread (a page switch) touches no window.
#pragma once

#include "platform/PlatformWindow.h"

class CBrnKeyFocusListener;

class CBrnKeyFocus : private platform::KeyWindowEvents {
public:
    CBrnKeyFocus();
    ~CBrnKeyFocus() override;
    CBrnKeyFocus(const CBrnKeyFocus&) = delete;
    CBrnKeyFocus& operator=(const CBrnKeyFocus&) = delete;

    // False for a null listener or parent. The attached listener again only
    // takes the focus back. Another listener: the old one loses the focus (it is
    // told when the key window held it), the new one is attached and the key
    // window focused; the answer is whether a key window exists.
    bool Attach(CBrnKeyFocusListener* listener, void* parent);
    // The attached listener is told it lost the focus and is forgotten.
    void Detach();
    // Gives the focus back to the key window when another window has it.
    void Refocus();

    bool CreateKeyWindow(void* parent);
    void DestroyKeyWindow();

    CBrnKeyFocusListener* GetListener() const { return listener_; }
    bool IsFocused() const { return focused_; }
    void* GetKeyWindow() const { return keyWindow_; }

    // The key window's message handlers (answer 0 when handled, -1 otherwise).
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    int OnKeyDownMessage(int key, bool repeat, int modifiers) override;
    int OnKeyUpMessage(int key, int modifiers) override;
    int OnCharMessage(int ch) override;

private:
    void OnSetFocusMessage() override { OnSetFocus(); }
    void OnKillFocusMessage() override { OnKillFocus(); }

    CBrnKeyFocusListener* listener_ = nullptr;
    bool focused_ = false;
    void* keyWindow_ = nullptr;
};
