#include "CVPCtrlJoystick.h"

#include "framework/CBrnBmp.h"
#include "framework/CBrnControlListener.h"
#include "framework/CBrnDrawContext.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnWindowLayer.h"

#include <cmath>

namespace {

constexpr int kShift = 1;
constexpr int kCtrl = 2;

// The magnitude in 15 bits under the sign; a negative zero reads as 0.
int Half(std::uint32_t bits)
{
    const int magnitude = static_cast<int>(bits & 0x7FFFu);
    return (bits & 0x8000u) != 0 ? -magnitude : magnitude;
}

int Truncate(double v)
{
    if (!std::isfinite(v))
        return 0;
    if (v > 1e6)
        return 1000000;
    if (v < -1e6)
        return -1000000;
    return static_cast<int>(v);
}

// Scales a point beyond the travel circle back onto it (truncating).
void LimitTravel(int* dx, int* dy)
{
    const long long d2 = static_cast<long long>(*dx) * *dx + static_cast<long long>(*dy) * *dy;
    constexpr int t = CVPCtrlJoystick::kTravel;
    if (d2 <= static_cast<long long>(t) * t)
        return;
    const double scale = t / std::sqrt(static_cast<double>(d2));
    *dx = Truncate(*dx * scale);
    *dy = Truncate(*dy * scale);
}

}  // namespace

std::uint32_t CVPCtrlJoystick::Pack(int horizontal, int vertical)
{
    const std::uint32_t high = vertical >= 0 ? static_cast<std::uint32_t>(vertical) << 16
                                             : 0x80000000u | (static_cast<std::uint32_t>(-vertical) << 16);
    const std::uint32_t low =
        horizontal >= 0 ? static_cast<std::uint32_t>(horizontal) : 0x8000u | (static_cast<std::uint32_t>(-horizontal) & 0xFFFFu);
    return high | low;
}

int CVPCtrlJoystick::Horizontal(std::uint32_t packed) { return Half(packed & 0xFFFFu); }
int CVPCtrlJoystick::Vertical(std::uint32_t packed) { return Half(packed >> 16); }

CVPCtrlJoystick::~CVPCtrlJoystick()
{
    if (created_)
        Destroy();
}

bool CVPCtrlJoystick::Create(const VPJoystickParam* param, std::int32_t id, std::int32_t userIndex)
{
    if (param == nullptr || param->bitmap == nullptr)
        return false;
    VPJoystickParam copy = *param;
    if (copy.width == 0)
        copy.width = param->bitmap->GetWidth();
    if (copy.height == 0)
        copy.height = param->bitmap->GetHeight() / (copy.frames > 0 ? copy.frames : 1);
    if (!CBrnControl::Create(&copy, id, userIndex))
        return false;
    param_ = copy;
    min_ = copy.minimum;
    max_ = copy.maximum;
    SetDirty(true);
    return true;
}

void CVPCtrlJoystick::Destroy()
{
    created_ = false;
    CBrnControl::Destroy();
}

void CVPCtrlJoystick::SetValue(int value, bool dirty)
{
    if (value == value_)
        return;
    value_ = value;
    if (dirty)
        SetDirty(true);
}

void CVPCtrlJoystick::SetPosition(int packed) { value_ = packed; }

int CVPCtrlJoystick::GetPosition() const { return value_; }

int CVPCtrlJoystick::Clamp(long long v) const
{
    if (v > max_)
        v = max_;
    if (v < min_)
        v = min_;
    return static_cast<int>(v);
}

void CVPCtrlJoystick::Report(std::uint32_t packed)
{
    reported_ = true;
    lastReported_ = packed;
    if (listener_ != nullptr)
        listener_->OnValueChanged(this, static_cast<int>(packed));
}

bool CVPCtrlJoystick::OnLButtonDown(CBrnMouse* m, int x, int y, int mod)
{
    const long long dx = x - kCentreX, dy = y - kCentreY;
    if (dx * dx + dy * dy > static_cast<long long>(kHitRadius) * kHitRadius)
        return false;  // the panel's own handling gets it
    if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
        return true;
    CBrnMouse* mouse = m != nullptr ? m : CBrnMouse::Get();
    // A press while still captured ends the earlier gesture first.
    if (mouse != nullptr && HoldsCapture())
        mouse->ReleaseCapture();
    BeginGesture();
    const bool ctrl = (mod & kCtrl) != 0;
    if (ctrl) {
        x = kCentreX;
        y = kCentreY;
    }
    if (x != lastX_ || y != lastY_ || ctrl) {
        const long long step = param_.step;
        const std::uint32_t packed = Pack(Clamp((kCentreX - x) * step), Clamp((kCentreY - y) * step));
        if (!reported_ || packed != lastReported_ || ctrl)
            Report(packed);
    }
    lastX_ = anchorX_ = x;
    lastY_ = anchorY_ = y;
    if (mouse != nullptr)
        mouse->SetCapture(this, layer_ != nullptr ? layer_->GetWindow() : nullptr);
    return true;
}

bool CVPCtrlJoystick::OnMouseMove(CBrnMouse*, int x, int y, int mod)
{
    if (!HoldsCapture() || (mod & kCtrl) != 0)
        return false;
    int kx = x, ky = y;
    if ((mod & kShift) != 0) {
        if (!fine_) {
            anchorX_ = lastX_;
            anchorY_ = lastY_;
            fine_ = true;
        }
        const int step = param_.step > 0 ? param_.step : 1;
        kx = anchorX_ + (x - anchorX_) / step;
        ky = anchorY_ + (y - anchorY_) / step;
    } else if (fine_) {
        anchorX_ = lastX_;
        anchorY_ = lastY_;
        fine_ = false;
    }
    if (kx == lastX_ && ky == lastY_)
        return true;
    int dx = kx - kCentreX, dy = ky - kCentreY;
    LimitTravel(&dx, &dy);
    const long long step = param_.step;
    const std::uint32_t packed = Pack(Clamp(-dx * step), Clamp(-dy * step));
    if (reported_ && packed == lastReported_)
        return true;
    Report(packed);
    lastX_ = x;
    lastY_ = y;
    return true;
}

bool CVPCtrlJoystick::OnLButtonUp(CBrnMouse*, int x, int y, int mod)
{
    if (HoldsCapture() && !(listener_ != nullptr && listener_->OnLButtonUp(this, x, y, mod)))
        CBrnMouse::Get()->ReleaseCapture();
    return true;
}

bool CVPCtrlJoystick::OnCaptureReleased(CBrnMouse*)
{
    EndGesture();
    return false;
}

void CVPCtrlJoystick::KnobAndShadow(std::uint32_t packed, int* kxOut, int* kyOut, int* sxOut, int* syOut) const
{
    const int step = param_.step > 0 ? param_.step : 1;
    const int hx = static_cast<int>(packed & 0x7FFFu) / step;
    const int vy = static_cast<int>((packed >> 16) & 0x7FFFu) / step;
    const int cx = (packed & 0x8000u) != 0 ? kCentreX + hx : kCentreX - hx;
    const int cy = (packed & 0x80000000u) != 0 ? kCentreY + vy : kCentreY - vy;
    const int knobW = param_.bitmap != nullptr ? param_.bitmap->GetWidth() : 0;
    const int knobH = param_.bitmap != nullptr ? param_.bitmap->GetHeight() : 0;
    int kx = rect_.left + cx - knobW / 2 - kKnobRestX;
    int ky = rect_.top + cy - knobH / 2 - kKnobRestY;
    LimitTravel(&kx, &ky);
    kx += kKnobRestX;
    ky += kKnobRestY;

    // The shadow slides along the diagonal, as if cast by a light above the
    // stick onto the panel's curved well.
    const double u = (kx - param_.x - 89) / 50.0;
    const double w = (ky - param_.y - 91) / 50.0;
    const double s = std::sqrt(0.5);
    const double a = (w - u) * s;
    const double b = (w + u) * s;
    const double q = 1.0 - a * a;
    const double h = 0.25 + b * 2.857142857142857;
    double m = h / 2.857142857142857;
    if (q >= 0.0) {
        const double r = std::sqrt(q);
        if (-r < m && m < r)
            m = (std::sqrt(h * h * 32.6530612244898 - (h * h - q) * 36.6530612244898) + h * 5.714285714285714) /
                18.3265306122449;
    }
    const double n = (m - b) * s;
    *kxOut = kx;
    *kyOut = ky;
    *sxOut = Truncate(kx + n * s * 50.0);
    *syOut = Truncate(ky + n * s * 50.0);
}

void CVPCtrlJoystick::Draw(CBrnDrawContext* context)
{
    if (!visible_ || context == nullptr)
        return;
    if (param_.background != nullptr)
        context->DrawBitmap(rect_, param_.background, param_.backgroundX, param_.backgroundY);
    else
        context->EraseRect(rect_);
    int kx = 0, ky = 0, sx = 0, sy = 0;
    KnobAndShadow(static_cast<std::uint32_t>(value_), &kx, &ky, &sx, &sy);
    if (param_.shadow != nullptr)
        context->DrawBitmap(sx, sy, param_.shadow->GetWidth(), param_.shadow->GetHeight(), param_.shadow, 0, 0);
    if (param_.bitmap != nullptr)
        context->DrawBitmap(kx, ky, param_.bitmap->GetWidth(), param_.bitmap->GetHeight(), param_.bitmap, 0, 0);
}
