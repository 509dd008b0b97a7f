// The music keyboard with the panel's key tables: the report sequence of
// presses, slides and releases (through the window's routing and capture),
// the strip frames that lit keys select, the span an update redraws, the
// pixels it copies, and the note-off of a key still held when it goes away.
#include "GuiTestRig.h"

#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlKeyboard.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

using namespace guitest;

namespace {

using L = CVPPanelLayout;
constexpr int kW = L::kKeyboard.w, kH = L::kKeyboard.h;
constexpr int kLeft = 10, kTop = 5;  // the control's corner in the layer
constexpr std::uint32_t kOn = 0x80000000u;

// The panel's tables in the control's form.
struct PanelTables {
    PanelTables() : hit(L::HitMap())
    {
        for (int s = 0; s < L::kStripCount; ++s)
            strips[static_cast<std::size_t>(s)] = BrnRect{L::kStripEdges[static_cast<std::size_t>(s)], 0,
                                                          L::kStripEdges[static_cast<std::size_t>(s) + 1], kH};
        const auto map = L::NoteMap();
        for (int i = 0; i < L::kNoteCount; ++i) {
            const auto& n = map[static_cast<std::size_t>(i)];
            notes[static_cast<std::size_t>(i)] = BrnKeyboardNote{n.stripA, n.stripB, n.bit, n.unused};
        }
    }
    std::array<BrnRect, L::kStripCount> strips{};
    std::array<BrnKeyboardNote, L::kNoteCount> notes{};
    std::array<std::uint8_t, kW * kH> hit;
};

// Key bitmap whose pixel tells its frame and column: 0xFF, frame, x high, x low.
std::uint32_t KeyPixel(int frame, int x) { return 0xFF000000u | (static_cast<std::uint32_t>(frame) << 16) | static_cast<std::uint32_t>(x); }

void MakeKeyBitmap(CBrnBmp* bmp)
{
    ASSERT_TRUE(bmp->Create(kW, kH * 8));
    for (int f = 0; f < 8; ++f)
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                bmp->SetPixel(x, f * kH + y, KeyPixel(f, x));
}

// Every report in order, with the gesture bracket.
class KeyLog : public CBrnControlListener {
public:
    std::vector<std::string> log;
    bool swallowPress = false;
    void OnValueChanged(CBrnControl*, int v) override
    {
        const auto u = static_cast<std::uint32_t>(v);
        log.push_back(((u & kOn) != 0 ? "on " : "off ") + std::to_string(u & 0x7FFFFFFFu));
    }
    void OnBeginEdit(CBrnControl*) override { log.emplace_back("begin"); }
    void OnEndEdit(CBrnControl*) override { log.emplace_back("end"); }
    bool OnLButtonDown(CBrnControl*, int, int, int) override { return swallowPress; }
};

struct Keyboard {
    explicit Keyboard(const std::uint8_t* hitMap = nullptr) : open(kLeft + kW + 4, kTop + kH + 4)
    {
        MakeKeyBitmap(&keys);
        EXPECT_TRUE(layer.Create(0, 0, kLeft + kW + 4, kTop + kH + 4, &open.editor));
        layer.Show(true);
        BrnKeyboardParam p;
        p.x = kLeft;
        p.y = kTop;
        p.bitmap = &keys;
        p.noteCount = L::kNoteCount;
        p.stripCount = L::kStripCount;
        p.strips = tables.strips.data();
        p.notes = tables.notes.data();
        p.hitMap = hitMap != nullptr ? hitMap : tables.hit.data();
        p.firstNote = L::kFirstNote;
        EXPECT_TRUE(kbd.Create(&p, 0x6B626420, 0));
        kbd.SetListener(&listener);
        layer.AddControl(&kbd, false);
        kbd.Show(true);
    }
    ~Keyboard() { open.editor.RemoveLayer(&layer, false); }
    void Send(BrnMouseEvent e, int x, int y) { open.Send(e, kLeft + x, kTop + y); }
    std::uint32_t Frame(int strip) const { return kbd.GetStripState(strip) & 7u; }

    Log rigLog;
    PanelTables tables;
    CBrnBmp keys;
    OpenEditor open;
    TestLayer layer{&rigLog, "layer"};
    CBrnCtrlKeyboard kbd;
    KeyLog listener;
};

// A point inside note's key, from the layout's key rectangles (black keys
// cover the upper rows, so a white key is pressed below them).
struct Pt {
    int x, y;
};
Pt KeyPoint(int note)
{
    const L::Rect r = L::KeyRect(note);
    return L::IsBlackNote(note) ? Pt{r.x + r.w / 2, 20} : Pt{r.x + r.w / 2, 60};
}

struct Act {
    BrnMouseEvent event;
    Pt at;
};
Act Down(int note) { return {BrnMouseEvent::LButtonDown, KeyPoint(note)}; }
Act Dbl(int note) { return {BrnMouseEvent::LButtonDblClk, KeyPoint(note)}; }
Act Move(int note) { return {BrnMouseEvent::Move, KeyPoint(note)}; }
Act MoveTo(int x, int y) { return {BrnMouseEvent::Move, {x, y}}; }
Act DownAt(int x, int y) { return {BrnMouseEvent::LButtonDown, {x, y}}; }
Act Up() { return {BrnMouseEvent::LButtonUp, {0, 0}}; }

}  // namespace

TEST(CBrnCtrlKeyboard, ReportSequencesOfPressesSlidesAndReleases)
{
    // The bottom row holds no key in this variant of the hit map.
    auto gapped = L::HitMap();
    for (int x = 0; x < kW; ++x)
        gapped[static_cast<std::size_t>((kH - 1) * kW + x)] = 255;
    const Pt noKey{300, kH - 1};
    struct Case {
        const char* name;
        std::vector<Act> acts;
        std::vector<std::string> expected;
        bool swallow = false;
    } const cases[] = {
        {"press and release C4", {Down(60), Up()}, {"begin", "on 60", "off 60", "end"}},
        {"a move inside the same key reports nothing",
         {Down(60), MoveTo(KeyPoint(60).x + 1, 65), Up()},
         {"begin", "on 60", "off 60", "end"}},
        {"slide 60, 61, 62: the new key on before the old one off",
         {Down(60), Move(61), Move(62), Up()},
         {"begin", "on 60", "on 61", "off 60", "on 62", "off 61", "off 62", "end"}},
        {"slide off the keyboard: the release reports nothing more",
         {Down(60), MoveTo(-5, 30), Up()},
         {"begin", "on 60", "off 60", "end"}},
        {"slide off and back on", {Down(64), MoveTo(kW + 3, 30), Move(65), Up()},
         {"begin", "on 64", "off 64", "on 65", "off 65", "end"}},
        {"lowest and highest keys", {Down(21), Move(108), Up()}, {"begin", "on 21", "on 108", "off 21", "off 108", "end"}},
        {"a second press before the release switches the first key off",
         {Down(60), Down(62), Up()},
         {"begin", "on 60", "off 60", "end", "begin", "on 62", "off 62", "end"}},
        {"a double click acts as a press", {Dbl(61), Up()}, {"begin", "on 61", "off 61", "end"}},
        {"the press hook takes the press: no capture, moves report nothing",
         {Down(60), Move(62), Up()}, {}, true},
        {"moves without a press report nothing", {Move(60), Move(62)}, {}},
    };
    for (const Case& c : cases) {
        Keyboard k;
        k.listener.swallowPress = c.swallow;
        for (const Act& a : c.acts)
            k.Send(a.event, a.at.x, a.at.y);
        EXPECT_EQ(k.listener.log, c.expected) << c.name;
        EXPECT_EQ(CBrnMouse::Get() ? CBrnMouse::Get()->GetCaptureOwner() : nullptr, nullptr) << c.name;
        EXPECT_EQ(k.kbd.GetPressedNote(), CBrnCtrlKeyboard::kNone) << c.name;
    }

    // A press on a pixel of no key captures the mouse but reports nothing;
    // its gesture opens on the first key reached, so begin and end stay paired.
    const struct {
        const char* name;
        std::vector<Act> acts;
        std::vector<std::string> expected;
    } gapCases[] = {
        {"press on no key, release", {DownAt(noKey.x, noKey.y), Up()}, {}},
        {"press on no key, slide onto C4, release",
         {DownAt(noKey.x, noKey.y), Move(60), Up()},
         {"begin", "on 60", "off 60", "end"}},
        {"press on no key, slide over C4 and back off",
         {DownAt(noKey.x, noKey.y), Move(60), MoveTo(noKey.x, noKey.y), Up()},
         {"begin", "on 60", "off 60", "end"}},
    };
    for (const auto& c : gapCases) {
        Keyboard k(gapped.data());
        k.Send(c.acts[0].event, c.acts[0].at.x, c.acts[0].at.y);
        EXPECT_EQ(CBrnMouse::Get()->GetCaptureOwner(), static_cast<CBrnMouseListener*>(&k.kbd)) << c.name;
        for (std::size_t i = 1; i < c.acts.size(); ++i)
            k.Send(c.acts[i].event, c.acts[i].at.x, c.acts[i].at.y);
        EXPECT_EQ(k.listener.log, c.expected) << c.name;
    }
}

TEST(CBrnCtrlKeyboard, LitKeysSelectTheFramesOfTheirStrips)
{
    // Strip frames from the panel's note map: A0 (index 0) is white key 0 in
    // strips 0 and 1 with bit 2, A#0 is black in strip 1 with bit 4, C8 is
    // the last white key, alone in strip 51 with bit 1.
    struct Case {
        const char* name;
        std::vector<std::uint32_t> values;
        std::vector<std::pair<int, std::uint32_t>> frames;  // strip, frame
    } const cases[] = {
        {"A0", {21 | kOn}, {{0, 2}, {1, 2}, {2, 0}}},
        {"A#0", {22 | kOn}, {{0, 0}, {1, 4}, {2, 0}}},
        {"A0 and A#0", {21 | kOn, 22 | kOn}, {{0, 2}, {1, 6}}},
        {"B0: strips 1 and 2 with bit 1", {23 | kOn}, {{1, 1}, {2, 1}, {0, 0}}},
        {"A0, A#0, B0: strip 1 shows all three", {21 | kOn, 22 | kOn, 23 | kOn}, {{0, 2}, {1, 7}, {2, 1}}},
        {"A0 and A#0, then A0 off", {21 | kOn, 22 | kOn, 21}, {{0, 0}, {1, 4}}},
        {"off without on", {21}, {{0, 0}, {1, 0}}},
        {"lit twice, off once", {60 | kOn, 60 | kOn, 60}, {{23, 0}, {24, 0}}},
        {"C8", {108 | kOn}, {{50, 0}, {51, 1}}},
        {"C4 and C#4 share strip 24", {60 | kOn, 61 | kOn}, {{23, 1}, {24, 5}, {25, 0}}},
        {"notes beside the keyboard change nothing", {20 | kOn, 109 | kOn, 0 | kOn, 127 | kOn, 0x7FFFFFFFu},
         {{0, 0}, {1, 0}, {51, 0}}},
    };
    for (const Case& c : cases) {
        Keyboard k;
        k.kbd.Update(true, false);  // clears every strip's redraw mark
        k.kbd.SetDirty(false);
        for (std::uint32_t v : c.values)
            k.kbd.SetValue(static_cast<int>(v), true);
        for (const auto& [strip, frame] : c.frames)
            EXPECT_EQ(k.Frame(strip), frame) << c.name << " strip " << strip;
        EXPECT_EQ(k.kbd.GetValue(), 0) << c.name << ": the base value is not changed";
    }

    Keyboard k;
    k.kbd.Update(true, false);
    k.kbd.SetDirty(false);
    k.kbd.SetValue(20 | static_cast<int>(kOn), true);
    k.kbd.SetValue(109 | static_cast<int>(kOn), true);
    EXPECT_FALSE(k.kbd.IsDirty()) << "notes outside the keyboard do not mark it";
    for (int s = 0; s < L::kStripCount; ++s)
        EXPECT_EQ(k.kbd.GetStripState(s), 0u) << s;
}

TEST(CBrnCtrlKeyboard, UpdateDrawsAndInvalidatesOnlyTheChangedStrips)
{
    Keyboard k;
    auto stripSpan = [&](int first, int last) {
        return BrnRect{kLeft + L::kStripEdges[static_cast<std::size_t>(first)], kTop,
                       kLeft + L::kStripEdges[static_cast<std::size_t>(last) + 1], kTop + kH};
    };
    k.kbd.Update(true, false);
    EXPECT_TRUE(RectEquals(k.open.editor.GetDirtyRect(), stripSpan(0, L::kStripCount - 1))) << "forced: everything";
    k.open.editor.FlushDirtyRects();

    struct Case {
        const char* name;
        std::uint32_t value;
        bool markDirty;
        int first, last;  // strips redrawn; last < first: nothing
    } const cases[] = {
        {"C#4: its one strip", 61 | kOn, true, 24, 24},
        {"C4: its two strips", 60 | kOn, true, 23, 24},
        {"C4 off", 60, true, 23, 24},
        {"A0 not marked dirty: no update", 21 | kOn, false, 1, 0},
        {"then C8: A0's pending strips are drawn too", 108 | kOn, true, 0, 51},
    };
    for (const Case& c : cases) {
        k.kbd.SetValue(static_cast<int>(c.value), c.markDirty);
        k.kbd.Update(false, false);
        if (c.last < c.first)
            EXPECT_TRUE(RectEquals(k.open.editor.GetDirtyRect(), BrnRect{0, 0, 0, 0})) << c.name;
        else
            EXPECT_TRUE(RectEquals(k.open.editor.GetDirtyRect(), stripSpan(c.first, c.last))) << c.name;
        k.open.editor.FlushDirtyRects();
    }

    // Every pixel column shows the frame of its strip: C#4 and C8 are lit.
    const CBrnBmp* out = k.layer.GetOffscreen()->GetBitmap();
    auto frameOf = [](int strip) { return strip == 24 ? 4 : strip == 51 ? 1 : strip == 0 || strip == 1 ? 2 : 0; };
    for (int s = 0; s < L::kStripCount; ++s)
        for (int x = L::kStripEdges[static_cast<std::size_t>(s)]; x < L::kStripEdges[static_cast<std::size_t>(s) + 1]; ++x)
            for (int y : {0, kH / 2, kH - 1})
                ASSERT_EQ(out->GetPixel(kLeft + x, kTop + y), KeyPixel(frameOf(s), x)) << "strip " << s << " x " << x;

    // Hidden: the next update invalidates the whole control once.
    k.kbd.Hide(false);
    k.kbd.Update(false, false);
    EXPECT_TRUE(RectEquals(k.open.editor.GetDirtyRect(), BrnRect{kLeft, kTop, kLeft + kW, kTop + kH}));
}

TEST(CBrnCtrlKeyboard, AKeyHeldWhenTheControlGoesAwayIsSwitchedOff)
{
    struct Case {
        const char* name;
        std::function<void(Keyboard&)> end;
    } const cases[] = {
        {"Destroy", [](Keyboard& k) { k.kbd.Destroy(); }},
        {"the layer removed from the editor", [](Keyboard& k) { k.open.editor.RemoveLayer(&k.layer, false); }},
        {"the editor closed", [](Keyboard& k) { k.open.editor.close(); }},
    };
    // Out of its layer the keyboard takes no capture, so no capture release
    // ever comes to switch the key off: only its destruction does.
    {
        Keyboard k;
        k.layer.RemoveControl(&k.kbd);
        ASSERT_EQ(k.kbd.GetLayer(), nullptr);
        k.kbd.OnLButtonDown(CBrnMouse::Get(), KeyPoint(60).x, KeyPoint(60).y, 0);
        k.kbd.OnLButtonUp(CBrnMouse::Get(), KeyPoint(60).x, KeyPoint(60).y, 0);
        EXPECT_EQ(k.listener.log, (std::vector<std::string>{"begin", "on 60"}));
        k.kbd.Destroy();
        EXPECT_EQ(k.listener.log, (std::vector<std::string>{"begin", "on 60", "off 60", "end"})) << "no capture";
    }
    for (const Case& c : cases) {
        Keyboard k;
        k.Send(BrnMouseEvent::LButtonDown, KeyPoint(60).x, KeyPoint(60).y);
        k.Send(BrnMouseEvent::Move, KeyPoint(62).x, KeyPoint(62).y);
        c.end(k);
        k.kbd.Destroy();
        EXPECT_EQ(k.listener.log, (std::vector<std::string>{"begin", "on 60", "on 62", "off 60", "off 62", "end"})) << c.name;
        EXPECT_FALSE(k.kbd.IsCreated()) << c.name;
        EXPECT_EQ(k.kbd.GetStripState(0), 0u) << c.name << ": strip states freed";
    }
}

TEST(CBrnCtrlKeyboard, CreateTakesItsSizeFromTheKeyBitmapAndRefusesBadRecords)
{
    PanelTables t;
    CBrnBmp keys;
    MakeKeyBitmap(&keys);
    BrnKeyboardParam good;
    good.x = 93;
    good.y = 370;
    good.bitmap = &keys;
    good.noteCount = L::kNoteCount;
    good.stripCount = L::kStripCount;
    good.strips = t.strips.data();
    good.notes = t.notes.data();
    good.hitMap = t.hit.data();
    good.firstNote = 21;
    struct Case {
        const char* name;
        std::function<void(BrnKeyboardParam&)> spoil;
        bool ok;
    } const cases[] = {
        {"the panel's record", [](BrnKeyboardParam&) {}, true},
        {"no key bitmap", [](BrnKeyboardParam& p) { p.bitmap = nullptr; }, false},
        {"no hit map", [](BrnKeyboardParam& p) { p.hitMap = nullptr; }, false},
        {"no note map", [](BrnKeyboardParam& p) { p.notes = nullptr; }, false},
        {"no strips", [](BrnKeyboardParam& p) { p.strips = nullptr; }, false},
        {"negative note count", [](BrnKeyboardParam& p) { p.noteCount = -1; }, false},
        {"more notes than a hit byte names", [](BrnKeyboardParam& p) { p.noteCount = 300; }, false},
        {"negative strip count", [](BrnKeyboardParam& p) { p.stripCount = -2; }, false},
        {"negative width", [](BrnKeyboardParam& p) { p.width = -5; }, false},
    };
    for (const Case& c : cases) {
        BrnKeyboardParam p = good;
        c.spoil(p);
        CBrnCtrlKeyboard kbd;
        EXPECT_EQ(kbd.Create(&p, 1, 2), c.ok) << c.name;
        EXPECT_EQ(kbd.IsCreated(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_TRUE(RectEquals(kbd.GetRect(), BrnRect{93, 370, 93 + 676, 370 + 70})) << c.name;
            EXPECT_EQ(kbd.GetPressedNote(), 255);
            EXPECT_EQ(kbd.GetLastNote(), 255);
            EXPECT_EQ(kbd.GetStripState(51), 0x80000000u) << "frame 0, to be drawn";
            EXPECT_TRUE(kbd.IsEnabled());
            EXPECT_FALSE(kbd.IsVisible());
        }
    }
    CBrnCtrlKeyboard kbd;
    EXPECT_FALSE(kbd.Create(nullptr, 1, 2));
    EXPECT_FALSE(kbd.IsCreated());
}
