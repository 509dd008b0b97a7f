// The save dialog: asks before overwriting, hides read-only files, and opens
// with a proposed name.
#pragma once

#include "CBrnFileDialog.h"

class CBrnSaveFileDialog : public CBrnFileDialog {
public:
    bool Setup(CBrnWindow* owner, CBrnFileDialogListener* listener, std::int64_t userValue) override;
    // False, with nothing changed, for a name of kPathSize characters or more.
    bool SetInitialFileName(const char* text) override;
    bool GetOneFile() override;
};
