#include "CBrnPopupMenu.h"

#include "BrnGeometry.h"
#include "CBrnMouse.h"
#include "CBrnUiLock.h"
#include "CBrnWindow.h"
#include "platform/PlatformDialogs.h"

CBrnPopupMenu::~CBrnPopupMenu()
{
    if (menu_ != nullptr)
        platform::MenuDestroy(menu_);
}

bool CBrnPopupMenu::Create()
{
    if (menu_ != nullptr)
        return false;
    void* menu = platform::MenuCreate();
    if (menu == nullptr)
        return false;
    if (!platform::MenuSetData(menu, this)) {
        platform::MenuDestroy(menu);
        return false;
    }
    menu_ = menu;
    return true;
}

bool CBrnPopupMenu::Destroy()
{
    if (menu_ == nullptr || !platform::MenuDestroy(menu_))
        return false;
    menu_ = nullptr;
    return true;
}

bool CBrnPopupMenu::InsertItem(int position, int identifier, const char* text, int flags)
{
    return menu_ != nullptr && platform::MenuInsertItem(menu_, position, identifier, text, flags);
}

bool CBrnPopupMenu::ChangeState(int position, unsigned bits, bool set)
{
    unsigned state = 0;
    if (menu_ == nullptr || !platform::MenuGetItemState(menu_, position, &state))
        return false;
    state = set ? (state | bits) : (state & ~bits);
    return platform::MenuSetItemState(menu_, position, state);
}

bool CBrnPopupMenu::EnableItem(int position, bool enable)
{
    return ChangeState(position, platform::kMenuItemDisabled, !enable);
}

bool CBrnPopupMenu::CheckItem(int position, bool check) { return ChangeState(position, platform::kMenuItemChecked, check); }

void CBrnPopupMenu::EnableAll(bool enable)
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        EnableItem(i, enable);
}

void CBrnPopupMenu::CheckAll(bool check)
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i)
        CheckItem(i, check);
}

bool CBrnPopupMenu::SetSubMenu(int position, CBrnPopupMenu* other)
{
    return menu_ != nullptr && platform::MenuSetSubMenu(menu_, position, other != nullptr ? other->menu_ : nullptr);
}

int CBrnPopupMenu::GetItemCount() const
{
    const int count = menu_ != nullptr ? platform::MenuItemCount(menu_) : 0;
    return count < 0 ? 0 : count;
}

int CBrnPopupMenu::TrackCommand(int x, int y, CBrnWindow* window)
{
    // The page owning this menu outlives the modal loop: switches wait for the mutex.
    CBrnUiLock guard;
    // A menu with nothing to choose is not shown.
    if (menu_ == nullptr || GetItemCount() == 0)
        return 0;
    BrnPoint p{x, y};
    void* owner = nullptr;
    if (window != nullptr) {
        owner = window->GetHandle();
        if (owner != nullptr)
            window->ClientToScreenPoint(&p);
    }
    // The pressed control hears that its capture ended before the menu opens.
    if (CBrnMouse* mouse = CBrnMouse::Get(); mouse != nullptr)
        mouse->ReleaseCapture();
    const int command = platform::MenuTrack(menu_, owner, p.x, p.y);
    return command < 0 ? 0 : command;
}

int CBrnPopupMenu::Track(int x, int y, CBrnWindow* window) { return TrackCommand(x, y, window) - 1; }
