// The open dialog: only an existing file can be confirmed.
#pragma once

#include "CBrnFileDialog.h"

class CBrnOpenFileDialog : public CBrnFileDialog {
public:
    bool Setup(CBrnWindow* owner, CBrnFileDialogListener* listener, std::int64_t userValue) override;
    bool GetOneFile() override;
};
