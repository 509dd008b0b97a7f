// Headless backend of the modal pieces: a menu model with the system's rules
// (positions, state bits, sub-menus); tracking and dialogs answer only what a
// test scripted, otherwise nothing is chosen.
#include "PlatformDialogsInternal.h"

#include <memory>
#include <mutex>
#include <set>

namespace platform {
namespace {

struct MenuItem {
    int identifier;
    std::string text;
    bool separator;
    unsigned state;
    void* subMenu;
};
struct Menu {
    void* data = nullptr;
    std::vector<MenuItem> items;
};

std::mutex& MenuMutex()
{
    static std::mutex m;
    return m;
}
std::set<Menu*>& Menus()
{
    static std::set<Menu*> s;
    return s;
}
Menu* Find(void* menu)
{
    auto it = Menus().find(static_cast<Menu*>(menu));
    return it == Menus().end() ? nullptr : *it;
}

}  // namespace

void* MenuCreate()
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    auto* m = new Menu;
    Menus().insert(m);
    return m;
}

bool MenuDestroy(void* menu)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    if (m == nullptr)
        return false;
    Menus().erase(m);
    delete m;
    return true;
}

bool MenuSetData(void* menu, void* data)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    if (m == nullptr)
        return false;
    m->data = data;
    return true;
}

void* MenuGetData(void* menu)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    return m == nullptr ? nullptr : m->data;
}

bool MenuInsertItem(void* menu, int position, int identifier, const char* text, int flags)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    if (m == nullptr)
        return false;
    MenuItem item{identifier, text != nullptr ? text : "", (flags & kMenuInsertSeparator) != 0,
                  (flags & kMenuInsertGreyed) != 0 ? kMenuItemDisabled : 0u, nullptr};
    const std::size_t at = position < 0 || static_cast<std::size_t>(position) > m->items.size()
                               ? m->items.size()
                               : static_cast<std::size_t>(position);
    m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return true;
}

int MenuItemCount(void* menu)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

bool MenuGetItemState(void* menu, int position, unsigned* state)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return false;
    *state = m->items[static_cast<std::size_t>(position)].state;
    return true;
}

bool MenuSetItemState(void* menu, int position, unsigned state)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return false;
    m->items[static_cast<std::size_t>(position)].state = state;
    return true;
}

bool MenuSetSubMenu(void* menu, int position, void* subMenu)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return false;
    if (subMenu != nullptr && Find(subMenu) == nullptr)
        return false;
    m->items[static_cast<std::size_t>(position)].subMenu = subMenu;
    return true;
}

void* MenuGetSubMenu(void* menu, int position)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    Menu* m = Find(menu);
    if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[static_cast<std::size_t>(position)].subMenu;
}

std::vector<MenuItemRecord> DescribeMenu(void* menu)
{
    std::lock_guard<std::mutex> guard(MenuMutex());
    std::vector<MenuItemRecord> out;
    if (Menu* m = Find(menu); m != nullptr) {
        for (const MenuItem& item : m->items)
            out.push_back({item.identifier, item.text, item.separator, item.state, item.subMenu != nullptr});
    }
    return out;
}

int MenuTrack(void* menu, void* ownerWindow, int screenX, int screenY)
{
    int identifier = 0;
    if (TakeScriptedMenuAnswer(menu, ownerWindow, screenX, screenY, &identifier))
        return identifier;
    return 0;
}

FileDialogOutcome FileDialogRun(const FileDialogSetup& setup)
{
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    if (TakeScriptedFileDialogAnswer(setup, &outcome))
        return outcome;
    return FileDialogOutcome::Cancelled;
}

}  // namespace platform

namespace platform {

bool AnswerOpenPopupMenu(int, std::uint32_t, int*) { return false; }
bool AnswerOpenPopupMenuPath(const std::vector<int>&, std::uint32_t, const std::function<void(const std::string&)>&,
                             const std::atomic<bool>*)
{
    return false;
}
bool AnswerOpenFileDialog(const std::string&, std::uint32_t, FileDialogView*) { return false; }

}  // namespace platform
