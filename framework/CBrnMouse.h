// The process-wide mouse: the capture owner and the system cursors. It exists
// while at least one editor window is open (acquired by open, released by close).
#pragma once

class CBrnMouseListener;
class CBrnWindow;

class CBrnMouse {
public:
    // Creates the singleton for the first user; answers whether it exists.
    static bool AcquireMouse();
    // Frees it with the last user. More releases than acquires change nothing.
    static bool ReleaseMouse();
    static CBrnMouse* Get();
    static int RefCount();

    virtual ~CBrnMouse() = default;
    // The window lost the system capture: the owner is told once and cleared.
    virtual void OnCaptureChanged();

    // The listener becomes the owner; with a window it also takes the system
    // capture. The previous owner, if any, is told afterwards (also when it is
    // the same listener).
    void SetCapture(CBrnMouseListener* listener, CBrnWindow* window);
    // Releases the system capture; an owner still set is told and cleared.
    void ReleaseCapture();
    CBrnMouseListener* GetCaptureOwner() const { return owner_; }

private:
    CBrnMouse() = default;
    CBrnMouseListener* owner_ = nullptr;
};

// Selects system cursor index (0..17); other indices do nothing.
void SelectCursor(int index);
