// The scroll bar: thumb size and position, the part under a press, the
// proposals of arrows and track, auto-repeat timing, the thumb drag (also far
// past either end), the arrow frames, and tracks too short for the thumb.
#include "StripControlRig.h"

#include "framework/CBrnCtrlScrollBar.h"

#include <gtest/gtest.h>

#include <climits>

using namespace striptest;
using Part = CBrnCtrlScrollBar::Part;

namespace {

// Arrow strip: 10 x 6 a frame.
constexpr int kBw = 10, kBh = 6;

struct BarPanel : Panel {
    BarPanel(int length = 248, int maximum = 516, int page = 2, bool vertical = true) : Panel(300, 280)
    {
        p.x = 20;
        p.y = 10;
        p.width = vertical ? kBw : length;
        p.height = vertical ? length : kBh;
        p.bitmap = strip.get();
        p.vertical = vertical ? 1 : 0;
        p.maximum = maximum;
        p.pageSize = page;
        p.lineStep = 1;
        p.pageStep = 20;
        p.trackColor = 0xFF30C0F0u;
        EXPECT_TRUE(bar.Create(&p, 0x7363726C, 0));
        Add(&bar, &listener);
    }
    // Frames shown by the first and the second arrow.
    std::pair<int, int> Arrows()
    {
        bar.Update(true, false);
        const bool v = p.vertical != 0;
        return {FrameAt(Image(), 22, 12), v ? FrameAt(Image(), 22, 10 + p.height - kBh + 2) : FrameAt(Image(), 20 + p.width - kBw + 2, 12)};
    }
    std::unique_ptr<CBrnBmp> strip = MakeStrip(kBw, kBh, 8);
    BrnScrollBarParam p;
    Listener listener;  // outlives the control, which may still report
    CBrnCtrlScrollBar bar;
};

}  // namespace

TEST(CBrnCtrlScrollBar, ThumbLengthAndPositionFollowRangeAndPage)
{
    struct Case {
        const char* name;
        int length, maximum, page;
        bool vertical;
        int value;
        int track, thumb, freeTrack, position;
    } const cases[] = {
        {"long range, small page: at least 8", 248, 516, 2, true, 258, 236, 8, 228, 114},
        {"page as large as the range", 212, 100, 100, true, 50, 200, 100, 100, 50},
        {"a quarter", 212, 300, 100, true, 300, 200, 50, 150, 150},
        {"horizontal", 120, 50, 50, false, 25, 100, 50, 50, 25},
        {"empty range", 248, 0, 2, true, 0, 236, 1, 1, 0},
        {"track of 8: no free track", 20, 10, 1, true, 10, 8, 8, 0, 0},
        {"track shorter than the thumb", 16, 10, 1, true, 10, 4, 8, 0, 0},
        {"shorter than its arrows", 6, 10, 1, true, 5, -6, 8, 0, 0},
        {"negative page counts as none", 248, 516, -600, true, 516, 236, 8, 228, 228},
    };
    for (const Case& c : cases) {
        BarPanel b(c.length, c.maximum, c.page, c.vertical);
        b.bar.SetValue(c.value, true);
        EXPECT_EQ(b.bar.GetTrackLength(), c.track) << c.name;
        EXPECT_EQ(b.bar.GetThumbLength(), c.thumb) << c.name;
        EXPECT_EQ(b.bar.GetFreeTrack(), c.freeTrack) << c.name;
        EXPECT_EQ(b.bar.GetThumbPosition(), c.position) << c.name;
    }
    BarPanel b;
    b.bar.SetPageSize(516, true);
    EXPECT_EQ(b.bar.GetThumbLength(), 118);
    b.bar.SetMax(1032);
    EXPECT_EQ(b.bar.GetThumbLength(), 236 * 516 / (1032 + 516));
    b.bar.SetValue(5000, true);
    EXPECT_EQ(b.bar.GetValue(), 1032);
    EXPECT_EQ(b.bar.GetThumbPosition(), 236 - 236 * 516 / 1548);
}

TEST(CBrnCtrlScrollBar, PartUnderAPress)
{
    BarPanel b;  // value 258: thumb from 114 + 6 to 128 inclusive
    b.bar.SetValue(258, true);
    struct Case {
        int x, y;
        Part part;
    } const cases[] = {
        {10, 3, Part::kNone}, {-1, 3, Part::kNone}, {0, 0, Part::kFirstArrow}, {9, 5, Part::kFirstArrow},
        {5, 6, Part::kTrackBefore}, {5, 119, Part::kTrackBefore}, {5, 120, Part::kThumb}, {5, 128, Part::kThumb},
        {5, 129, Part::kTrackAfter}, {5, 241, Part::kTrackAfter}, {5, 242, Part::kSecondArrow}, {0, 247, Part::kSecondArrow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.bar.HitTestPart(c.x, c.y), c.part) << c.x << "," << c.y;
    BarPanel h(120, 50, 50, false);
    EXPECT_EQ(h.bar.HitTestPart(3, 0), Part::kFirstArrow);
    EXPECT_EQ(h.bar.HitTestPart(115, 5), Part::kSecondArrow);
    EXPECT_EQ(h.bar.HitTestPart(40, 6), Part::kNone);
    EXPECT_EQ(h.bar.HitTestPart(40, 2), Part::kThumb);
}

TEST(CBrnCtrlScrollBar, PressesProposeOnceAndShowThePressedArrow)
{
    struct Case {
        const char* name;
        int value, x, y;
        std::vector<std::string> reports;
        std::pair<int, int> frames;
    } const cases[] = {
        {"first arrow", 258, 2, 2, {Plain(257)}, {1, 4}},
        {"second arrow", 258, 2, 245, {Plain(259)}, {0, 5}},
        {"track before", 258, 2, 50, {Plain(238)}, {0, 4}},
        {"track after", 258, 2, 200, {Plain(278)}, {0, 4}},
        {"thumb", 258, 2, 124, {}, {0, 4}},
        {"first arrow at the minimum", 0, 2, 2, {}, {1, 4}},
        {"second arrow at the maximum", 516, 2, 245, {}, {0, 5}},
        {"a page before, near the minimum", 10, 2, 7, {Plain(0)}, {0, 4}},
        {"a page after, near the maximum", 500, 2, 240, {Plain(516)}, {0, 4}},
    };
    for (const Case& c : cases) {
        BarPanel b;
        b.bar.SetValue(c.value, true);
        EXPECT_TRUE(b.bar.OnLButtonDown(Panel::Mouse(), c.x, c.y, 0)) << c.name;
        EXPECT_EQ(b.listener.Take(), c.reports) << c.name;
        EXPECT_EQ(b.Arrows(), c.frames) << c.name;
        EXPECT_TRUE(b.bar.OnLButtonUp(Panel::Mouse(), c.x, c.y, 0)) << c.name;
        EXPECT_EQ(b.bar.GetPressedPart(), Part::kNone) << c.name;
        EXPECT_EQ(b.Arrows(), (std::pair<int, int>{0, 4})) << c.name;
    }
}

TEST(CBrnCtrlScrollBar, EmptyRangeTakesNoPressAndShowsDisabledArrows)
{
    BarPanel b(248, 0, 2);
    EXPECT_FALSE(b.bar.OnLButtonDown(Panel::Mouse(), 2, 2, 0));
    EXPECT_FALSE(b.bar.OnLButtonDown(Panel::Mouse(), 2, 245, 0));
    EXPECT_TRUE(b.listener.Take().empty());
    EXPECT_EQ(Panel::Mouse()->GetCaptureOwner(), nullptr);
    EXPECT_EQ(b.Arrows(), (std::pair<int, int>{2, 6}));
    BarPanel outside;
    EXPECT_FALSE(outside.bar.OnLButtonDown(Panel::Mouse(), 12, 2, 0)) << "beside the bar";
}

TEST(CBrnCtrlScrollBar, HeldPartsRepeatAfter500MsThenEvery16)
{
    struct Case {
        const char* name;
        std::vector<int> ticks;
        std::vector<int> proposalsAfter;  // counted after each tick, the press's own included
    } const cases[] = {
        {"500 is not yet more than 500", {500, 1, 16, 1, 17, 10000}, {1, 2, 2, 3, 4, 5}},
        {"ticks of 20", std::vector<int>(30, 20), [] {
             // 25 ticks bring the countdown to 0; each later tick runs it out.
             std::vector<int> v(30);
             for (int i = 0; i < 30; ++i)
                 v[i] = i < 25 ? 1 : i - 23;
             return v;
         }()},
        {"ticks of 8", std::vector<int>(66, 8), [] {
             // 63 ticks bring 504 ms; then one repeat each third tick (16 - 8 - 8 = 0 is not below 0).
             std::vector<int> v(66, 1);
             v[62] = 2;
             v[63] = 2;
             v[64] = 2;
             v[65] = 3;
             return v;
         }()},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.ticks.size(), c.proposalsAfter.size()) << c.name;
        BarPanel b;
        TickClock clock;
        b.bar.SetValue(258, true);
        b.bar.OnLButtonDown(Panel::Mouse(), 2, 245, 0);
        for (std::size_t i = 0; i < c.ticks.size(); ++i) {
            b.bar.OnTick(clock.Advance(c.ticks[i]));
            EXPECT_EQ(static_cast<int>(b.listener.log.size()), c.proposalsAfter[i]) << c.name << " tick " << i;
        }
        for (const std::string& r : b.listener.Take())
            EXPECT_EQ(r, Plain(259)) << c.name << ": the owner did not move it";
        b.bar.OnLButtonUp(Panel::Mouse(), 0, 0, 0);
        b.bar.OnTick(clock.Advance(1000));
        EXPECT_TRUE(b.listener.Take().empty()) << c.name << ": released";
    }
}

TEST(CBrnCtrlScrollBar, RepeatsStopAtTheBoundWhenTheOwnerTakesTheValues)
{
    BarPanel b;
    TickClock clock;
    b.listener.owner = true;
    b.bar.SetValue(513, true);
    b.bar.OnLButtonDown(Panel::Mouse(), 2, 245, 0);
    for (int i = 0; i < 10; ++i)
        b.bar.OnTick(clock.Advance(100));
    EXPECT_EQ(b.listener.Take(), (std::vector<std::string>{Plain(514), Plain(515), Plain(516)}));
    EXPECT_EQ(b.bar.GetThumbPosition(), 228);
    EXPECT_EQ(b.Arrows(), (std::pair<int, int>{0, 5})) << "still held";
    b.bar.OnLButtonUp(Panel::Mouse(), 0, 0, 0);
}

TEST(CBrnCtrlScrollBar, ThumbDragProposesOnEveryMoveClampedToTheEnds)
{
    BarPanel b;
    b.bar.SetValue(258, true);  // thumb at 114
    EXPECT_TRUE(b.bar.OnLButtonDown(Panel::Mouse(), 3, 124, 0));
    struct Move {
        int y;
        int proposal;
    } const moves[] = {
        {124, 258}, {124 + 57, 171 * 516 / 228}, {124 + 57, 171 * 516 / 228}, {124 + 1000, 516},
        {30000, 516}, {-30000, 0}, {INT_MAX, 516}, {INT_MIN, 0}, {124 - 114, 0}, {124 - 113, 1 * 516 / 228}, {124 + 114, 516},
    };
    for (const Move& m : moves) {
        EXPECT_TRUE(b.bar.OnMouseMove(Panel::Mouse(), 3, m.y, 0));
        EXPECT_EQ(b.listener.Take(), (std::vector<std::string>{Plain(m.proposal)})) << m.y;
    }
    b.bar.OnLButtonUp(Panel::Mouse(), 0, 0, 0);
    EXPECT_TRUE(b.bar.OnMouseMove(Panel::Mouse(), 3, 200, 0));
    EXPECT_TRUE(b.listener.Take().empty()) << "no capture, no drag";
}

TEST(CBrnCtrlScrollBar, TracksNoLongerThanTheThumbDoNotMoveIt)
{
    for (int length : {20, 16, 12, 6, 0}) {
        BarPanel b(length, 10, 1);
        b.bar.SetValue(5, true);
        EXPECT_EQ(b.bar.GetThumbPosition(), 0) << length;
        const Part part = b.bar.HitTestPart(3, kBh + 1);
        if (b.bar.OnLButtonDown(Panel::Mouse(), 3, kBh + 1, 0)) {
            for (int y : {-100000, 0, 7, 100000})
                EXPECT_TRUE(b.bar.OnMouseMove(Panel::Mouse(), 3, y, 0));
            b.bar.OnLButtonUp(Panel::Mouse(), 0, 0, 0);
        }
        b.bar.Update(true, false);
        const auto reports = b.listener.Take();
        if (part == Part::kThumb) {
            EXPECT_TRUE(reports.empty()) << length << ": the thumb stays";
        }
        for (const std::string& r : reports) {
            const int v = std::stoi(r.substr(2));
            EXPECT_TRUE(v >= 0 && v <= 10) << length << " " << r;
        }
    }
}
