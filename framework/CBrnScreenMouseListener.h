// A mouse listener that takes its screen entries in one place: the point is
// converted to its own coordinates and the event routed from there. Windows
// and layers convert and route differently; the entries are the same.
#pragma once

#include "CBrnMouseListener.h"

class CBrnScreenMouseListener : public CBrnMouseListener {
public:
    bool OnScreenLButtonDown(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::LButtonDown, m, x, y, mod); }
    bool OnScreenLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::LButtonDblClk, m, x, y, mod); }
    bool OnScreenLButtonUp(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::LButtonUp, m, x, y, mod); }
    bool OnScreenRButtonDown(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::RButtonDown, m, x, y, mod); }
    bool OnScreenRButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::RButtonDblClk, m, x, y, mod); }
    bool OnScreenRButtonUp(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::RButtonUp, m, x, y, mod); }
    bool OnScreenMButtonDown(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::MButtonDown, m, x, y, mod); }
    bool OnScreenMButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::MButtonDblClk, m, x, y, mod); }
    bool OnScreenMButtonUp(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::MButtonUp, m, x, y, mod); }
    bool OnScreenMouseMove(CBrnMouse* m, int x, int y, int mod) override { return FromScreen(BrnMouseEvent::Move, m, x, y, mod); }

protected:
    // Converts the screen point and routes the event; true when it was taken.
    virtual bool FromScreen(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers) = 0;
};
