#include "CBrnCriticalSection.h"

#include "platform/Platform.h"

#include <new>

CBrnCriticalSection::CBrnCriticalSection() : lock_(platform::LockCreate())
{
    if (lock_ == nullptr)
        throw std::bad_alloc();
}

CBrnCriticalSection::~CBrnCriticalSection() { platform::LockDestroy(lock_); }

void CBrnCriticalSection::Enter() { platform::LockEnter(lock_); }
void CBrnCriticalSection::Leave() { platform::LockLeave(lock_); }

CBrnCriticalSection::CBrnCriticalSection(ProcessWide) : lock_(platform::ProcessLock()) {}

CBrnCriticalSection& ProcessMutex()
{
    // Built in place and never destroyed: a host may close its last instance from
    // an exit handler, after the static objects are gone. None of it is on the
    // heap, so a library unloaded before exit leaves nothing behind.
    alignas(CBrnCriticalSection) static unsigned char storage[sizeof(CBrnCriticalSection)];
    static CBrnCriticalSection* const mutex = new (storage) CBrnCriticalSection(CBrnCriticalSection::ProcessWide{});
    return *mutex;
}
