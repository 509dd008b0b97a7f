// The push button: the frame of each state and press, one report on a release
// inside, none outside, and refused records.
#include "StripControlRig.h"

#include "framework/CBrnCtrlButton.h"

#include <gtest/gtest.h>

using namespace striptest;

namespace {

struct ButtonPanel : Panel {
    explicit ButtonPanel(int states = 3)
    {
        p.x = 10;
        p.y = 20;
        p.bitmap = strip.get();
        p.states = states;
        EXPECT_TRUE(button.Create(&p, 0x62746E20, 4));
        Add(&button, &listener);
    }
    int Shown()
    {
        button.Update(true, false);
        return FrameAt(Image(), 15, 25);
    }
    std::unique_ptr<CBrnBmp> strip = MakeStrip(12, 9, 6);
    BrnButtonParam p;
    Listener listener;  // outlives the control, which may still report
    CBrnCtrlButton button;
};

}  // namespace

TEST(CBrnCtrlButton, SizeComesFromTheStripAndStatesClampTheValue)
{
    ButtonPanel b;
    EXPECT_TRUE(RectEquals(b.button.GetRect(), BrnRect{10, 20, 22, 29}));
    EXPECT_EQ(b.button.GetParam().height, 9) << "computed size is kept in the record copy";
    struct Case {
        int set;
        bool press;
        int value, frame;
    } const cases[] = {
        {7, false, 2, 4}, {-1, false, 0, 0}, {1, false, 1, 2}, {2, true, 2, 5}, {0, true, 0, 1},
    };
    for (const Case& c : cases) {
        b.button.SetValue(c.set, true);
        if (c.press)
            b.button.OnLButtonDown(Panel::Mouse(), 1, 1, 0);
        EXPECT_EQ(b.button.GetValue(), c.value) << c.set;
        EXPECT_EQ(b.Shown(), c.frame) << c.set << (c.press ? " pressed" : "");
        Panel::Mouse()->ReleaseCapture();
    }
    EXPECT_TRUE(b.listener.Take().empty()) << "a capture lost is no click";
}

TEST(CBrnCtrlButton, ReportsOnceOnAReleaseInside)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> moves;  // after the press, control coordinates
        std::vector<std::string> reports;
        std::vector<int> framesDuringMoves;
    } const cases[] = {
        {"click", {}, {"v:1"}, {}},
        {"leave and release outside", {{-1, 3}, {30, 3}}, {}, {2, 2}},
        {"leave and come back", {{5, 9}, {5, 8}}, {"v:1"}, {2, 3}},
        {"edges", {{11, 0}, {12, 0}, {0, 8}}, {"v:1"}, {3, 2, 3}},
    };
    for (const Case& c : cases) {
        ButtonPanel b;
        b.button.SetValue(1, true);
        EXPECT_TRUE(b.button.OnLButtonDown(Panel::Mouse(), 3, 3, 0));
        EXPECT_EQ(b.Shown(), 3) << c.name;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_TRUE(b.button.OnMouseMove(Panel::Mouse(), c.moves[i].first, c.moves[i].second, 0));
            EXPECT_EQ(b.Shown(), c.framesDuringMoves[i]) << c.name << " move " << i;
        }
        EXPECT_TRUE(b.button.OnLButtonUp(Panel::Mouse(), 0, 0, 0));
        EXPECT_EQ(b.listener.Take(), c.reports) << c.name;
        EXPECT_EQ(Panel::Mouse()->GetCaptureOwner(), nullptr) << c.name;
        EXPECT_EQ(b.Shown(), 2) << c.name;
        EXPECT_FALSE(b.button.OnLButtonUp(Panel::Mouse(), 0, 0, 0)) << "no capture, no release";
    }
}

TEST(CBrnCtrlButton, ClickThroughTheWindowAndAHookThatTakesThePress)
{
    ButtonPanel b;
    b.open.Send(BrnMouseEvent::LButtonDown, 12, 22);
    b.open.Send(BrnMouseEvent::Move, 100, 100);
    b.open.Send(BrnMouseEvent::Move, 13, 23);
    b.open.Send(BrnMouseEvent::LButtonUp, 13, 23);
    EXPECT_EQ(b.listener.Take(), (std::vector<std::string>{"v:0"}));

    b.listener.swallowPress = true;
    b.open.Send(BrnMouseEvent::LButtonDown, 12, 22);
    EXPECT_FALSE(b.button.IsPressed());
    EXPECT_EQ(Panel::Mouse()->GetCaptureOwner(), nullptr);
    b.open.Send(BrnMouseEvent::LButtonUp, 12, 22);
    EXPECT_TRUE(b.listener.Take().empty());
}

TEST(CBrnCtrlButton, RefusesRecordsWithoutStripOrStates)
{
    auto strip = MakeStrip(4, 4, 2);
    BrnButtonParam noStrip, noStates, good;
    noStates.bitmap = good.bitmap = strip.get();
    noStates.states = 0;
    for (const BrnButtonParam* p : std::vector<const BrnButtonParam*>{nullptr, &noStrip, &noStates}) {
        CBrnCtrlButton b;
        EXPECT_FALSE(b.Create(p, 0, 0));
        EXPECT_FALSE(b.IsCreated());
    }
    CBrnCtrlButton b;
    EXPECT_TRUE(b.Create(&good, 0, 0));
    b.Destroy();
    EXPECT_FALSE(b.IsCreated());
    EXPECT_EQ(b.GetParam().states, 1);
    EXPECT_EQ(b.GetParam().bitmap, nullptr);
}
