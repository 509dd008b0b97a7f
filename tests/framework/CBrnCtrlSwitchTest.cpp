// The switch: press and release reports bracketed as one edit, Space, the
// pressed mark carried by bit 31 of SetValue, and the end of a press on any
// loss of the capture.
#include "StripControlRig.h"

#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnKeyFocus.h"
#include "framework/CBrnWindow.h"

#include <gtest/gtest.h>

using namespace striptest;

namespace {

struct SwitchPanel : Panel {
    SwitchPanel()
    {
        p.x = 30;
        p.y = 10;
        p.bitmap = strip.get();
        p.states = 4;
        EXPECT_TRUE(sw.Create(&p, 0x73776368, 0));
        Add(&sw, &listener);
    }
    int Shown()
    {
        sw.Update(true, false);
        return FrameAt(Image(), 34, 12);
    }
    std::unique_ptr<CBrnBmp> strip = MakeStrip(10, 7, 8);
    BrnSwitchParam p;
    Listener listener;  // outlives the control, which may still report
    CBrnCtrlSwitch sw;
};

}  // namespace

TEST(CBrnCtrlSwitch, SetValueCarriesThePressedMarkInBit31)
{
    SwitchPanel s;
    EXPECT_EQ(s.sw.GetMin(), 0);
    EXPECT_EQ(s.sw.GetMax(), 3);
    struct Case {
        std::uint32_t set;
        int value, frame;
    } const cases[] = {
        {2, 2, 4}, {0x80000003u, 0, 1}, {0x80000002u, 0, 1}, {3, 3, 6}, {9, 3, 6}, {1, 1, 2}, {0xFFFFFFFFu, 0, 1}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        s.sw.SetValue(static_cast<int>(c.set), true);
        EXPECT_EQ(s.sw.GetValue(), c.value) << std::hex << c.set;
        EXPECT_EQ(s.Shown(), c.frame) << std::hex << c.set;
    }
}

TEST(CBrnCtrlSwitch, PressAndReleaseAreOneEditWhateverEndsTheCapture)
{
    struct Case {
        const char* name;
        void (*end)(SwitchPanel&);
    } const cases[] = {
        {"release", [](SwitchPanel& s) { EXPECT_TRUE(s.sw.OnLButtonUp(Panel::Mouse(), 50, 50, 0)); }},
        {"capture taken", [](SwitchPanel& s) { Panel::Mouse()->SetCapture(&s.layer, nullptr); }},
        {"destroyed", [](SwitchPanel& s) { s.sw.Destroy(); }},
    };
    for (const Case& c : cases) {
        SwitchPanel s;
        s.sw.SetValue(2, true);
        EXPECT_TRUE(s.sw.OnLButtonDown(Panel::Mouse(), 1, 1, 0));
        EXPECT_EQ(s.Shown(), 5) << c.name;
        EXPECT_TRUE(s.sw.OnMouseMove(Panel::Mouse(), 90, 90, 0));
        EXPECT_TRUE(s.sw.IsPressed()) << "the pressed frame does not follow the pointer";
        c.end(s);
        EXPECT_EQ(s.listener.Take(), (std::vector<std::string>{"begin", Pressed(2), Plain(2), "end"})) << c.name;
        EXPECT_FALSE(s.sw.IsPressed()) << c.name;
        if (s.sw.IsCreated()) {
            EXPECT_EQ(s.Shown(), 4) << c.name;
        }
        Panel::Mouse()->ReleaseCapture();
    }
}

TEST(CBrnCtrlSwitch, SpaceReportsOnlyThePressAndNotDuringAMousePress)
{
    SwitchPanel s;
    s.sw.SetValue(3, true);
    s.sw.SetTakeFocusOnClick(true);
    EXPECT_TRUE(s.sw.OnLButtonDown(Panel::Mouse(), 1, 1, 0));
    EXPECT_TRUE(s.sw.HasKeyFocus());
    platform::SendCharMessage(' ');
    platform::PumpMessages();
    EXPECT_TRUE(s.sw.OnLButtonUp(Panel::Mouse(), 1, 1, 0));
    EXPECT_EQ(s.listener.Take(), (std::vector<std::string>{"begin", Pressed(3), Plain(3), "end"}))
        << "Space while the mouse holds the switch reports nothing";
    platform::SendCharMessage(' ');
    platform::SendCharMessage('x');
    platform::PumpMessages();
    EXPECT_EQ(s.listener.Take(), (std::vector<std::string>{Pressed(3)}));
}

TEST(CBrnCtrlSwitch, DisabledIgnoresPressesRightButtonAsksTheHookOnly)
{
    SwitchPanel s;
    s.sw.SetEnabled(false);
    EXPECT_FALSE(s.sw.OnLButtonDown(Panel::Mouse(), 1, 1, 0));
    EXPECT_TRUE(s.sw.OnRButtonDown(Panel::Mouse(), 1, 1, 0));
    EXPECT_EQ(s.listener.Take(), (std::vector<std::string>{"rdown"}));
    EXPECT_EQ(Panel::Mouse()->GetCaptureOwner(), nullptr);
}

TEST(CBrnCtrlSwitch, RefusesRecordsWithoutStripOrStates)
{
    auto strip = MakeStrip(4, 4, 2);
    BrnSwitchParam noStrip, noStates, negative;
    noStates.bitmap = negative.bitmap = strip.get();
    noStates.states = 0;
    negative.states = -3;
    for (const BrnSwitchParam* p : std::vector<const BrnSwitchParam*>{nullptr, &noStrip, &noStates, &negative}) {
        CBrnCtrlSwitch s;
        EXPECT_FALSE(s.Create(p, 0, 0));
        EXPECT_FALSE(s.IsCreated());
    }
}
