// The type of the keyboard-focus owner (CBrnKey). Its identity is what counts:
// windows, layers and controls carry it as a facet.
#pragma once

class CBrnKey;

class CBrnKeyListener {
public:
    virtual ~CBrnKeyListener() = default;
    virtual bool OnKeySpare1(CBrnKey*, int, int) { return false; }
    virtual bool OnKeySpare2(CBrnKey*, int, int) { return false; }
    virtual bool OnKey(CBrnKey*, int, int) { return false; }
    virtual void OnFocusGained(CBrnKey*) {}
    virtual void OnFocusLost(CBrnKey*) {}
};
