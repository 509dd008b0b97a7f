// Modal pieces of the platform layer: popup menus and the common open and save
// dialogs. Win32 shows the real ones; the headless backend keeps a menu model.
// Both take scripted answers for tests (used instead of the modal piece) and
// record every question asked, as the message box does.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// Item state bits (the system's values): greyed-and-disabled, checked.
enum : unsigned { kMenuItemDisabled = 3u, kMenuItemChecked = 8u };
// Insert flags.
enum : int { kMenuInsertSeparator = 1, kMenuInsertGreyed = 2 };

// A popup menu; null when the system refuses.
void* MenuCreate();
bool MenuDestroy(void* menu);
// The menu's own data word (the owning object).
bool MenuSetData(void* menu, void* data);
void* MenuGetData(void* menu);
// Inserts before position (a position past the end appends).
bool MenuInsertItem(void* menu, int position, int identifier, const char* text, int flags);
// Items of the menu; -1 without a menu.
int MenuItemCount(void* menu);
bool MenuGetItemState(void* menu, int position, unsigned* state);
bool MenuSetItemState(void* menu, int position, unsigned state);
// Sets (or with null removes) the sub-menu of the item at position.
bool MenuSetSubMenu(void* menu, int position, void* subMenu);
// The sub-menu of the item at position; null when it has none.
void* MenuGetSubMenu(void* menu, int position);
// Shows the menu modally with its top-left corner at the screen point, owned by
// the window; answers the chosen identifier, 0 when nothing was chosen.
int MenuTrack(void* menu, void* ownerWindow, int screenX, int screenY);

struct MenuItemRecord {
    int identifier;
    std::string text;
    bool separator;
    unsigned state;
    bool hasSubMenu;
};
struct PopupMenuRecord {
    int screenX;
    int screenY;
    void* ownerWindow;
    std::vector<MenuItemRecord> items;
};
// Queued identifiers (0 = clicked outside) answer the next tracks.
void ScriptPopupMenuAnswers(const std::vector<int>& identifiers);
// Queues an answer by item position: the item at positions[0], or in its
// sub-menu the item at positions[1], and so on. A path that reaches no
// enabled item answers 0 (clicked outside); so does a negative position.
void ScriptPopupMenuPath(const std::vector<int>& positions);
// Drops the queued answers no menu has taken; true when there was one.
bool WithdrawScriptedMenuAnswers();
// The scripted paths that named an item no user can choose (a disabled one or
// a disabled one on the way, a separator, an item that opens a sub-menu, a
// step into an item without one, a position past its menu's end), oldest
// first, each told once as why: 'item 3/1 ("Hall") is disabled'.
std::vector<std::string> TakeMenuPathRefusals();
std::vector<PopupMenuRecord> TakePopupMenuRecords();
// Runs while a scripted menu is open, before it answers (tests of what may
// happen meanwhile); an empty function removes it.
void SetPopupMenuOpenHook(std::function<void(const PopupMenuRecord&)> hook);

// What a file dialog asks its owner while it is open.
class FileDialogEvents {
public:
    virtual ~FileDialogEvents() = default;
    // The file-type box's 0-based selection, before each pass over the list.
    virtual void OnFilterIndex(int index) = 0;
    // True keeps the entry in the list.
    virtual bool OnFilterItem(const char* path, bool isFolder) = 0;
};

struct FileDialogSetup {
    bool save = false;
    void* ownerWindow = nullptr;
    const char* title = nullptr;
    // Description and pattern strings, each NUL-terminated, ended by one more NUL.
    const char* filter = nullptr;
    int filterIndex = 0;
    // In: the proposed name; out: the chosen path (NUL-terminated within capacity).
    char* file = nullptr;
    std::size_t fileCapacity = 0;
    char* fileTitle = nullptr;
    std::size_t fileTitleCapacity = 0;
    FileDialogEvents* events = nullptr;
    // Given (non-null), a save dialog gives a name typed without an extension
    // the selected filter's (its first pattern's, when that names one), else
    // this one (without the dot; a pattern with wildcards gives none). Null:
    // the name is taken as typed.
    const char* defaultExtension = nullptr;
};
enum class FileDialogOutcome { Chosen, Cancelled, Failed };
// Runs the dialog modally. The process's current folder is never changed.
FileDialogOutcome FileDialogRun(const FileDialogSetup& setup);

struct FileDialogRecord {
    bool save;
    void* ownerWindow;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters;  // description, pattern
    std::string initialName;
    std::vector<std::string> kept;  // listed entries the owner kept
    std::string defaultExtension;   // empty when none was given
};
struct FileDialogAnswer {
    FileDialogOutcome outcome = FileDialogOutcome::Cancelled;
    std::string path;
    int filterIndex = 0;
    // Entries the scripted dialog lists (path, is folder), passed to the owner's filter.
    std::vector<std::pair<std::string, bool>> listing;
};
void ScriptFileDialogAnswers(const std::vector<FileDialogAnswer>& answers);
std::vector<FileDialogRecord> TakeFileDialogRecords();

}  // namespace platform

namespace platform {

// Host-side helpers for tests of the real pieces, run on a thread of their own
// while the test's thread is inside the modal loop. Win32 only (false on the
// headless backend). Each waits up to timeoutMs for the piece to appear.
//
// The open popup menu: presses Down downs times then Enter (Escape when downs
// is negative); rect receives the menu window's screen rectangle.
bool AnswerOpenPopupMenu(int downs, std::uint32_t timeoutMs, int rect[4]);
// The open popup menu: chooses the item at positions[0], or in its sub-menu the
// item at positions[1], and so on, with the keys a user presses (Escape when
// the path names no item, or one no user can choose: then refused, when
// given, hears why, as TakeMenuPathRefusals tells it, before the menu closes).
// Stops waiting, false, as soon as stop (when given) is set.
bool AnswerOpenPopupMenuPath(const std::vector<int>& positions, std::uint32_t timeoutMs,
                             const std::function<void(const std::string&)>& refused = {},
                             const std::atomic<bool>* stop = nullptr);

struct FileDialogView {
    std::string title;
    std::vector<std::string> fileTypes;  // the file-type box's strings
    std::string fileName;                // the name field as it opened
    std::vector<std::string> listed;     // the file list's entries, after the owner's filter
};
// The open file dialog: reads what it shows, then types path into the name
// field and confirms (cancels when path is empty).
bool AnswerOpenFileDialog(const std::string& path, std::uint32_t timeoutMs, FileDialogView* view);

}  // namespace platform
