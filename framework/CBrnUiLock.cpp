#include "CBrnUiLock.h"

#include <mutex>

namespace {
// One for the process: the capture and focus singletons are shared by every
// editor, so their owners are guarded by the same lock as each editor's layers.
std::recursive_mutex& EditorMutex()
{
    static std::recursive_mutex m;
    return m;
}
}  // namespace

CBrnUiLock::CBrnUiLock() { EditorMutex().lock(); }
CBrnUiLock::~CBrnUiLock() { EditorMutex().unlock(); }
void CBrnUiLock::Enter() { EditorMutex().lock(); }
void CBrnUiLock::Leave() { EditorMutex().unlock(); }
