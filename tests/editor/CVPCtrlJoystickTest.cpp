// The vector joystick control on its own: what a press, a drag (coarse, fine,
// limited to its travel circle) and Ctrl propose, how it brackets a gesture,
// and where it draws its knob and the knob's shadow.
#include "editor/core/CVPPanelLayout.h"
#include "editor/panel/CVPCtrlJoystick.h"
#include "editor/panel/CVPLayerBack.h"
#include "tests/framework/StripControlRig.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace striptest;

namespace {

using L = CVPPanelLayout;
constexpr std::uint32_t kKnob = 0xFFE03020u, kShadow = 0xFF102030u;

std::unique_ptr<CBrnBmp> Solid(std::uint32_t colour)
{
    auto bmp = std::make_unique<CBrnBmp>();
    bmp->Create(21, 21);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            bmp->SetPixel(x, y, colour);
    return bmp;
}

// Packed value written from the two signed halves.
std::string P(int h, int v)
{
    std::uint32_t w = v >= 0 ? static_cast<std::uint32_t>(v) << 16 : 0x80000000u | static_cast<std::uint32_t>(-v) << 16;
    w |= h >= 0 ? static_cast<std::uint32_t>(h) : 0x8000u | static_cast<std::uint32_t>(-h);
    // As the recording listener writes it: bit 31 apart.
    return (w & 0x80000000u) != 0 ? Pressed(static_cast<int>(w & 0x7FFFFFFFu)) : Plain(static_cast<int>(w));
}

struct JoystickPanel : Panel {
    JoystickPanel() : Panel(L::kJoystick.Right() + 20, L::kJoystick.Bottom() + 20)
    {
        p.x = L::kJoystick.x;
        p.y = L::kJoystick.y;
        p.width = L::kJoystick.w;
        p.height = L::kJoystick.h;
        p.bitmap = knob.get();
        p.frames = 128;
        p.minimum = -509;
        p.maximum = 509;
        p.step = 10;
        p.shadow = shadow.get();
        EXPECT_TRUE(joystick.Create(&p, CVPLayerBack::kJoystickId, 0));
        listener.owner = true;
        Add(&joystick, &listener);
    }
    bool Press(int x, int y, int mod = 0) { return joystick.OnLButtonDown(Mouse(), x, y, mod); }
    void Move(int x, int y, int mod = 0) { joystick.OnMouseMove(Mouse(), x, y, mod); }
    void Release() { joystick.OnLButtonUp(Mouse(), 0, 0, 0); }

    std::unique_ptr<CBrnBmp> knob = Solid(kKnob);
    std::unique_ptr<CBrnBmp> shadow = Solid(kShadow);
    VPJoystickParam p;
    Listener listener;
    CVPCtrlJoystick joystick;
};

}  // namespace

TEST(CVPCtrlJoystick, PressesProposeTheOffsetFromTheCentreWithinTheHitCircle)
{
    struct Case {
        int x, y, mod;
        bool taken;
        std::vector<std::string> log;
    } const cases[] = {
        {99, 101, 0, true, {"begin", P(0, 0), "end"}},
        {79, 71, 0, true, {"begin", P(200, 300), "end"}},
        {130, 101, 0, true, {"begin", P(-310, 0), "end"}},
        {159, 101, 0, true, {"begin", P(-509, 0), "end"}},    // on the circle, clamped
        {99, 161, 0, true, {"begin", P(0, -509), "end"}},
        {144, 146, 0, false, {}},                              // 45, 45: outside
        {160, 101, 0, false, {}},
        {140, 130, 2, true, {"begin", P(0, 0), "end"}},        // Ctrl: the centre
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        JoystickPanel panel;
        EXPECT_EQ(panel.Press(c.x, c.y, c.mod), c.taken);
        panel.Release();
        EXPECT_EQ(panel.listener.Take(), c.log);
    }
}

TEST(CVPCtrlJoystick, DragsStopAtTheTravelCircleAndShiftMovesATenth)
{
    JoystickPanel panel;
    panel.Press(99, 101);
    panel.Move(-1, 1);  // the upper-left diagonal, far out: radius 51
    panel.Move(-2, 0);  // the same knob point: nothing new
    panel.Move(99, 51);
    panel.Release();
    EXPECT_EQ(panel.listener.Take(), (std::vector<std::string>{"begin", P(0, 0), P(360, 360), P(0, 500), "end"}));

    // Fine mode: the knob follows a tenth of the pointer's way from where it was.
    panel.Press(99, 101);
    panel.Move(129, 101, 1);
    panel.Move(159, 71, 1);
    panel.Move(110, 101);  // leaving fine mode: the pointer again
    panel.Release();
    EXPECT_EQ(panel.listener.Take(),
              (std::vector<std::string>{"begin", P(0, 0), P(-30, 0), P(-60, 30), P(-110, 0), "end"}));

    // Ctrl drags nothing; a Ctrl press re-centres and reports even when centred.
    panel.Press(99, 101, 2);
    panel.Move(60, 60, 2);
    panel.Release();
    panel.Press(120, 120, 2);
    panel.Release();
    EXPECT_EQ(panel.listener.Take(), (std::vector<std::string>{"begin", P(0, 0), "end", "begin", P(0, 0), "end"}));
}

TEST(CVPCtrlJoystick, KnobAndShadowLieWhereTheGeometrySays)
{
    JoystickPanel panel;
    // The shadow from its rule, in the layer's coordinates.
    auto shadowAt = [](int kx, int ky) {
        const double u = (kx - L::kJoystick.x - 89) / 50.0, w = (ky - L::kJoystick.y - 91) / 50.0, s = std::sqrt(0.5);
        const double a = (w - u) * s, b = (w + u) * s, q = 1 - a * a, h = 0.25 + b * 20.0 / 7.0;
        double m = h / (20.0 / 7.0);
        if (q >= 0 && -std::sqrt(q) < m && m < std::sqrt(q))
            m = (std::sqrt(h * h * 1600.0 / 49.0 - (h * h - q) * 1796.0 / 49.0) + h * 40.0 / 7.0) / (898.0 / 49.0);
        const double n = (m - b) * s;
        return std::make_pair(static_cast<int>(kx + n * s * 50), static_cast<int>(ky + n * s * 50));
    };
    struct Case {
        int h, v;
        int kx, ky;
    } const cases[] = {
        {0, 0, 125, 202}, {0, 509, 125, 152}, {509, 0, 75, 202}, {-509, -509, 161, 238}, {509, 509, 89, 166},
        {-200, 100, 145, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + "," + std::to_string(c.v));
        const std::uint32_t packed = CVPCtrlJoystick::Pack(c.h, c.v);
        int kx, ky, sx, sy;
        panel.joystick.KnobAndShadow(packed, &kx, &ky, &sx, &sy);
        EXPECT_EQ(kx, c.kx);
        EXPECT_EQ(ky, c.ky);
        const auto shadow = shadowAt(kx, ky);
        EXPECT_EQ(sx, shadow.first);
        EXPECT_EQ(sy, shadow.second);
        EXPECT_GE(sx, kx) << "the light comes from the upper left";

        panel.joystick.SetValue(static_cast<int>(packed), true);
        panel.joystick.Update(false, false);
        const CBrnBmp* image = panel.Image();
        EXPECT_EQ(image->GetPixel(kx, ky), kKnob);
        EXPECT_EQ(image->GetPixel(kx + 20, ky + 20), kKnob);
        EXPECT_NE(image->GetPixel(kx - 1, ky), kKnob);
        EXPECT_EQ(image->GetPixel(sx + 20, sy + 20), kShadow) << "the shadow's corner beyond the knob";
    }
    EXPECT_EQ(CVPCtrlJoystick::Horizontal(0x81FD8000u), 0) << "a negative zero reads as 0";
    EXPECT_EQ(CVPCtrlJoystick::Vertical(0x81FD8000u), -509);
}
