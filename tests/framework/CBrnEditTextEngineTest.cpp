// The one-line editor: its key table with the reports each command sends, the
// caret blink, buffer growth and the longest text, and its drawing.
#include "framework/CBrnEditTextEngine.h"
#include "framework/CBrnEditTextEngineListener.h"
#include "framework/CBrnOffscreenContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PixelTestSupport.h"

namespace {

using Log = std::vector<std::string>;

class Recorder : public CBrnEditTextEngineListener {
public:
    Log log;
    void OnTextChanged(CBrnEditTextEngine* e) override { log.push_back(std::string("text ") + e->GetText()); }
    void OnCaretMoved(CBrnEditTextEngine*, int i) override { log.push_back("caret " + std::to_string(i)); }
    void OnSelectionChanged(CBrnEditTextEngine*, int s, int e) override
    {
        log.push_back("sel " + std::to_string(s) + "," + std::to_string(e));
    }
    void OnRedraw(CBrnEditTextEngine*) override { log.push_back("redraw"); }
    void OnEnter(CBrnEditTextEngine*) override { log.push_back("enter"); }
    void OnEscape(CBrnEditTextEngine*) override { log.push_back("escape"); }
};

constexpr int kShift = 1;
constexpr int kLeft = 28, kRight = 29, kUp = 30, kDown = 31, kDelete = 127, kBackspace = 8;

struct State {
    std::string text;
    int caret, start, end;
};

// Puts an engine into a state: text, then a selection made with Shift and the
// arrows so that only the engine's own commands are used.
void Prepare(CBrnEditTextEngine* e, const State& s)
{
    e->SetText(s.text.c_str());
    e->SetCaret(s.caret);
    if (s.end > s.start) {
        // Select from start to end, then bring the caret to the wanted side.
        e->SetCaret(s.caret == s.start ? s.end : s.start);
        const int key = s.caret == s.start ? kLeft : kRight;
        for (int i = 0; i < s.end - s.start; ++i)
            e->HandleKey(key, kShift);
    }
}

}  // namespace

TEST(CBrnEditTextEngine, KeyTable)
{
    struct Case {
        const char* name;
        State before;
        int key, modifiers;
        State after;
        Log reports;
    } const cases[] = {
        {"Shift+left at 3 selects 2..3, caret at 2", {"abcde", 3, 3, 3}, kLeft, kShift, {"abcde", 2, 2, 3}, {"sel 2,3", "redraw"}},
        {"left moves one", {"abcde", 3, 3, 3}, kLeft, 0, {"abcde", 2, 2, 2}, {"redraw"}},
        {"left at 0: nothing", {"abcde", 0, 0, 0}, kLeft, 0, {"abcde", 0, 0, 0}, {}},
        {"left collapses a selection to its start", {"abcde", 4, 1, 4}, kLeft, 0, {"abcde", 1, 1, 1}, {"sel 1,1", "redraw"}},
        {"Shift+left, caret at start: start grows", {"abcde", 2, 2, 4}, kLeft, kShift, {"abcde", 1, 1, 4}, {"sel 1,4", "redraw"}},
        {"Shift+left, caret at end: end shrinks", {"abcde", 4, 2, 4}, kLeft, kShift, {"abcde", 3, 2, 3}, {"sel 2,3", "redraw"}},
        {"Shift+right at 1 selects 1..2", {"abcde", 1, 1, 1}, kRight, kShift, {"abcde", 2, 1, 2}, {"sel 1,2", "redraw"}},
        {"right at the end: nothing", {"abc", 3, 3, 3}, kRight, 0, {"abc", 3, 3, 3}, {}},
        {"right collapses a selection to its end", {"abcde", 1, 1, 4}, kRight, 0, {"abcde", 4, 4, 4}, {"sel 4,4", "redraw"}},
        {"Shift+right, caret at end: end grows", {"abcde", 3, 1, 3}, kRight, kShift, {"abcde", 4, 1, 4}, {"sel 1,4", "redraw"}},
        {"Shift+right, caret at start: start shrinks", {"abcde", 1, 1, 3}, kRight, kShift, {"abcde", 2, 2, 3}, {"sel 2,3", "redraw"}},
        {"up goes to the start", {"abcde", 3, 3, 3}, kUp, 0, {"abcde", 0, 0, 0}, {"redraw"}},
        {"up drops a selection", {"abcde", 3, 1, 3}, kUp, 0, {"abcde", 0, 0, 0}, {"sel 0,0", "redraw"}},
        {"Shift+up selects to the start", {"abcde", 3, 3, 3}, kUp, kShift, {"abcde", 0, 0, 3}, {"sel 0,3", "redraw"}},
        {"down goes to the end", {"abcde", 1, 1, 1}, kDown, 0, {"abcde", 5, 5, 5}, {"redraw"}},
        {"Shift+down selects to the end", {"abcde", 2, 2, 2}, kDown, kShift, {"abcde", 5, 2, 5}, {"sel 2,5", "redraw"}},
        {"Delete removes at the caret", {"abcde", 1, 1, 1}, kDelete, 0, {"acde", 1, 1, 1}, {"text acde", "redraw"}},
        {"Delete at the end removes nothing", {"abc", 3, 3, 3}, kDelete, 0, {"abc", 3, 3, 3}, {"redraw"}},
        {"Delete removes the selection", {"abcde", 1, 1, 3}, kDelete, 0, {"ade", 1, 1, 1},
         {"redraw", "text ade", "redraw", "sel 1,1", "redraw"}},
        {"Backspace removes left of the caret", {"abcde", 2, 2, 2}, kBackspace, 0, {"acde", 1, 1, 1}, {"text acde", "redraw"}},
        {"Backspace at 0 only redraws", {"abc", 0, 0, 0}, kBackspace, 0, {"abc", 0, 0, 0}, {"redraw"}},
        {"Backspace removes the selection", {"abcde", 4, 2, 4}, kBackspace, 0, {"abe", 2, 2, 2},
         {"redraw", "text abe", "redraw", "sel 2,2", "redraw"}},
        {"Enter", {"ab", 2, 2, 2}, 13, 0, {"ab", 2, 2, 2}, {"enter"}},
        {"Escape", {"ab", 2, 2, 2}, 27, 0, {"ab", 2, 2, 2}, {"escape"}},
        {"another code: nothing", {"ab", 1, 1, 1}, 9, 0, {"ab", 1, 1, 1}, {}},
    };
    for (const Case& c : cases) {
        Recorder r;
        CBrnEditTextEngine e(&r, 0);
        Prepare(&e, c.before);
        ASSERT_EQ(e.GetCaret(), c.before.caret) << c.name;
        if (c.before.end > c.before.start) {
            ASSERT_EQ(e.GetSelectionStart(), c.before.start) << c.name;
            ASSERT_EQ(e.GetSelectionEnd(), c.before.end) << c.name;
        }
        r.log.clear();
        e.HandleKey(c.key, c.modifiers);
        EXPECT_STREQ(e.GetText(), c.after.text.c_str()) << c.name;
        EXPECT_EQ(e.GetLength(), static_cast<int>(c.after.text.size())) << c.name;
        EXPECT_EQ(e.GetCaret(), c.after.caret) << c.name;
        EXPECT_EQ(e.GetSelectionStart(), c.after.start) << c.name;
        EXPECT_EQ(e.GetSelectionEnd(), c.after.end) << c.name;
        EXPECT_EQ(r.log, c.reports) << c.name;
    }
}

TEST(CBrnEditTextEngine, SetTextSetCaretAndTypingReport)
{
    Recorder r;
    CBrnEditTextEngine e(&r, 0);
    e.SetText("abc");
    EXPECT_EQ(r.log, (Log{"text abc", "redraw"}));
    r.log.clear();
    e.SetCaret(4);
    e.SetCaret(-1);
    EXPECT_TRUE(r.log.empty()) << "outside 0..length: ignored";
    e.SetCaret(1);
    EXPECT_EQ(r.log, (Log{"caret 1", "redraw"}));
    r.log.clear();
    e.OnChar('X');
    e.OnChar(10);
    EXPECT_EQ(r.log, (Log{"text aXbc", "redraw"}));
    EXPECT_EQ(e.GetCaret(), 2);
    // Typing over a selection: the deletion and the insertion are both told.
    e.HandleKey(kRight, kShift);
    r.log.clear();
    e.OnChar('Y');
    EXPECT_EQ(r.log, (Log{"redraw", "text aXc", "redraw", "sel 2,2", "redraw", "text aXYc", "redraw"}));
    // A new text over a selection drops the selection.
    e.HandleKey(kLeft, kShift);
    r.log.clear();
    e.SetText("zz");
    EXPECT_EQ(r.log, (Log{"text zz", "redraw", "sel 2,2", "redraw"}));
    EXPECT_EQ(e.GetCaret(), 2);
}

TEST(CBrnEditTextEngine, CaretBlinksTwelveTicksOnThirteenOff)
{
    Recorder r;
    CBrnEditTextEngine e(&r, 0);
    EXPECT_EQ(e.GetBlinkCounter(), 0);
    // Counter after n ticks, from the rule: -20 a tick, wrapped by 500.
    int counter = 0, redraws = 0;
    std::string pattern;
    for (int tick = 1; tick <= 50; ++tick) {
        const bool before = counter >= 250;
        counter -= 20;
        while (counter < 0)
            counter += 500;
        redraws += (counter >= 250) != before ? 1 : 0;
        e.BlinkTick();
        ASSERT_EQ(e.GetBlinkCounter(), counter) << tick;
        pattern += e.IsCaretVisible() ? 'V' : '.';
    }
    const std::string cycle = std::string(12, 'V') + std::string(13, '.');
    EXPECT_EQ(pattern, cycle + cycle);
    EXPECT_EQ(static_cast<int>(r.log.size()), redraws);
    EXPECT_EQ(redraws, 4);
}

TEST(CBrnEditTextEngine, BufferDoublesAsTheTextGrows)
{
    struct Case {
        std::uint32_t initial;
        int length;
        std::uint32_t capacity;
    } const cases[] = {
        {0, 0, 1024},      {100, 1023, 1024}, {1024, 1024, 2048},  {1024, 5000, 8192},
        {3000, 10, 3000},  {3000, 3000, 6000}, {1024, 32767, 32768},
    };
    for (const Case& c : cases) {
        CBrnEditTextEngine e(nullptr, c.initial);
        e.SetText(std::string(static_cast<std::size_t>(c.length), 'q').c_str());
        EXPECT_EQ(e.GetLength(), c.length) << c.length;
        EXPECT_EQ(e.GetCapacity(), c.capacity) << c.length;
    }
    // Typing across the first boundary grows it once.
    CBrnEditTextEngine e(nullptr, 1024);
    e.SetText(std::string(1022, 'a').c_str());
    e.OnChar('b');
    EXPECT_EQ(e.GetCapacity(), 1024u);
    e.OnChar('c');
    EXPECT_EQ(e.GetCapacity(), 2048u);
    EXPECT_EQ(e.GetLength(), 1024);
    EXPECT_EQ(std::string(e.GetText()).substr(1021), "abc");
}

TEST(CBrnEditTextEngine, HugePastesAndEndlessTypingStopAtTheLongestText)
{
    const int cap = CBrnEditTextEngine::kMaxLength;
    Recorder r;
    CBrnEditTextEngine e(&r, 0);
    // A paste far longer than the cap keeps its first characters.
    std::string huge(200000, 'x');
    huge[static_cast<std::size_t>(cap) - 1] = 'L';
    e.SetText(huge.c_str());
    EXPECT_EQ(e.GetLength(), cap);
    EXPECT_EQ(e.GetText()[cap - 1], 'L');
    EXPECT_EQ(e.GetCaret(), cap);
    // Typing at the cap is dropped silently; editing still works.
    r.log.clear();
    for (int i = 0; i < 5000; ++i)
        e.OnChar('y');
    EXPECT_EQ(e.GetLength(), cap);
    EXPECT_TRUE(r.log.empty());
    e.HandleKey(kBackspace, 0);
    e.OnChar('z');
    e.OnChar('w');
    EXPECT_EQ(e.GetLength(), cap);
    EXPECT_EQ(e.GetText()[cap - 1], 'z');
    // Typing thousands of characters into an empty engine.
    CBrnEditTextEngine typed(nullptr, 0);
    for (int i = 0; i < 40000; ++i)
        typed.OnChar('a' + i % 26);
    EXPECT_EQ(typed.GetLength(), cap);
    EXPECT_EQ(static_cast<int>(std::string(typed.GetText()).size()), cap);
}

namespace {

constexpr ARGB kInk = 0xFFE0E0E0u;
constexpr ARGB kPaper = 0xFF102030u;
constexpr ARGB kSel = 0xFF3F3F7Fu;
constexpr ARGB kCaret = 0xFFFFFFFFu;

// Draws an engine on paper at (2, 1) in a field 20 wide; cells 4 x 6.
std::vector<ARGB> DrawEngine(CBrnEditTextEngine* e, int* w, int* h)
{
    CBrnOffscreenContext ctx(26, 8);
    ctx.SetFillColor(kPaper);
    ctx.FillRect(0, 0, 26, 8);
    e->Draw(&ctx, 2, 1, 20);
    *w = 26;
    *h = 8;
    std::vector<ARGB> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 26; ++x)
            px.push_back(ctx.GetBitmap()->GetPixel(x, y));
    return px;
}

}  // namespace

TEST(CBrnEditTextEngine, DrawsSelectionGlyphsAndACaretInsideTheField)
{
    CBrnBmp font;
    pixeltest::MakeCellFont(&font, 4, 6, kInk);
    struct Case {
        const char* name;
        const char* text;
        int caret, selFrom, selTo;  // selection made with Shift+right from selFrom
        int caretColumn;            // -1: no caret drawn
    } const cases[] = {
        {"caret at 0 stays on the field's first column", "abc", 0, 0, 0, 0},
        {"caret at 2 sits left of the third cell", "abc", 2, 0, 0, 7},
        {"caret at 5 is at the field's last column", "abcdefgh", 5, 0, 0, 19},
        {"caret at 6 lies outside the field: not drawn", "abcdefgh", 6, 0, 0, -1},
        {"a selection hides the caret", "abcdef", 0, 1, 3, -1},
        {"selection cut at the field's width", "abcdefgh", 0, 3, 7, -1},
    };
    for (const Case& c : cases) {
        CBrnEditTextEngine e(nullptr, 0);
        e.SetFont(&font, kSel, kCaret, 0, 0);
        ASSERT_EQ(e.GetCharWidth(), 4);
        ASSERT_EQ(e.GetLineHeight(), 6);
        e.SetText(c.text);
        e.SetCaret(c.selTo > c.selFrom ? c.selFrom : c.caret);
        for (int i = c.selFrom; i < c.selTo; ++i)
            e.HandleKey(kRight, kShift);
        e.BlinkTick();  // visible
        int w = 0, h = 0;
        const std::vector<ARGB> px = DrawEngine(&e, &w, &h);
        const int len = static_cast<int>(std::string(c.text).size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int fx = x - 2, fy = y - 1;  // field coordinates
                ARGB want = kPaper;
                if (fx >= 0 && fx < 20 && fy >= 0 && fy < 6) {
                    const int cell = fx / 4;
                    if (cell >= c.selFrom && cell < c.selTo && c.selTo > c.selFrom)
                        want = kSel;
                    if (cell < len && pixeltest::GlyphBit(c.text[cell], fx % 4, fy))
                        want = kInk;
                    if (fx == c.caretColumn)
                        want = kCaret;
                }
                ASSERT_EQ(px[static_cast<std::size_t>(y * w + x)], want) << c.name << " at " << x << "," << y;
            }
    }
    // Without a font nothing is drawn at all.
    CBrnEditTextEngine bare(nullptr, 0);
    bare.SetText("abc");
    bare.BlinkTick();
    int w = 0, h = 0;
    for (ARGB p : DrawEngine(&bare, &w, &h))
        ASSERT_EQ(p, kPaper);
}
