// Win32 backend of the modal pieces: real popup menus and the Explorer-style
// common open and save dialogs, whose file list is passed through the owner's
// filter at every folder, selection and type change.
#include "PlatformDialogsInternal.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstring>

namespace platform {

void* MenuCreate() { return CreatePopupMenu(); }

bool MenuDestroy(void* menu) { return menu != nullptr && DestroyMenu(static_cast<HMENU>(menu)) != 0; }

bool MenuSetData(void* menu, void* data)
{
    if (menu == nullptr)
        return false;
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    info.dwMenuData = reinterpret_cast<ULONG_PTR>(data);
    return SetMenuInfo(static_cast<HMENU>(menu), &info) != 0;
}

void* MenuGetData(void* menu)
{
    if (menu == nullptr)
        return nullptr;
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    if (!GetMenuInfo(static_cast<HMENU>(menu), &info))
        return nullptr;
    return reinterpret_cast<void*>(info.dwMenuData);
}

bool MenuInsertItem(void* menu, int position, int identifier, const char* text, int flags)
{
    if (menu == nullptr)
        return false;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
    info.fType = (flags & kMenuInsertSeparator) != 0 ? MFT_SEPARATOR : MFT_STRING;
    info.fState = (flags & kMenuInsertGreyed) != 0 ? MFS_GRAYED : MFS_ENABLED;
    info.wID = static_cast<UINT>(identifier);
    const char* t = text != nullptr ? text : "";
    info.dwTypeData = const_cast<char*>(t);
    info.cch = static_cast<UINT>(std::strlen(t) + 1);
    return InsertMenuItemA(static_cast<HMENU>(menu), static_cast<UINT>(position), TRUE, &info) != 0;
}

int MenuItemCount(void* menu) { return menu == nullptr ? -1 : GetMenuItemCount(static_cast<HMENU>(menu)); }

bool MenuGetItemState(void* menu, int position, unsigned* state)
{
    if (menu == nullptr || position < 0)
        return false;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    if (!GetMenuItemInfoA(static_cast<HMENU>(menu), static_cast<UINT>(position), TRUE, &info))
        return false;
    *state = info.fState;
    return true;
}

bool MenuSetItemState(void* menu, int position, unsigned state)
{
    if (menu == nullptr || position < 0 || position >= GetMenuItemCount(static_cast<HMENU>(menu)))
        return false;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STATE;
    info.fState = state;
    return SetMenuItemInfoA(static_cast<HMENU>(menu), static_cast<UINT>(position), TRUE, &info) != 0;
}

bool MenuSetSubMenu(void* menu, int position, void* subMenu)
{
    if (menu == nullptr || position < 0 || position >= GetMenuItemCount(static_cast<HMENU>(menu)))
        return false;
    MENUITEMINFOA info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_SUBMENU;
    info.hSubMenu = static_cast<HMENU>(subMenu);
    return SetMenuItemInfoA(static_cast<HMENU>(menu), static_cast<UINT>(position), TRUE, &info) != 0;
}

void* MenuGetSubMenu(void* menu, int position)
{
    if (menu == nullptr || position < 0)
        return nullptr;
    return GetSubMenu(static_cast<HMENU>(menu), position);
}

std::vector<MenuItemRecord> DescribeMenu(void* menu)
{
    std::vector<MenuItemRecord> out;
    const int count = MenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        char text[256] = {};
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = sizeof(text) - 1;
        if (!GetMenuItemInfoA(static_cast<HMENU>(menu), static_cast<UINT>(i), TRUE, &info))
            continue;
        out.push_back({static_cast<int>(info.wID), text, (info.fType & MFT_SEPARATOR) != 0, info.fState,
                       info.hSubMenu != nullptr});
    }
    return out;
}

int MenuTrack(void* menu, void* ownerWindow, int screenX, int screenY)
{
    int identifier = 0;
    if (TakeScriptedMenuAnswer(menu, ownerWindow, screenX, screenY, &identifier))
        return identifier;
    if (menu == nullptr)
        return 0;
    return static_cast<int>(TrackPopupMenu(static_cast<HMENU>(menu), TPM_LEFTALIGN | TPM_TOPALIGN |
                                           TPM_RETURNCMD | TPM_NONOTIFY, screenX, screenY, 0,
                                           static_cast<HWND>(ownerWindow), nullptr));
}

namespace {

constexpr int kShellView = 0x0461;     // lst2
constexpr int kFileTypeBox = 0x0470;   // cmb1
// The shell folder interface's identifier (kept here: no import library needed).
const GUID kShellFolderId = {0x000214E6, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The in-folder parsing name of an item, bounded; false when the shell gives none.
bool ItemName(IShellFolder* folder, LPCITEMIDLIST item, char* out, std::size_t capacity)
{
    STRRET ret{};
    if (FAILED(folder->GetDisplayNameOf(item, SHGDN_INFOLDER | SHGDN_FORPARSING, &ret)))
        return false;
    bool ok = false;
    switch (ret.uType) {
    case STRRET_WSTR:
        ok = ret.pOleStr != nullptr &&
             WideCharToMultiByte(CP_ACP, 0, ret.pOleStr, -1, out, static_cast<int>(capacity), nullptr, nullptr) > 0;
        CoTaskMemFree(ret.pOleStr);
        break;
    case STRRET_CSTR:
        ok = strnlen(ret.cStr, sizeof(ret.cStr)) < capacity;
        if (ok)
            std::memcpy(out, ret.cStr, strnlen(ret.cStr, sizeof(ret.cStr)) + 1);
        break;
    case STRRET_OFFSET: {
        const char* s = reinterpret_cast<const char*>(item) + ret.uOffset;
        ok = std::strlen(s) < capacity;
        if (ok)
            std::memcpy(out, s, std::strlen(s) + 1);
        break;
    }
    default: break;
    }
    if (!ok)
        return false;
    // A parsing name may still be a whole path: keep what follows the last backslash.
    if (const char* cut = std::strrchr(out, '\\'); cut != nullptr)
        std::memmove(out, cut + 1, std::strlen(cut + 1) + 1);
    return out[0] != '\0';
}

// One pass over the dialog's file list. Every failure ends the pass; entries
// already removed stay removed. The folder comes from the dialog itself, never
// from the process's current folder.
void FilterList(HWND dialog, FileDialogEvents* events)
{
    if (events == nullptr)
        return;
    HWND shell = GetDlgItem(dialog, kShellView);
    HWND list = shell != nullptr ? FindWindowExA(shell, nullptr, "SysListView32", nullptr) : nullptr;
    HWND types = GetDlgItem(dialog, kFileTypeBox);
    if (shell == nullptr || list == nullptr || types == nullptr)
        return;
    const LRESULT selected = SendMessageA(types, CB_GETCURSEL, 0, 0);
    events->OnFilterIndex(selected < 0 ? 0 : static_cast<int>(selected));
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    if (count <= 0)
        return;
    char folderPath[MAX_PATH] = {};
    const LRESULT folderLength = SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, reinterpret_cast<LPARAM>(folderPath));
    if (folderLength <= 0 || folderLength > MAX_PATH)
        folderPath[0] = '\0';
    folderPath[MAX_PATH - 1] = '\0';
    const LRESULT idSize = SendMessageA(dialog, CDM_GETFOLDERIDLIST, 0, 0);
    if (idSize < 0)
        return;
    auto* folderId = static_cast<LPITEMIDLIST>(CoTaskMemAlloc(idSize > 0 ? static_cast<SIZE_T>(idSize) : 2));
    if (folderId == nullptr)
        return;
    std::memset(folderId, 0, idSize > 0 ? static_cast<std::size_t>(idSize) : 2);
    if (idSize > 0)
        SendMessageA(dialog, CDM_GETFOLDERIDLIST, static_cast<WPARAM>(idSize), reinterpret_cast<LPARAM>(folderId));
    IShellFolder* desktop = nullptr;
    if (FAILED(SHGetDesktopFolder(&desktop)) || desktop == nullptr) {
        CoTaskMemFree(folderId);
        return;
    }
    IShellFolder* folder = nullptr;
    if (folderId->mkid.cb == 0 ||
        FAILED(desktop->BindToObject(folderId, nullptr, kShellFolderId, reinterpret_cast<void**>(&folder))) ||
        folder == nullptr) {
        folder = desktop;
        folder->AddRef();
    }
    const std::size_t folderLen = std::strlen(folderPath);
    for (int i = count - 1; i >= 0; --i) {
        LVITEMA item{};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        if (!SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)) || item.lParam == 0)
            continue;
        LPCITEMIDLIST child = reinterpret_cast<LPCITEMIDLIST>(item.lParam);
        SFGAOF attributes = SFGAO_FOLDER | SFGAO_FILESYSTEM | SFGAO_STREAM;
        if (FAILED(folder->GetAttributesOf(1, &child, &attributes)))
            continue;
        const bool isFolder = (attributes & SFGAO_FOLDER) != 0;
        const bool stream = (attributes & SFGAO_STREAM) != 0;
        const bool fileSystem = (attributes & SFGAO_FILESYSTEM) != 0;
        bool keep;
        if (isFolder && stream) {
            keep = true;  // an archive shown as a folder
        } else if (isFolder || (fileSystem && stream)) {
            char name[MAX_PATH] = {};
            char path[MAX_PATH] = {};
            // A path that does not fit cannot be opened: files go, folders stay to be entered.
            if (folderLen == 0 || !ItemName(folder, child, name, sizeof(name)) ||
                folderLen + 1 + std::strlen(name) + 1 > sizeof(path)) {
                keep = isFolder;
            } else {
                std::memcpy(path, folderPath, folderLen);
                std::size_t at = folderLen;
                if (path[at - 1] != '\\')
                    path[at++] = '\\';
                std::memcpy(path + at, name, std::strlen(name) + 1);
                keep = events->OnFilterItem(path, isFolder);
            }
        } else {
            keep = false;
        }
        if (!keep)
            SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(i), 0);
    }
    folder->Release();
    desktop->Release();
    CoTaskMemFree(folderId);
}

UINT_PTR CALLBACK HookProc(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const OPENFILENAMEA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, record != nullptr ? static_cast<LONG_PTR>(record->lCustData) : 0);
        return 1;
    }
    if (message == WM_NOTIFY) {
        const auto* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
        auto* events = reinterpret_cast<FileDialogEvents*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        if (notify == nullptr)
            return 0;
        switch (notify->hdr.code) {
        case CDN_TYPECHANGE:
        case CDN_FOLDERCHANGE:
        case CDN_SELCHANGE: FilterList(GetParent(window), events); break;
        default: break;
        }
    }
    return 0;
}

}  // namespace

FileDialogOutcome FileDialogRun(const FileDialogSetup& setup)
{
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    if (TakeScriptedFileDialogAnswer(setup, &outcome))
        return outcome;
    if (setup.file == nullptr || setup.fileCapacity == 0)
        return FileDialogOutcome::Failed;
    OPENFILENAMEA record{};
    record.lStructSize = sizeof(record);
    record.hwndOwner = static_cast<HWND>(setup.ownerWindow);
    record.lpstrFilter = setup.filter;
    record.nFilterIndex = static_cast<DWORD>(setup.filterIndex + 1);
    record.lpstrFile = setup.file;
    record.nMaxFile = static_cast<DWORD>(setup.fileCapacity);
    record.lpstrFileTitle = setup.fileTitle;
    record.nMaxFileTitle = static_cast<DWORD>(setup.fileTitleCapacity);
    record.lpstrTitle = setup.title;
    // The host's current folder is the host's: the dialog must not move it.
    record.Flags = OFN_ENABLEHOOK | OFN_EXPLORER | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
    record.Flags |= setup.save ? (OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST) : OFN_FILEMUSTEXIST;
    record.lCustData = reinterpret_cast<LPARAM>(setup.events);
    record.lpfnHook = HookProc;
    // The dialog takes the selected filter's extension when the default is set;
    // a default with wildcards stands for that alone (an empty one adds nothing else).
    const std::string defaultExtension = TypedNameExtension(setup, -1);
    if (setup.save && setup.defaultExtension != nullptr)
        record.lpstrDefExt = defaultExtension.c_str();
    const BOOL chosen = setup.save ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    setup.file[setup.fileCapacity - 1] = '\0';
    if (chosen)
        return FileDialogOutcome::Chosen;
    return CommDlgExtendedError() == 0 ? FileDialogOutcome::Cancelled : FileDialogOutcome::Failed;
}

namespace {

struct WindowSearch {
    DWORD process;
    const char* windowClass;
    HWND found;
};

// A visible top-level window of the class owned by this process: other
// processes on the same desktop (tests running side by side) have their own.
BOOL CALLBACK FindOwnWindow(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char cls[16] = {};
    GetClassNameA(window, cls, sizeof(cls));
    if (process == search->process && std::strcmp(cls, search->windowClass) == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForOwnWindow(const char* windowClass, std::uint32_t timeoutMs, const std::atomic<bool>* stop = nullptr)
{
    WindowSearch search{GetCurrentProcessId(), windowClass, nullptr};
    const DWORD start = GetTickCount();
    for (;;) {
        EnumWindows(FindOwnWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr || GetTickCount() - start > timeoutMs || (stop != nullptr && *stop))
            return search.found;
        Sleep(10);
    }
}

}  // namespace

bool AnswerOpenPopupMenu(int downs, std::uint32_t timeoutMs, int rect[4])
{
    HWND menu = WaitForOwnWindow("#32768", timeoutMs);
    if (menu == nullptr)
        return false;
    RECT r{};
    GetWindowRect(menu, &r);
    if (rect != nullptr) {
        rect[0] = r.left;
        rect[1] = r.top;
        rect[2] = r.right;
        rect[3] = r.bottom;
    }
    for (int i = 0; i < downs; ++i) {
        PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(menu, WM_KEYUP, VK_DOWN, 0xC0000000);
    }
    const WPARAM last = downs < 0 ? VK_ESCAPE : VK_RETURN;
    PostMessageA(menu, WM_KEYDOWN, last, 0);
    PostMessageA(menu, WM_KEYUP, last, 0xC0000000);
    return true;
}

bool AnswerOpenPopupMenuPath(const std::vector<int>& positions, std::uint32_t timeoutMs,
                             const std::function<void(const std::string&)>& refused, const std::atomic<bool>* stop)
{
    HWND window = WaitForOwnWindow("#32768", timeoutMs, stop);
    if (window == nullptr)
        return false;
    constexpr UINT kGetMenu = 0x01E1;  // MN_GETHMENU
    void* menu = reinterpret_cast<void*>(SendMessageA(window, kGetMenu, 0, 0));
    auto post = [&](WPARAM key) {
        PostMessageA(window, WM_KEYDOWN, key, 0);
        PostMessageA(window, WM_KEYUP, key, 0xC0000000);
    };
    // The whole path first: one that chooses nothing closes the menu untouched.
    std::string why;
    if (menu == nullptr || positions.empty() || FollowMenuPath(menu, positions, &why) == 0) {
        if (!why.empty() && refused)
            refused(why);
        post(VK_ESCAPE);
        return true;
    }
    // The keys skip separators: Down from nothing selected reaches the first
    // item, a sub-menu opened with Right starts on its first item.
    for (std::size_t level = 0; level < positions.size(); ++level) {
        const std::vector<MenuItemRecord> items = DescribeMenu(menu);
        const int position = positions[level];
        int downs = level == 0 ? 1 : 0;
        for (int i = 0; i < position; ++i)
            downs += items[static_cast<std::size_t>(i)].separator ? 0 : 1;
        for (int i = 0; i < downs; ++i)
            post(VK_DOWN);
        if (level + 1 < positions.size()) {
            post(VK_RIGHT);
            menu = MenuGetSubMenu(menu, position);
        }
    }
    post(VK_RETURN);
    return true;
}

bool AnswerOpenFileDialog(const std::string& path, std::uint32_t timeoutMs, FileDialogView* view)
{
    const DWORD start = GetTickCount();
    HWND dialog = WaitForOwnWindow("#32770", timeoutMs);
    if (dialog == nullptr)
        return false;
    // The dialog's thread fills the list and runs the owner's filter while it
    // opens, partly from messages it posts itself: wait until it answers and
    // the list has kept its length over several answers in a row.
    HWND shellView = GetDlgItem(dialog, kShellView);
    HWND listView = shellView != nullptr ? FindWindowExA(shellView, nullptr, "SysListView32", nullptr) : nullptr;
    int lastCount = -1;
    for (int steady = 0; steady < 5;) {
        const DWORD spent = GetTickCount() - start;
        DWORD_PTR ignored = 0;
        if (spent > timeoutMs ||
            !SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs - spent, &ignored))
            return false;
        if (listView == nullptr) {
            shellView = GetDlgItem(dialog, kShellView);
            listView = shellView != nullptr ? FindWindowExA(shellView, nullptr, "SysListView32", nullptr) : nullptr;
        }
        const int count = listView != nullptr ? static_cast<int>(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0)) : -1;
        steady = count >= 0 && count == lastCount ? steady + 1 : 0;
        lastCount = count;
        Sleep(20);
    }
    constexpr int kNameBox = 0x047C, kNameEdit = 0x0480;
    const int nameId = GetDlgItem(dialog, kNameBox) != nullptr ? kNameBox : kNameEdit;
    if (view != nullptr) {
        char text[1024] = {};
        GetWindowTextA(dialog, text, sizeof(text));
        view->title = text;
        HWND types = GetDlgItem(dialog, kFileTypeBox);
        const int typeCount = types != nullptr ? static_cast<int>(SendMessageA(types, CB_GETCOUNT, 0, 0)) : 0;
        for (int i = 0; i < typeCount; ++i) {
            const LRESULT length = SendMessageA(types, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
            if (length < 0 || length >= static_cast<LRESULT>(sizeof(text)))
                continue;
            SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            view->fileTypes.push_back(text);
        }
        text[0] = '\0';
        GetDlgItemTextA(dialog, nameId, text, sizeof(text));
        view->fileName = text;
        HWND shell = GetDlgItem(dialog, kShellView);
        HWND list = shell != nullptr ? FindWindowExA(shell, nullptr, "SysListView32", nullptr) : nullptr;
        const int count = list != nullptr ? static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
        for (int i = 0; i < count; ++i) {
            LVITEMA item{};
            item.iSubItem = 0;
            item.pszText = text;
            item.cchTextMax = sizeof(text);
            text[0] = '\0';
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            view->listed.push_back(text);
        }
    }
    if (path.empty()) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return true;
    }
    SetDlgItemTextA(dialog, nameId, path.c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    return true;
}

}  // namespace platform
