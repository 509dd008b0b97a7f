#include "CBrnFileDialog.h"

#include "CBrnFileDialogListener.h"
#include "CBrnWindow.h"

#include <cstring>

void CBrnFileDialogListener::OnFileChosen(CBrnFileDialog*, int, std::int64_t) {}

void CBrnFileDialogListener::OnDialogDone(CBrnFileDialog* dialog, std::int64_t)
{
    if (dialog != nullptr && dialog->GetListener() == this)
        dialog->DetachListener();
}

bool CBrnFileDialogListener::FilterItem(CBrnFileDialog*, const char*, bool, std::int64_t) { return true; }

bool CBrnFileDialog::Setup(CBrnWindow* owner, CBrnFileDialogListener* listener, std::int64_t userValue)
{
    listener_ = listener;
    userValue_ = userValue;
    owner_ = owner != nullptr ? owner->GetHandle() : nullptr;
    std::memset(file_, 0, sizeof(file_));
    std::memset(fileTitle_, 0, sizeof(fileTitle_));
    std::memset(filter_, 0, sizeof(filter_));
    std::memset(title_, 0, sizeof(title_));
    std::memset(defaultExtension_, 0, sizeof(defaultExtension_));
    std::memcpy(defaultExtension_, "*.*", 4);
    return true;
}

bool CBrnFileDialog::DetachListener()
{
    listener_ = nullptr;
    return false;
}

bool CBrnFileDialog::SetInitialFileName(const char*) { return false; }

bool CBrnFileDialog::SetTitle(const char* text)
{
    const std::size_t n = text != nullptr ? strnlen(text, kTitleSize - 1) : 0;
    std::memcpy(title_, text != nullptr ? text : "", n);
    title_[n] = '\0';
    return true;
}

bool CBrnFileDialog::SetDefaultExtension(const char* text)
{
    if (text == nullptr)
        return false;
    const std::size_t n = strnlen(text, kExtensionSize);
    if (n >= kExtensionSize)
        return false;
    std::memcpy(defaultExtension_, text, n);
    std::memset(defaultExtension_ + n, 0, kExtensionSize - n);
    return true;
}

bool CBrnFileDialog::AddFilter(const char* description, const char* pattern)
{
    if (description == nullptr || pattern == nullptr || *description == '\0' || *pattern == '\0')
        return false;
    // The end: the first empty string of the list.
    std::size_t end = 0;
    while (end < sizeof(filter_) && filter_[end] != '\0')
        end += strnlen(filter_ + end, sizeof(filter_) - end) + 1;
    const std::size_t d = std::strlen(description), p = std::strlen(pattern);
    if (end > sizeof(filter_) || d + 1 + p + 1 + 1 > sizeof(filter_) - end)
        return false;
    std::memcpy(filter_ + end, description, d + 1);
    std::memcpy(filter_ + end + d + 1, pattern, p + 1);
    filter_[end + d + 1 + p + 1] = '\0';
    return true;
}

bool CBrnFileDialog::GetFileName(char* buffer, int length) const
{
    if (buffer == nullptr || length <= 0)
        return false;
    const std::size_t n = strnlen(file_, sizeof(file_));
    if (n + 1 > static_cast<std::size_t>(length))
        return false;
    std::memcpy(buffer, file_, n);
    std::memset(buffer + n, 0, static_cast<std::size_t>(length) - n);
    return true;
}

bool CBrnFileDialog::Run(bool save)
{
    platform::FileDialogSetup setup;
    setup.save = save;
    setup.ownerWindow = owner_;
    setup.title = title_;
    setup.filter = filter_;
    setup.filterIndex = selectedFilterIndex_;
    setup.file = file_;
    setup.fileCapacity = sizeof(file_);
    setup.fileTitle = fileTitle_;
    setup.fileTitleCapacity = sizeof(fileTitle_);
    setup.events = this;
    setup.defaultExtension = defaultExtension_[0] != '\0' ? defaultExtension_ : nullptr;
    const platform::FileDialogOutcome outcome = platform::FileDialogRun(setup);
    if (outcome == platform::FileDialogOutcome::Failed)
        return false;
    // The listener may detach itself in OnFileChosen: read it again before each call.
    const std::int64_t user = userValue_;
    if (outcome == platform::FileDialogOutcome::Chosen && listener_ != nullptr)
        listener_->OnFileChosen(this, 1, user);
    if (listener_ != nullptr)
        listener_->OnDialogDone(this, user);
    return true;
}

void CBrnFileDialog::OnFilterIndex(int index) { selectedFilterIndex_ = index; }

bool CBrnFileDialog::OnFilterItem(const char* path, bool isFolder)
{
    return listener_ == nullptr || listener_->FilterItem(this, path, isFolder, userValue_);
}
