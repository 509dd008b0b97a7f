#include "CBrnSemaphore.h"

#include "SystemServices.h"
#include "platform/Platform.h"

CBrnSemaphore::CBrnSemaphore(const char*, long initialCount)
    : handle_(platform::SemaphoreCreate(initialCount, 0x7FFF))
{
    if (handle_ == nullptr)
        Trace("Failed to call CreateSemaphore().");
}

CBrnSemaphore::~CBrnSemaphore() { platform::SemaphoreDestroy(handle_); }

bool CBrnSemaphore::Wait() { return platform::SemaphoreWait(handle_); }
bool CBrnSemaphore::Release() { return platform::SemaphoreRelease(handle_); }
