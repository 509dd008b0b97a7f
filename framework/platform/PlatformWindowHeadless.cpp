// Headless window system: windows are records in a table, the screen is the
// pixels each window was last given, and scripted input enters through the same
// event interface a Win32 window procedure calls. Capture and focus changes are
// told synchronously in Win32's order. No event is ever called with the table's
// lock held, so callers may hold their own locks across these calls.
#include "PlatformWindow.h"

#include <dirent.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

namespace platform {
namespace {

struct Window {
    Window* parent = nullptr;
    WindowEvents* events = nullptr;
    KeyWindowEvents* keyEvents = nullptr;
    bool topLevel = false;
    int x = 0, y = 0, width = 0, height = 0;  // in the parent's client area (screen for top level)
    std::vector<std::uint32_t> pixels;         // what was copied to the window
};

std::mutex& TableMutex()
{
    static std::mutex m;
    return m;
}
std::set<Window*>& Table()
{
    static std::set<Window*> t;
    return t;
}
// Capture and focus belong to the one user-interface thread, as on Win32.
std::atomic<Window*> g_capture{nullptr};
std::atomic<Window*> g_focus{nullptr};
std::atomic<int> g_cursor{-1};
std::atomic<int> g_threads{0};

bool Live(Window* w)
{
    std::lock_guard<std::mutex> guard(TableMutex());
    return w != nullptr && Table().count(w) != 0;
}

void ScreenOrigin(const Window* w, int* x, int* y)
{
    *x = 0;
    *y = 0;
    for (; w != nullptr; w = w->parent) {
        *x += w->x;
        *y += w->y;
    }
}

void TellCaptureLost(Window* w)
{
    WindowEvents* events = nullptr;
    {
        std::lock_guard<std::mutex> guard(TableMutex());
        if (Table().count(w) != 0)
            events = w->events;
    }
    if (events != nullptr)
        events->OnWindowCaptureChanged();
}

KeyWindowEvents* KeyEventsOf(Window* w)
{
    std::lock_guard<std::mutex> guard(TableMutex());
    return w != nullptr && Table().count(w) != 0 ? w->keyEvents : nullptr;
}

Window* MakeWindow(Window* parent, int x, int y, int width, int height)
{
    auto* w = new Window;
    w->parent = parent;
    w->x = x;
    w->y = y;
    w->width = width;
    w->height = height;
    std::lock_guard<std::mutex> guard(TableMutex());
    Table().insert(w);
    return w;
}

void DestroyTree(Window* w)
{
    std::vector<Window*> children;
    {
        std::lock_guard<std::mutex> guard(TableMutex());
        for (Window* c : Table())
            if (c->parent == w)
                children.push_back(c);
    }
    for (Window* c : children)
        DestroyTree(c);
    if (g_focus == w) {
        // Win32 tells a focused window that is destroyed that it lost the focus.
        KeyWindowEvents* k = KeyEventsOf(w);
        g_focus.store(nullptr);
        if (k != nullptr)
            k->OnKillFocusMessage();
    }
    {
        std::lock_guard<std::mutex> guard(TableMutex());
        w->events = nullptr;
        w->keyEvents = nullptr;
    }
    Window* expected = w;
    g_capture.compare_exchange_strong(expected, nullptr);
    std::lock_guard<std::mutex> guard(TableMutex());
    Table().erase(w);
    delete w;
}

}  // namespace

void* WindowCreate(void* parent, int x, int y, int width, int height, WindowEvents* events)
{
    auto* p = static_cast<Window*>(parent);
    if (!Live(p) || width < 0 || height < 0)
        return nullptr;
    Window* w = MakeWindow(p, x, y, width, height);
    std::lock_guard<std::mutex> guard(TableMutex());
    w->events = events;
    w->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    return w;
}

void WindowDestroy(void* window)
{
    auto* w = static_cast<Window*>(window);
    if (!Live(w))
        return;
    {
        std::lock_guard<std::mutex> guard(TableMutex());
        w->events = nullptr;
    }
    DestroyTree(w);
}

bool WindowIsValid(void* window) { return Live(static_cast<Window*>(window)); }

void* WindowParent(void* window)
{
    auto* w = static_cast<Window*>(window);
    return Live(w) ? w->parent : nullptr;
}

bool WindowClientToScreen(void* window, int* x, int* y)
{
    auto* w = static_cast<Window*>(window);
    if (!Live(w))
        return false;
    int ox = 0, oy = 0;
    ScreenOrigin(w, &ox, &oy);
    *x += ox;
    *y += oy;
    return true;
}

bool WindowScreenToClient(void* window, int* x, int* y)
{
    auto* w = static_cast<Window*>(window);
    if (!Live(w))
        return false;
    int ox = 0, oy = 0;
    ScreenOrigin(w, &ox, &oy);
    *x -= ox;
    *y -= oy;
    return true;
}

bool WindowScreenRect(void* window, int rect[4])
{
    auto* w = static_cast<Window*>(window);
    if (!Live(w))
        return false;
    ScreenOrigin(w, &rect[0], &rect[1]);
    rect[2] = rect[0] + w->width;
    rect[3] = rect[1] + w->height;
    return true;
}

bool WindowClientSize(void* window, int* width, int* height)
{
    auto* w = static_cast<Window*>(window);
    if (!Live(w))
        return false;
    *width = w->width;
    *height = w->height;
    return true;
}

bool WindowSetClientSize(void* window, int width, int height)
{
    auto* w = static_cast<Window*>(window);
    if (!Live(w) || width < 0 || height < 0)
        return false;
    std::lock_guard<std::mutex> guard(TableMutex());
    std::vector<std::uint32_t> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
    for (int y = 0; y < std::min(height, w->height); ++y)
        for (int x = 0; x < std::min(width, w->width); ++x)
            resized[static_cast<std::size_t>(y) * width + x] = w->pixels[static_cast<std::size_t>(y) * w->width + x];
    w->pixels.swap(resized);
    w->width = width;
    w->height = height;
    return true;
}

void WindowBlit(void* window, const std::uint32_t* pixels, int width, int height, int stride, int left, int top,
                int right, int bottom)
{
    auto* w = static_cast<Window*>(window);
    if (pixels == nullptr)
        return;
    std::lock_guard<std::mutex> guard(TableMutex());
    if (Table().count(w) == 0)
        return;
    // The window shows what lies inside both the buffer and its client area.
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min({right, width, w->width});
    bottom = std::min({bottom, height, w->height});
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            w->pixels[static_cast<std::size_t>(y) * w->width + x] = pixels[static_cast<std::size_t>(y) * stride + x];
}

void CaptureSet(void* window)
{
    auto* w = static_cast<Window*>(window);
    if (!Live(w) || g_capture == w)
        return;
    Window* old = g_capture.exchange(w);
    if (old != nullptr)
        TellCaptureLost(old);
}

void CaptureRelease()
{
    Window* old = g_capture.exchange(nullptr);
    if (old != nullptr)
        TellCaptureLost(old);
}

void* CaptureGet() { return g_capture.load(); }

void FocusSet(void* window)
{
    auto* w = static_cast<Window*>(window);
    if (w != nullptr && !Live(w))
        return;
    if (g_focus == w)
        return;
    Window* old = g_focus.exchange(w);
    if (KeyWindowEvents* k = KeyEventsOf(old))
        k->OnKillFocusMessage();
    if (g_focus == w)
        if (KeyWindowEvents* k = KeyEventsOf(w))
            k->OnSetFocusMessage();
}

void* FocusGet() { return g_focus.load(); }

void* KeyWindowCreate(void* parent, KeyWindowEvents* events)
{
    auto* p = static_cast<Window*>(parent);
    if (!Live(p))
        return nullptr;
    Window* w = MakeWindow(p, 0, -40, 20, 20);
    std::lock_guard<std::mutex> guard(TableMutex());
    w->keyEvents = events;
    return w;
}

void KeyWindowDestroy(void* keyWindow)
{
    auto* w = static_cast<Window*>(keyWindow);
    if (Live(w))
        DestroyTree(w);
}

bool CursorSelect(int index)
{
    if (index < 0 || index >= 18)
        return false;
    g_cursor.store(index);
    return true;
}
int CursorCurrent() { return g_cursor.load(); }

namespace {
struct Event {
    std::mutex m;
    std::condition_variable cv;
    bool set = false;
};
struct Thread {
    std::thread t;
};
}  // namespace

namespace {
std::atomic<int> g_eventFailures{0};
}
bool FailNextEventCreations(int count)
{
    g_eventFailures.store(count);
    return true;
}

void* EventCreate()
{
    if (g_eventFailures.load() > 0) {
        g_eventFailures.fetch_sub(1);
        return nullptr;
    }
    return new Event;
}
void EventDestroy(void* event) { delete static_cast<Event*>(event); }
bool EventSet(void* event)
{
    auto* e = static_cast<Event*>(event);
    if (e == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> guard(e->m);
        e->set = true;
    }
    e->cv.notify_all();
    return true;
}

WaitResult EventWait(void* event, std::uint32_t timeoutMs)
{
    auto* e = static_cast<Event*>(event);
    if (e == nullptr)
        return WaitResult::Failed;
    std::unique_lock<std::mutex> lock(e->m);
    if (!e->cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [e] { return e->set; }))
        return WaitResult::Timeout;
    e->set = false;  // auto-reset
    return WaitResult::Signalled;
}

void* ThreadStart(ThreadProc proc, void* argument, bool)
{
    if (proc == nullptr)
        return nullptr;
    auto* t = new Thread;
    g_threads.fetch_add(1);
    try {
        t->t = std::thread([proc, argument] {
            proc(argument);
            g_threads.fetch_sub(1);
        });
    } catch (...) {
        g_threads.fetch_sub(1);
        delete t;
        return nullptr;
    }
    return t;
}

void ThreadJoin(void* thread)
{
    auto* t = static_cast<Thread*>(thread);
    if (t == nullptr)
        return;
    if (t->t.joinable())
        t->t.join();
    delete t;
}

int ThreadCount() { return g_threads.load(); }
void SleepMs(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void* HostWindowCreate(int width, int height)
{
    if (width < 0 || height < 0)
        return nullptr;
    // Away from the screen's origin, so client and screen coordinates differ.
    Window* w = MakeWindow(nullptr, 100, 60, width, height);
    w->topLevel = true;
    return w;
}

void HostWindowDestroy(void* window)
{
    auto* w = static_cast<Window*>(window);
    if (Live(w) && w->topLevel)
        DestroyTree(w);
}

void PumpMessages() {}

void SendMouseMessage(void* window, MouseMessage message, int x, int y, int modifiers)
{
    auto* w = static_cast<Window*>(window);
    WindowEvents* events = nullptr;
    {
        std::lock_guard<std::mutex> guard(TableMutex());
        if (Table().count(w) != 0)
            events = w->events;
    }
    // While a window holds the capture, the system sends it every mouse message.
    if (g_capture != nullptr && g_capture != w) {
        int sx = x, sy = y;
        WindowClientToScreen(w, &sx, &sy);
        WindowScreenToClient(g_capture.load(), &sx, &sy);
        std::lock_guard<std::mutex> guard(TableMutex());
        Window* c = g_capture.load();
        events = Table().count(c) != 0 ? c->events : nullptr;
        x = sx;
        y = sy;
    }
    if (events != nullptr)
        events->OnWindowMouse(message, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                               modifiers & (kModShift | kModCtrl | kModAlt));
}

void SendWheelMessage(void* window, int screenX, int screenY, int delta, int modifiers)
{
    Window* c = g_capture.load();
    auto* w = c != nullptr ? c : static_cast<Window*>(window);
    WindowEvents* events = nullptr;
    {
        std::lock_guard<std::mutex> guard(TableMutex());
        if (Table().count(w) != 0)
            events = w->events;
    }
    if (events != nullptr)
        events->OnWindowWheel(screenX, screenY, delta, modifiers);
}

void SendPaintMessage(void* window)
{
    auto* w = static_cast<Window*>(window);
    WindowEvents* events = nullptr;
    {
        std::lock_guard<std::mutex> guard(TableMutex());
        if (Table().count(w) != 0)
            events = w->events;
    }
    if (events != nullptr)
        events->OnWindowPaint();
}

void SendKeyMessage(int key, bool down, bool repeat, int modifiers)
{
    KeyWindowEvents* k = KeyEventsOf(g_focus.load());
    if (k == nullptr)
        return;
    // Virtual-key codes, translated as the key window's procedure does.
    switch (key) {
    case 0x25: key = 28; break;
    case 0x27: key = 29; break;
    case 0x26: key = 30; break;
    case 0x28: key = 31; break;
    case 0x2E: key = 127; break;
    default: break;
    }
    if (down)
        k->OnKeyDownMessage(key, repeat, modifiers);
    else
        k->OnKeyUpMessage(key, modifiers);
}

void SendCharMessage(int ch)
{
    if (KeyWindowEvents* k = KeyEventsOf(g_focus.load()))
        k->OnCharMessage(ch);
}

bool WindowScreenshot(void* window, std::vector<std::uint32_t>* pixels, int* width, int* height)
{
    auto* w = static_cast<Window*>(window);
    std::lock_guard<std::mutex> guard(TableMutex());
    if (Table().count(w) == 0)
        return false;
    *pixels = w->pixels;
    *width = w->width;
    *height = w->height;
    return true;
}

void GuiResourceCounts(long* gdi, long* user)
{
    std::lock_guard<std::mutex> guard(TableMutex());
    *gdi = static_cast<long>(Table().size());
    *user = static_cast<long>(Table().size());
}

std::uint64_t HeapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks;
}

int ChildWindowCount(void* window)
{
    std::lock_guard<std::mutex> guard(TableMutex());
    int n = 0;
    for (Window* c : Table())
        if (c->parent == window)
            ++n;
    return n;
}

int WindowDcProbe(void*) { return -1; }

void* FirstChildWindow(void* window)
{
    std::lock_guard<std::mutex> guard(TableMutex());
    for (Window* c : Table())
        if (c->parent == window && c->events != nullptr)
            return c;
    return nullptr;
}

int ProcessThreadCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        closedir(d);
    }
    return n;
}

namespace {
std::atomic<bool> g_fakeClock{false};
std::atomic<std::uint32_t> g_fakeNow{0};
}  // namespace

bool SetFakeClock(bool on, std::uint32_t now)
{
    g_fakeNow.store(now);
    g_fakeClock.store(on);
    return true;
}
void AdvanceFakeClock(std::uint32_t ms) { g_fakeNow.fetch_add(ms); }

// Used by TimeMs.
bool FakeClockNow(std::uint32_t* now)
{
    if (!g_fakeClock.load())
        return false;
    *now = g_fakeNow.load();
    return true;
}

}  // namespace platform
