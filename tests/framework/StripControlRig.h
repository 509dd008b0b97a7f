// Fixtures of the strip-drawn controls and the scroll bar: frame strips whose
// every frame tells its number by its pixels, a listener that logs reports and
// gesture brackets in one sequence (and can act as an owner that takes every
// proposal), a panel with one layer in an open editor, and a tick clock.
#pragma once

#include "GuiTestRig.h"

#include "framework/CBrnBmp.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace striptest {

// Frame f of a strip: opaque, blue channel = f, red and green spread apart so
// neighbouring frames look different, and a light bar along the bottom row as
// long as f modulo the width plus one, so a person can count it.
inline std::uint32_t FrameColour(int f)
{
    const std::uint32_t r = static_cast<std::uint32_t>((f * 97 + 40) & 0xFF);
    const std::uint32_t g = static_cast<std::uint32_t>((f * 53 + 90) & 0xFF);
    return 0xFF000000u | (r << 16) | (g << 8) | static_cast<std::uint32_t>(f & 0xFF);
}

// A strip of `frames` frames of w x h. With a hole, the left column of every
// frame is transparent (so what lies under the frame shows).
inline std::unique_ptr<CBrnBmp> MakeStrip(int w, int h, int frames, bool hole = false)
{
    auto bmp = std::make_unique<CBrnBmp>();
    if (!bmp->Create(w, h * frames))
        return nullptr;
    for (int f = 0; f < frames; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint32_t c = FrameColour(f);
                if (y == h - 1 && x <= f % w)
                    c = 0xFFF0F0F0u;
                if (hole && x == 0)
                    c = 0;
                bmp->SetPixel(x, f * h + y, c);
            }
    return bmp;
}

// The frame a pixel of a drawn strip control shows (its blue channel).
inline int FrameAt(const CBrnBmp* bmp, int x, int y) { return static_cast<int>(bmp->GetPixel(x, y) & 0xFF); }

inline std::string Pressed(int v) { return "v:" + std::to_string(v) + "|p"; }
inline std::string Plain(int v) { return "v:" + std::to_string(v); }

class Listener : public CBrnControlListener {
public:
    std::vector<std::string> log;
    bool owner = false;         // takes every proposal with SetValue
    bool swallowPress = false;  // the press hook answers true
    bool hasDefault = false;
    int defaultValue = 0;

    void OnValueChanged(CBrnControl* c, int value) override
    {
        const bool pressed = (static_cast<std::uint32_t>(value) & 0x80000000u) != 0;
        const int plain = static_cast<int>(static_cast<std::uint32_t>(value) & 0x7FFFFFFFu);
        log.push_back(pressed ? Pressed(plain) : Plain(value));
        if (owner)
            c->SetValue(value, true);
    }
    void OnBeginEdit(CBrnControl*) override { log.push_back("begin"); }
    void OnEndEdit(CBrnControl*) override { log.push_back("end"); }
    bool OnLButtonDown(CBrnControl*, int, int, int) override { return swallowPress; }
    bool OnLButtonDblClk(CBrnControl*, int, int, int) override { return swallowPress; }
    bool OnRButtonDown(CBrnControl*, int, int, int) override
    {
        log.push_back("rdown");
        return false;
    }
    bool GetDefaultValue(CBrnControl*, int* v) override
    {
        *v = defaultValue;
        return hasDefault;
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }
};

// One layer over the whole of an open editor; controls are added to it and
// driven through their own entries with the framework's mouse.
struct Panel {
    Panel(int w = 160, int h = 120) : open(w, h)
    {
        EXPECT_TRUE(open.opened);
        EXPECT_TRUE(layer.Create(0, 0, w, h, &open.editor));
        layer.Show(true);
    }
    ~Panel() { open.editor.RemoveLayer(&layer, false); }
    void Add(CBrnControl* c, CBrnControlListener* l)
    {
        c->SetListener(l);
        layer.AddControl(c, false);
        c->Show(true);
    }
    CBrnBmp* Image() { return layer.GetOffscreen()->GetBitmap(); }
    static CBrnMouse* Mouse() { return CBrnMouse::Get(); }

    guitest::Log events;
    guitest::OpenEditor open;
    guitest::TestLayer layer{&events, "layer"};
};

// Elapsed milliseconds for control ticks: taken from the platform's fake
// clock where there is one (headless), else counted here.
class TickClock {
public:
    TickClock() : fake_(platform::SetFakeClock(true, 5000)), last_(platform::TimeMs()) {}
    ~TickClock()
    {
        if (fake_)
            platform::SetFakeClock(false, 0);
    }
    int Advance(int ms)
    {
        if (!fake_)
            return ms;
        platform::AdvanceFakeClock(static_cast<std::uint32_t>(ms));
        const std::uint32_t now = platform::TimeMs();
        const int elapsed = static_cast<int>(now - last_);
        last_ = now;
        return elapsed;
    }

private:
    bool fake_;
    std::uint32_t last_;
};

}  // namespace striptest
