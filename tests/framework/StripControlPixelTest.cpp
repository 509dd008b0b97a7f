// Golden scenes of the strip-drawn controls (every frame a button, switch, LED
// and wheel can show, with background, disabled and back-colour looks) and of
// scroll bars at both ends and in the middle, pressed and empty.
#include "StripControlRig.h"

#include "PixelTestSupport.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlLed.h"
#include "framework/CBrnCtrlScrollBar.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/CBrnCtrlWheel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace striptest;

namespace {

void ExpectGolden(CBrnBmp* image, const char* name)
{
    std::string message;
    EXPECT_TRUE(pixeltest::MatchesGolden(*image, name, &message)) << name << ": " << message;
}

// A background picture with a diagonal pattern, so erasures and what the
// controls draw over it can be told apart.
std::unique_ptr<CBrnBmp> MakeBackground(int w, int h)
{
    auto bmp = std::make_unique<CBrnBmp>();
    bmp->Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bmp->SetPixel(x, y, ((x + y) / 3) % 2 ? 0xFF404850u : 0xFF283038u);
    return bmp;
}

}  // namespace

TEST(StripControlPixels, EveryFrameOfButtonSwitchLedAndWheel)
{
    Panel panel(200, 120);
    panel.layer.GetOffscreen()->SetFillColor(0xFF606060u);
    panel.layer.GetOffscreen()->FillRect(0, 0, 200, 120);
    auto background = MakeBackground(200, 120);
    auto buttonStrip = MakeStrip(12, 9, 6, true);
    auto ledStrip = MakeStrip(8, 6, 5, true);
    auto wheelStrip = MakeStrip(10, 3, 128, true);
    auto switchStrip = MakeStrip(12, 9, 8);
    Listener listener;
    std::vector<std::unique_ptr<CBrnControl>> controls;

    // Row 1: buttons of 3 states, each state normal and pressed, over the
    // background; then the three states disabled.
    for (int i = 0; i < 9; ++i) {
        auto b = std::make_unique<CBrnCtrlButton>();
        BrnButtonParam p;
        p.x = 4 + i * 16;
        p.y = 4;
        p.bitmap = buttonStrip.get();
        p.background = background.get();
        p.backgroundX = p.x;
        p.backgroundY = p.y;
        p.states = 3;
        ASSERT_TRUE(b->Create(&p, 0x62746E20, i));
        panel.Add(b.get(), &listener);
        b->SetValue(i < 6 ? i / 2 : i - 6, true);
        if (i < 6 && i % 2 == 1) {
            b->OnLButtonDown(Panel::Mouse(), 0, 0, 0);
            b->Update(true, false);
            Panel::Mouse()->SetCapture(nullptr, nullptr);
        }
        if (i >= 6)
            b->SetEnabled(false);
        if (i >= 6 || i % 2 == 0)
            b->Update(true, false);
        controls.push_back(std::move(b));
    }
    // Row 2: a switch of 4 states in every frame, pressed by the mouse.
    for (int i = 0; i < 8; ++i) {
        auto s = std::make_unique<CBrnCtrlSwitch>();
        BrnSwitchParam p;
        p.x = 4 + i * 16;
        p.y = 20;
        p.bitmap = switchStrip.get();
        p.states = 4;
        ASSERT_TRUE(s->Create(&p, 0x73776368, i));
        panel.Add(s.get(), &listener);
        s->SetValue(i / 2, true);
        if (i % 2)
            s->OnLButtonDown(Panel::Mouse(), 0, 0, 0);
        s->Update(true, false);
        Panel::Mouse()->SetCapture(nullptr, nullptr);
        controls.push_back(std::move(s));
    }
    // Row 3: LEDs in every frame, the second row of them with a half red back colour.
    for (int i = 0; i < 10; ++i) {
        auto l = std::make_unique<CBrnCtrlLed>();
        BrnLedParam p;
        p.x = 4 + (i % 5) * 12;
        p.y = 36 + (i / 5) * 10;
        p.bitmap = ledStrip.get();
        p.frames = 5;
        ASSERT_TRUE(l->Create(&p, 0x6C656420, i));
        panel.Add(l.get(), &listener);
        if (i >= 5)
            l->SetBackColor(0x80FF0000u, true);
        l->SetValue(i % 5, true);
        l->Update(true, false);
        controls.push_back(std::move(l));
    }
    // Row 4: wheels at values that pick frames 0, 1, 64, 127 (black behind
    // them), and one over the background.
    const int values[] = {0, 10, 640, 1270, 640};
    for (int i = 0; i < 5; ++i) {
        auto w = std::make_unique<CBrnCtrlWheel>();
        BrnWheelParam p;
        p.x = 4 + i * 14;
        p.y = 60;
        p.bitmap = wheelStrip.get();
        p.frames = 128;
        p.maximum = 1270;
        p.step = 10;
        if (i == 4) {
            p.background = background.get();
            p.backgroundX = p.x;
            p.backgroundY = p.y;
        }
        ASSERT_TRUE(w->Create(&p, 0x7768656C, i));
        panel.Add(w.get(), &listener);
        w->SetValue(values[i], true);
        w->Update(true, false);
        controls.push_back(std::move(w));
    }
    ExpectGolden(panel.Image(), "strip-controls");
    for (auto& c : controls)
        c->Destroy();
}

TEST(StripControlPixels, ScrollBarsAtBothEndsAndInTheMiddle)
{
    Panel panel(220, 140);
    panel.layer.GetOffscreen()->SetFillColor(0xFF202020u);
    panel.layer.GetOffscreen()->FillRect(0, 0, 220, 140);
    auto arrows = MakeStrip(10, 8, 8);
    Listener listener;
    std::vector<std::unique_ptr<CBrnCtrlScrollBar>> bars;
    struct Bar {
        bool vertical;
        int x, y, length, maximum, page, value;
        std::uint32_t back;
        int press;  // control-coordinate offset along the bar to press, or -1
    } const specs[] = {
        {true, 4, 4, 120, 516, 2, 0, 0, -1},
        {true, 18, 4, 120, 516, 2, 258, 0, -1},
        {true, 32, 4, 120, 516, 2, 516, 0, -1},
        {true, 46, 4, 120, 100, 100, 50, 0xFF004060u, -1},
        {true, 60, 4, 120, 0, 2, 0, 0, -1},
        {true, 74, 4, 120, 516, 2, 258, 0, 2},
        {true, 88, 4, 120, 516, 2, 258, 0, 117},
        {true, 102, 4, 20, 10, 1, 5, 0xFF400000u, -1},
        {false, 120, 10, 96, 40, 20, 0, 0, -1},
        {false, 120, 24, 96, 40, 20, 20, 0, -1},
        {false, 120, 38, 96, 40, 20, 40, 0, -1},
        {false, 120, 52, 96, 40, 20, 20, 0, 90},
        {false, 120, 66, 96, 0, 20, 0, 0, -1},
    };
    for (const Bar& s : specs) {
        auto bar = std::make_unique<CBrnCtrlScrollBar>();
        BrnScrollBarParam p;
        p.x = s.x;
        p.y = s.y;
        p.width = s.vertical ? 10 : s.length;
        p.height = s.vertical ? s.length : 8;
        p.bitmap = arrows.get();
        p.vertical = s.vertical;
        p.maximum = s.maximum;
        p.pageSize = s.page;
        p.trackColor = 0xFF30C0F0u;
        p.backColor = s.back;
        ASSERT_TRUE(bar->Create(&p, 0x7363726C, 0));
        panel.Add(bar.get(), &listener);
        bar->SetValue(s.value, true);
        if (s.press >= 0)
            bar->OnLButtonDown(Panel::Mouse(), s.vertical ? 2 : s.press, s.vertical ? s.press : 2, 0);
        bar->Update(true, false);
        Panel::Mouse()->SetCapture(nullptr, nullptr);
        bars.push_back(std::move(bar));
    }
    ExpectGolden(panel.Image(), "scroll-bars");
}
