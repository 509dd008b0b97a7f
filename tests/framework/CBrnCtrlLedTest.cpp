// The LED: its value picks the frame, a click reports press and release once,
// the back colour lies under the frame, and its properties.
#include "StripControlRig.h"

#include "framework/CBrnCtrlLed.h"
#include "framework/CBrnKey.h"

#include <gtest/gtest.h>

using namespace striptest;

namespace {

struct LedPanel : Panel {
    LedPanel()
    {
        p.x = 40;
        p.y = 30;
        p.bitmap = strip.get();
        p.frames = 5;
        p.spare = 77;
        EXPECT_TRUE(led.Create(&p, 0x6C656420, 2));
        Add(&led, &listener);
    }
    int Shown()
    {
        led.Update(true, false);
        return FrameAt(Image(), 45, 33);
    }
    std::unique_ptr<CBrnBmp> strip = MakeStrip(8, 6, 5, true);
    BrnLedParam p;
    Listener listener;  // outlives the control, which may still report
    CBrnCtrlLed led;
};

}  // namespace

TEST(CBrnCtrlLed, ValueIsTheFrameWithinTheStrip)
{
    LedPanel l;
    EXPECT_TRUE(RectEquals(l.led.GetRect(), BrnRect{40, 30, 48, 36}));
    for (auto [set, frame] : std::vector<std::pair<int, int>>{{3, 3}, {4, 4}, {9, 4}, {-2, 0}, {1, 1}}) {
        l.led.SetValue(set, true);
        EXPECT_EQ(l.led.GetValue(), frame) << set;
        EXPECT_EQ(l.Shown(), frame) << set;
    }
}

TEST(CBrnCtrlLed, ClickReportsPressThenReleaseOnceWhenTheCaptureEnds)
{
    LedPanel l;
    l.led.SetValue(3, true);
    EXPECT_TRUE(l.led.OnLButtonDown(Panel::Mouse(), 2, 2, 0));
    EXPECT_TRUE(l.led.OnMouseMove(Panel::Mouse(), 99, 99, 0));
    EXPECT_TRUE(l.led.OnLButtonUp(Panel::Mouse(), 99, 99, 0));
    EXPECT_TRUE(l.led.OnLButtonUp(Panel::Mouse(), 99, 99, 0)) << "a second release is swallowed and reports nothing";
    EXPECT_EQ(l.listener.Take(), (std::vector<std::string>{"begin", Pressed(3), Plain(3), "end"}));

    EXPECT_TRUE(l.led.OnLButtonDown(Panel::Mouse(), 2, 2, 0));
    l.led.Destroy();
    EXPECT_EQ(l.listener.Take(), (std::vector<std::string>{"begin", Pressed(3), Plain(3), "end"}));
    EXPECT_EQ(l.led.GetProperty(9), 0);
}

TEST(CBrnCtrlLed, BackColourLiesUnderTheFrame)
{
    LedPanel l;
    l.led.SetBackColor(0x80FF0000u, true);
    l.led.SetValue(2, true);
    l.led.Update(true, false);
    CBrnOffscreenContext fill(1, 1);
    fill.SetFillColor(0x80FF0000u);
    fill.FillRect(0, 0, 1, 1);
    for (int y = 30; y < 36; ++y) {
        // A transparent strip pixel still takes its 1/256 share of the blend.
        EXPECT_EQ(l.Image()->GetPixel(40, y), guitest::Blend(0, fill.GetBitmap()->GetPixel(0, 0))) << "through the hole, row " << y;
        EXPECT_EQ(l.Image()->GetPixel(44, y), FrameColour(2)) << "the frame, row " << y;
    }
    EXPECT_EQ(fill.GetBitmap()->GetPixel(0, 0) >> 16 & 0xFF, 0xFFu) << "red";
}

TEST(CBrnCtrlLed, PropertiesReadAndWriteTheRecordOnly)
{
    LedPanel l;
    auto other = MakeStrip(3, 3, 2);
    const int expected[] = {40, 30, 0, 0, 0, 0, 0, 0, 77, 5, 0, 0};  // the record as given
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(l.led.GetProperty(i), expected[i]) << i;
    l.led.SetProperty(9, 2, nullptr);
    l.led.SetProperty(0, 1, nullptr);
    l.led.SetProperty(4, 0, other.get());
    EXPECT_EQ(l.led.GetProperty(9), 2);
    EXPECT_TRUE(RectEquals(l.led.GetRect(), BrnRect{40, 30, 48, 36})) << "the rectangle stays";
    EXPECT_EQ(l.led.GetMax(), 4) << "the range stays";
}
