// The process-wide keyboard-focus token: which CBrnKeyListener owns the focus.
// It exists while at least one editor window is open.
#pragma once

class CBrnKeyListener;

class CBrnKey {
public:
    static bool AcquireKey();
    static bool ReleaseKey();
    static CBrnKey* Get();
    static int RefCount();

    virtual ~CBrnKey() = default;

    // Nothing when the listener owns the focus already. Otherwise the old owner
    // is dropped silently, the listener becomes the owner, the system focus goes
    // to window, and the listener is told.
    void SetFocus(CBrnKeyListener* listener, void* window);
    // Drops the focus without telling anyone.
    void KillFocus();
    CBrnKeyListener* GetFocusOwner() const { return owner_; }

private:
    CBrnKey() = default;
    CBrnKeyListener* owner_ = nullptr;
};
