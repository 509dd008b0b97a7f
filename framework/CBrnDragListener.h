// Receiver of dragged items. Drag and drop is switched off in this system, so
// nothing calls these; windows, layers and controls keep the defaults.
#pragma once

class CBrnDragListener {
public:
    virtual ~CBrnDragListener() = default;
    virtual bool OnDragEnter(int, int, int) { return false; }
    virtual bool OnDragOver(int, int, int) { return false; }
    virtual bool OnDragLeave(int, int, int) { return false; }
    virtual bool OnDrop(int, int, int) { return false; }
    virtual bool OnScreenDragEnter(int, int, int) { return false; }
    virtual bool OnScreenDragOver(int, int, int) { return false; }
    virtual bool OnScreenDragLeave(int, int, int) { return false; }
    virtual bool OnScreenDrop(int, int, int) { return false; }
};
