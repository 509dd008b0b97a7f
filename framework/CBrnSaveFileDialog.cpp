#include "CBrnSaveFileDialog.h"

#include <cstring>

bool CBrnSaveFileDialog::Setup(CBrnWindow* owner, CBrnFileDialogListener* listener, std::int64_t userValue)
{
    return CBrnFileDialog::Setup(owner, listener, userValue);
}

bool CBrnSaveFileDialog::SetInitialFileName(const char* text)
{
    if (text == nullptr)
        return false;
    const std::size_t n = strnlen(text, kPathSize);
    if (n >= kPathSize)
        return false;
    std::memcpy(file_, text, n);
    std::memset(file_ + n, 0, kPathSize - n);
    return true;
}

bool CBrnSaveFileDialog::GetOneFile() { return Run(true); }
