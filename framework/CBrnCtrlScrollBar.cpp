#include "CBrnCtrlScrollBar.h"

#include "CBrnBmp.h"
#include "CBrnControlListener.h"
#include "CBrnDrawContext.h"
#include "CBrnKey.h"
#include "CBrnMouse.h"
#include "CBrnWindowLayer.h"

#include <algorithm>

CBrnCtrlScrollBar::~CBrnCtrlScrollBar()
{
    if (created_)
        Destroy();
}

bool CBrnCtrlScrollBar::Create(const BrnScrollBarParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->bitmap == nullptr)
        return false;
    if (!CBrnControl::Create(param, id, userIndex))
        return false;
    param_ = *param;
    buttonWidth_ = param->bitmap->GetWidth();
    buttonHeight_ = param->bitmap->GetHeight() / 8;
    pressed_ = kNone;
    SetMin(param->minimum);
    SetMax(param->maximum);
    SetValue(param->minimum, true);
    SetBackColor(param->backColor, true);
    UpdateGeometry();
    SetDirty(true);
    return true;
}

void CBrnCtrlScrollBar::Destroy()
{
    created_ = false;
    CBrnControl::Destroy();
}

int CBrnCtrlScrollBar::ValueToPixels(std::int64_t value) const
{
    const std::int64_t range = Range();
    if (range <= 0)
        return 0;
    return static_cast<int>(value * freeTrack_ / range);
}

std::int64_t CBrnCtrlScrollBar::PixelsToValue(int pixels) const
{
    if (Range() <= 0 || freeTrack_ <= 0)
        return 0;
    return std::int64_t{pixels} * Range() / freeTrack_;
}

void CBrnCtrlScrollBar::UpdateGeometry()
{
    const int e = param_.vertical != 0 ? buttonHeight_ : buttonWidth_;
    const int size = param_.vertical != 0 ? RectHeight(rect_) : RectWidth(rect_);
    trackLength_ = size - 2 * e;
    const std::int64_t range = Range();
    if (range <= 0) {
        freeTrack_ = 1;
        thumbLength_ = 1;
        thumbPos_ = 0;
        return;
    }
    const std::int64_t page = std::max<std::int64_t>(0, param_.pageSize);
    const std::int64_t track = std::max(0, trackLength_);
    thumbLength_ = std::max(kMinThumb, static_cast<int>(track * page / (range + page)));
    // A track no longer than the thumb leaves it no room: it stays at the start.
    freeTrack_ = std::max(0, trackLength_ - thumbLength_);
    thumbPos_ = ValueToPixels(value_);
}

void CBrnCtrlScrollBar::SetValue(int value, bool dirty)
{
    value = std::clamp(value, min_, std::max(min_, max_));
    thumbPos_ = ValueToPixels(value);
    if (value == value_)
        return;
    value_ = value;
    if (dirty)
        SetDirty(true);
}

void CBrnCtrlScrollBar::SetMin(int value)
{
    min_ = value;
    UpdateGeometry();
}

void CBrnCtrlScrollBar::SetMax(int value, int)
{
    max_ = value;
    UpdateGeometry();
}

void CBrnCtrlScrollBar::SetPageSize(int pageSize, bool dirty)
{
    param_.pageSize = pageSize;
    UpdateGeometry();
    if (dirty)
        SetDirty(true);
}

void CBrnCtrlScrollBar::SetSteps(int lineStep, int pageStep)
{
    param_.lineStep = lineStep;
    param_.pageStep = pageStep;
}

CBrnCtrlScrollBar::Part CBrnCtrlScrollBar::HitTestPart(int x, int y) const
{
    const bool vertical = param_.vertical != 0;
    const int across = vertical ? x : y;
    const int along = vertical ? y : x;
    const int acrossSize = vertical ? buttonWidth_ : buttonHeight_;
    const int e = vertical ? buttonHeight_ : buttonWidth_;
    const int size = vertical ? RectHeight(rect_) : RectWidth(rect_);
    if (across < 0 || across >= acrossSize)
        return kNone;
    if (along >= 0 && along < e)
        return kFirstArrow;
    if (along >= size - e && along < size)
        return kSecondArrow;
    if (Range() <= 0)
        return kNone;
    const int c = ValueToPixels(value_);
    if (along < c + e)
        return kTrackBefore;
    if (along <= c + e + thumbLength_)
        return kThumb;
    return kTrackAfter;
}

void CBrnCtrlScrollBar::Propose(std::int64_t value)
{
    if (listener_ != nullptr)
        listener_->OnValueChanged(this, static_cast<int>(std::max<std::int64_t>(std::min<std::int64_t>(value, max_), min_)));
}

void CBrnCtrlScrollBar::PartAction()
{
    if (listener_ == nullptr)
        return;
    SetDirty(true);
    const std::int64_t v = value_;
    switch (pressed_) {
    case kFirstArrow:
        if (v > min_)
            Propose(v - param_.lineStep);
        break;
    case kSecondArrow:
        if (v < max_)
            Propose(v + param_.lineStep);
        break;
    case kTrackBefore:
        if (v > min_)
            Propose(v - param_.pageStep);
        break;
    case kTrackAfter:
        if (v < max_)
            Propose(v + param_.pageStep);
        break;
    default:
        break;
    }
}

bool CBrnCtrlScrollBar::Press(CBrnMouse* m, int x, int y)
{
    if (CBrnKey* key = CBrnKey::Get())
        key->KillFocus();
    if (Range() <= 0)
        return false;
    pressX_ = x;
    pressY_ = y;
    pressThumbPos_ = ValueToPixels(value_);
    const Part part = HitTestPart(x, y);
    if (part == kNone)
        return false;
    CaptureMouse(m != nullptr ? m : CBrnMouse::Get());
    ApplyCursor();
    pressed_ = part;
    repeatMs_ = kFirstRepeatMs;
    PartAction();
    return true;
}

bool CBrnCtrlScrollBar::OnLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
        return true;
    return Press(m, x, y);
}

bool CBrnCtrlScrollBar::OnLButtonDblClk(CBrnMouse* m, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnLButtonDblClk(this, x, y, mod))
        return true;
    return Press(m, x, y);
}

bool CBrnCtrlScrollBar::OnMouseMove(CBrnMouse*, int x, int y, int mod)
{
    if (listener_ != nullptr && listener_->OnMouseMove(this, x, y, mod))
        return true;
    // Without free track the thumb cannot move.
    if (HoldsCapture() && pressed_ == kThumb && freeTrack_ > 0) {
        const std::int64_t d = param_.vertical != 0 ? std::int64_t{y} - pressY_ : std::int64_t{x} - pressX_;
        const int p = static_cast<int>(std::clamp<std::int64_t>(pressThumbPos_ + d, 0, freeTrack_));
        Propose(PixelsToValue(p));
    }
    return true;
}

bool CBrnCtrlScrollBar::OnLButtonUp(CBrnMouse*, int, int, int)
{
    if (!HoldsCapture())
        return false;
    CBrnMouse::Get()->ReleaseCapture();
    return true;
}

bool CBrnCtrlScrollBar::OnCaptureReleased(CBrnMouse*)
{
    if (pressed_ != kNone) {
        pressed_ = kNone;
        SetDirty(true);
    }
    return false;
}

void CBrnCtrlScrollBar::OnTick(int ms)
{
    if (pressed_ != kNone) {
        repeatMs_ -= ms;
        if (repeatMs_ < 0) {
            repeatMs_ = kRepeatMs;
            PartAction();
        }
    }
    if (IsDirty())
        Update(false, false);
}

void CBrnCtrlScrollBar::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr || param_.bitmap == nullptr)
        return;
    const int left = rect_.left, top = rect_.top, w = RectWidth(rect_), h = RectHeight(rect_);
    const int bw = buttonWidth_, bh = buttonHeight_;
    const bool vertical = param_.vertical != 0;
    context->EraseRect(left, top, w, h);
    if (backColor_ != 0) {
        context->SetFillColor(backColor_);
        context->FillRect(left, top, w, h);
    }
    if (param_.background != nullptr)
        context->DrawBitmap(left, top, w, h, param_.background, param_.backgroundX, param_.backgroundY);
    if (trackLength_ > 0) {
        context->SetPenWidth(1.0f);
        context->SetPenColor(param_.trackColor);
        if (vertical) {
            context->MoveTo(left, top + bh);
            context->LineTo(left, top + bh + trackLength_);
            context->MoveTo(left + bw - 1, top + bh);
            context->LineTo(left + bw - 1, top + bh + trackLength_);
        } else {
            context->MoveTo(left + bw, top);
            context->LineTo(left + bw + trackLength_, top);
            context->MoveTo(left + bw, top + bh - 1);
            context->LineTo(left + bw + trackLength_, top + bh - 1);
        }
    }
    const bool empty = Range() <= 0;
    if (!empty) {
        context->SetFillColor(param_.trackColor);
        if (vertical)
            context->FillRect(left + 1, top + bh + thumbPos_, bw - 2, thumbLength_);
        else
            context->FillRect(left + bw + thumbPos_, top + 1, thumbLength_, bh - 2);
    }
    const int disabled = empty ? 2 : 0;
    const int first = 0 + (pressed_ == kFirstArrow ? 1 : 0) + disabled;
    const int second = 4 + (pressed_ == kSecondArrow ? 1 : 0) + disabled;
    context->DrawBitmap(left, top, bw, bh, param_.bitmap, 0, bh * first);
    if (vertical)
        context->DrawBitmap(left, rect_.bottom - bh, bw, bh, param_.bitmap, 0, bh * second);
    else
        context->DrawBitmap(rect_.right - bw, top, bw, bh, param_.bitmap, 0, bh * second);
}
