#include "CBrnControl.h"

#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnKey.h"
#include "CBrnKeyFocus.h"
#include "CBrnMouse.h"
#include "CBrnOffscreenContext.h"
#include "CBrnUiLock.h"
#include "CBrnWindow.h"
#include "CBrnWindowLayer.h"

#include <cmath>

CBrnControl::CBrnControl() = default;

CBrnControl::~CBrnControl()
{
    if (created_)
        Destroy();
}

bool CBrnControl::Create(const BrnControlParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->width < 0 || param->height < 0)
        return false;
    RectSet(&rect_, param->x, param->y, param->x + param->width, param->y + param->height);
    SetFocusThickness(focusThickness_);
    id_ = id;
    userIndex_ = userIndex;
    created_ = true;
    enabled_ = true;
    return true;
}

void CBrnControl::SetFocusThickness(int thickness)
{
    focusThickness_ = thickness;
    const int t = thickness;
    RectSet(&hitRect_, rect_.left - t, rect_.top - t, rect_.right + t, rect_.bottom + t);
}

bool CBrnControl::HoldsCapture() const
{
    CBrnMouse* mouse = CBrnMouse::Get();
    return mouse != nullptr && mouse->GetCaptureOwner() == static_cast<const CBrnMouseListener*>(this);
}

void CBrnControl::StoreClampedValue(int value, bool dirty)
{
    if (value < min_)
        value = min_;
    if (value > max_)
        value = max_;
    if (value == value_)
        return;
    value_ = value;
    if (dirty)
        SetDirty(true);
}

CBrnMouse* CBrnControl::ReleaseEarlierCapture(CBrnMouse* m)
{
    CBrnMouse* mouse = m != nullptr ? m : CBrnMouse::Get();
    if (mouse != nullptr && HoldsCapture())
        mouse->ReleaseCapture();
    return mouse;
}

void CBrnControl::CaptureMouse(CBrnMouse* mouse)
{
    if (mouse != nullptr)
        mouse->SetCapture(this, layer_ != nullptr ? layer_->GetWindow() : nullptr);
}

void CBrnControl::Destroy()
{
    CBrnUiLock guard;
    if (created_ && layer_ != nullptr) {
        layer_->DetachKeyFocus(static_cast<CBrnKeyFocusListener*>(this));
        focusIndex_ = -1;
        SetDirty(true);
    }
    if (CBrnKey* key = CBrnKey::Get(); key != nullptr && key->GetFocusOwner() == static_cast<CBrnKeyListener*>(this))
        key->KillFocus();
    if (HoldsCapture())
        CBrnMouse::Get()->ReleaseCapture();
    // A gesture the kind could not close any more still ends for its owner.
    EndGesture();
    if (layer_ != nullptr)
        layer_->RemoveControl(this);
    rect_ = BrnRect{};
    hitRect_ = BrnRect{};
    created_ = false;
}

bool CBrnControl::Move(int x, int y, bool dirty)
{
    if (!created_)
        return false;
    const int w = RectWidth(rect_), h = RectHeight(rect_);
    RectSet(&rect_, x, y, x + w, y + h);
    SetFocusThickness(focusThickness_);
    if (layer_ == nullptr)
        return false;
    if (dirty)
        SetDirty(true);
    return true;
}

bool CBrnControl::Resize(int width, int height, bool dirty)
{
    if (!created_)
        return false;
    RectSet(&rect_, rect_.left, rect_.top, rect_.left + width, rect_.top + height);
    SetFocusThickness(focusThickness_);
    if (layer_ == nullptr)
        return false;
    if (dirty)
        SetDirty(true);
    return true;
}

void CBrnControl::Draw(CBrnDrawContext* context)
{
    if (visible_ && context != nullptr)
        context->EraseRect(rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_));
}

void CBrnControl::DrawFocus(CBrnDrawContext* context)
{
    if (!created_ || !visible_ || focusColor_ == 0 || context == nullptr)
        return;
    const int n = focusThickness_;
    const int w = RectWidth(rect_), h = RectHeight(rect_);
    if (n > 0) {
        const float focusAlpha = static_cast<float>(focusColor_ >> 24);
        for (int i = 1; i <= n; ++i) {
            const float a = focusAlpha * (1.0f / 255.0f) * static_cast<float>(i) * (1.0f / static_cast<float>(n)) * 255.0f;
            const auto alpha = static_cast<std::uint32_t>(static_cast<int>(a));
            context->SetPenColor((alpha << 24) | (focusColor_ & 0x00FFFFFFu));
            context->DrawRect(rect_.left - i, rect_.top - i, w + 2 * i, h + (bottomFlush_ ? i : 2 * i));
        }
        return;
    }
    context->SetPenWidth(context->GetPenWidth());
    context->SetPenColor(focusColor_);
    const int L = rect_.left, T = rect_.top, R = rect_.right - 1, B = rect_.bottom - 1;
    const int strokes[8][4] = {{L, T, L + 3, T}, {L, T, L, T + 3}, {R, T, R - 3, T}, {R, T, R, T + 3},
                               {L, B, L + 3, B}, {L, B, L, B - 3}, {R, B, R - 3, B}, {R, B, R, B - 3}};
    for (const auto& s : strokes) {
        context->MoveTo(s[0], s[1]);
        context->LineTo(s[2], s[3]);
    }
}

void CBrnControl::Update(bool force, bool immediate)
{
    CBrnUiLock guard;
    const BrnRect area = focusThickness_ != 0 ? hitRect_ : rect_;
    if (layer_ == nullptr)
        return;
    CBrnDrawContext* context = layer_->GetOffscreen();
    if (visible_) {
        if (!(dirty_ || force))
            return;
        dirty_ = false;
        Draw(context);
        layer_->InvalidateRect(area, immediate);
        return;
    }
    if (erasePending_) {
        erasePending_ = false;
        DrawHidden(context);
        layer_->InvalidateRect(area, immediate);
    }
}

void CBrnControl::Show(bool dirty)
{
    if (!created_)
        return;
    visible_ = true;
    if (dirty)
        SetDirty(true);
}

void CBrnControl::Hide(bool dirty)
{
    if (!created_)
        return;
    if (visible_) {
        visible_ = false;
        erasePending_ = true;
    }
    if (dirty)
        SetDirty(true);
}

bool CBrnControl::ScreenToControl(int* x, int* y)
{
    BrnPoint p{*x, *y};
    if (layer_ != nullptr)
        layer_->ScreenToLayerPoint(&p);
    *x = p.x - rect_.left;
    *y = p.y - rect_.top;
    return true;
}

bool CBrnControl::OnScreenLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    if (!enabled_)
        return false;
    ScreenToControl(&x, &y);
    return OnLButtonDown(m, x, y, mod);
}

bool CBrnControl::OnScreenLButtonDblClk(CBrnMouse* m, int x, int y, int mod)
{
    if (!enabled_)
        return false;
    ScreenToControl(&x, &y);
    return OnLButtonDblClk(m, x, y, mod);
}

bool CBrnControl::OnScreenLButtonUp(CBrnMouse* m, int x, int y, int mod)
{
    if (!enabled_)
        return false;
    ScreenToControl(&x, &y);
    return OnLButtonUp(m, x, y, mod);
}

bool CBrnControl::OnScreenMouseMove(CBrnMouse* m, int x, int y, int mod)
{
    ScreenToControl(&x, &y);
    return OnMouseMove(m, x, y, mod);
}

void CBrnControl::OnFocusGained(CBrnKeyFocus*)
{
    SetDirty(true);
    if (listener_ != nullptr)
        listener_->OnKeyFocusGained(this);
    OnKeyFocusGained();
}

void CBrnControl::OnFocusLost(CBrnKeyFocus*)
{
    focusIndex_ = -1;
    SetDirty(true);
    if (listener_ != nullptr)
        listener_->OnKeyFocusLost(this);
    OnKeyFocusLost();
}

bool CBrnControl::OnKeyDown(CBrnKeyFocus*, int key, int reserved, int modifiers)
{
    if (listener_ != nullptr && listener_->OnKeyDown(this, key, reserved, modifiers))
        return true;
    return OnKeyDown(key, reserved, modifiers);
}

bool CBrnControl::OnKeyRepeat(CBrnKeyFocus*, int key, int reserved, int modifiers)
{
    if (listener_ != nullptr && listener_->OnKeyRepeat(this, key, reserved, modifiers))
        return true;
    return OnKeyRepeat(key, reserved, modifiers);
}

bool CBrnControl::OnKeyUp(CBrnKeyFocus*, int key, int reserved, int modifiers)
{
    if (listener_ != nullptr && listener_->OnKeyUp(this, key, reserved, modifiers))
        return true;
    return OnKeyUp(key, reserved, modifiers);
}

bool CBrnControl::OnChar(CBrnKeyFocus*, int ch, long)
{
    if (listener_ != nullptr && listener_->OnChar(this, ch))
        return true;
    return OnChar(ch);
}

bool CBrnControl::HitTest(CBrnKeyFocus*, int x, int y)
{
    BrnPoint p{x, y};
    if (layer_ == nullptr || !layer_->ScreenToLayerPoint(&p))
        return false;
    return p.x >= rect_.left && p.x < rect_.right && p.y >= rect_.top && p.y < rect_.bottom;
}

void CBrnControl::SetBackColor(std::uint32_t argb, bool dirty)
{
    backColor_ = argb;
    if (dirty)
        SetDirty(true);
}

void CBrnControl::SetKeyFocus(int index)
{
    CBrnUiLock guard;
    if (!created_ || layer_ == nullptr)
        return;
    if (index == -1)
        layer_->DetachKeyFocus(static_cast<CBrnKeyFocusListener*>(this));
    else
        layer_->AttachKeyFocus(static_cast<CBrnKeyFocusListener*>(this));
    focusIndex_ = index;
    SetDirty(true);
}

void CBrnControl::ReleaseKeyFocus()
{
    CBrnUiLock guard;
    if (!created_ || layer_ == nullptr)
        return;
    layer_->DetachKeyFocus(static_cast<CBrnKeyFocusListener*>(this));
    focusIndex_ = -1;
    SetDirty(true);
}

void CBrnControl::DropKeyFocus()
{
    CBrnUiLock guard;
    if (!created_ || layer_ == nullptr)
        return;
    layer_->DetachKeyFocus(nullptr);
    focusIndex_ = -1;
    SetDirty(true);
}

bool CBrnControl::HasKeyFocus() const
{
    if (layer_ == nullptr || layer_->GetWindow() == nullptr)
        return false;
    const CBrnKeyFocus* focus = layer_->GetWindow()->GetKeyFocus();
    return focus != nullptr && focus->IsFocused() &&
           focus->GetListener() == static_cast<const CBrnKeyFocusListener*>(this);
}

void CBrnControl::ApplyCursor()
{
    if (cursorIndex_ >= 0)
        SelectCursor(cursorIndex_);
}

void CBrnControl::BeginGesture()
{
    gestureOpen_ = true;
    if (listener_ != nullptr)
        listener_->OnBeginEdit(this);
}

void CBrnControl::EndGesture()
{
    if (!gestureOpen_)
        return;
    gestureOpen_ = false;
    if (listener_ != nullptr)
        listener_->OnEndEdit(this);
}
