#include "CBrnWindow.h"

#include "CBrnKeyFocus.h"
#include "CBrnMouse.h"
#include "CBrnUiLock.h"
#include "CBrnWindowLayer.h"
#include "SystemServices.h"

CBrnWindow::CBrnWindow() { keyFocus_ = new CBrnKeyFocus(); }

CBrnWindow::~CBrnWindow()
{
    delete keyFocus_;
    keyFocus_ = nullptr;
    // Owners empty the list with DestroyAll first; a list left behind is only freed.
    MemFree(layers_);
    layers_ = nullptr;
    layerCount_ = 0;
}

CBrnWindowLayer* CBrnWindow::GetLayer(int index) const
{
    return index >= 0 && index < layerCount_ ? layers_[index] : nullptr;
}

bool CBrnWindow::Route(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers)
{
    for (int i = layerCount_ - 1; i >= 0; --i) {
        CBrnWindowLayer* layer = layers_[i];
        if (layer == nullptr || !layer->IsVisible())
            continue;
        const BrnRect& r = layer->GetRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
            layer->RouteMouse(event, mouse, x - r.left, y - r.top, modifiers))
            return true;
    }
    return false;
}

bool CBrnWindow::OnMouseWheel(CBrnMouse* mouse, int x, int y, int zero, int delta, int modifiers)
{
    for (int i = layerCount_ - 1; i >= 0; --i) {
        CBrnWindowLayer* layer = layers_[i];
        if (layer == nullptr || !layer->IsVisible())
            continue;
        const BrnRect& r = layer->GetRect();
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom &&
            layer->RouteMouseWheel(mouse, x - r.left, y - r.top, zero, delta, modifiers))
            return true;
    }
    return false;
}

bool CBrnWindow::FromScreen(BrnMouseEvent event, CBrnMouse* mouse, int x, int y, int modifiers)
{
    BrnPoint p{x, y};
    if (handle_ != nullptr)
        ScreenToClientPoint(&p);
    return DispatchLocal(event, mouse, p.x, p.y, modifiers);
}

bool CBrnWindow::OnScreenMouseWheel(CBrnMouse* mouse, int x, int y, int zero, int delta, int modifiers)
{
    BrnPoint p{x, y};
    if (handle_ != nullptr)
        ScreenToClientPoint(&p);
    return OnMouseWheel(mouse, p.x, p.y, zero, delta, modifiers);
}

void CBrnWindow::BlitRect(const BrnRect*)
{
    // Only the editor window has a screen; it copies at once.
}

void CBrnWindow::AddDirtyRect(const BrnRect* rect)
{
    BrnRect r{};
    if (rect != nullptr)
        r = *rect;
    else
        GetClientRect(&r);
    if (RectWidth(dirty_) <= 0)
        dirty_ = r;
    else
        RectUnion(&dirty_, dirty_, r);
}

void CBrnWindow::FlushDirtyRects()
{
    const BrnRect r = dirty_;
    dirty_ = BrnRect{};
    if (RectWidth(r) > 0 && RectHeight(r) > 0)
        ComposeRect(r, true);
}

void CBrnWindow::GetWindowRect(BrnRect* out)
{
    int r[4];
    if (out == nullptr || handle_ == nullptr || !platform::WindowScreenRect(handle_, r))
        return;
    RectSet(out, r[0], r[1], r[2], r[3]);
}

void CBrnWindow::GetClientRect(BrnRect* out)
{
    int w = 0, h = 0;
    if (out == nullptr || handle_ == nullptr || !platform::WindowClientSize(handle_, &w, &h))
        return;
    RectSet(out, 0, 0, w, h);
}

bool CBrnWindow::SetClientSize(int width, int height, bool)
{
    if (handle_ == nullptr)
        return false;
    return platform::WindowSetClientSize(handle_, width, height);
}

bool CBrnWindow::CreateBackLayer()
{
    if (backLayer_ != nullptr)
        return false;
    BrnRect client{};
    GetClientRect(&client);
    auto* layer = new CBrnWindowLayer();
    if (!layer->Create(0, 0, RectWidth(client), RectHeight(client), this)) {
        RemoveLayer(layer, false);
        delete layer;
        return false;
    }
    backLayer_ = layer;
    return true;
}

void CBrnWindow::DestroyAll()
{
    CBrnUiLock guard;
    RemoveAllLayers(false);
    if (backLayer_ != nullptr) {
        CBrnWindowLayer* back = backLayer_;
        backLayer_ = nullptr;
        back->Destroy();
        delete back;
    }
    dirty_ = BrnRect{};
}

void CBrnWindow::OnResized(int width, int height)
{
    if (backLayer_ != nullptr)
        backLayer_->Resize(width, height, true);
}

int CBrnWindow::OnMouseWheelMessage(int screenX, int screenY, int delta, int modifiers)
{
    CBrnUiLock guard;
    CBrnMouse* mouse = CBrnMouse::Get();
    if (mouse == nullptr)
        return 0;
    CBrnMouseListener* receiver = mouse->GetCaptureOwner();
    if (receiver == nullptr)
        receiver = this;
    receiver->OnScreenMouseWheel(mouse, screenX, screenY, 0, delta, modifiers);
    return 0;
}

int CBrnWindow::OnCaptureChangedMessage()
{
    CBrnUiLock guard;
    if (CBrnMouse* mouse = CBrnMouse::Get())
        mouse->OnCaptureChanged();
    return 0;
}

void CBrnWindow::ComposeRect(const BrnRect& rect, bool immediate)
{
    CBrnUiLock guard;
    if (backLayer_ == nullptr)
        return;
    if (!immediate) {
        AddDirtyRect(&rect);
        return;
    }
    int left = rect.left, top = rect.top;
    int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (left < 0) {
        width += left;
        left = 0;
    }
    if (top < 0) {
        height += top;
        top = 0;
    }
    const BrnRect& back = backLayer_->GetRect();
    backLayer_->EraseOffscreen(left - back.left, top - back.top, width, height);
    for (int i = 0; i < layerCount_; ++i) {
        CBrnWindowLayer* layer = layers_[i];
        if (layer == nullptr || layer == backLayer_ || !layer->IsVisible())
            continue;
        const BrnRect& r = layer->GetRect();
        layer->DrawOffscreenTo(backLayer_, left - back.left, top - back.top, width, height, left - r.left,
                               top - r.top);
    }
    BlitRect(&rect);
}

bool CBrnWindow::AddLayer(CBrnWindowLayer* layer, bool recompose)
{
    CBrnUiLock guard;
    if (layer == nullptr)
        return false;
    for (int i = 0; i < layerCount_; ++i)
        if (layers_[i] == layer)
            return false;
    auto** grown = static_cast<CBrnWindowLayer**>(MemRealloc(layers_, sizeof(CBrnWindowLayer*) * (layerCount_ + 1)));
    if (grown == nullptr)
        return false;
    layers_ = grown;
    layers_[layerCount_++] = layer;
    layer->SetWindow(this);
    if (recompose) {
        BrnRect client{};
        GetClientRect(&client);
        ComposeRect(client, true);
    }
    return true;
}

bool CBrnWindow::RemoveLayer(CBrnWindowLayer* layer, bool recompose)
{
    CBrnUiLock guard;
    int index = -1;
    for (int i = 0; i < layerCount_; ++i)
        if (layers_[i] == layer)
            index = i;
    if (index < 0)
        return false;
    layer->Detach();
    for (int i = index; i + 1 < layerCount_; ++i)
        layers_[i] = layers_[i + 1];
    --layerCount_;
    if (layerCount_ == 0) {
        MemFree(layers_);
        layers_ = nullptr;
    } else if (auto** shrunk = static_cast<CBrnWindowLayer**>(
                   MemRealloc(layers_, sizeof(CBrnWindowLayer*) * layerCount_))) {
        layers_ = shrunk;
    }
    // A failed shrink keeps the larger array; the layer has left the list either way.
    if (recompose) {
        BrnRect client{};
        GetClientRect(&client);
        ComposeRect(client, true);
    }
    return true;
}

void CBrnWindow::RemoveAllLayers(bool recompose)
{
    CBrnUiLock guard;
    while (layerCount_ > 0)
        RemoveLayer(layers_[layerCount_ - 1], false);
    if (recompose) {
        BrnRect client{};
        GetClientRect(&client);
        ComposeRect(client, true);
    }
}

bool CBrnWindow::ScreenToClientPoint(BrnPoint* point)
{
    int x = point->x, y = point->y;
    if (handle_ == nullptr || !platform::WindowScreenToClient(handle_, &x, &y))
        return false;
    point->x = x;
    point->y = y;
    return true;
}

bool CBrnWindow::ClientToScreenPoint(BrnPoint* point)
{
    int x = point->x, y = point->y;
    if (handle_ == nullptr || !platform::WindowClientToScreen(handle_, &x, &y))
        return false;
    point->x = x;
    point->y = y;
    return true;
}

void CBrnWindow::AttachKeyFocus(CBrnKeyFocusListener* listener)
{
    if (handle_ != nullptr)
        keyFocus_->Attach(listener, handle_);
}

void CBrnWindow::DetachKeyFocus(CBrnKeyFocusListener* listener)
{
    if (listener != nullptr && listener != keyFocus_->GetListener())
        return;
    keyFocus_->Detach();
}

bool CBrnWindow::GetBackBuffer(const std::uint32_t** pixels, int* width, int* height, int* stride) const
{
    return backLayer_ != nullptr && backLayer_->GetPixels(pixels, width, height, stride);
}
