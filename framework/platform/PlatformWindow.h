// The window-system half of the platform layer: the editor's child window, mouse
// capture, keyboard focus with the hidden key window, cursors, the GUI thread
// with its stop event, and the copy of a composed ARGB buffer to the screen.
// Win32 is the real backend; the headless backend keeps the same rules (capture
// and focus changes are told synchronously, in the order Win32 tells them) and
// takes scripted input through the same entry points a window procedure uses.
#pragma once

#include <cstdint>
#include <vector>

namespace platform {

enum class MouseMessage {
    LButtonDown, LButtonDblClk, LButtonUp,
    RButtonDown, RButtonDblClk, RButtonUp,
    MButtonDown, MButtonDblClk, MButtonUp,
    Move,
};

// Modifier mask bits.
enum : int { kModShift = 1, kModCtrl = 2, kModAlt = 4 };

// What a window procedure passes on. Mouse points are client coordinates, the
// wheel's point is in screen coordinates (as Win32 gives it).
class WindowEvents {
public:
    virtual ~WindowEvents() = default;
    virtual void OnWindowMouse(MouseMessage message, int x, int y, int modifiers) = 0;
    virtual void OnWindowWheel(int screenX, int screenY, int delta, int modifiers) = 0;
    virtual void OnWindowCaptureChanged() = 0;
    virtual void OnWindowPaint() = 0;
};

// What the hidden key window passes on. Key codes are already translated
// (arrows 28..31, Delete 127); answers 0 when handled, -1 otherwise.
class KeyWindowEvents {
public:
    virtual ~KeyWindowEvents() = default;
    virtual void OnSetFocusMessage() = 0;
    virtual void OnKillFocusMessage() = 0;
    virtual int OnKeyDownMessage(int key, bool repeat, int modifiers) = 0;
    virtual int OnKeyUpMessage(int key, int modifiers) = 0;
    virtual int OnCharMessage(int ch) = 0;
};

// A visible child window of parent; null when the parent is null or not a window,
// or when the window cannot be made. Events arrive on the creating thread.
void* WindowCreate(void* parent, int x, int y, int width, int height, WindowEvents* events);
// Unbinds the events first, so nothing reaches them during or after the destroy.
void WindowDestroy(void* window);
bool WindowIsValid(void* window);
void* WindowParent(void* window);
bool WindowClientToScreen(void* window, int* x, int* y);
bool WindowScreenToClient(void* window, int* x, int* y);
// Screen rectangle (left, top, right, bottom).
bool WindowScreenRect(void* window, int rect[4]);
bool WindowClientSize(void* window, int* width, int* height);
// Sets the outer size so the client area is width x height; position and Z order stay.
bool WindowSetClientSize(void* window, int width, int height);
// Copies (left, top, right, bottom) of an ARGB buffer (stride in pixels) to the
// same place of the window at once. The buffer is width x height.
void WindowBlit(void* window, const std::uint32_t* pixels, int width, int height, int stride, int left, int top,
                int right, int bottom);

// Mouse capture. Losing the capture tells the window that had it
// (OnWindowCaptureChanged), synchronously, also when it is released on purpose.
void CaptureSet(void* window);
void CaptureRelease();
void* CaptureGet();

// Keyboard focus; a window losing it or gaining it is told (kill first, then set).
void FocusSet(void* window);
void* FocusGet();

// The hidden key window: a child of parent that takes the focus for text input.
void* KeyWindowCreate(void* parent, KeyWindowEvents* events);
void KeyWindowDestroy(void* keyWindow);

// System cursors by the framework's table index (0..17).
bool CursorSelect(int index);
int CursorCurrent();  // last selected index, -1 before any

// Auto-reset events and threads.
void* EventCreate();
void EventDestroy(void* event);
bool EventSet(void* event);
enum class WaitResult { Signalled, Timeout, Failed };
WaitResult EventWait(void* event, std::uint32_t timeoutMs);
using ThreadProc = void (*)(void* argument);
// Starts a thread (at the lowest priority when asked); null on failure.
void* ThreadStart(ThreadProc proc, void* argument, bool lowestPriority);
// Waits for the thread without time-out and frees its handle.
void ThreadJoin(void* thread);
void SleepMs(std::uint32_t ms);
// Live threads started through ThreadStart (for leak checks).
int ThreadCount();

// Host-side helpers: a top-level window for the host program and tests, the
// delivery of scripted input through real window messages, a pump, and a
// screenshot of a window's client area.
void* HostWindowCreate(int width, int height);
void HostWindowDestroy(void* window);
void PumpMessages();
// Sends a mouse message to the window as the system would (client coordinates).
void SendMouseMessage(void* window, MouseMessage message, int x, int y, int modifiers);
void SendWheelMessage(void* window, int screenX, int screenY, int delta, int modifiers);
void SendPaintMessage(void* window);
// Key and character messages to the window holding the focus.
void SendKeyMessage(int key, bool down, bool repeat, int modifiers);
void SendCharMessage(int ch);
// The client area's pixels as ARGB: from the window's device context on Win32
// (what the window received where the display driver keeps no pixels), the
// pixels last copied to the window on the headless backend.
bool WindowScreenshot(void* window, std::vector<std::uint32_t>* pixels, int* width, int* height);
// Counts for leak checks: window-system objects of this process (GDI, USER; the
// headless backend counts its windows in both) and the C heap in use.
void GuiResourceCounts(long* gdi, long* user);
std::uint64_t HeapInUse();
// The child windows of a window (key windows included), and the first of them.
int ChildWindowCount(void* window);
void* FirstChildWindow(void* window);
// Threads of the whole process.
int ProcessThreadCount();

// Non-black pixels that a copy from the window's own device context gives: -1
// when there is no such copy (the headless backend has no device contexts),
// -2 when it differs from the pixels the window last received.
int WindowDcProbe(void* window);

// Headless only: the next count event creations fail (false on Win32).
bool FailNextEventCreations(int count);

// Headless only: a fake millisecond clock for TimeMs (false on Win32).
bool SetFakeClock(bool on, std::uint32_t now);
void AdvanceFakeClock(std::uint32_t ms);

}  // namespace platform
