#include "CBrnMouseListener.h"

bool CBrnMouseListener::DispatchLocal(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers)
{
    switch (event) {
    case BrnMouseEvent::LButtonDown: return OnLButtonDown(mouse, x, y, modifiers);
    case BrnMouseEvent::LButtonDblClk: return OnLButtonDblClk(mouse, x, y, modifiers);
    case BrnMouseEvent::LButtonUp: return OnLButtonUp(mouse, x, y, modifiers);
    case BrnMouseEvent::RButtonDown: return OnRButtonDown(mouse, x, y, modifiers);
    case BrnMouseEvent::RButtonDblClk: return OnRButtonDblClk(mouse, x, y, modifiers);
    case BrnMouseEvent::RButtonUp: return OnRButtonUp(mouse, x, y, modifiers);
    case BrnMouseEvent::MButtonDown: return OnMButtonDown(mouse, x, y, modifiers);
    case BrnMouseEvent::MButtonDblClk: return OnMButtonDblClk(mouse, x, y, modifiers);
    case BrnMouseEvent::MButtonUp: return OnMButtonUp(mouse, x, y, modifiers);
    case BrnMouseEvent::Move: return OnMouseMove(mouse, x, y, modifiers);
    }
    return false;
}

bool CBrnMouseListener::DispatchScreen(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers)
{
    switch (event) {
    case BrnMouseEvent::LButtonDown: return OnScreenLButtonDown(mouse, x, y, modifiers);
    case BrnMouseEvent::LButtonDblClk: return OnScreenLButtonDblClk(mouse, x, y, modifiers);
    case BrnMouseEvent::LButtonUp: return OnScreenLButtonUp(mouse, x, y, modifiers);
    case BrnMouseEvent::RButtonDown: return OnScreenRButtonDown(mouse, x, y, modifiers);
    case BrnMouseEvent::RButtonDblClk: return OnScreenRButtonDblClk(mouse, x, y, modifiers);
    case BrnMouseEvent::RButtonUp: return OnScreenRButtonUp(mouse, x, y, modifiers);
    case BrnMouseEvent::MButtonDown: return OnScreenMButtonDown(mouse, x, y, modifiers);
    case BrnMouseEvent::MButtonDblClk: return OnScreenMButtonDblClk(mouse, x, y, modifiers);
    case BrnMouseEvent::MButtonUp: return OnScreenMButtonUp(mouse, x, y, modifiers);
    case BrnMouseEvent::Move: return OnScreenMouseMove(mouse, x, y, modifiers);
    }
    return false;
}
