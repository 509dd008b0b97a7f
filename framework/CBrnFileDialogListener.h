// What a file dialog tells its owner, with the owner's user value passed back.
#pragma once

#include <cstdint>

class CBrnFileDialog;

class CBrnFileDialogListener {
public:
    virtual ~CBrnFileDialogListener() = default;
    // The user confirmed a file (chosen is always 1).
    virtual void OnFileChosen(CBrnFileDialog* dialog, int chosen, std::int64_t userValue);
    // The dialog closed, confirmed or cancelled. The default detaches this
    // listener; the dialog itself belongs to whoever made it.
    virtual void OnDialogDone(CBrnFileDialog* dialog, std::int64_t userValue);
    // True keeps the entry in the dialog's list.
    virtual bool FilterItem(CBrnFileDialog* dialog, const char* path, bool isFolder, std::int64_t userValue);
};
