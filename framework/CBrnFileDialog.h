// Common base of the open and save dialogs: the title, the filter string, the
// proposed and chosen path, and the listener that hears the outcome and keeps
// or removes each entry of the dialog's file list (only files whose content
// suits the operation are offered). Every copy is bounded by its buffer. The
// dialog never changes or reads the process's current folder.
//
// Order of use: construct, Setup, SetTitle, AddFilter (per filter),
// SetInitialFileName (save), GetOneFile. The caller owns the dialog and deletes
// it when done; listeners never delete it.
#pragma once

#include "platform/PlatformDialogs.h"

#include <cstdint>

class CBrnFileDialogListener;
class CBrnWindow;

class CBrnFileDialog : private platform::FileDialogEvents {
public:
    enum : int { kPathSize = 260, kFilterSize = 260, kTitleSize = 256, kExtensionSize = 16 };

    CBrnFileDialog() = default;
    ~CBrnFileDialog() override = default;
    CBrnFileDialog(const CBrnFileDialog&) = delete;
    CBrnFileDialog& operator=(const CBrnFileDialog&) = delete;

    // Stores listener and user value, clears every buffer and sets the default
    // extension "*.*": a save gives a typed name the selected filter's extension.
    virtual bool Setup(CBrnWindow* owner, CBrnFileDialogListener* listener, std::int64_t userValue);
    // Forgets the listener; answers false.
    virtual bool DetachListener();
    // Save dialogs: the proposed name. The base does nothing and answers false.
    virtual bool SetInitialFileName(const char* text);
    // Copies at most 255 characters.
    bool SetTitle(const char* text);
    // The extension (no dot) a save gives a typed name when the selected filter
    // names none; false, with nothing changed, for null or 16 characters or more.
    bool SetDefaultExtension(const char* text);
    // Appends one description and pattern; false, with nothing changed, when
    // either is empty or the pair does not fit the filter buffer.
    bool AddFilter(const char* description, const char* pattern);
    // Copies the chosen path into buffer (length characters, NUL-filled); false,
    // with the buffer unchanged, when the path and its NUL do not fit.
    bool GetFileName(char* buffer, int length) const;
    // Runs the dialog modally. Confirmed: OnFileChosen then OnDialogDone; cancelled:
    // OnDialogDone; both answer true. A system failure answers false and tells
    // the listener nothing.
    virtual bool GetOneFile() = 0;

    CBrnFileDialogListener* GetListener() const { return listener_; }
    // The file-type box's 0-based selection, as of the last pass over the list.
    int GetSelectedFilterIndex() const { return selectedFilterIndex_; }
    std::int64_t GetUserValue() const { return userValue_; }
    const char* GetTitle() const { return title_; }
    const char* GetFilter() const { return filter_; }
    const char* GetFileTitle() const { return fileTitle_; }
    const char* GetDefaultExtension() const { return defaultExtension_; }

protected:
    bool Run(bool save);

    CBrnFileDialogListener* listener_ = nullptr;
    int selectedFilterIndex_ = 0;
    std::int64_t userValue_ = 0;
    void* owner_ = nullptr;
    char file_[kPathSize] = {};
    char fileTitle_[kPathSize] = {};
    char filter_[kFilterSize] = {};
    char title_[kTitleSize] = {};
    char defaultExtension_[kExtensionSize] = {};

private:
    void OnFilterIndex(int index) override;
    bool OnFilterItem(const char* path, bool isFolder) override;
};
