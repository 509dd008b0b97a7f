#include "CBrnOpenFileDialog.h"

bool CBrnOpenFileDialog::Setup(CBrnWindow* owner, CBrnFileDialogListener* listener, std::int64_t userValue)
{
    return CBrnFileDialog::Setup(owner, listener, userValue);
}

bool CBrnOpenFileDialog::GetOneFile() { return Run(false); }
