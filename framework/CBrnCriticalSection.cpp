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

CBrnCriticalSection& ProcessMutex()
{
    // Never destroyed: a host may close its last instance from an exit handler,
    // after the static objects are gone. It stays reachable from here, so leak
    // checkers do not count it.
    static CBrnCriticalSection* const mutex = new CBrnCriticalSection;
    return *mutex;
}
