// What a one-line text editor tells its owner. Every operation takes the
// engine first and does nothing unless overridden.
#pragma once

class CBrnEditTextEngine;

class CBrnEditTextEngineListener {
public:
    virtual ~CBrnEditTextEngineListener() = default;

    virtual void OnTextChanged(CBrnEditTextEngine*) {}
    virtual void OnCaretMoved(CBrnEditTextEngine*, int) {}
    virtual void OnSelectionChanged(CBrnEditTextEngine*, int, int) {}
    virtual void OnRedraw(CBrnEditTextEngine*) {}
    virtual void OnEnter(CBrnEditTextEngine*) {}
    virtual void OnEscape(CBrnEditTextEngine*) {}
};
