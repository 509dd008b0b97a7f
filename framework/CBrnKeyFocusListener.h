// Receiver of the keys that the hidden key window turns into calls. Key codes:
// virtual-key codes with arrows 28..31 and Delete 127; characters 32..127.
#pragma once

class CBrnKeyFocus;

class CBrnKeyFocusListener {
public:
    virtual ~CBrnKeyFocusListener() = default;
    virtual void OnFocusGained(CBrnKeyFocus*) {}
    virtual void OnFocusLost(CBrnKeyFocus*) {}
    virtual bool OnKeyDown(CBrnKeyFocus*, int, int, int) { return false; }
    virtual bool OnKeyRepeat(CBrnKeyFocus* focus, int key, int reserved, int modifiers)
    {
        return OnKeyDown(focus, key, reserved, modifiers);
    }
    virtual bool OnKeyUp(CBrnKeyFocus*, int, int, int) { return false; }
    virtual bool OnChar(CBrnKeyFocus*, int, long) { return false; }
    // Whether a screen point lies inside the listener.
    virtual bool HitTest(CBrnKeyFocus*, int, int) { return false; }
};
