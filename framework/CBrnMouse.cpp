#include "CBrnMouse.h"

#include "CBrnMouseListener.h"
#include "CBrnWindow.h"
#include "platform/PlatformWindow.h"

namespace {
CBrnMouse* g_mouse = nullptr;
int g_mouseCount = 0;
}  // namespace

bool CBrnMouse::AcquireMouse()
{
    if (g_mouseCount == 0 && g_mouse == nullptr)
        g_mouse = new CBrnMouse();
    ++g_mouseCount;
    return g_mouse != nullptr;
}

bool CBrnMouse::ReleaseMouse()
{
    if (g_mouseCount <= 0)
        return false;
    if (--g_mouseCount == 0) {
        delete g_mouse;
        g_mouse = nullptr;
        return true;
    }
    return true;
}

CBrnMouse* CBrnMouse::Get() { return g_mouse; }
int CBrnMouse::RefCount() { return g_mouseCount; }

void CBrnMouse::OnCaptureChanged()
{
    CBrnMouseListener* owner = owner_;
    if (owner == nullptr)
        return;
    owner_ = nullptr;
    owner->OnCaptureReleased(this);
}

void CBrnMouse::SetCapture(CBrnMouseListener* listener, CBrnWindow* window)
{
    // Taking the system capture may tell the owner that another window lost it.
    if (window != nullptr && window->GetHandle() != nullptr)
        platform::CaptureSet(window->GetHandle());
    CBrnMouseListener* previous = owner_;
    owner_ = listener;
    if (previous != nullptr)
        previous->OnCaptureReleased(this);
}

void CBrnMouse::ReleaseCapture()
{
    // When one of our windows held the capture, it tells the owner right here.
    platform::CaptureRelease();
    CBrnMouseListener* owner = owner_;
    if (owner == nullptr)
        return;
    owner_ = nullptr;
    owner->OnCaptureReleased(this);
}

void SelectCursor(int index) { platform::CursorSelect(index); }
