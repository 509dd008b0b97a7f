// Scoped guard of the editor mutex: it serialises the host thread's window
// messages and editor calls with the GUI thread's tick and drawing. Recursive,
// so a handler may compose or change focus while it holds it. The audio thread
// never takes it.
#pragma once

class CBrnUiLock {
public:
    CBrnUiLock();
    virtual ~CBrnUiLock();
    CBrnUiLock(const CBrnUiLock&) = delete;
    CBrnUiLock& operator=(const CBrnUiLock&) = delete;

    // The same mutex without a scope, for work that spans calls (each Enter
    // matched by a Leave on the same thread).
    static void Enter();
    static void Leave();
};
