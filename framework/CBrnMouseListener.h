// Receiver of mouse input. Local entries take the receiver's own coordinates,
// screen entries screen coordinates; every entry answers whether it took the
// event. Windows, layers and controls convert screen points and call the local
// entry; the capture owner and the window receive the screen entries.
#pragma once

#include "platform/PlatformWindow.h"

class CBrnMouse;

using BrnMouseEvent = platform::MouseMessage;

class CBrnMouseListener {
public:
    virtual ~CBrnMouseListener() = default;

    virtual bool OnLButtonDown(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnLButtonDblClk(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnLButtonUp(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnRButtonDown(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnRButtonDblClk(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnRButtonUp(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnMButtonDown(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnMButtonDblClk(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnMButtonUp(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnMouseMove(CBrnMouse*, int, int, int) { return false; }

    virtual bool OnScreenLButtonDown(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenLButtonDblClk(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenLButtonUp(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenRButtonDown(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenRButtonDblClk(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenRButtonUp(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenMButtonDown(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenMButtonDblClk(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenMButtonUp(CBrnMouse*, int, int, int) { return false; }
    virtual bool OnScreenMouseMove(CBrnMouse*, int, int, int) { return false; }

    // (mouse, x, y, always 0, signed delta, modifiers)
    virtual bool OnMouseWheel(CBrnMouse*, int, int, int, int, int) { return false; }
    virtual bool OnScreenMouseWheel(CBrnMouse*, int, int, int, int, int) { return false; }

    // The listener stopped being the capture owner.
    virtual bool OnCaptureReleased(CBrnMouse*) { return false; }

    // The local or screen entry that matches an event.
    bool DispatchLocal(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers);
    bool DispatchScreen(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers);
};
