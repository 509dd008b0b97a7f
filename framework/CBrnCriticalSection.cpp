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
    static CBrnCriticalSection mutex;
    return mutex;
}
