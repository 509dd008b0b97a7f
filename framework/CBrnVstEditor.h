// The framework's VST 2.4 editor: a child window inside the host's window that
// is the CBrnWindow of its layers, with its own GUI thread that ticks every
// 16 ms while the window is open. The host thread's messages and editor calls
// and the GUI thread's tick hold the editor mutex (CBrnUiLock); host calls made
// by the tick happen outside it and never after close asked the thread to stop.
#pragma once

#include "CBrnKeyListener.h"
#include "CBrnWindow.h"
#include "platform/PlatformWindow.h"
#include "vst/AEffEditor.h"

#include <atomic>

class CBrnVstEditor : public AEffEditor, public CBrnWindow, public CBrnKeyListener, private platform::WindowEvents {
public:
    explicit CBrnVstEditor(AudioEffect* effect);
    ~CBrnVstEditor() override;

    // The editor rectangle as the host sees it (16-bit fields).
    bool getRect(vst::ERect** rect) override;
    // Creates the child window in the host's window and the layers. False, with
    // nothing held, when the host gives no usable window.
    bool open(void* parentWindow) override;
    // Stops and joins the GUI thread, then removes the layers and the window.
    void close() override;
    // Starts the GUI thread while the window is open (or ticks at once when the
    // editor runs without a thread of its own).
    void idle() override;
    bool isOpen() const { return handle_ != nullptr; }
    AudioEffect* getEffect() const { return effect_; }

    // Every tick, after the repaint, under the editor mutex.
    virtual void OnPeriodicUpdate() {}
    // Every tick after OnPeriodicUpdate, outside the editor mutex, for calls to
    // the host; skipped once close asked the thread to stop.
    virtual void OnHostUpdate() {}
    // A paint message only asks for the next tick to copy the whole back buffer.
    virtual bool OnPaint();
    // One GUI tick.
    void OnTimerTick();

    void BlitRect(const BrnRect* rect) override;
    bool SetClientSize(int width, int height, bool repaint) override;
    bool CreateBackLayer() override;

    // Headless tests drive the ticks themselves: idle then ticks at once.
    void SetOwnThread(bool on) { ownThread_ = on; }
    bool HasGuiThread() const { return thread_ != nullptr; }
    int GetTickCount() const { return ticks_.load(); }
    bool IsRepaintRequested() const { return repaint_.load(); }
    const BrnRect& GetEditorRect() const { return editorRect_; }
    static int GetEditorCount();

protected:
    // Mouse message of the window (client point): to the capture owner or down
    // the layers; an unhandled press takes the key focus for the editor, an
    // unhandled release ends any capture.
    virtual void OnMouseEvent(BrnMouseEvent event, int x, int y, int modifiers);
    void SetEditorSize(int width, int height);

    BrnRect editorRect_{};
    vst::ERect rect16_{};
    int tickPeriod_ = 16;

private:
    void OnWindowMouse(platform::MouseMessage message, int x, int y, int modifiers) override;
    void OnWindowWheel(int screenX, int screenY, int delta, int modifiers) override;
    void OnWindowCaptureChanged() override;
    void OnWindowPaint() override;
    static void GuiThreadProc(void* editor);

    void* stopEvent_ = nullptr;
    void* thread_ = nullptr;
    std::atomic<bool> repaint_{false};
    std::atomic<bool> stopRequested_{false};
    std::atomic<int> ticks_{0};
    bool ownThread_ = true;
    bool eventFailureShown_ = false;
};
