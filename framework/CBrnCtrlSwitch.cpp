#include "CBrnCtrlSwitch.h"

#include "CBrnBmp.h"
#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnMouse.h"
#include "CBrnWindowLayer.h"

CBrnCtrlSwitch::~CBrnCtrlSwitch()
{
    if (created_)
        Destroy();
}

bool CBrnCtrlSwitch::Create(const BrnSwitchParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->bitmap == nullptr || param->states <= 0)
        return false;
    BrnSwitchParam copy = *param;
    if (copy.width == 0)
        copy.width = param->bitmap->GetWidth();
    if (copy.height == 0)
        copy.height = param->bitmap->GetHeight() / (2 * copy.states);
    if (!CBrnControl::Create(&copy, id, userIndex))
        return false;
    param_ = copy;
    min_ = 0;
    max_ = copy.states - 1;
    spaceKey_ = true;
    return true;
}

void CBrnCtrlSwitch::ClearCreateData()
{
    param_ = BrnSwitchParam{};
    param_.states = 0;
    pressed_ = 0;
    spaceKey_ = false;
}

void CBrnCtrlSwitch::Destroy()
{
    // Created again for a moment, so the base lets go of a key focus it holds.
    created_ = true;
    CBrnControl::Destroy();
    ClearCreateData();
}

void CBrnCtrlSwitch::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr || param_.bitmap == nullptr)
        return;
    const int x = rect_.left, y = rect_.top, w = RectWidth(rect_), h = RectHeight(rect_);
    context->EraseRect(x, y, w, h);
    if (param_.background != nullptr)
        context->DrawBitmap(x, y, w, h, param_.background, param_.backgroundX, param_.backgroundY);
    const int sy = h * GetFrame();
    if (enabled_)
        context->DrawBitmap(x, y, w, h, param_.bitmap, 0, sy);
    else
        context->DrawBitmapAlpha(x, y, w, h, param_.bitmap, disabledOpacity_, 0, sy);
    if (HasKeyFocus())
        DrawFocus(context);
}

void CBrnCtrlSwitch::SetValue(int value, bool dirty)
{
    if (pressed_ != 0 && value >= 0) {
        pressed_ = 0;
        if (dirty)
            SetDirty(true);
    } else if (pressed_ == 0 && value < 0) {
        pressed_ = 0x80000000u;
        if (dirty)
            SetDirty(true);
    }
    StoreClampedValue(value, dirty);
}

bool CBrnCtrlSwitch::OnLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    if (!enabled_)
        return false;
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
        return true;
    if (takeFocusOnClick_)
        SetKeyFocus(0);
    else
        DropKeyFocus();
    CaptureMouse(ReleaseEarlierCapture(m));
    ApplyCursor();
    pressed_ = 0x80000000u;
    SetDirty(true);
    BeginGesture();
    if (listener_ != nullptr)
        listener_->OnValueChanged(this, static_cast<int>(static_cast<std::uint32_t>(value_) | 0x80000000u));
    return true;
}

bool CBrnCtrlSwitch::OnLButtonUp(CBrnMouse*, int, int, int)
{
    if (!HoldsCapture())
        return false;
    CBrnMouse::Get()->ReleaseCapture();
    return true;
}

bool CBrnCtrlSwitch::OnRButtonDown(CBrnMouse*, int x, int y, int mod)
{
    if (listener_ != nullptr)
        listener_->OnRButtonDown(this, x, y, mod);
    return true;
}

bool CBrnCtrlSwitch::OnMouseMove(CBrnMouse*, int x, int y, int mod)
{
    if (listener_ != nullptr)
        listener_->OnMouseMove(this, x, y, mod);
    return true;
}

bool CBrnCtrlSwitch::OnCaptureReleased(CBrnMouse*)
{
    pressed_ = 0;
    SetDirty(true);
    if (listener_ != nullptr)
        listener_->OnValueChanged(this, value_);
    EndGesture();
    return false;
}

bool CBrnCtrlSwitch::OnChar(int ch)
{
    if (ch == 32 && spaceKey_ && !HoldsCapture() && listener_ != nullptr)
        listener_->OnValueChanged(this, static_cast<int>(static_cast<std::uint32_t>(GetValue()) | 0x80000000u));
    return false;
}
