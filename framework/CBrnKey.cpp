#include "CBrnKey.h"

#include "CBrnKeyListener.h"
#include "platform/PlatformWindow.h"

namespace {
CBrnKey* g_key = nullptr;
int g_keyCount = 0;
}  // namespace

bool CBrnKey::AcquireKey()
{
    if (g_keyCount == 0 && g_key == nullptr)
        g_key = new CBrnKey();
    ++g_keyCount;
    return g_key != nullptr;
}

bool CBrnKey::ReleaseKey()
{
    if (g_keyCount <= 0)
        return false;
    if (--g_keyCount == 0) {
        delete g_key;
        g_key = nullptr;
    }
    return true;
}

CBrnKey* CBrnKey::Get() { return g_key; }
int CBrnKey::RefCount() { return g_keyCount; }

void CBrnKey::SetFocus(CBrnKeyListener* listener, void* window)
{
    if (listener == owner_)
        return;
    if (owner_ != nullptr) {
        platform::FocusSet(nullptr);
        owner_ = nullptr;
    }
    owner_ = listener;
    platform::FocusSet(window);
    if (owner_ != nullptr)
        owner_->OnFocusGained(this);
}

void CBrnKey::KillFocus()
{
    platform::FocusSet(nullptr);
    owner_ = nullptr;
}
