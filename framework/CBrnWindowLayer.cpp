#include "CBrnWindowLayer.h"

#include "CBrnBmp.h"
#include "CBrnControl.h"
#include "CBrnKey.h"
#include "CBrnKeyFocus.h"
#include "CBrnMouse.h"
#include "CBrnOffscreenContext.h"
#include "CBrnUiLock.h"
#include "CBrnWindow.h"

#include <algorithm>

CBrnWindowLayer::CBrnWindowLayer() { CBrnUiLock guard; }

CBrnWindowLayer::~CBrnWindowLayer()
{
    CBrnUiLock guard;
    if (created_)
        Destroy();
    // A layer deleted while still listed must not stay behind in its window.
    if (window_ != nullptr)
        window_->RemoveLayer(this, false);
    // Controls outlive their layer (pages delete them): they only forget it.
    for (CBrnControl* c : controls_)
        c->Detach();
    controls_.clear();
}

bool CBrnWindowLayer::Create(int x, int y, int width, int height, CBrnWindow* window)
{
    CBrnUiLock guard;
    if (created_ || width < 0 || height < 0)
        return false;
    offscreen_ = new CBrnOffscreenContext(width, height);
    if (!offscreen_->IsUsable()) {
        delete offscreen_;
        offscreen_ = nullptr;
        return false;
    }
    RectSet(&rect_, x, y, x + width, y + height);
    window_ = window;
    created_ = true;
    if (window != nullptr)
        window->AddLayer(this, false);
    return OnCreate();
}

bool CBrnWindowLayer::IsCaptureOwner() const
{
    CBrnMouse* mouse = CBrnMouse::Get();
    return mouse != nullptr && mouse->GetCaptureOwner() == static_cast<const CBrnMouseListener*>(this);
}

bool CBrnWindowLayer::Destroy()
{
    CBrnUiLock guard;
    if (!created_)
        return false;
    // Asked first, so a refusal leaves the layer exactly as it was.
    if (!OnDestroy())
        return false;
    if (window_ != nullptr)
        window_->DetachKeyFocus(static_cast<CBrnKeyFocusListener*>(this));
    if (CBrnKey* key = CBrnKey::Get(); key != nullptr && key->GetFocusOwner() == static_cast<CBrnKeyListener*>(this))
        key->KillFocus();
    if (IsCaptureOwner())
        CBrnMouse::Get()->ReleaseCapture();
    Hide(false);
    RemoveAllControls();
    delete offscreen_;
    offscreen_ = nullptr;
    window_ = nullptr;
    rect_ = BrnRect{};
    created_ = false;
    return true;
}

bool CBrnWindowLayer::Resize(int width, int height, bool recompose)
{
    CBrnUiLock guard;
    if (offscreen_ == nullptr || width < 0 || height < 0)
        return false;
    const int oldWidth = GetWidth(), oldHeight = GetHeight();
    OnResizing(width, height);
    if (!offscreen_->Resize(width, height))
        return false;
    rect_.right = rect_.left + width;
    rect_.bottom = rect_.top + height;
    OnResized(width, height);
    if (recompose && window_ != nullptr)
        window_->ComposeRect(
            BrnRect{rect_.left, rect_.top, rect_.left + std::max(oldWidth, width), rect_.top + std::max(oldHeight, height)},
            true);
    return true;
}

void CBrnWindowLayer::Move(int x, int y, bool immediate)
{
    CBrnUiLock guard;
    if (!created_)
        return;
    const BrnRect old = rect_;
    const int width = GetWidth(), height = GetHeight();
    OnMoving(x, y);
    RectSet(&rect_, x, y, x + width, y + height);
    OnMoved(x, y);
    if (window_ != nullptr && visible_) {
        BrnRect both;
        RectUnion(&both, old, rect_);
        window_->ComposeRect(both, immediate);
    }
}

bool CBrnWindowLayer::Show(bool immediate)
{
    CBrnUiLock guard;
    if (!created_)
        return false;
    visible_ = true;
    if (window_ != nullptr)
        window_->ComposeRect(rect_, immediate);
    return true;
}

bool CBrnWindowLayer::Hide(bool immediate)
{
    CBrnUiLock guard;
    if (!created_)
        return false;
    visible_ = false;
    if (window_ != nullptr)
        window_->ComposeRect(rect_, immediate);
    return true;
}

bool CBrnWindowLayer::AddControl(CBrnControl* control, bool draw)
{
    CBrnUiLock guard;
    if (control == nullptr || std::find(controls_.begin(), controls_.end(), control) != controls_.end())
        return false;
    control->SetLayer(this);
    controls_.push_back(control);
    control->SetDirty(true);
    if (draw)
        control->Update(true, true);
    return true;
}

bool CBrnWindowLayer::RemoveControl(CBrnControl* control)
{
    CBrnUiLock guard;
    auto it = std::find(controls_.begin(), controls_.end(), control);
    if (it == controls_.end())
        return false;
    control->ReleaseKeyFocus();
    control->Detach();
    control->SetLayer(nullptr);
    controls_.erase(std::find(controls_.begin(), controls_.end(), control));
    return true;
}

void CBrnWindowLayer::RemoveAllControls()
{
    CBrnUiLock guard;
    while (!controls_.empty())
        RemoveControl(controls_.back());
}

void CBrnWindowLayer::InvalidateRect(const BrnRect& rect, bool immediate)
{
    CBrnUiLock guard;
    if (!created_ || window_ == nullptr)
        return;
    window_->ComposeRect(BrnRect{rect.left + rect_.left, rect.top + rect_.top, rect.right + rect_.left,
                                 rect.bottom + rect_.top},
                         immediate);
}

void CBrnWindowLayer::InvalidateArea(int x, int y, int width, int height, bool immediate)
{
    InvalidateRect(BrnRect{x, y, x + width, y + height}, immediate);
}

void CBrnWindowLayer::InvalidateAll(bool immediate)
{
    CBrnUiLock guard;
    if (created_ && window_ != nullptr)
        window_->ComposeRect(rect_, immediate);
}

void CBrnWindowLayer::RepaintRect(const BrnRect& rect)
{
    CBrnUiLock guard;
    if (!created_ || window_ == nullptr)
        return;
    const BrnRect moved{rect.left + rect_.left, rect.top + rect_.top, rect.right + rect_.left, rect.bottom + rect_.top};
    window_->BlitRect(&moved);
}

void CBrnWindowLayer::RepaintAll()
{
    CBrnUiLock guard;
    if (created_ && window_ != nullptr)
        window_->BlitRect(&rect_);
}

void CBrnWindowLayer::Detach()
{
    CBrnUiLock guard;
    if (window_ != nullptr)
        window_->DetachKeyFocus(nullptr);
    window_ = nullptr;
}

bool CBrnWindowLayer::ScreenToLayerPoint(BrnPoint* point)
{
    if (!created_)
        return false;
    if (window_ != nullptr)
        window_->ScreenToClientPoint(point);
    point->x -= rect_.left;
    point->y -= rect_.top;
    return true;
}

bool CBrnWindowLayer::FromScreen(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers)
{
    BrnPoint p{x, y};
    ScreenToLayerPoint(&p);
    return RouteMouse(event, mouse, p.x, p.y, modifiers);
}

bool CBrnWindowLayer::OnScreenMouseWheel(CBrnMouse* mouse, int x, int y, int zero, int delta, int modifiers)
{
    BrnPoint p{x, y};
    ScreenToLayerPoint(&p);
    return RouteMouseWheel(mouse, p.x, p.y, zero, delta, modifiers);
}

bool CBrnWindowLayer::RouteMouse(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers)
{
    if (!IsCaptureOwner()) {
        // A control may leave the layer while handling the event: walk a copy.
        const std::vector<CBrnControl*> controls = controls_;
        for (CBrnControl* c : controls) {
            if (!c->IsVisible() || !c->IsEnabled())
                continue;
            const BrnRect& r = c->GetRect();
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
                c->DispatchLocal(event, mouse, x - r.left, y - r.top, modifiers))
                return true;
        }
    }
    return DispatchLocal(event, mouse, x, y, modifiers);
}

bool CBrnWindowLayer::RouteMouseWheel(CBrnMouse* mouse, int x, int y, int zero, int delta, int modifiers)
{
    if (!IsCaptureOwner()) {
        const std::vector<CBrnControl*> controls = controls_;
        for (CBrnControl* c : controls) {
            if (!c->IsVisible() || !c->IsEnabled())
                continue;
            const BrnRect& r = c->GetRect();
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
                c->OnMouseWheel(mouse, x - r.left, y - r.top, zero, delta, modifiers))
                return true;
        }
    }
    return OnMouseWheel(mouse, x, y, zero, delta, modifiers);
}

int CBrnWindowLayer::GetWidth() const { return offscreen_ != nullptr ? offscreen_->GetWidth() : 0; }
int CBrnWindowLayer::GetHeight() const { return offscreen_ != nullptr ? offscreen_->GetHeight() : 0; }

void CBrnWindowLayer::AttachKeyFocus(CBrnKeyFocusListener* listener)
{
    if (window_ != nullptr)
        window_->AttachKeyFocus(listener);
}

void CBrnWindowLayer::DetachKeyFocus(CBrnKeyFocusListener* listener)
{
    if (window_ != nullptr)
        window_->DetachKeyFocus(listener);
}

void CBrnWindowLayer::EraseOffscreen(int x, int y, int width, int height)
{
    if (offscreen_ != nullptr)
        offscreen_->EraseRect(x, y, width, height);
}

void CBrnWindowLayer::DrawOffscreenTo(CBrnWindowLayer* target, int x, int y, int width, int height, int sx, int sy)
{
    if (offscreen_ != nullptr && target != nullptr && target->offscreen_ != nullptr)
        offscreen_->DrawTo(target->offscreen_, x, y, width, height, sx, sy);
}

bool CBrnWindowLayer::GetPixels(const std::uint32_t** pixels, int* width, int* height, int* stride) const
{
    if (offscreen_ == nullptr || !offscreen_->IsUsable())
        return false;
    const CBrnBmp* bmp = offscreen_->GetBitmap();
    *pixels = bmp->Row(0);
    *width = bmp->GetWidth();
    *height = bmp->GetHeight();
    *stride = bmp->GetStride() / 4;
    return true;
}
