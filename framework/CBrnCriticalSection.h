// The operating system's re-entrant critical section.
#pragma once

class CBrnCriticalSection {
public:
    CBrnCriticalSection();
    CBrnCriticalSection(const CBrnCriticalSection&) = delete;
    CBrnCriticalSection& operator=(const CBrnCriticalSection&) = delete;
    virtual ~CBrnCriticalSection();

    void Enter();
    void Leave();

private:
    friend CBrnCriticalSection& ProcessMutex();
    struct ProcessWide {};
    explicit CBrnCriticalSection(ProcessWide);

    void* lock_;
};

// Scoped hold of a critical section.
class CBrnLockGuard {
public:
    explicit CBrnLockGuard(CBrnCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~CBrnLockGuard() { cs_.Leave(); }
    CBrnLockGuard(const CBrnLockGuard&) = delete;
    CBrnLockGuard& operator=(const CBrnLockGuard&) = delete;

private:
    CBrnCriticalSection& cs_;
};

// The one process-wide mutex that guards shared resources (wave-ROM data,
// phrase names, installer information, bitmaps, window class).
CBrnCriticalSection& ProcessMutex();
