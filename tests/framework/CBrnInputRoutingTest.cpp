// Mouse routing from the topmost layer down, mouse capture, keyboard focus and
// the key window, driven through the editor window's messages (real window
// messages in the Windows build).
#include "GuiTestRig.h"

#include "framework/CBrnKey.h"
#include "framework/CBrnKeyFocus.h"
#include "framework/CBrnWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace guitest;

namespace {

// Two overlapping layers: lower (0,0)-(60,40), upper (20,10)-(50,30); the upper
// holds two overlapping controls, the lower one control.
struct Scene {
    Scene() : open(60, 40)
    {
        EXPECT_TRUE(open.opened);
        EXPECT_TRUE(lower.Create(0, 0, 60, 40, &open.editor));
        EXPECT_TRUE(upper.Create(20, 10, 30, 20, &open.editor));
        lower.Show(false);
        upper.Show(false);
        first.CreateAt(2, 2, 10, 10);
        second.CreateAt(5, 5, 10, 10);
        low.CreateAt(0, 30, 10, 10);
        for (TestControl* c : {&first, &second})
            upper.AddControl(c, false);
        lower.AddControl(&low, false);
        for (TestControl* c : {&first, &second, &low}) {
            c->Show(false);
            c->take = false;
            c->SetListener(&listener);
        }
    }
    ~Scene()
    {
        for (CBrnWindowLayer* l : {&upper, &lower})
            open.editor.RemoveLayer(l, false);
    }
    Log log;
    OpenEditor open;
    TestLayer lower{&log, "lower"}, upper{&log, "upper"};
    TestControl first{&log, "first"}, second{&log, "second"}, low{&log, "low"};
    RecordingListener listener{&log};
};

}  // namespace

TEST(CBrnInputRouting, EventsTravelFromTheTopmostLayerDown)
{
    struct Case {
        const char* name;
        std::function<void(Scene&)> setup;
        BrnMouseEvent event;
        int x, y;
        Log expected;
    } const cases[] = {
        {"upper layer first, then the lower", [](Scene&) {}, BrnMouseEvent::LButtonDown, 45, 25,
         {"upper:LDown 25,15", "lower:LDown 45,25"}},
        {"an upper layer that takes it ends the search", [](Scene& s) { s.upper.answer = true; },
         BrnMouseEvent::RButtonDown, 45, 25, {"upper:RDown 25,15"}},
        {"overlapping controls: the first added that takes it", [](Scene& s) { s.first.take = s.second.take = true; },
         BrnMouseEvent::LButtonDown, 28, 18, {"first:LDown 6,6", "listener:begin"}},
        {"a control that declines passes it on", [](Scene& s) { s.second.take = true; },
         BrnMouseEvent::LButtonDown, 28, 18, {"first:LDown 6,6", "second:LDown 3,3", "listener:begin"}},
        {"hidden controls get nothing", [](Scene& s) { s.first.Hide(false); }, BrnMouseEvent::LButtonDown, 28, 18,
         {"second:LDown 3,3", "upper:LDown 8,8", "lower:LDown 28,18"}},
        {"disabled controls get nothing", [](Scene& s) { s.first.SetEnabled(false); }, BrnMouseEvent::LButtonDown, 28, 18,
         {"second:LDown 3,3", "upper:LDown 8,8", "lower:LDown 28,18"}},
        {"a hidden layer gets nothing", [](Scene& s) { s.upper.Hide(false); }, BrnMouseEvent::MButtonDown, 45, 25,
         {"lower:MDown 45,25"}},
        {"every button reaches the route in layer coordinates", [](Scene&) {}, BrnMouseEvent::MButtonDblClk, 21, 11,
         {"upper:MDbl 1,1", "lower:MDbl 21,11"}},
        {"right double-click", [](Scene&) {}, BrnMouseEvent::RButtonDblClk, 3, 3, {"lower:RDbl 3,3"}},
        {"move", [](Scene&) {}, BrnMouseEvent::Move, 59, 39, {"lower:Move 59,39"}},
        {"a layer holding the capture takes the event itself, even on a control",
         [](Scene& s) {
             s.first.take = true;
             CBrnMouse::Get()->SetCapture(&s.upper, &s.open.editor);
         },
         BrnMouseEvent::LButtonDown, 28, 18, {"upper:LDown 8,8"}},
    };
    for (const Case& c : cases) {
        Scene s;
        c.setup(s);
        s.log.clear();
        s.open.Send(c.event, c.x, c.y);
        EXPECT_EQ(s.log, c.expected) << c.name;
        if (CBrnMouse::Get()->GetCaptureOwner() != nullptr)
            CBrnMouse::Get()->ReleaseCapture();
    }
}

TEST(CBrnInputRouting, AScriptedClickReachesAControlAndItsListener)
{
    Scene s;
    s.second.take = true;
    s.log.clear();
    s.open.Send(BrnMouseEvent::LButtonDown, 33, 23);
    EXPECT_EQ(CBrnMouse::Get()->GetCaptureOwner(), static_cast<CBrnMouseListener*>(&s.second));
    EXPECT_EQ(platform::CaptureGet(), s.open.Window());
    // A drag outside the control (and the window) still reaches it, in its own coordinates.
    s.open.Send(BrnMouseEvent::Move, 70, 5);
    s.open.Send(BrnMouseEvent::LButtonUp, 71, 6);
    const Log expected{"second:LDown 8,8", "listener:begin", "second:Move 45,-10", "second:LUp 46,-9",
                       "second:released", "listener:end"};
    EXPECT_EQ(s.log, expected);
    EXPECT_EQ((std::vector<int>{static_cast<int>(0x80000008u), static_cast<int>(0x8000002Du), 46}), s.listener.values);
    EXPECT_EQ(CBrnMouse::Get()->GetCaptureOwner(), nullptr);
    EXPECT_EQ(platform::CaptureGet(), nullptr);
}

TEST(CBrnInputRouting, CaptureNotificationOrders)
{
    Scene s;
    CBrnMouse* mouse = CBrnMouse::Get();
    s.log.clear();
    // Re-capture by the same owner tells it once although it stays the owner.
    mouse->SetCapture(&s.first, &s.open.editor);
    mouse->SetCapture(&s.first, &s.open.editor);
    EXPECT_EQ(s.log, (Log{"first:released"}));
    EXPECT_EQ(mouse->GetCaptureOwner(), static_cast<CBrnMouseListener*>(&s.first));
    // A new owner: the previous one hears it afterwards.
    s.log.clear();
    mouse->SetCapture(&s.second, &s.open.editor);
    EXPECT_EQ(s.log, (Log{"first:released"}));
    // Losing the system capture tells the owner exactly once.
    s.log.clear();
    platform::CaptureRelease();
    mouse->ReleaseCapture();
    EXPECT_EQ(s.log, (Log{"second:released"}));
    // An unhandled release ends any capture.
    mouse->SetCapture(&s.upper, &s.open.editor);
    s.log.clear();
    s.open.Send(BrnMouseEvent::LButtonUp, 1, 1);
    EXPECT_EQ(s.log, (Log{"upper:LUp -19,-9", "upper:released"}));
    EXPECT_EQ(mouse->GetCaptureOwner(), nullptr);
    // A move that nobody takes changes nothing; a wheel turn travels like a press.
    s.log.clear();
    s.open.Send(BrnMouseEvent::Move, 45, 25);
    int sx = 45, sy = 25;
    platform::WindowClientToScreen(s.open.Window(), &sx, &sy);
    platform::SendWheelMessage(s.open.Window(), sx, sy, -120, 0);
    EXPECT_EQ(s.log, (Log{"upper:Move 25,15", "lower:Move 45,25", "upper:Wheel 25,15 d-120", "lower:Wheel 45,25 d-120"}));
}

TEST(CBrnInputRouting, UnbalancedReleasesLeaveTheSingletonsAlone)
{
    const int mice = CBrnMouse::RefCount(), keys = CBrnKey::RefCount();
    EXPECT_EQ(mice, 0);
    EXPECT_FALSE(CBrnMouse::ReleaseMouse());
    EXPECT_FALSE(CBrnKey::ReleaseKey());
    EXPECT_EQ(CBrnMouse::RefCount(), 0);
    EXPECT_EQ(CBrnKey::RefCount(), keys);
    // Opening still creates them and closing frees them.
    {
        OpenEditor open(10, 10);
        EXPECT_EQ(CBrnMouse::RefCount(), 1);
        EXPECT_NE(CBrnMouse::Get(), nullptr);
        // A mouse message without a mouse singleton does nothing.
        CBrnMouse::ReleaseMouse();
        open.Send(BrnMouseEvent::LButtonDown, 1, 1);
        CBrnMouse::AcquireMouse();
    }
    EXPECT_EQ(CBrnMouse::Get(), nullptr);
    EXPECT_EQ(CBrnKey::Get(), nullptr);
}

TEST(CBrnInputRouting, KeyFocusNotificationOrdersAndKeyCodes)
{
    Scene s;
    CBrnKeyFocus* focus = s.open.editor.GetKeyFocus();
    s.log.clear();
    s.first.SetKeyFocus(0);
    EXPECT_EQ(s.log, (Log{"listener:focus+"}));
    EXPECT_TRUE(s.first.HasKeyFocus());
    EXPECT_EQ(s.first.GetFocusIndex(), 0);

    struct Key {
        int virtualKey, expected;
    } const keys[] = {{0x25, 28}, {0x27, 29}, {0x26, 30}, {0x28, 31}, {0x2E, 127}, {8, 8}, {13, 13}, {27, 27}, {'A', 65}};
    for (const Key& k : keys) {
        s.log.clear();
        platform::SendKeyMessage(k.virtualKey, true, false, 0);
        EXPECT_EQ(s.log, (Log{"listener:key " + std::to_string(k.expected) + " m0"})) << k.virtualKey;
    }
    // Characters below 32 never reach OnChar; printable ones do.
    s.log.clear();
    for (int ch : {13, 8, 97, 127, 128})
        platform::SendCharMessage(ch);
    EXPECT_EQ(s.log, (Log{"listener:char 97", "listener:char 127"}));

    // Attaching a second listener: the first hears it lost the focus, then the second gains it.
    s.log.clear();
    s.upper.AttachKeyFocus(&s.upper);
    EXPECT_EQ(s.log, (Log{"listener:focus-", "upper:focus+"}));
    EXPECT_FALSE(s.first.HasKeyFocus());
    EXPECT_EQ(s.first.GetFocusIndex(), -1);

    // A press on empty space: the editor takes the key focus, the key window loses it.
    s.log.clear();
    s.open.Send(BrnMouseEvent::LButtonDown, 59, 1);
    EXPECT_EQ(s.log, (Log{"lower:LDown 59,1", "upper:focus-"}));
    EXPECT_EQ(CBrnKey::Get()->GetFocusOwner(), static_cast<CBrnKeyListener*>(&s.open.editor));
    EXPECT_FALSE(focus->IsFocused());
    // A second press changes nothing; a later detach tells the listener once more.
    s.log.clear();
    s.open.Send(BrnMouseEvent::LButtonDown, 58, 1);
    focus->Detach();
    focus->Detach();
    EXPECT_EQ(s.log, (Log{"lower:LDown 58,1", "upper:focus-"}));

    // SetKeyFocus(-1) on a control without the focus leaves the window's focus alone.
    s.upper.AttachKeyFocus(&s.upper);
    s.second.SetDirty(false);
    s.second.SetKeyFocus(-1);
    EXPECT_EQ(focus->GetListener(), static_cast<CBrnKeyFocusListener*>(&s.upper));
    EXPECT_EQ(s.second.GetFocusIndex(), -1);
    EXPECT_TRUE(s.second.IsDirty());
}

TEST(CBrnInputRouting, OneKeyWindowPerOpenEditorEvenWhileAnotherThreadDetaches)
{
    Log log;
    TestLayer layer(&log, "layer");
    void* keyWindow = nullptr;
    {
        OpenEditor open(20, 20);
        keyWindow = open.editor.GetKeyFocus()->GetKeyWindow();
        ASSERT_NE(keyWindow, nullptr);
        EXPECT_EQ(platform::ChildWindowCount(open.Window()), 1);
        ASSERT_TRUE(layer.Create(0, 0, 20, 20, &open.editor));
        // Attach and detach from another thread, as a page switch on the GUI thread does.
        for (int i = 0; i < 5; ++i) {
            layer.AttachKeyFocus(&layer);
            std::thread([&] { layer.DetachKeyFocus(&layer); }).join();
        }
        EXPECT_EQ(platform::ChildWindowCount(open.Window()), 1);
        EXPECT_EQ(open.editor.GetKeyFocus()->GetKeyWindow(), keyWindow);
        layer.AttachKeyFocus(&layer);
        log.clear();
        open.editor.RemoveLayer(&layer, false);
        EXPECT_EQ(log, (Log{"layer:focus-"}));
    }
    EXPECT_FALSE(platform::WindowIsValid(keyWindow));
}
