// Small GUI fixtures: an event log, a layer filled with one colour that
// records what reaches it, a control kind that captures on a press and
// brackets its gesture, a recording control listener, and an editor with a
// size of its own opened in a host window. The same code runs on the headless
// platform and, in the Windows build, with real window messages under Wine.
#pragma once

#include "framework/CBrnControl.h"
#include "framework/CBrnControlListener.h"
#include "framework/CBrnDrawContext.h"
#include "framework/CBrnMouse.h"
#include "framework/CBrnOffscreenContext.h"
#include "framework/CBrnVstEditor.h"
#include "framework/CBrnWindowLayer.h"
#include "framework/platform/PlatformWindow.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace guitest {

using Log = std::vector<std::string>;

inline const char* EventName(BrnMouseEvent e)
{
    static const char* const kNames[] = {"LDown", "LDbl", "LUp", "RDown", "RDbl", "RUp", "MDown", "MDbl", "MUp", "Move"};
    return kNames[static_cast<int>(e)];
}

inline std::string Entry(const std::string& who, const char* what, int x, int y)
{
    return who + ":" + what + " " + std::to_string(x) + "," + std::to_string(y);
}

// The offscreen blend of one opaque-or-not source pixel over a destination
// pixel, written from the rule: channels widened to c * 256 + 255, mixed by the
// widened source alpha, alpha saturating at 255.
inline std::uint32_t Blend(std::uint32_t src, std::uint32_t dst)
{
    const std::uint32_t sa = src >> 24, da = dst >> 24;
    const std::uint32_t a = sa * 256 + 255, inv = 0xFFFF - a;
    std::uint32_t out = std::min<std::uint32_t>(255, da + sa + 1) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t s = ((src >> shift) & 0xFF) * 256 + 255;
        const std::uint32_t d = ((dst >> shift) & 0xFF) * 256 + 255;
        out |= (((s * a + d * inv) >> 24) & 0xFF) << shift;
    }
    return out;
}

class TestLayer : public CBrnWindowLayer {
public:
    TestLayer(Log* log, std::string name, std::uint32_t colour = 0) : log_(log), name_(std::move(name)), colour_(colour) {}
    bool answer = false;
    bool refuseDestroy = false;

    bool OnCreate() override
    {
        if (colour_ != 0) {
            GetOffscreen()->SetFillColor(colour_);
            GetOffscreen()->FillRect(0, 0, GetWidth(), GetHeight());
        }
        return true;
    }
    bool OnDestroy() override { return !refuseDestroy; }
    bool RouteMouse(BrnMouseEvent e, CBrnMouse* m, int x, int y, int mod) override
    {
        return CBrnWindowLayer::RouteMouse(e, m, x, y, mod);
    }
#define GUITEST_LAYER_ENTRY(fn, ev)                                   \
    bool fn(CBrnMouse*, int x, int y, int) override                   \
    {                                                                 \
        log_->push_back(Entry(name_, EventName(BrnMouseEvent::ev), x, y)); \
        return answer;                                                \
    }
    GUITEST_LAYER_ENTRY(OnLButtonDown, LButtonDown)
    GUITEST_LAYER_ENTRY(OnLButtonDblClk, LButtonDblClk)
    GUITEST_LAYER_ENTRY(OnLButtonUp, LButtonUp)
    GUITEST_LAYER_ENTRY(OnRButtonDown, RButtonDown)
    GUITEST_LAYER_ENTRY(OnRButtonDblClk, RButtonDblClk)
    GUITEST_LAYER_ENTRY(OnRButtonUp, RButtonUp)
    GUITEST_LAYER_ENTRY(OnMButtonDown, MButtonDown)
    GUITEST_LAYER_ENTRY(OnMButtonDblClk, MButtonDblClk)
    GUITEST_LAYER_ENTRY(OnMButtonUp, MButtonUp)
    GUITEST_LAYER_ENTRY(OnMouseMove, Move)
#undef GUITEST_LAYER_ENTRY
    bool OnMouseWheel(CBrnMouse*, int x, int y, int, int delta, int) override
    {
        log_->push_back(Entry(name_, "Wheel", x, y) + " d" + std::to_string(delta));
        return answer;
    }
    bool OnCaptureReleased(CBrnMouse*) override
    {
        log_->push_back(name_ + ":released");
        return false;
    }
    void OnFocusGained(CBrnKeyFocus*) override { log_->push_back(name_ + ":focus+"); }
    void OnFocusLost(CBrnKeyFocus*) override { log_->push_back(name_ + ":focus-"); }
    using CBrnKeyListener::OnFocusGained;
    using CBrnKeyListener::OnFocusLost;

private:
    Log* log_;
    std::string name_;
    std::uint32_t colour_;
};

// Takes a left press (capturing the mouse and opening a gesture when asked),
// follows moves while it holds the capture and ends on the release.
class TestControl : public CBrnControl {
public:
    TestControl(Log* log, std::string name, std::uint32_t colour = 0xFF2040C0u)
        : log_(log), name_(std::move(name)), colour_(colour)
    {
    }
    ~TestControl() override { Destroy(); }

    bool CreateAt(int x, int y, int w, int h, std::int32_t id = 0x74657374)
    {
        BrnControlParam p;
        p.x = x;
        p.y = y;
        p.width = w;
        p.height = h;
        return Create(&p, id, 0);
    }

    bool take = true;
    bool capture = true;
    int draws = 0;
    int hiddenDraws = 0;

    bool OnLButtonDown(CBrnMouse* m, int x, int y, int mod) override
    {
        log_->push_back(Entry(name_, "LDown", x, y));
        if (listener_ != nullptr && listener_->OnLButtonDown(this, x, y, mod))
            return true;
        if (!take)
            return false;
        if (capture && layer_ != nullptr) {
            m->SetCapture(this, layer_->GetWindow());
            BeginGesture();
        }
        if (listener_ != nullptr)
            listener_->OnValueChanged(this, static_cast<int>(0x80000000u | static_cast<std::uint32_t>(x)));
        return true;
    }
    bool OnMouseMove(CBrnMouse*, int x, int y, int) override
    {
        if (!HoldsCapture())
            return false;
        log_->push_back(Entry(name_, "Move", x, y));
        if (listener_ != nullptr)
            listener_->OnValueChanged(this, static_cast<int>(0x80000000u | static_cast<std::uint32_t>(x)));
        return true;
    }
    bool OnLButtonUp(CBrnMouse* m, int x, int y, int) override
    {
        log_->push_back(Entry(name_, "LUp", x, y));
        if (!HoldsCapture())
            return take;
        if (listener_ != nullptr)
            listener_->OnValueChanged(this, x);
        m->ReleaseCapture();
        return true;
    }
    bool OnMouseWheel(CBrnMouse*, int x, int y, int, int delta, int) override
    {
        log_->push_back(Entry(name_, "Wheel", x, y) + " d" + std::to_string(delta));
        return take;
    }
    bool OnCaptureReleased(CBrnMouse*) override
    {
        log_->push_back(name_ + ":released");
        EndGesture();
        return false;
    }
    void Draw(CBrnDrawContext* c) override
    {
        ++draws;
        if (!IsVisible())
            return;
        c->SetFillColor(colour_);
        c->FillRect(rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_));
        if (HasKeyFocus())
            DrawFocus(c);
    }
    void DrawHidden(CBrnDrawContext* c) override
    {
        ++hiddenDraws;
        c->EraseRect(rect_.left, rect_.top, RectWidth(rect_), RectHeight(rect_));
    }

private:
    Log* log_;
    std::string name_;
    std::uint32_t colour_;
};

class RecordingListener : public CBrnControlListener {
public:
    explicit RecordingListener(Log* log) : log_(log) {}
    bool swallowPress = false;
    bool swallowKeys = false;
    std::vector<int> values;

    void OnValueChanged(CBrnControl*, int value) override { values.push_back(value); }
    void OnBeginEdit(CBrnControl*) override { log_->push_back("listener:begin"); }
    void OnEndEdit(CBrnControl*) override { log_->push_back("listener:end"); }
    bool OnLButtonDown(CBrnControl*, int, int, int) override { return swallowPress; }
    void OnKeyFocusGained(CBrnControl*) override { log_->push_back("listener:focus+"); }
    void OnKeyFocusLost(CBrnControl*) override { log_->push_back("listener:focus-"); }
    bool OnKeyDown(CBrnControl*, int key, int, int mod) override
    {
        log_->push_back("listener:key " + std::to_string(key) + " m" + std::to_string(mod));
        return swallowKeys;
    }
    bool OnKeyRepeat(CBrnControl*, int key, int, int) override
    {
        log_->push_back("listener:repeat " + std::to_string(key));
        return swallowKeys;
    }
    bool OnChar(CBrnControl*, int ch) override
    {
        log_->push_back("listener:char " + std::to_string(ch));
        return swallowKeys;
    }

private:
    Log* log_;
};

// A framework editor of a given size; the ticks can be driven by the test.
class TestEditor : public CBrnVstEditor {
public:
    TestEditor(int width, int height) : CBrnVstEditor(nullptr) { SetEditorSize(width, height); }
    ~TestEditor() override { close(); }
    int periodic = 0;
    void OnPeriodicUpdate() override
    {
        ++periodic;
        FlushDirtyRects();
    }
};

// A host window with an open editor in it.
struct OpenEditor {
    OpenEditor(int width, int height, bool ownThread = false) : editor(width, height)
    {
        host = platform::HostWindowCreate(width, height);
        editor.SetOwnThread(ownThread);
        opened = editor.open(host);
    }
    ~OpenEditor()
    {
        editor.close();
        platform::HostWindowDestroy(host);
    }
    void* Window() const { return editor.GetHandle(); }
    void Send(BrnMouseEvent e, int x, int y, int mod = 0)
    {
        platform::SendMouseMessage(Window(), e, x, y, mod);
        platform::PumpMessages();
    }

    void* host = nullptr;
    TestEditor editor;
    bool opened = false;
};

}  // namespace guitest
