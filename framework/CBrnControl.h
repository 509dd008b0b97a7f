// The base of every control: it lives in one layer, draws into that layer's
// offscreen context, receives routed mouse input (or, holding the capture, the
// window's screen events) and may hold the window's key focus. It proposes
// values to its listener and shows a value only when its owner sets it.
//
// Each control kind calls Destroy() in its own destructor, so a capture it
// holds is released while its own OnCaptureReleased still runs. As a safety
// net, a gesture opened with BeginGesture() and still open when the control is
// destroyed is closed with OnEndEdit by the base.
#pragma once

#include "BrnGeometry.h"
#include "CBrnDragListener.h"
#include "CBrnKeyFocusListener.h"
#include "CBrnKeyListener.h"
#include "CBrnMouseListener.h"

#include <cstdint>

class CBrnBmp;
class CBrnControlListener;
class CBrnDrawContext;
class CBrnWindowLayer;

// The head of every control's creation record.
struct BrnControlParam {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;   // 0: from the bitmap
    std::int32_t height = 0;  // 0: from the bitmap and its frame count
    CBrnBmp* bitmap = nullptr;
    CBrnBmp* background = nullptr;
    std::int32_t backgroundX = 0;
    std::int32_t backgroundY = 0;
};

class CBrnControl : public CBrnMouseListener,
                    public CBrnKeyListener,
                    public CBrnKeyFocusListener,
                    public CBrnDragListener {
public:
    CBrnControl();
    ~CBrnControl() override;
    CBrnControl(const CBrnControl&) = delete;
    CBrnControl& operator=(const CBrnControl&) = delete;

    // Screen entries of the capture path: left-button entries only while enabled.
    bool OnScreenLButtonDown(CBrnMouse* m, int x, int y, int mod) override;
    bool OnScreenLButtonDblClk(CBrnMouse* m, int x, int y, int mod) override;
    bool OnScreenLButtonUp(CBrnMouse* m, int x, int y, int mod) override;
    bool OnScreenMouseMove(CBrnMouse* m, int x, int y, int mod) override;

    // The base control: rectangle, id and index from the record head; created
    // and enabled. False for a null record or a negative size.
    bool Create(const BrnControlParam* param, std::int32_t id, std::int32_t userIndex);
    virtual void ClearCreateData() {}
    virtual void Destroy();
    virtual bool Move(int x, int y, bool dirty);
    virtual bool Resize(int width, int height, bool dirty);
    virtual void Draw(CBrnDrawContext* context);
    virtual void DrawFocus(CBrnDrawContext* context);
    virtual void DrawHidden(CBrnDrawContext*) {}
    // The only path to the screen: draws when dirty (or forced) and invalidates
    // the area in the layer, at once or deferred.
    virtual void Update(bool force, bool immediate);
    virtual void SetDirty(bool dirty) { dirty_ = dirty; }
    virtual bool IsDirty() const { return dirty_; }
    virtual void Idle(int ms) { OnTick(ms); }
    virtual void OnTick(int) { Update(false, false); }
    virtual void Show(bool dirty);
    virtual void Hide(bool dirty);
    virtual float GetFloatA() const { return floatA_; }
    virtual void SetFloatA(float v) { floatA_ = v; }
    virtual float GetFloatB() const { return floatB_; }
    virtual void SetFloatB(float v) { floatB_ = v; }
    virtual float GetFloatC() const { return floatC_; }
    virtual void SetFloatC(float v) { floatC_ = v; }
    virtual int GetValue() const { return value_; }
    virtual void SetValue(int value, bool) { value_ = value; }
    virtual int GetMin() const { return min_; }
    virtual void SetMin(int v) { min_ = v; }
    virtual int GetMax() const { return max_; }
    virtual void SetMax(int v, int = 0) { max_ = v; }
    virtual const char* GetText() const { return nullptr; }
    virtual void SetText(const char*, bool) {}
    virtual int GetProperty(int) const { return 0; }
    virtual void SetProperty(int, int, CBrnBmp*) {}
    // Forgets the layer.
    virtual void Detach() { layer_ = nullptr; }
    virtual void OnKeyFocusGained() {}
    virtual void OnKeyFocusLost() {}
    virtual bool OnKeyDown(int, int, int) { return false; }
    virtual bool OnKeyRepeat(int, int, int) { return false; }
    virtual bool OnKeyUp(int, int, int) { return false; }
    virtual bool OnChar(int) { return false; }

    // Key-focus facet (called by the window's CBrnKeyFocus).
    void OnFocusGained(CBrnKeyFocus* focus) override;
    void OnFocusLost(CBrnKeyFocus* focus) override;
    bool OnKeyDown(CBrnKeyFocus* focus, int key, int reserved, int modifiers) override;
    bool OnKeyRepeat(CBrnKeyFocus* focus, int key, int reserved, int modifiers) override;
    bool OnKeyUp(CBrnKeyFocus* focus, int key, int reserved, int modifiers) override;
    bool OnChar(CBrnKeyFocus* focus, int ch, long lParam) override;
    bool HitTest(CBrnKeyFocus* focus, int x, int y) override;
    using CBrnKeyListener::OnFocusGained;
    using CBrnKeyListener::OnFocusLost;

    void SetBackColor(std::uint32_t argb, bool dirty);
    void SetKeyFocus(int index);
    void ReleaseKeyFocus();
    void DropKeyFocus();
    bool HasKeyFocus() const;
    void ApplyCursor();

    // Gesture bracket for kinds: OnBeginEdit now, OnEndEdit once later.
    void BeginGesture();
    void EndGesture();
    bool IsGestureOpen() const { return gestureOpen_; }

    void SetListener(CBrnControlListener* listener) { listener_ = listener; }
    CBrnControlListener* GetListener() const { return listener_; }
    void SetLayer(CBrnWindowLayer* layer) { layer_ = layer; }
    CBrnWindowLayer* GetLayer() const { return layer_; }
    const BrnRect& GetRect() const { return rect_; }
    const BrnRect& GetHitRect() const { return hitRect_; }
    std::int32_t GetId() const { return id_; }
    std::int32_t GetUserIndex() const { return userIndex_; }
    bool IsCreated() const { return created_; }
    bool IsVisible() const { return visible_; }
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsErasePending() const { return erasePending_; }
    int GetFocusIndex() const { return focusIndex_; }
    void SetFocusColor(std::uint32_t argb) { focusColor_ = argb; }
    void SetFocusThickness(int thickness);
    void SetBottomFlush(bool on) { bottomFlush_ = on; }
    void SetCursorIndex(int index) { cursorIndex_ = index; }
    void SetTakeFocusOnClick(bool on) { takeFocusOnClick_ = on; }
    bool TakesFocusOnClick() const { return takeFocusOnClick_; }
    std::uint32_t GetBackColor() const { return backColor_; }
    float GetDisabledOpacity() const { return disabledOpacity_; }

protected:
    bool ScreenToControl(int* x, int* y);
    bool HoldsCapture() const;
    // The value clamped to the range and kept; dirty when it changed.
    void StoreClampedValue(int value, bool dirty);
    // The mouse of a press (m, else the current one), after a capture this
    // control still held was let go: a press while still captured ends the
    // earlier gesture first. Null without a mouse.
    CBrnMouse* ReleaseEarlierCapture(CBrnMouse* m);
    // Captures `mouse` (if any) for this control in its layer's window.
    void CaptureMouse(CBrnMouse* mouse);

    BrnRect rect_{};
    BrnRect hitRect_{};
    std::int32_t id_ = 0;
    std::int32_t userIndex_ = 0;
    CBrnControlListener* listener_ = nullptr;
    CBrnWindowLayer* layer_ = nullptr;
    float floatA_ = 0.0f;
    float floatB_ = 0.0f;
    float floatC_ = 1.0f;
    int value_ = 0;
    int min_ = 0;
    int max_ = 1;
    bool created_ = false;
    bool visible_ = false;
    bool enabled_ = false;
    bool takeFocusOnClick_ = false;
    bool dirty_ = true;
    bool erasePending_ = false;
    bool dragInside_ = false;
    bool gestureOpen_ = false;
    std::uint32_t backColor_ = 0;
    int cursorIndex_ = -1;
    std::uint32_t focusColor_ = 0xFFBDFF00u;
    int focusIndex_ = -1;
    float disabledOpacity_ = 0.5f;
    int focusThickness_ = 0;
    bool bottomFlush_ = false;
};
