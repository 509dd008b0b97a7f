#include "CBrnKeyFocus.h"

#include "CBrnKeyFocusListener.h"
#include "CBrnUiLock.h"

CBrnKeyFocus::CBrnKeyFocus() { CBrnUiLock guard; }

CBrnKeyFocus::~CBrnKeyFocus() { DestroyKeyWindow(); }

bool CBrnKeyFocus::Attach(CBrnKeyFocusListener* listener, void* parent)
{
    CBrnUiLock guard;
    if (listener == nullptr || parent == nullptr)
        return false;
    if (listener == listener_) {
        Refocus();
        return true;
    }
    if (focused_)
        platform::FocusSet(nullptr);  // the key window tells the old listener
    listener_ = nullptr;
    listener_ = listener;
    if (keyWindow_ == nullptr && !CreateKeyWindow(parent))
        return false;
    Refocus();
    return true;
}

void CBrnKeyFocus::Detach()
{
    CBrnUiLock guard;
    CBrnKeyFocusListener* listener = listener_;
    if (listener == nullptr)
        return;
    listener_ = nullptr;
    listener->OnFocusLost(this);
}

void CBrnKeyFocus::Refocus()
{
    CBrnUiLock guard;
    if (keyWindow_ != nullptr && platform::FocusGet() != keyWindow_)
        platform::FocusSet(keyWindow_);
}

bool CBrnKeyFocus::CreateKeyWindow(void* parent)
{
    if (keyWindow_ != nullptr || parent == nullptr)
        return false;
    keyWindow_ = platform::KeyWindowCreate(parent, this);
    return keyWindow_ != nullptr;
}

void CBrnKeyFocus::DestroyKeyWindow()
{
    if (keyWindow_ == nullptr)
        return;
    void* window = keyWindow_;
    keyWindow_ = nullptr;
    focused_ = false;
    platform::KeyWindowDestroy(window);
}

void CBrnKeyFocus::OnSetFocus()
{
    CBrnUiLock guard;
    focused_ = true;
    if (listener_ != nullptr)
        listener_->OnFocusGained(this);
}

void CBrnKeyFocus::OnKillFocus()
{
    CBrnUiLock guard;
    focused_ = false;
    if (listener_ != nullptr)
        listener_->OnFocusLost(this);
}

int CBrnKeyFocus::OnKeyDownMessage(int key, bool repeat, int modifiers)
{
    CBrnUiLock guard;
    if (listener_ == nullptr)
        return -1;
    const bool handled = repeat ? listener_->OnKeyRepeat(this, key, 0, modifiers)
                                : listener_->OnKeyDown(this, key, 0, modifiers);
    return handled ? 0 : -1;
}

int CBrnKeyFocus::OnKeyUpMessage(int key, int modifiers)
{
    CBrnUiLock guard;
    if (listener_ == nullptr)
        return -1;
    return listener_->OnKeyUp(this, key, 0, modifiers) ? 0 : -1;
}

int CBrnKeyFocus::OnCharMessage(int ch)
{
    CBrnUiLock guard;
    if (listener_ == nullptr || ch < 32 || ch > 127)
        return -1;
    return listener_->OnChar(this, ch, 0) ? 0 : -1;
}
