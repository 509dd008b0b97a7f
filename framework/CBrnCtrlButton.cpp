#include "CBrnCtrlButton.h"

#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnBmp.h"
#include "CBrnMouse.h"
#include "CBrnWindowLayer.h"

CBrnCtrlButton::~CBrnCtrlButton()
{
    if (created_)
        Destroy();
}

bool CBrnCtrlButton::Create(const BrnButtonParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->bitmap == nullptr || param->states < 1)
        return false;
    BrnButtonParam copy = *param;
    if (copy.width == 0)
        copy.width = param->bitmap->GetWidth();
    if (copy.height == 0)
        copy.height = param->bitmap->GetHeight() / (2 * copy.states);
    if (!CBrnControl::Create(&copy, id, userIndex))
        return false;
    param_ = copy;
    pressed_ = 0;
    return true;
}

void CBrnCtrlButton::Destroy()
{
    param_ = BrnButtonParam{};
    created_ = false;
    pressed_ = 0;
    CBrnControl::Destroy();
}

void CBrnCtrlButton::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr || param_.bitmap == nullptr)
        return;
    const int x = rect_.left, y = rect_.top, w = RectWidth(rect_), h = RectHeight(rect_);
    context->EraseRect(x, y, w, h);
    if (param_.background != nullptr)
        context->DrawBitmap(x, y, w, h, param_.background, param_.backgroundX, param_.backgroundY);
    const int sy = h * GetFrame();
    if (enabled_) {
        context->DrawBitmap(x, y, w, h, param_.bitmap, 0, sy);
        if (HasKeyFocus())
            DrawFocus(context);
    } else {
        context->DrawBitmapAlpha(x, y, w, h, param_.bitmap, disabledOpacity_, 0, sy);
    }
}

void CBrnCtrlButton::SetValue(int value, bool dirty)
{
    if (value < 0)
        value = 0;
    if (value >= param_.states)
        value = param_.states - 1;
    if (value == value_)
        return;
    value_ = value;
    if (dirty)
        SetDirty(true);
}

bool CBrnCtrlButton::OnLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
        return true;
    pressed_ = 0x80000000u;
    SetDirty(true);
    CaptureMouse(m != nullptr ? m : CBrnMouse::Get());
    ApplyCursor();
    return true;
}

bool CBrnCtrlButton::OnMouseMove(CBrnMouse*, int x, int y, int mod)
{
    if (!HoldsCapture())
        return false;
    if (listener_ != nullptr && listener_->OnMouseMove(this, x, y, mod))
        return true;
    const bool inside = x >= 0 && x < RectWidth(rect_) && y >= 0 && y < RectHeight(rect_);
    const std::uint32_t mark = inside ? 0x80000000u : 0u;
    if (mark != pressed_) {
        pressed_ = mark;
        SetDirty(true);
    }
    return true;
}

bool CBrnCtrlButton::OnLButtonUp(CBrnMouse*, int, int, int)
{
    if (!HoldsCapture())
        return false;
    if (pressed_ != 0) {
        pressed_ = 0;
        if (listener_ != nullptr)
            listener_->OnValueChanged(this, value_);
        SetDirty(true);
    }
    CBrnMouse::Get()->ReleaseCapture();
    return true;
}

bool CBrnCtrlButton::OnCaptureReleased(CBrnMouse*)
{
    if (pressed_ != 0) {
        pressed_ = 0;
        SetDirty(true);
    }
    return false;
}
