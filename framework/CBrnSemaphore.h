// An unnamed operating-system semaphore (maximum count 0x7FFF).
#pragma once

class CBrnSemaphore {
public:
    CBrnSemaphore(const char* name, long initialCount);
    CBrnSemaphore(const CBrnSemaphore&) = delete;
    CBrnSemaphore& operator=(const CBrnSemaphore&) = delete;
    virtual ~CBrnSemaphore();

    bool Wait();
    bool Release();

private:
    void* handle_;
};
