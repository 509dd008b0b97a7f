// The control base: drawing through Update, hiding, the focus frame, the key
// facet with its listener hooks, the capture path and the end of a gesture
// when a control goes away while it holds the capture.
#include "GuiTestRig.h"

#include "framework/CBrnKeyFocus.h"
#include "framework/CBrnWindow.h"

#include <gtest/gtest.h>

#include <functional>

using namespace guitest;

namespace {

struct Panel {
    Panel() : open(40, 30)
    {
        EXPECT_TRUE(layer.Create(5, 4, 30, 20, &open.editor));
        layer.Show(true);
        control.CreateAt(10, 6, 8, 5);
        control.SetListener(&listener);
        layer.AddControl(&control, false);
    }
    ~Panel() { open.editor.RemoveLayer(&layer, false); }
    std::uint32_t LayerPixel(int x, int y) { return layer.GetOffscreen()->GetBitmap()->GetPixel(x, y); }
    Log log;
    OpenEditor open;
    TestLayer layer{&log, "layer"};
    TestControl control{&log, "c", 0xFF204080u};
    RecordingListener listener{&log};
};

}  // namespace

TEST(CBrnControl, UpdateDrawsOnlyVisibleDirtyControlsAndErasesOnceWhenHidden)
{
    Panel p;
    struct Step {
        const char* name;
        std::function<void(TestControl&)> act;
        bool force, immediate;
        int draws, hiddenDraws;
        BrnRect dirty;  // the window's pending rectangle afterwards
    } const steps[] = {
        {"new control: dirty but invisible", [](TestControl&) {}, false, false, 0, 0, {0, 0, 0, 0}},
        {"shown: drawn, area deferred", [](TestControl& c) { c.Show(true); }, false, false, 1, 0, {15, 10, 23, 15}},
        {"clean: nothing", [](TestControl&) {}, false, false, 1, 0, {15, 10, 23, 15}},
        {"forced: drawn again", [](TestControl&) {}, true, false, 2, 0, {15, 10, 23, 15}},
        {"hidden: erased once, at once", [](TestControl& c) { c.Hide(false); }, false, true, 2, 1, {15, 10, 23, 15}},
        {"hidden again: nothing", [](TestControl&) {}, false, true, 2, 1, {15, 10, 23, 15}},
    };
    for (const Step& s : steps) {
        s.act(p.control);
        p.control.Update(s.force, s.immediate);
        EXPECT_EQ(p.control.draws, s.draws) << s.name;
        EXPECT_EQ(p.control.hiddenDraws, s.hiddenDraws) << s.name;
        EXPECT_TRUE(RectEquals(p.open.editor.GetDirtyRect(), s.dirty)) << s.name;
    }
    EXPECT_EQ(p.LayerPixel(10, 6), 0u) << "erased";
}

TEST(CBrnControl, FocusFrameThicknessGrowsTheRepaintedArea)
{
    Panel p;
    p.control.SetFocusThickness(3);
    EXPECT_TRUE(RectEquals(p.control.GetHitRect(), BrnRect{7, 3, 21, 14}));
    p.control.Show(true);
    p.control.Update(false, false);
    EXPECT_TRUE(RectEquals(p.open.editor.GetDirtyRect(), BrnRect{12, 7, 26, 18}));
    EXPECT_TRUE(p.control.Move(0, 0, true));
    EXPECT_TRUE(RectEquals(p.control.GetHitRect(), BrnRect{-3, -3, 11, 8}));
}

TEST(CBrnControl, FocusFrameIsDrawnOnlyWithAFocusColour)
{
    for (std::uint32_t colour : {0xFFBDFF00u, 0u}) {
        Panel p;
        p.control.Show(true);
        p.control.SetFocusColor(colour);
        p.control.SetKeyFocus(0);
        ASSERT_TRUE(p.control.HasKeyFocus());
        p.control.Update(true, true);
        // Corner marks run along the outermost pixels; the fill beside them stays.
        const std::uint32_t corner = p.LayerPixel(11, 6), inside = p.LayerPixel(14, 8);
        EXPECT_EQ(inside, Blend(0xFF204080u, 0));
        if (colour == 0)
            EXPECT_EQ(corner, inside);
        else
            EXPECT_NE(corner, inside);
    }
}

TEST(CBrnControl, KeyFacetAsksTheListenerFirst)
{
    Panel p;
    p.control.SetKeyFocus(0);
    p.log.clear();
    platform::SendKeyMessage('B', true, false, 0);
    platform::SendCharMessage('b');
    p.listener.swallowKeys = true;
    platform::SendKeyMessage('C', true, true, 0);
    EXPECT_EQ(p.log, (Log{"listener:key 66 m0", "listener:char 98", "listener:repeat 67"}));
    // Losing the focus: index -1, dirty, the listener told.
    p.control.SetDirty(false);
    p.log.clear();
    p.control.DropKeyFocus();
    EXPECT_EQ(p.log, (Log{"listener:focus-"}));
    EXPECT_EQ(p.control.GetFocusIndex(), -1);
    EXPECT_TRUE(p.control.IsDirty());
}

TEST(CBrnControl, DisabledControlIgnoresPressesOnTheCapturePathButFollowsMoves)
{
    Panel p;
    p.control.SetEnabled(false);
    CBrnMouse* mouse = CBrnMouse::Get();
    int sx = 20, sy = 12;
    platform::WindowClientToScreen(p.open.Window(), &sx, &sy);
    EXPECT_FALSE(p.control.OnScreenLButtonDown(mouse, sx, sy, 0));
    mouse->SetCapture(&p.control, &p.open.editor);
    p.control.BeginGesture();
    p.log.clear();
    EXPECT_TRUE(p.control.OnScreenMouseMove(mouse, sx, sy, 0));
    EXPECT_EQ(p.log, (Log{"c:Move 5,2"}));
    mouse->ReleaseCapture();
}

TEST(CBrnControl, AControlGoingAwayWhileItHoldsTheCaptureStillEndsItsGesture)
{
    for (bool byDestructor : {false, true}) {
        Log log;
        OpenEditor open(40, 30);
        TestLayer layer(&log, "layer");
        ASSERT_TRUE(layer.Create(0, 0, 40, 30, &open.editor));
        layer.Show(false);
        RecordingListener listener(&log);
        auto* control = new TestControl(&log, "c");
        control->CreateAt(0, 0, 10, 10);
        control->SetListener(&listener);
        layer.AddControl(control, false);
        control->Show(false);
        open.Send(BrnMouseEvent::LButtonDown, 2, 2);
        ASSERT_EQ(CBrnMouse::Get()->GetCaptureOwner(), static_cast<CBrnMouseListener*>(control));
        log.clear();
        if (byDestructor) {
            delete control;
        } else {
            control->Destroy();
            EXPECT_EQ(control->GetLayer(), nullptr);
            EXPECT_FALSE(control->IsCreated());
            delete control;
        }
        EXPECT_EQ(log, (Log{"c:released", "listener:end"})) << byDestructor;
        EXPECT_TRUE(layer.GetControls().empty());
        EXPECT_EQ(CBrnMouse::Get()->GetCaptureOwner(), nullptr);
        open.editor.RemoveLayer(&layer, false);
    }
}
