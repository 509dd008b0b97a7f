// The framework's on-screen window: a stack of layers, each painting into its
// own offscreen image, composed into the back layer's image (the window's back
// buffer), from which rectangles are copied to the screen. Composition happens
// at once or is deferred into one dirty rectangle flushed by the GUI tick.
#pragma once

#include "BrnGeometry.h"
#include "CBrnDragListener.h"
#include "CBrnScreenMouseListener.h"

class CBrnKeyFocus;
class CBrnKeyFocusListener;
class CBrnWindowLayer;

class CBrnWindow : public CBrnScreenMouseListener, public CBrnDragListener {
public:
    CBrnWindow();
    ~CBrnWindow() override;
    CBrnWindow(const CBrnWindow&) = delete;
    CBrnWindow& operator=(const CBrnWindow&) = delete;

    // Local entries: offered to the layers from the topmost down.
    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::LButtonDown, m, x, y, mod); }
    bool OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::LButtonDblClk, m, x, y, mod); }
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::LButtonUp, m, x, y, mod); }
    bool OnRButtonDown(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::RButtonDown, m, x, y, mod); }
    bool OnRButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::RButtonDblClk, m, x, y, mod); }
    bool OnRButtonUp(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::RButtonUp, m, x, y, mod); }
    bool OnMButtonDown(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::MButtonDown, m, x, y, mod); }
    bool OnMButtonDblClk(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::MButtonDblClk, m, x, y, mod); }
    bool OnMButtonUp(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::MButtonUp, m, x, y, mod); }
    bool OnMouseMove(CBrnMouse* m, int x, int y, int mod) override { return Route(BrnMouseEvent::Move, m, x, y, mod); }
    bool OnMouseWheel(CBrnMouse* m, int x, int y, int zero, int delta, int mod) override;

    // Screen entries: converted to client coordinates, then the local entry.
    bool OnScreenMouseWheel(CBrnMouse* m, int x, int y, int zero, int delta, int mod) override;

    // Copies a rectangle of the back buffer to the screen (none: the client area).
    virtual void BlitRect(const BrnRect* rect);
    // Records a rectangle for the next flush (none: the client area).
    virtual void AddDirtyRect(const BrnRect* rect);
    // Composes and shows what was recorded, and empties the record.
    virtual void FlushDirtyRects();
    virtual void GetWindowRect(BrnRect* out);
    virtual void GetClientRect(BrnRect* out);
    virtual bool SetClientSize(int width, int height, bool repaint);
    virtual bool CreateBackLayer();
    // Removes every layer, then destroys and deletes the back layer.
    virtual void DestroyAll();
    virtual void OnResized(int width, int height);
    // Window messages: the wheel (screen point) and the loss of the capture.
    virtual int OnMouseWheelMessage(int screenX, int screenY, int delta, int modifiers);
    virtual int OnCaptureChangedMessage();

    // Composes the visible layers over rect into the back buffer and shows it,
    // or with immediate false only records it.
    void ComposeRect(const BrnRect& rect, bool immediate);

    bool AddLayer(CBrnWindowLayer* layer, bool recompose);
    // True when the layer left the list.
    bool RemoveLayer(CBrnWindowLayer* layer, bool recompose);
    void RemoveAllLayers(bool recompose);

    bool ScreenToClientPoint(BrnPoint* point);
    bool ClientToScreenPoint(BrnPoint* point);

    void AttachKeyFocus(CBrnKeyFocusListener* listener);
    // Detaches listener, or whoever holds the focus when listener is null.
    void DetachKeyFocus(CBrnKeyFocusListener* listener);

    void* GetHandle() const { return handle_; }
    CBrnWindowLayer* GetBackLayer() const { return backLayer_; }
    CBrnKeyFocus* GetKeyFocus() const { return keyFocus_; }
    int GetLayerCount() const { return layerCount_; }
    CBrnWindowLayer* GetLayer(int index) const;
    const BrnRect& GetDirtyRect() const { return dirty_; }
    // Whether the back buffer receives layers (for the screenshot tools).
    bool GetBackBuffer(const std::uint32_t** pixels, int* width, int* height, int* stride) const;

protected:
    bool Route(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers);
    bool FromScreen(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers) override;

    void* handle_ = nullptr;
    CBrnWindowLayer* backLayer_ = nullptr;
    CBrnWindowLayer** layers_ = nullptr;
    int layerCount_ = 0;
    BrnRect dirty_{};
    CBrnKeyFocus* keyFocus_ = nullptr;
    void* dropTarget_ = nullptr;  // drag and drop is switched off
};
