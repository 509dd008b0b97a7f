// Scripted answers and records of the popup menu and the file dialogs.
#include "PlatformDialogsInternal.h"

#include <cstring>
#include <deque>
#include <mutex>

namespace platform {
namespace {

std::mutex& DialogMutex()
{
    static std::mutex m;
    return m;
}
// An identifier, or (path not empty) item positions resolved when the menu opens.
struct MenuAnswer {
    int identifier = 0;
    std::vector<int> path;
};
std::deque<MenuAnswer>& MenuAnswers()
{
    static std::deque<MenuAnswer> q;
    return q;
}
std::vector<PopupMenuRecord>& MenuRecords()
{
    static std::vector<PopupMenuRecord> r;
    return r;
}
std::function<void(const PopupMenuRecord&)>& MenuOpenHook()
{
    static std::function<void(const PopupMenuRecord&)> h;
    return h;
}
std::deque<FileDialogAnswer>& DialogAnswers()
{
    static std::deque<FileDialogAnswer> q;
    return q;
}
std::vector<FileDialogRecord>& DialogRecords()
{
    static std::vector<FileDialogRecord> r;
    return r;
}

// Reads description/pattern pairs up to the double NUL, never past bytes.
std::vector<std::pair<std::string, std::string>> ParseFilter(const char* filter)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (filter == nullptr)
        return out;
    const char* p = filter;
    while (*p != '\0') {
        std::string description(p);
        p += description.size() + 1;
        std::string pattern(p);
        p += pattern.size() + 1;
        out.emplace_back(std::move(description), std::move(pattern));
    }
    return out;
}

// Refusals of scripted paths not yet taken; a few are kept, the newest.
constexpr std::size_t kMaxRefusals = 16;
std::deque<std::string>& MenuRefusals()
{
    static std::deque<std::string> q;
    return q;
}

}  // namespace

int FollowMenuPath(void* menu, const std::vector<int>& path, std::string* refusal)
{
    std::string at;
    for (std::size_t level = 0; level < path.size(); ++level) {
        const std::vector<MenuItemRecord> items = DescribeMenu(menu);
        const int position = path[level];
        if (position < 0)
            return 0;
        at += (level == 0 ? "" : "/") + std::to_string(position);
        if (static_cast<std::size_t>(position) >= items.size()) {
            const std::string size = std::to_string(items.size()) + (items.size() == 1 ? " item" : " items");
            *refusal = "item " + at + " lies past the end of " +
                       (level == 0 ? "the menu, which has " : "its sub-menu, which has ") + size;
            return 0;
        }
        const MenuItemRecord& item = items[static_cast<std::size_t>(position)];
        const std::string named = "item " + at + (item.text.empty() ? "" : " (\"" + item.text + "\")");
        const bool last = level + 1 == path.size();
        const char* why = item.separator                          ? " is a separator"
                          : (item.state & kMenuItemDisabled) != 0 ? " is disabled"
                          : last && item.hasSubMenu               ? " opens a sub-menu"
                          : !last && !item.hasSubMenu             ? " has no sub-menu"
                                                                  : nullptr;
        if (why != nullptr) {
            *refusal = (item.separator ? "item " + at : named) + why;
            return 0;
        }
        if (last)
            return item.identifier;
        menu = MenuGetSubMenu(menu, position);
    }
    return 0;
}

bool TakeScriptedMenuAnswer(void* menu, void* ownerWindow, int screenX, int screenY, int* identifier)
{
    PopupMenuRecord record{screenX, screenY, ownerWindow, DescribeMenu(menu)};
    std::function<void(const PopupMenuRecord&)> hook;
    MenuAnswer answer;
    {
        std::lock_guard<std::mutex> guard(DialogMutex());
        MenuRecords().push_back(record);
        if (MenuAnswers().empty())
            return false;
        answer = MenuAnswers().front();
        MenuAnswers().pop_front();
        hook = MenuOpenHook();
    }
    *identifier = answer.identifier;
    if (!answer.path.empty()) {
        std::string refusal;
        *identifier = FollowMenuPath(menu, answer.path, &refusal);
        if (!refusal.empty()) {
            std::lock_guard<std::mutex> guard(DialogMutex());
            if (MenuRefusals().size() == kMaxRefusals)
                MenuRefusals().pop_front();
            MenuRefusals().push_back(refusal);
        }
    }
    if (hook)
        hook(record);
    return true;
}

void ScriptPopupMenuAnswers(const std::vector<int>& identifiers)
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    MenuAnswers().clear();
    for (int id : identifiers)
        MenuAnswers().push_back({id, {}});
}

void ScriptPopupMenuPath(const std::vector<int>& positions)
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    MenuAnswers().push_back({0, positions.empty() ? std::vector<int>{-1} : positions});
}

bool WithdrawScriptedMenuAnswers()
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    const bool waiting = !MenuAnswers().empty();
    MenuAnswers().clear();
    return waiting;
}

std::vector<std::string> TakeMenuPathRefusals()
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    std::vector<std::string> out(MenuRefusals().begin(), MenuRefusals().end());
    MenuRefusals().clear();
    return out;
}

std::vector<PopupMenuRecord> TakePopupMenuRecords()
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    std::vector<PopupMenuRecord> out;
    out.swap(MenuRecords());
    return out;
}

void SetPopupMenuOpenHook(std::function<void(const PopupMenuRecord&)> hook)
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    MenuOpenHook() = std::move(hook);
}

namespace {

bool NamesOneExtension(const std::string& extension)
{
    return !extension.empty() && extension.find_first_of("*?.") == std::string::npos;
}

}  // namespace

std::string TypedNameExtension(const FileDialogSetup& setup, int filterIndex)
{
    if (!setup.save || setup.defaultExtension == nullptr)
        return "";
    const auto filters = ParseFilter(setup.filter);
    if (filterIndex >= 0 && static_cast<std::size_t>(filterIndex) < filters.size()) {
        const std::string& patterns = filters[static_cast<std::size_t>(filterIndex)].second;
        const std::string first = patterns.substr(0, patterns.find(';'));
        const std::size_t dot = first.find('.');
        if (dot != std::string::npos && NamesOneExtension(first.substr(dot + 1)))
            return first.substr(dot + 1);
    }
    const std::string fallback = setup.defaultExtension;
    return NamesOneExtension(fallback) ? fallback : "";
}

bool TakeScriptedFileDialogAnswer(const FileDialogSetup& setup, FileDialogOutcome* outcome)
{
    FileDialogRecord record{setup.save, setup.ownerWindow, setup.title ? setup.title : "", ParseFilter(setup.filter),
                            "", {}, setup.defaultExtension ? setup.defaultExtension : ""};
    if (setup.file != nullptr && setup.fileCapacity > 0)
        record.initialName.assign(setup.file, strnlen(setup.file, setup.fileCapacity));
    FileDialogAnswer answer;
    bool scripted = false;
    {
        std::lock_guard<std::mutex> guard(DialogMutex());
        if (!DialogAnswers().empty()) {
            answer = DialogAnswers().front();
            DialogAnswers().pop_front();
            scripted = true;
        }
    }
    if (scripted && setup.events != nullptr) {
        // One pass over the listing, as the real dialog does when it opens.
        setup.events->OnFilterIndex(answer.filterIndex);
        for (const auto& [path, isFolder] : answer.listing) {
            if (setup.events->OnFilterItem(path.c_str(), isFolder))
                record.kept.push_back(path);
        }
    }
    {
        std::lock_guard<std::mutex> guard(DialogMutex());
        DialogRecords().push_back(record);
    }
    if (!scripted)
        return false;
    *outcome = answer.outcome;
    if (answer.outcome == FileDialogOutcome::Chosen) {
        // A name typed without an extension gets one, as the real save dialog gives it.
        const std::size_t slash = answer.path.find_last_of("/\\");
        const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        const std::string extension = TypedNameExtension(setup, answer.filterIndex);
        if (!extension.empty() && nameStart < answer.path.size() &&
            answer.path.find('.', nameStart) == std::string::npos)
            answer.path += "." + extension;
        // A path that does not fit fails the dialog, as a too small buffer does.
        if (setup.file == nullptr || answer.path.size() + 1 > setup.fileCapacity) {
            *outcome = FileDialogOutcome::Failed;
            return true;
        }
        std::memcpy(setup.file, answer.path.c_str(), answer.path.size() + 1);
        if (setup.fileTitle != nullptr && setup.fileTitleCapacity > 0) {
            const std::size_t cut = answer.path.find_last_of("/\\");
            std::string name = cut == std::string::npos ? answer.path : answer.path.substr(cut + 1);
            if (name.size() + 1 > setup.fileTitleCapacity)
                name.resize(setup.fileTitleCapacity - 1);
            std::memcpy(setup.fileTitle, name.c_str(), name.size() + 1);
        }
    }
    return true;
}

void ScriptFileDialogAnswers(const std::vector<FileDialogAnswer>& answers)
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    DialogAnswers().assign(answers.begin(), answers.end());
}

std::vector<FileDialogRecord> TakeFileDialogRecords()
{
    std::lock_guard<std::mutex> guard(DialogMutex());
    std::vector<FileDialogRecord> out;
    out.swap(DialogRecords());
    return out;
}

}  // namespace platform
