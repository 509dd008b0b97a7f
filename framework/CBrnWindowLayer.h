// One layer of a window: it paints into an offscreen image of its own and holds
// the controls that draw there. Pages, overlays and panels derive from it.
#pragma once

#include "BrnGeometry.h"
#include "CBrnDragListener.h"
#include "CBrnKeyFocusListener.h"
#include "CBrnKeyListener.h"
#include "CBrnScreenMouseListener.h"

#include <vector>

class CBrnControl;
class CBrnOffscreenContext;
class CBrnWindow;

class CBrnWindowLayer : public CBrnScreenMouseListener,
                        public CBrnKeyListener,
                        public CBrnDragListener,
                        public CBrnKeyFocusListener {
public:
    CBrnWindowLayer();
    ~CBrnWindowLayer() override;
    CBrnWindowLayer(const CBrnWindowLayer&) = delete;
    CBrnWindowLayer& operator=(const CBrnWindowLayer&) = delete;

    // Screen entries: converted to layer coordinates, then routed.
    bool OnScreenMouseWheel(CBrnMouse* m, int x, int y, int zero, int delta, int mod) override;

    virtual bool Create(int x, int y, int width, int height, CBrnWindow* window);
    virtual bool Destroy();
    virtual bool Resize(int width, int height, bool recompose);
    virtual void Move(int x, int y, bool immediate);
    virtual bool Show(bool immediate);
    virtual bool Hide(bool immediate);
    // False for null and for a control already in the layer.
    virtual bool AddControl(CBrnControl* control, bool draw);
    virtual bool RemoveControl(CBrnControl* control);
    virtual void RemoveAllControls();
    virtual void RepaintAll();
    virtual void RepaintRect(const BrnRect& rect);
    virtual bool OnCreate() { return true; }
    virtual bool OnDestroy() { return true; }
    // Drops the window's key focus, whoever holds it, and forgets the window.
    virtual void Detach();
    virtual void OnResizing(int&, int&) {}
    virtual void OnResized(int, int) {}
    virtual void OnMoving(int&, int&) {}
    virtual void OnMoved(int, int) {}
    // Offers an event (layer coordinates) to the controls, then to the layer's
    // own local entry; a layer holding the capture skips its controls.
    virtual bool RouteMouse(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers);
    virtual bool RouteMouseWheel(CBrnMouse* mouse, int x, int y, int zero, int delta, int modifiers);

    void InvalidateRect(const BrnRect& rect, bool immediate);
    void InvalidateArea(int x, int y, int width, int height, bool immediate);
    void InvalidateAll(bool immediate);
    bool ScreenToLayerPoint(BrnPoint* point);
    int GetWidth() const;
    int GetHeight() const;
    void AttachKeyFocus(CBrnKeyFocusListener* listener);
    void DetachKeyFocus(CBrnKeyFocusListener* listener);

    bool IsCreated() const { return created_; }
    bool IsVisible() const { return visible_; }
    const BrnRect& GetRect() const { return rect_; }
    CBrnWindow* GetWindow() const { return window_; }
    CBrnOffscreenContext* GetOffscreen() const { return offscreen_; }
    const std::vector<CBrnControl*>& GetControls() const { return controls_; }
    // Set by the window when it takes the layer into its list.
    void SetWindow(CBrnWindow* window) { window_ = window; }

    // Pixel access used by the window's composition and screen copy.
    void EraseOffscreen(int x, int y, int width, int height);
    void DrawOffscreenTo(CBrnWindowLayer* target, int x, int y, int width, int height, int sx, int sy);
    bool GetPixels(const std::uint32_t** pixels, int* width, int* height, int* stride) const;

protected:
    bool FromScreen(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers) override;
    bool IsCaptureOwner() const;

    bool created_ = false;
    BrnRect rect_{};
    CBrnWindow* window_ = nullptr;
    CBrnOffscreenContext* offscreen_ = nullptr;
    bool visible_ = false;
    std::vector<CBrnControl*> controls_;
};
