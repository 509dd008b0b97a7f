#include "CBrnCtrlLed.h"

#include "CBrnBmp.h"
#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnKey.h"
#include "CBrnMouse.h"
#include "CBrnWindowLayer.h"

CBrnCtrlLed::~CBrnCtrlLed()
{
    if (created_)
        Destroy();
}

bool CBrnCtrlLed::Create(const BrnLedParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->bitmap == nullptr || param->frames < 1)
        return false;
    BrnLedParam copy = *param;
    if (copy.width == 0)
        copy.width = param->bitmap->GetWidth();
    if (copy.height == 0)
        copy.height = param->bitmap->GetHeight() / copy.frames;
    if (!CBrnControl::Create(&copy, id, userIndex))
        return false;
    param_ = *param;
    min_ = 0;
    max_ = copy.frames - 1;
    return true;
}

void CBrnCtrlLed::Destroy()
{
    CBrnControl::Destroy();
    param_ = BrnLedParam{};
    param_.frames = 0;
    created_ = false;
}

void CBrnCtrlLed::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr || param_.bitmap == nullptr)
        return;
    const int x = rect_.left, y = rect_.top, w = RectWidth(rect_), h = RectHeight(rect_);
    context->EraseRect(x, y, w, h);
    if (backColor_ != 0) {
        context->SetFillColor(backColor_);
        context->FillRect(x, y, w, h);
    }
    if (param_.background != nullptr)
        context->DrawBitmap(x, y, w, h, param_.background, param_.backgroundX, param_.backgroundY);
    context->DrawBitmap(x, y, w, h, param_.bitmap, 0, h * value_);
}

void CBrnCtrlLed::SetValue(int value, bool dirty)
{
    StoreClampedValue(value, dirty);
}

int CBrnCtrlLed::GetProperty(int index) const
{
    switch (index) {
    case 0: return param_.x;
    case 1: return param_.y;
    case 2: return param_.width;
    case 3: return param_.height;
    case 6: return param_.backgroundX;
    case 7: return param_.backgroundY;
    case 8: return param_.spare;
    case 9: return param_.frames;
    default: return 0;
    }
}

void CBrnCtrlLed::SetProperty(int index, int value, CBrnBmp* bitmap)
{
    switch (index) {
    case 0: param_.x = value; break;
    case 1: param_.y = value; break;
    case 2: param_.width = value; break;
    case 3: param_.height = value; break;
    case 4: param_.bitmap = bitmap; break;
    case 5: param_.background = bitmap; break;
    case 6: param_.backgroundX = value; break;
    case 7: param_.backgroundY = value; break;
    case 8: param_.spare = value; break;
    case 9: param_.frames = value; break;
    default: break;
    }
}

bool CBrnCtrlLed::OnLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
        return true;
    if (CBrnKey* key = CBrnKey::Get())
        key->KillFocus();
    CaptureMouse(ReleaseEarlierCapture(m));
    BeginGesture();
    if (listener_ != nullptr)
        listener_->OnValueChanged(this, static_cast<int>(static_cast<std::uint32_t>(value_) | 0x80000000u));
    return true;
}

bool CBrnCtrlLed::OnLButtonUp(CBrnMouse*, int, int, int)
{
    if (HoldsCapture())
        CBrnMouse::Get()->ReleaseCapture();
    return true;
}

bool CBrnCtrlLed::OnRButtonDown(CBrnMouse*, int x, int y, int mod)
{
    if (listener_ != nullptr)
        listener_->OnRButtonDown(this, x, y, mod);
    return true;
}

bool CBrnCtrlLed::OnMouseMove(CBrnMouse*, int x, int y, int mod)
{
    if (listener_ != nullptr)
        listener_->OnMouseMove(this, x, y, mod);
    return true;
}

bool CBrnCtrlLed::OnCaptureReleased(CBrnMouse*)
{
    if (listener_ != nullptr)
        listener_->OnValueChanged(this, value_);
    EndGesture();
    return false;
}
