#include "CBrnCtrlWheel.h"

#include "CBrnBmp.h"
#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnKey.h"
#include "CBrnMouse.h"
#include "CBrnWindowLayer.h"

#include <algorithm>

CBrnCtrlWheel::~CBrnCtrlWheel()
{
    if (created_)
        Destroy();
}

bool CBrnCtrlWheel::Create(const BrnWheelParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->bitmap == nullptr || param->frames < 1 || param->step < 1 ||
        param->maximum < param->minimum)
        return false;
    BrnWheelParam copy = *param;
    if (copy.width == 0)
        copy.width = param->bitmap->GetWidth();
    if (copy.height == 0)
        copy.height = param->bitmap->GetHeight() / copy.frames;
    if (!CBrnControl::Create(&copy, id, userIndex))
        return false;
    param_ = copy;
    min_ = copy.minimum;
    max_ = copy.maximum;
    SetDirty(true);
    return true;
}

void CBrnCtrlWheel::Destroy()
{
    created_ = false;
    CBrnControl::Destroy();
}

int CBrnCtrlWheel::GetFrame() const
{
    const std::int64_t span = std::int64_t{max_} - min_ + 1;
    if (span <= 0)
        return 0;
    return static_cast<int>((std::int64_t{value_} - min_) * param_.frames / span);
}

void CBrnCtrlWheel::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr || param_.bitmap == nullptr)
        return;
    const int x = rect_.left, y = rect_.top, w = RectWidth(rect_), h = RectHeight(rect_);
    context->EraseRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    if (param_.background != nullptr) {
        context->DrawBitmap(x, y, w, h, param_.background, param_.backgroundX, param_.backgroundY);
    } else {
        context->SetFillColor(0xFF000000u);
        context->FillRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
    }
    context->DrawBitmap(x, y, w, h, param_.bitmap, 0, h * GetFrame());
}

void CBrnCtrlWheel::SetValue(int value, bool dirty)
{
    StoreClampedValue(value, dirty);
}

bool CBrnCtrlWheel::OnLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
        return true;
    if (CBrnKey* key = CBrnKey::Get())
        key->KillFocus();
    CBrnMouse* mouse = ReleaseEarlierCapture(m);
    BeginGesture();
    int v = 0;
    if ((mod & 2) != 0 && listener_ != nullptr && listener_->GetDefaultValue(this, &v))
        SetValue(v, true);
    lastX_ = x;
    lastY_ = y;
    accumulator_ = value_;
    lastReported_ = value_;
    CaptureMouse(mouse);
    ApplyCursor();
    return true;
}

bool CBrnCtrlWheel::OnMouseMove(CBrnMouse*, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnMouseMove(this, x, y, mod))
        return true;
    if (!HoldsCapture())
        return true;
    const bool shift = (mod & 1) != 0;
    const std::int64_t d = shift ? 1 : param_.step;
    std::int64_t acc = accumulator_;
    if (!shift && acc % d != 0) {
        acc = acc / d * d;
        if (y > lastY_)
            acc += d;
    }
    acc += (std::int64_t{lastY_} - y) * d;
    // The overshoot is kept, so the pointer must come back before the value
    // moves again, but only within a bound that cannot overflow.
    acc = std::min<std::int64_t>(acc, std::min<std::int64_t>(INT32_MAX, std::int64_t{max_} + kOvershootLimit));
    acc = std::max<std::int64_t>(acc, std::max<std::int64_t>(INT32_MIN, std::int64_t{min_} - kOvershootLimit));
    accumulator_ = static_cast<std::int32_t>(acc);
    const std::int32_t v = static_cast<std::int32_t>(std::max<std::int64_t>(std::min<std::int64_t>(acc, max_), min_));
    if (v != lastReported_) {
        lastReported_ = v;
        if (listener_ != nullptr)
            listener_->OnValueChanged(this, v);
    }
    lastX_ = x;
    lastY_ = y;
    return true;
}

bool CBrnCtrlWheel::OnLButtonUp(CBrnMouse*, int, int, int)
{
    if (HoldsCapture())
        CBrnMouse::Get()->ReleaseCapture();
    return true;
}

bool CBrnCtrlWheel::OnCaptureReleased(CBrnMouse*)
{
    if (param_.spring && listener_ != nullptr)
        listener_->OnValueChanged(this, param_.rest);
    EndGesture();
    return false;
}
