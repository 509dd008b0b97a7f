// Win32 window system: the editor's child window with its procedure, the hidden
// "EDIT" key window, capture, focus, cursors, the GUI thread and the screen copy.
// Each editor window keeps a DIB section with what was last copied to it, so a
// WM_PRINTCLIENT (or a repaint) gives exactly the composed pixels back.
#include "Platform.h"
#include "PlatformWindow.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

constexpr const char* kHostClass = "CalderaphonHostWindow";

std::mutex& ClassMutex()
{
    static std::mutex m;
    return m;
}
int g_windowCount = 0;       // live editor windows: the class lives while one does
char g_className[64] = {};
std::atomic<int> g_threads{0};
std::atomic<int> g_cursor{-1};

struct WindowData {
    WindowEvents* events = nullptr;
    HDC memory = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previous = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
    CRITICAL_SECTION lock;
};

struct KeyData {
    KeyWindowEvents* events = nullptr;
    WNDPROC editProc = nullptr;
};

HINSTANCE Module() { return static_cast<HINSTANCE>(GetModuleInstance() ? GetModuleInstance() : GetModuleHandleA(nullptr)); }

int Modifiers(WPARAM wParam)
{
    int m = 0;
    if (wParam & MK_SHIFT)
        m |= kModShift;
    if (wParam & MK_CONTROL)
        m |= kModCtrl;
    if (GetAsyncKeyState(VK_MENU) & 0x8000)
        m |= kModAlt;
    return m;
}

int KeyModifiers()
{
    int m = 0;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000)
        m |= kModShift;
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000)
        m |= kModCtrl;
    if (GetAsyncKeyState(VK_MENU) & 0x8000)
        m |= kModAlt;
    return m;
}

int TranslateKey(WPARAM vk)
{
    switch (vk) {
    case VK_LEFT: return 28;
    case VK_RIGHT: return 29;
    case VK_UP: return 30;
    case VK_DOWN: return 31;
    case VK_DELETE: return 127;
    default: return static_cast<int>(vk);
    }
}

bool MouseKind(UINT message, MouseMessage* kind)
{
    switch (message) {
    case WM_LBUTTONDOWN: *kind = MouseMessage::LButtonDown; return true;
    case WM_LBUTTONDBLCLK: *kind = MouseMessage::LButtonDblClk; return true;
    case WM_LBUTTONUP: *kind = MouseMessage::LButtonUp; return true;
    case WM_RBUTTONDOWN: *kind = MouseMessage::RButtonDown; return true;
    case WM_RBUTTONDBLCLK: *kind = MouseMessage::RButtonDblClk; return true;
    case WM_RBUTTONUP: *kind = MouseMessage::RButtonUp; return true;
    case WM_MBUTTONDOWN: *kind = MouseMessage::MButtonDown; return true;
    case WM_MBUTTONDBLCLK: *kind = MouseMessage::MButtonDblClk; return true;
    case WM_MBUTTONUP: *kind = MouseMessage::MButtonUp; return true;
    case WM_MOUSEMOVE: *kind = MouseMessage::Move; return true;
    default: return false;
    }
}

UINT MouseWin32(MouseMessage kind, WPARAM* buttons)
{
    switch (kind) {
    case MouseMessage::LButtonDown: *buttons = MK_LBUTTON; return WM_LBUTTONDOWN;
    case MouseMessage::LButtonDblClk: *buttons = MK_LBUTTON; return WM_LBUTTONDBLCLK;
    case MouseMessage::LButtonUp: *buttons = 0; return WM_LBUTTONUP;
    case MouseMessage::RButtonDown: *buttons = MK_RBUTTON; return WM_RBUTTONDOWN;
    case MouseMessage::RButtonDblClk: *buttons = MK_RBUTTON; return WM_RBUTTONDBLCLK;
    case MouseMessage::RButtonUp: *buttons = 0; return WM_RBUTTONUP;
    case MouseMessage::MButtonDown: *buttons = MK_MBUTTON; return WM_MBUTTONDOWN;
    case MouseMessage::MButtonDblClk: *buttons = MK_MBUTTON; return WM_MBUTTONDBLCLK;
    case MouseMessage::MButtonUp: *buttons = 0; return WM_MBUTTONUP;
    case MouseMessage::Move: *buttons = 0; return WM_MOUSEMOVE;
    }
    *buttons = 0;
    return WM_MOUSEMOVE;
}

WindowData* DataOf(HWND hwnd) { return reinterpret_cast<WindowData*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

// Once a script drives the mouse, the system's own mouse messages (made up
// from a cursor nobody moves, after a capture change say) would land where no
// scripted mouse is: from then on only the script's reach the window.
std::atomic<bool> g_mouseScripted{false};
std::atomic<int> g_scriptedInFlight{0};

LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowData* data = DataOf(hwnd);
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    MouseMessage kind;
    if (MouseKind(message, &kind)) {
        if (g_mouseScripted.load() && g_scriptedInFlight.load() == 0)
            return 0;
        if (data->events != nullptr)
            data->events->OnWindowMouse(kind, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                                         Modifiers(wParam));
        return 0;
    }
    switch (message) {
    case WM_PAINT:
        if (data->events != nullptr)
            data->events->OnWindowPaint();
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_ERASEBKGND:
    case WM_TIMER:
    case WM_DROPFILES:
        return 0;
    case WM_MOUSEWHEEL:
        if (data->events != nullptr)
            data->events->OnWindowWheel(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)),
                                         static_cast<short>(HIWORD(wParam)), Modifiers(LOWORD(wParam)));
        return 0;
    case WM_CAPTURECHANGED:
        if (data->events != nullptr)
            data->events->OnWindowCaptureChanged();
        return 0;
    case WM_PRINTCLIENT: {
        EnterCriticalSection(&data->lock);
        BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, data->width, data->height, data->memory, 0, 0, SRCCOPY);
        LeaveCriticalSection(&data->lock);
        return 0;
    }
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

bool RegisterEditorClass(const void* seed)
{
    if (g_windowCount > 0)
        return true;
    std::snprintf(g_className, sizeof g_className, "%s_%08x", "BrnVstEditorClass",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(seed)));
    WNDCLASSA wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = EditorWindowProc;
    wc.hInstance = Module();
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.lpszClassName = g_className;
    return RegisterClassA(&wc) != 0;
}

void FreeData(WindowData* data)
{
    if (data == nullptr)
        return;
    if (data->memory != nullptr) {
        SelectObject(data->memory, data->previous);
        DeleteDC(data->memory);
    }
    if (data->dib != nullptr)
        DeleteObject(data->dib);
    DeleteCriticalSection(&data->lock);
    delete data;
}

LRESULT CALLBACK KeyWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* data = reinterpret_cast<KeyData*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    KeyWindowEvents* events = data->events;
    switch (message) {
    case WM_SETFOCUS:
        if (events != nullptr)
            events->OnSetFocusMessage();
        return 0;
    case WM_KILLFOCUS:
        if (events != nullptr)
            events->OnKillFocusMessage();
        return 0;
    case WM_GETDLGCODE:
        if (wParam == 13)
            return events != nullptr ? (events->OnCharMessage(13), -1) : -1;
        return CallWindowProcA(data->editProc, hwnd, message, wParam, lParam);
    case WM_KEYDOWN:
        return events != nullptr ? events->OnKeyDownMessage(TranslateKey(wParam), (lParam & (1 << 30)) != 0,
                                                            KeyModifiers())
                                 : -1;
    case WM_KEYUP:
        return events != nullptr ? events->OnKeyUpMessage(TranslateKey(wParam), KeyModifiers()) : -1;
    case WM_CHAR:
        return events != nullptr ? events->OnCharMessage(static_cast<int>(wParam)) : -1;
    default:
        return CallWindowProcA(data->editProc, hwnd, message, wParam, lParam);
    }
}

struct ThreadStartData {
    ThreadProc proc;
    void* argument;
};

DWORD WINAPI ThreadMain(LPVOID p)
{
    auto* start = static_cast<ThreadStartData*>(p);
    const ThreadProc proc = start->proc;
    void* argument = start->argument;
    delete start;
    proc(argument);
    g_threads.fetch_sub(1);
    return 1;
}

}  // namespace

void* WindowCreate(void* parent, int x, int y, int width, int height, WindowEvents* events)
{
    HWND hostWindow = static_cast<HWND>(parent);
    if (hostWindow == nullptr || !IsWindow(hostWindow) || width <= 0 || height <= 0)
        return nullptr;
    auto* data = new WindowData;
    InitializeCriticalSection(&data->lock);
    data->events = events;
    data->width = width;
    data->height = height;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down, like the composed buffer
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    data->dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    data->memory = CreateCompatibleDC(nullptr);
    if (data->dib == nullptr || data->memory == nullptr || bits == nullptr) {
        FreeData(data);
        return nullptr;
    }
    data->bits = static_cast<std::uint32_t*>(bits);
    data->previous = SelectObject(data->memory, data->dib);
    HWND hwnd = nullptr;
    {
        std::lock_guard<std::mutex> guard(ClassMutex());
        if (RegisterEditorClass(events)) {
            ++g_windowCount;
            hwnd = CreateWindowExA(0x10, g_className, "BrnVstEditor", 0x50000000, x, y, width, height, hostWindow,
                                   nullptr, Module(), data);
            if (hwnd == nullptr && --g_windowCount == 0)
                UnregisterClassA(g_className, Module());
        }
    }
    if (hwnd == nullptr)
        FreeData(data);
    return hwnd;
}

void WindowDestroy(void* window)
{
    HWND hwnd = static_cast<HWND>(window);
    if (hwnd == nullptr || !IsWindow(hwnd))
        return;
    WindowData* data = DataOf(hwnd);
    if (data != nullptr) {
        EnterCriticalSection(&data->lock);
        data->events = nullptr;
        LeaveCriticalSection(&data->lock);
    }
    DestroyWindow(hwnd);
    FreeData(data);
    std::lock_guard<std::mutex> guard(ClassMutex());
    if (g_windowCount > 0 && --g_windowCount == 0)
        UnregisterClassA(g_className, Module());
}

bool WindowIsValid(void* window) { return window != nullptr && IsWindow(static_cast<HWND>(window)); }
void* WindowParent(void* window) { return window != nullptr ? GetParent(static_cast<HWND>(window)) : nullptr; }

bool WindowClientToScreen(void* window, int* x, int* y)
{
    POINT p{*x, *y};
    if (window == nullptr || !ClientToScreen(static_cast<HWND>(window), &p))
        return false;
    *x = p.x;
    *y = p.y;
    return true;
}

bool WindowScreenToClient(void* window, int* x, int* y)
{
    POINT p{*x, *y};
    if (window == nullptr || !ScreenToClient(static_cast<HWND>(window), &p))
        return false;
    *x = p.x;
    *y = p.y;
    return true;
}

bool WindowScreenRect(void* window, int rect[4])
{
    RECT r;
    if (window == nullptr || !GetWindowRect(static_cast<HWND>(window), &r))
        return false;
    rect[0] = r.left;
    rect[1] = r.top;
    rect[2] = r.right;
    rect[3] = r.bottom;
    return true;
}

bool WindowClientSize(void* window, int* width, int* height)
{
    RECT r;
    if (window == nullptr || !GetClientRect(static_cast<HWND>(window), &r))
        return false;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return true;
}

bool WindowSetClientSize(void* window, int width, int height)
{
    HWND hwnd = static_cast<HWND>(window);
    if (hwnd == nullptr)
        return false;
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)));
    return SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != 0;
}

void WindowBlit(void* window, const std::uint32_t* pixels, int width, int height, int stride, int left, int top,
                int right, int bottom)
{
    HWND hwnd = static_cast<HWND>(window);
    WindowData* data = hwnd != nullptr ? DataOf(hwnd) : nullptr;
    if (data == nullptr || pixels == nullptr)
        return;
    EnterCriticalSection(&data->lock);
    const int l = left < 0 ? 0 : left;
    const int t = top < 0 ? 0 : top;
    const int r = std::min(std::min(right, width), data->width);
    const int b = std::min(std::min(bottom, height), data->height);
    if (l < r && t < b) {
        for (int y = t; y < b; ++y)
            std::memcpy(data->bits + static_cast<std::size_t>(y) * data->width + l,
                        pixels + static_cast<std::size_t>(y) * stride + l, static_cast<std::size_t>(r - l) * 4);
        GdiFlush();
        if (HDC dc = GetDC(hwnd)) {
            BitBlt(dc, l, t, r - l, b - t, data->memory, l, t, SRCCOPY);
            ReleaseDC(hwnd, dc);
        }
    }
    LeaveCriticalSection(&data->lock);
}

void CaptureSet(void* window)
{
    if (window != nullptr && GetCapture() != static_cast<HWND>(window))
        SetCapture(static_cast<HWND>(window));
}
void CaptureRelease() { ReleaseCapture(); }
void* CaptureGet() { return GetCapture(); }

void FocusSet(void* window) { SetFocus(static_cast<HWND>(window)); }
void* FocusGet() { return GetFocus(); }

void* KeyWindowCreate(void* parent, KeyWindowEvents* events)
{
    if (parent == nullptr)
        return nullptr;
    HWND hwnd = CreateWindowExA(0, "EDIT", "ControlForKeyEvents", 0x50000080, 0, -40, 20, 20,
                                static_cast<HWND>(parent), reinterpret_cast<HMENU>(1), Module(), nullptr);
    if (hwnd == nullptr)
        return nullptr;
    auto* data = new KeyData;
    data->events = events;
    SetLastError(0);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
    bool ok = GetLastError() == 0;
    data->editProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
    ok = ok && data->editProc != nullptr;
    if (ok) {
        SetLastError(0);
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(KeyWindowProc));
        ok = GetLastError() == 0;
    }
    if (!ok) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
        delete data;
        return nullptr;
    }
    return hwnd;
}

void KeyWindowDestroy(void* keyWindow)
{
    HWND hwnd = static_cast<HWND>(keyWindow);
    if (hwnd == nullptr || !IsWindow(hwnd))
        return;
    auto* data = reinterpret_cast<KeyData*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (data != nullptr)
        data->events = nullptr;  // a kill-focus during the destroy reaches nobody
    // The edit procedure goes back in place before the window goes.
    if (data != nullptr && data->editProc != nullptr)
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(data->editProc));
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
    delete data;
}

bool CursorSelect(int index)
{
    static const LPCSTR kTable[18] = {
        IDC_ARROW, IDC_ARROW, IDC_ARROW, IDC_ARROW, IDC_IBEAM, IDC_CROSS, IDC_ARROW, IDC_WAIT, IDC_ARROW,
        IDC_ARROW, IDC_HAND, IDC_WAIT, IDC_WAIT, IDC_WAIT, IDC_WAIT, IDC_SIZEWE, IDC_SIZEWE, IDC_SIZEWE,
    };
    if (index < 0 || index >= 18)
        return false;
    SetCursor(LoadCursorA(nullptr, kTable[index]));  // shared system cursors: nothing to free
    g_cursor.store(index);
    return true;
}
int CursorCurrent() { return g_cursor.load(); }

void* EventCreate() { return CreateEventA(nullptr, FALSE, FALSE, nullptr); }
void EventDestroy(void* event)
{
    if (event != nullptr)
        CloseHandle(static_cast<HANDLE>(event));
}
bool EventSet(void* event) { return event != nullptr && SetEvent(static_cast<HANDLE>(event)) != 0; }
WaitResult EventWait(void* event, std::uint32_t timeoutMs)
{
    if (event == nullptr)
        return WaitResult::Failed;
    switch (WaitForSingleObject(static_cast<HANDLE>(event), timeoutMs)) {
    case WAIT_OBJECT_0: return WaitResult::Signalled;
    case WAIT_TIMEOUT: return WaitResult::Timeout;
    default: return WaitResult::Failed;
    }
}

void* ThreadStart(ThreadProc proc, void* argument, bool lowestPriority)
{
    if (proc == nullptr)
        return nullptr;
    auto* start = new ThreadStartData{proc, argument};
    g_threads.fetch_add(1);
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, ThreadMain, start, CREATE_SUSPENDED, &id);
    if (h == nullptr) {
        g_threads.fetch_sub(1);
        delete start;
        return nullptr;
    }
    if (lowestPriority)
        SetThreadPriority(h, THREAD_PRIORITY_LOWEST);
    ResumeThread(h);
    return h;
}

void ThreadJoin(void* thread)
{
    if (thread == nullptr)
        return;
    WaitForSingleObject(static_cast<HANDLE>(thread), INFINITE);
    CloseHandle(static_cast<HANDLE>(thread));
}

int ThreadCount() { return g_threads.load(); }
void SleepMs(std::uint32_t ms) { ::Sleep(ms); }

void* HostWindowCreate(int width, int height)
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = kHostClass;
        registered = RegisterClassA(&wc) != 0;
    }
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND hwnd = CreateWindowExA(0, kHostClass, "calderaphon-host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 60,
                                r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
    return hwnd;
}

void HostWindowDestroy(void* window)
{
    if (window != nullptr)
        DestroyWindow(static_cast<HWND>(window));
    PumpMessages();
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void SendMouseMessage(void* window, MouseMessage message, int x, int y, int modifiers)
{
    HWND hwnd = static_cast<HWND>(window);
    // While a window holds the capture, the system sends it every mouse message.
    HWND capture = GetCapture();
    if (capture != nullptr && capture != hwnd) {
        POINT p{x, y};
        ClientToScreen(hwnd, &p);
        ScreenToClient(capture, &p);
        hwnd = capture;
        x = p.x;
        y = p.y;
    }
    WPARAM wParam = 0;
    const UINT msg = MouseWin32(message, &wParam);
    if (modifiers & kModShift)
        wParam |= MK_SHIFT;
    if (modifiers & kModCtrl)
        wParam |= MK_CONTROL;
    g_mouseScripted.store(true);
    g_scriptedInFlight.fetch_add(1);
    SendMessageA(hwnd, msg, wParam, MAKELPARAM(static_cast<short>(x), static_cast<short>(y)));
    g_scriptedInFlight.fetch_sub(1);
}

void SendWheelMessage(void* window, int screenX, int screenY, int delta, int modifiers)
{
    WPARAM keys = 0;
    if (modifiers & kModShift)
        keys |= MK_SHIFT;
    if (modifiers & kModCtrl)
        keys |= MK_CONTROL;
    HWND capture = GetCapture();
    SendMessageA(capture != nullptr ? capture : static_cast<HWND>(window), WM_MOUSEWHEEL,
                 MAKEWPARAM(keys, static_cast<short>(delta)),
                 MAKELPARAM(static_cast<short>(screenX), static_cast<short>(screenY)));
}

void SendPaintMessage(void* window)
{
    InvalidateRect(static_cast<HWND>(window), nullptr, FALSE);
    UpdateWindow(static_cast<HWND>(window));
}

void SendKeyMessage(int key, bool down, bool repeat, int)
{
    HWND focus = GetFocus();
    if (focus == nullptr)
        return;
    SendMessageA(focus, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(key),
                 repeat ? static_cast<LPARAM>(1 << 30) | 1 : 1);
}

void SendCharMessage(int ch)
{
    HWND focus = GetFocus();
    if (focus != nullptr)
        SendMessageA(focus, WM_CHAR, static_cast<WPARAM>(ch), 1);
}

namespace {

// Copies the client area from a device context into a top-down 32-bit DIB:
// from the window's own device context, or (print) by asking the window to
// draw itself into ours with WM_PRINTCLIENT.
bool CopyClient(HWND hwnd, bool print, std::vector<std::uint32_t>* pixels, int* width, int* height)
{
    RECT r;
    if (hwnd == nullptr || !GetClientRect(hwnd, &r))
        return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    bool ok = dib != nullptr && memory != nullptr && bits != nullptr;
    if (ok) {
        HGDIOBJ old = SelectObject(memory, dib);
        if (print) {
            SendMessageA(hwnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
        } else {
            HDC dc = GetDC(hwnd);
            ok = dc != nullptr && BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY) != 0;
            if (dc != nullptr)
                ReleaseDC(hwnd, dc);
        }
        GdiFlush();
        if (ok) {
            pixels->assign(static_cast<const std::uint32_t*>(bits),
                           static_cast<const std::uint32_t*>(bits) + static_cast<std::size_t>(w) * h);
            *width = w;
            *height = h;
        }
        SelectObject(memory, old);
    }
    if (memory != nullptr)
        DeleteDC(memory);
    if (dib != nullptr)
        DeleteObject(dib);
    return ok;
}

}  // namespace

// What the window shows, read from its own device context; where a display
// driver keeps no window pixels, what the window last received (WM_PRINTCLIENT).
bool WindowScreenshot(void* window, std::vector<std::uint32_t>* pixels, int* width, int* height)
{
    HWND hwnd = static_cast<HWND>(window);
    if (CopyClient(hwnd, false, pixels, width, height))
        return true;
    return CopyClient(hwnd, true, pixels, width, height);
}

void GuiResourceCounts(long* gdi, long* user)
{
    *gdi = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    *user = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
}

std::uint64_t HeapInUse()
{
    HANDLE heaps[64];
    const DWORD n = GetProcessHeaps(64, heaps);
    std::uint64_t total = 0;
    for (DWORD i = 0; i < n && i < 64; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
}

int ChildWindowCount(void* window)
{
    int n = 0;
    EnumChildWindows(
        static_cast<HWND>(window),
        [](HWND, LPARAM p) -> BOOL {
            ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&n));
    return n;
}

void* FirstChildWindow(void* window) { return window != nullptr ? GetWindow(static_cast<HWND>(window), GW_CHILD) : nullptr; }

int ProcessThreadCount()
{
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snap == INVALID_HANDLE_VALUE)
        return -1;
    THREADENTRY32 te{};
    te.dwSize = sizeof te;
    int n = 0;
    const DWORD pid = GetCurrentProcessId();
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te))
        if (te.th32OwnerProcessID == pid)
            ++n;
    CloseHandle(snap);
    return n;
}

bool FailNextEventCreations(int) { return false; }
bool SetFakeClock(bool, std::uint32_t) { return false; }
void AdvanceFakeClock(std::uint32_t) {}

// How the window's own device context answers: the number of its pixels that
// are not black, and whether they equal what the window last received. A
// change may be composed but not painted yet (a press just released, a timer
// tick): the pending paints are let through and the comparison repeated for
// up to half a second before the two count as different.
int WindowDcProbe(void* window)
{
    const HWND hwnd = static_cast<HWND>(window);
    for (int attempt = 0;; ++attempt) {
        UpdateWindow(hwnd);
        std::vector<std::uint32_t> screen, received;
        int w = 0, h = 0, w2 = 0, h2 = 0;
        if (!CopyClient(hwnd, false, &screen, &w, &h) || !CopyClient(hwnd, true, &received, &w2, &h2))
            return -1;
        int n = 0;
        bool same = received.size() == screen.size();
        for (std::size_t i = 0; same && i < screen.size(); ++i) {
            if ((screen[i] & 0xFFFFFFu) != 0)
                ++n;
            same = ((screen[i] ^ received[i]) & 0xFFFFFFu) == 0;
        }
        if (same)
            return n;
        if (attempt == 20)
            return -2;  // the screen differs from the composed buffer
        PumpMessages();
        ::Sleep(25);
    }
}

}  // namespace platform
