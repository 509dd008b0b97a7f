// How a control reports to its owner. Controls propose, owners dispose: a
// proposed value is shown only when the owner sets it. Hooks answer true when
// the owner handled the event, and the control then skips its own handling.
#pragma once

class CBrnControl;

class CBrnControlListener {
public:
    virtual ~CBrnControlListener() = default;

    virtual void OnValueChanged(CBrnControl*, int) {}
    virtual void OnTextEntered(CBrnControl*, const char*) {}
    virtual bool GetDefaultValue(CBrnControl*, int*) { return false; }
    // Bracket one mouse gesture (owners bracket host automation with them).
    virtual void OnBeginEdit(CBrnControl*) {}
    virtual void OnEndEdit(CBrnControl*) {}
    virtual bool OnLButtonDown(CBrnControl*, int, int, int) { return false; }
    virtual bool OnLButtonDblClk(CBrnControl*, int, int, int) { return false; }
    virtual bool OnLButtonUp(CBrnControl*, int, int, int) { return false; }
    virtual bool OnRButtonDown(CBrnControl*, int, int, int) { return false; }
    virtual bool OnMouseMove(CBrnControl*, int, int, int) { return false; }
    virtual bool OnCaptureReleased(CBrnControl*) { return false; }
    virtual void OnKeyFocusGained(CBrnControl*) {}
    virtual void OnKeyFocusLost(CBrnControl*) {}
    virtual bool OnKeyDown(CBrnControl*, int, int, int) { return false; }
    virtual bool OnKeyRepeat(CBrnControl*, int, int, int) { return false; }
    virtual bool OnKeyUp(CBrnControl*, int, int, int) { return false; }
    virtual bool OnChar(CBrnControl*, int) { return false; }
};
