// The wheel: drags in steps with snapping, the overshoot that must be won back,
// Shift, the default on Ctrl, the spring, its frames, and drags far beyond any
// range.
#include "StripControlRig.h"

#include "framework/CBrnCtrlWheel.h"

#include <gtest/gtest.h>

#include <climits>

using namespace striptest;

namespace {

struct WheelPanel : Panel {
    explicit WheelPanel(bool spring = false, int minimum = 0, int maximum = 1270)
    {
        p.x = 100;
        p.y = 5;
        p.bitmap = strip.get();
        p.frames = 128;
        p.minimum = minimum;
        p.maximum = maximum;
        p.step = 10;
        p.rest = 640;
        p.spring = spring;
        EXPECT_TRUE(wheel.Create(&p, 0x7768656C, 0));
        Add(&wheel, &listener);
    }
    // Presses at y = 50 and moves by the given pixels (positive: up).
    void Drag(int start, const std::vector<int>& ups, int mod = 0)
    {
        wheel.SetValue(start, true);
        int y = 50;
        wheel.OnLButtonDown(Panel::Mouse(), 3, y, 0);
        for (int up : ups) {
            y -= up;
            wheel.OnMouseMove(Panel::Mouse(), 3, y, mod);
        }
    }
    std::unique_ptr<CBrnBmp> strip = MakeStrip(6, 4, 128);
    BrnWheelParam p;
    Listener listener;  // outlives the control, which may still report
    CBrnCtrlWheel wheel;
};

std::vector<std::string> Values(std::initializer_list<int> values)
{
    std::vector<std::string> out{"begin"};
    for (int v : values)
        out.push_back(Plain(v));
    return out;
}

std::vector<std::string> Range(int from, int to, int step)
{
    std::vector<std::string> out{"begin"};
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        out.push_back(Plain(v));
    return out;
}

}  // namespace

TEST(CBrnCtrlWheel, DragsInStepsAndSnapsTowardTheMove)
{
    struct Case {
        const char* name;
        int start;
        std::vector<int> ups;
        int mod;
        std::vector<std::string> reports;
    } const cases[] = {
        {"one up from 645 snaps down then steps", 645, {1}, 0, Values({650})},
        {"one down from 645", 645, {-1}, 0, Values({640})},
        {"up 27 from 1200", 1200, std::vector<int>(27, 1), 0, Range(1210, 1270, 10)},
        {"up 27, back 20: nothing", 1200, [] { auto v = std::vector<int>(27, 1); v.insert(v.end(), 20, -1); return v; }(), 0,
         Range(1210, 1270, 10)},
        {"up 27, back 21", 1200, [] { auto v = std::vector<int>(27, 1); v.insert(v.end(), 21, -1); return v; }(), 0,
         [] { auto v = Range(1210, 1270, 10); v.push_back(Plain(1260)); return v; }()},
        {"one move of 5 up", 600, {5}, 0, Values({650})},
        {"Shift: 1 a pixel, no snap", 645, {1, 1, -3}, 1, Values({646, 647, 644})},
        {"below the minimum", 20, {-1, -1, -1, -1, 1, 1}, 0, Values({10, 0})},
        {"no move: nothing", 300, {0}, 0, Values({})},
    };
    for (const Case& c : cases) {
        WheelPanel w;
        w.Drag(c.start, c.ups, c.mod);
        EXPECT_EQ(w.listener.Take(), c.reports) << c.name;
        EXPECT_EQ(w.wheel.GetValue(), c.start) << c.name << ": the wheel keeps its value until the owner sets it";
    }
}

TEST(CBrnCtrlWheel, ANewDragReportsTheValueTheLastOneEndedWithAgain)
{
    WheelPanel w;
    w.Drag(100, {1, 1});
    w.wheel.OnLButtonUp(Panel::Mouse(), 0, 0, 0);
    w.listener.Take();
    w.Drag(110, {1});
    EXPECT_EQ(w.listener.Take(), Values({120}));
}

TEST(CBrnCtrlWheel, ReleaseSpringsBackOnlyWithTheSpring)
{
    for (bool spring : {true, false}) {
        WheelPanel w(spring);
        w.Drag(640, {1, 1, 1});
        EXPECT_TRUE(w.wheel.OnLButtonUp(Panel::Mouse(), 0, 0, 0));
        auto expected = Values({650, 660, 670});
        if (spring)
            expected.push_back(Plain(640));
        expected.push_back("end");
        EXPECT_EQ(w.listener.Take(), expected) << spring;
        EXPECT_TRUE(w.wheel.OnMouseMove(Panel::Mouse(), 3, 0, 0));
        EXPECT_TRUE(w.listener.Take().empty()) << "no drag without the capture";
    }
}

TEST(CBrnCtrlWheel, CtrlTakesTheOwnersDefaultBeforeTheDrag)
{
    WheelPanel w;
    w.listener.hasDefault = true;
    w.listener.defaultValue = 640;
    w.wheel.SetValue(100, true);
    w.wheel.OnLButtonDown(Panel::Mouse(), 0, 10, 2);
    EXPECT_EQ(w.wheel.GetValue(), 640);
    w.wheel.OnMouseMove(Panel::Mouse(), 0, 9, 0);
    EXPECT_EQ(w.listener.Take(), Values({650}));
    w.wheel.OnLButtonUp(Panel::Mouse(), 0, 0, 0);

    w.listener.hasDefault = false;
    w.wheel.SetValue(100, true);
    w.wheel.OnLButtonDown(Panel::Mouse(), 0, 10, 2);
    EXPECT_EQ(w.wheel.GetValue(), 100) << "no default offered";
}

TEST(CBrnCtrlWheel, FrameIsTheValuesShareOfTheStrip)
{
    WheelPanel w;
    for (auto [value, frame] : std::vector<std::pair<int, int>>{{0, 0}, {9, 0}, {10, 1}, {640, 64}, {1269, 127}, {1270, 127}}) {
        w.wheel.SetValue(value, true);
        w.wheel.Update(true, false);
        EXPECT_EQ(FrameAt(w.Image(), 102, 6), frame) << value;
        EXPECT_EQ(w.wheel.GetFrame(), frame) << value;
    }
}

TEST(CBrnCtrlWheel, DragsFarBeyondAnyRangeStayBounded)
{
    struct Case {
        int minimum, maximum;
    } const cases[] = {{0, 1270}, {INT_MIN, INT_MAX}, {INT_MAX - 5, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const Case& c : cases) {
        WheelPanel w(false, c.minimum, c.maximum);
        w.wheel.SetValue(c.minimum, true);
        w.wheel.OnLButtonDown(Panel::Mouse(), 0, 0, 0);
        for (int y : {-2000000000, INT_MIN, 2000000000, INT_MAX, INT_MIN}) {
            w.wheel.OnMouseMove(Panel::Mouse(), 0, y, 0);
            const std::int64_t acc = w.wheel.GetAccumulator();
            EXPECT_LE(acc, std::int64_t{c.maximum} + CBrnCtrlWheel::kOvershootLimit) << c.minimum;
            EXPECT_GE(acc, std::int64_t{c.minimum} - CBrnCtrlWheel::kOvershootLimit) << c.minimum;
        }
        for (const std::string& r : w.listener.Take()) {
            if (r == "begin")
                continue;
            const long long v = std::stoll(r.substr(2));
            EXPECT_TRUE(v >= c.minimum && v <= c.maximum) << r;
        }
    }
    // Past the top by far: the pointer must win the overshoot back, which is
    // bounded.
    WheelPanel w;
    const int top = 50 - 200000000;
    const int back = static_cast<int>(CBrnCtrlWheel::kOvershootLimit / 10);
    w.Drag(1270, {200000000});
    EXPECT_EQ(w.wheel.GetAccumulator(), 1270 + CBrnCtrlWheel::kOvershootLimit);
    EXPECT_EQ(w.listener.Take(), Values({}));
    w.wheel.OnMouseMove(Panel::Mouse(), 3, top + back - 2, 0);
    EXPECT_TRUE(w.listener.Take().empty()) << "still above the maximum";
    w.wheel.OnMouseMove(Panel::Mouse(), 3, top + back + 2, 0);
    EXPECT_EQ(w.listener.Take(), (std::vector<std::string>{Plain(1260)}));
}

TEST(CBrnCtrlWheel, RefusesRecordsItCannotDraw)
{
    auto strip = MakeStrip(4, 4, 2);
    BrnWheelParam noStrip, noFrames, noStep, inverted;
    noFrames.bitmap = noStep.bitmap = inverted.bitmap = strip.get();
    noFrames.frames = 0;
    noStep.step = 0;
    inverted.minimum = 5;
    inverted.maximum = 4;
    for (const BrnWheelParam* p : std::vector<const BrnWheelParam*>{nullptr, &noStrip, &noFrames, &noStep, &inverted}) {
        CBrnCtrlWheel w;
        EXPECT_FALSE(w.Create(p, 0, 0));
        EXPECT_FALSE(w.IsCreated());
    }
}
