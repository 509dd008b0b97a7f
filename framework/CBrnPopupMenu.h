// One popup menu of a page. Items are addressed by position and carry
// identifiers chosen by the owner (pages number them from 1, so a tracking
// answer turns into a 0-based index). The menu is shown modally at a point of
// the editor window and answers the chosen item; it sends no messages.
//
// Tracking holds the editor mutex (CBrnUiLock) until the menu closes. A page
// switch must therefore run under that mutex, as the GUI thread's tick does: it
// then waits until tracking returns, and the page owning the menu (and the
// menu itself) stays alive while the menu is open.
#pragma once

class CBrnWindow;

class CBrnPopupMenu {
public:
    enum : int { kSeparator = 1, kGreyed = 2 };

    CBrnPopupMenu() = default;
    virtual ~CBrnPopupMenu();
    CBrnPopupMenu(const CBrnPopupMenu&) = delete;
    CBrnPopupMenu& operator=(const CBrnPopupMenu&) = delete;

    // False when a menu exists already or the system refuses one.
    bool Create();
    // False without a menu or when the system refuses (the handle then stays).
    bool Destroy();
    // Flags: kSeparator, kGreyed.
    bool InsertItem(int position, int identifier, const char* text, int flags);
    bool EnableItem(int position, bool enable);
    bool CheckItem(int position, bool check);
    void EnableAll(bool enable);
    void CheckAll(bool check);
    // Sets the item's sub-menu to other's menu, or removes it when other is null.
    bool SetSubMenu(int position, CBrnPopupMenu* other);
    // Shows the menu at the client point (x, y) of window: the chosen identifier
    // minus 1, -1 when nothing was chosen, the menu has no items or no menu exists.
    int Track(int x, int y, CBrnWindow* window);
    // The same, answering the chosen identifier; 0 for nothing chosen.
    int TrackCommand(int x, int y, CBrnWindow* window);

    int GetItemCount() const;
    void* GetHandle() const { return menu_; }

private:
    bool ChangeState(int position, unsigned bits, bool set);

    void* menu_ = nullptr;
};
