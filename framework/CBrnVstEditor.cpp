#include "CBrnVstEditor.h"

#include "CBrnKey.h"
#include "CBrnKeyFocus.h"
#include "CBrnMouse.h"
#include "CBrnUiLock.h"
#include "CBrnWindowLayer.h"
#include "SystemServices.h"

namespace {
int g_editorCount = 0;
}

CBrnVstEditor::CBrnVstEditor(AudioEffect* effect) : AEffEditor(effect)
{
    CBrnUiLock guard;
    ++g_editorCount;
}

CBrnVstEditor::~CBrnVstEditor()
{
    // A host may delete the plug-in while its editor is still open.
    close();
    CBrnUiLock guard;
    --g_editorCount;
}

int CBrnVstEditor::GetEditorCount() { return g_editorCount; }

void CBrnVstEditor::SetEditorSize(int width, int height) { RectSet(&editorRect_, 0, 0, width, height); }

bool CBrnVstEditor::getRect(vst::ERect** rect)
{
    if (rect == nullptr)
        return false;
    rect16_.top = static_cast<std::int16_t>(editorRect_.top);
    rect16_.left = static_cast<std::int16_t>(editorRect_.left);
    rect16_.bottom = static_cast<std::int16_t>(editorRect_.bottom);
    rect16_.right = static_cast<std::int16_t>(editorRect_.right);
    *rect = &rect16_;
    return true;
}

bool CBrnVstEditor::open(void* parentWindow)
{
    CBrnUiLock guard;
    if (handle_ != nullptr)
        return true;
    void* window = platform::WindowCreate(parentWindow, editorRect_.left, editorRect_.top, RectWidth(editorRect_),
                                          RectHeight(editorRect_), this);
    if (window == nullptr)
        return false;
    CBrnMouse::AcquireMouse();
    CBrnKey::AcquireKey();
    handle_ = window;
    stopRequested_.store(false);
    repaint_.store(false);
    eventFailureShown_ = false;
    // One key window per open editor, made and destroyed on this thread.
    keyFocus_->CreateKeyWindow(handle_);
    CreateBackLayer();
    return true;
}

void CBrnVstEditor::close()
{
    if (thread_ != nullptr) {
        // Not under the editor mutex: the tick being finished may need it.
        stopRequested_.store(true);
        platform::EventSet(stopEvent_);
        platform::ThreadJoin(thread_);
        thread_ = nullptr;
    }
    if (stopEvent_ != nullptr) {
        platform::EventDestroy(stopEvent_);
        stopEvent_ = nullptr;
    }
    CBrnUiLock guard;
    if (handle_ == nullptr)
        return;
    stopRequested_.store(true);
    // A drag in progress ends here, so its control still closes its gesture.
    if (CBrnMouse* mouse = CBrnMouse::Get(); mouse != nullptr && platform::CaptureGet() == handle_)
        mouse->ReleaseCapture();
    DetachKeyFocus(nullptr);
    if (CBrnKey* key = CBrnKey::Get(); key != nullptr && key->GetFocusOwner() == static_cast<CBrnKeyListener*>(this))
        key->KillFocus();
    keyFocus_->DestroyKeyWindow();
    DestroyAll();
    void* window = handle_;
    handle_ = nullptr;
    platform::WindowDestroy(window);
    CBrnKey::ReleaseKey();
    CBrnMouse::ReleaseMouse();
}

void CBrnVstEditor::idle()
{
    {
        CBrnUiLock guard;
        // Nothing runs before open or after close.
        if (handle_ == nullptr)
            return;
        if (!ownThread_) {
            OnTimerTick();
            return;
        }
        if (thread_ != nullptr)
            return;
    }
    if (stopEvent_ == nullptr) {
        stopEvent_ = platform::EventCreate();
        if (stopEvent_ == nullptr) {
            // Without a stop event the thread could never be stopped: none starts.
            if (!eventFailureShown_) {
                eventFailureShown_ = true;
                ShowMessageBox("Failed to create event", "Error", handle_, 0, 0);
            }
            return;
        }
    }
    stopRequested_.store(false);
    thread_ = platform::ThreadStart(&CBrnVstEditor::GuiThreadProc, this, true);
}

void CBrnVstEditor::GuiThreadProc(void* p)
{
    auto* editor = static_cast<CBrnVstEditor*>(p);
    while (platform::EventWait(editor->stopEvent_, static_cast<std::uint32_t>(editor->tickPeriod_)) ==
           platform::WaitResult::Timeout)
        editor->OnTimerTick();
}

void CBrnVstEditor::OnTimerTick()
{
    {
        CBrnUiLock guard;
        if (stopRequested_.load() || handle_ == nullptr)
            return;
        ticks_.fetch_add(1);
        if (repaint_.exchange(false) && backLayer_ != nullptr)
            BlitRect(nullptr);
        OnPeriodicUpdate();
    }
    if (!stopRequested_.load())
        OnHostUpdate();
}

bool CBrnVstEditor::OnPaint()
{
    repaint_.store(true);
    return true;
}

void CBrnVstEditor::BlitRect(const BrnRect* rect)
{
    CBrnUiLock guard;
    if (handle_ == nullptr)
        return;
    BrnRect r{};
    if (rect != nullptr)
        r = *rect;
    else
        GetClientRect(&r);
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
    if (!GetBackBuffer(&pixels, &width, &height, &stride))
        return;
    platform::WindowBlit(handle_, pixels, width, height, stride, r.left, r.top, r.right, r.bottom);
}

bool CBrnVstEditor::CreateBackLayer()
{
    if (backLayer_ != nullptr)
        return false;
    backLayer_ = new CBrnWindowLayer();
    // A back layer whose creation failed stays until DestroyAll deletes it.
    return backLayer_->Create(0, 0, RectWidth(editorRect_), RectHeight(editorRect_), this);
}

bool CBrnVstEditor::SetClientSize(int width, int height, bool repaint)
{
    CBrnUiLock guard;
    if (handle_ == nullptr)
        return false;
    void* parent = platform::WindowParent(handle_);
    if (parent == nullptr) {
        ShowMessageBox("Failed to get parent window.", "Error", handle_, 0, 0);
        return false;
    }
    int pw = 0, ph = 0;
    platform::WindowClientSize(parent, &pw, &ph);
    if (!platform::WindowSetClientSize(parent, pw + (width - RectWidth(editorRect_)),
                                       ph + (height - RectHeight(editorRect_)))) {
        ShowMessageBox("Failed to resize parent window.", "Error", handle_, 0, 0);
        return false;
    }
    if (!platform::WindowSetClientSize(handle_, width, height)) {
        ShowMessageBox("Failed to resize own window.", "Error", handle_, 0, 0);
        return false;
    }
    if (backLayer_ != nullptr)
        backLayer_->Resize(width, height, true);
    editorRect_.right = editorRect_.left + width;
    editorRect_.bottom = editorRect_.top + height;
    OnResized(width, height);
    if (repaint)
        BlitRect(nullptr);
    return true;
}

void CBrnVstEditor::OnMouseEvent(BrnMouseEvent event, int x, int y, int modifiers)
{
    CBrnUiLock guard;
    CBrnMouse* mouse = CBrnMouse::Get();
    if (mouse == nullptr)
        return;
    BrnPoint p{x, y};
    ClientToScreenPoint(&p);
    CBrnMouseListener* owner = mouse->GetCaptureOwner();
    CBrnMouseListener* receiver = owner != nullptr ? owner : static_cast<CBrnWindow*>(this);
    const bool handled = receiver->DispatchScreen(event, mouse, p.x, p.y, modifiers);
    switch (event) {
    case BrnMouseEvent::LButtonDown:
    case BrnMouseEvent::LButtonDblClk:
    case BrnMouseEvent::RButtonDown:
    case BrnMouseEvent::RButtonDblClk:
    case BrnMouseEvent::MButtonDown:
    case BrnMouseEvent::MButtonDblClk:
        if (owner == nullptr && !handled) {
            CBrnKey* key = CBrnKey::Get();
            if (key != nullptr && key->GetFocusOwner() != static_cast<CBrnKeyListener*>(this))
                key->SetFocus(static_cast<CBrnKeyListener*>(this), handle_);
        }
        break;
    case BrnMouseEvent::LButtonUp:
    case BrnMouseEvent::RButtonUp:
    case BrnMouseEvent::MButtonUp:
        if (!handled && CBrnMouse::Get() != nullptr)
            CBrnMouse::Get()->ReleaseCapture();
        break;
    case BrnMouseEvent::Move: break;
    }
}

void CBrnVstEditor::OnWindowMouse(platform::MouseMessage message, int x, int y, int modifiers)
{
    OnMouseEvent(message, x, y, modifiers);
}

void CBrnVstEditor::OnWindowWheel(int screenX, int screenY, int delta, int modifiers)
{
    OnMouseWheelMessage(screenX, screenY, delta, modifiers);
}

void CBrnVstEditor::OnWindowCaptureChanged() { CBrnWindow::OnCaptureChangedMessage(); }

void CBrnVstEditor::OnWindowPaint()
{
    CBrnUiLock guard;
    OnPaint();
}
