// The value field: creation, the vertical drag and its proposals, starting an
// edit from the double-click hook and typing through the key window, how an
// edit ends, bad input, and the field's pixels while editing.
#include "GuiTestRig.h"

#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnKeyFocus.h"
#include "framework/CBrnWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PixelTestSupport.h"

using namespace guitest;

namespace {

constexpr ARGB kInk = 0xFFE8F0C0u;
constexpr ARGB kLcd = 0xFF203018u;
constexpr int kShift = 1, kCtrl = 2;
constexpr int kVkLeft = 0x25;

class FieldListener : public CBrnControlListener {
public:
    explicit FieldListener(Log* log) : log_(log) {}
    std::vector<int> values;
    std::vector<std::string> entered;
    bool editOnDoubleClick = true;
    bool hasDefault = false;
    int defaultValue = 0;
    bool editingWhenEntered = false;

    void OnValueChanged(CBrnControl*, int v) override { values.push_back(v); }
    void OnTextEntered(CBrnControl* c, const char* text) override
    {
        entered.emplace_back(text);
        editingWhenEntered = static_cast<CBrnCtrlCharEditText*>(c)->IsEditing();
    }
    bool GetDefaultValue(CBrnControl*, int* v) override
    {
        *v = defaultValue;
        return hasDefault;
    }
    void OnBeginEdit(CBrnControl*) override { log_->push_back("begin"); }
    void OnEndEdit(CBrnControl*) override { log_->push_back("end"); }
    bool OnLButtonDblClk(CBrnControl* c, int, int, int) override
    {
        log_->push_back("dbl");
        if (editOnDoubleClick)
            static_cast<CBrnCtrlCharEditText*>(c)->BeginEdit(nullptr);
        return false;
    }
    bool OnCaptureReleased(CBrnControl*) override
    {
        log_->push_back("released");
        return false;
    }

private:
    Log* log_;
};

BrnCharEditParam FieldParam(CBrnBmp* font, int x, int y, int columns)
{
    BrnCharEditParam p;
    p.x = x;
    p.y = y;
    p.bitmap = font;
    p.lines = 1;
    p.columns = columns;
    p.min = 0;
    p.max = 100;
    p.step = 1;
    return p;
}

// A window with one layer at the origin holding a field of 6 cells of 5 x 7 at
// (10, 20), and a second control that can hold the key focus.
struct Panel {
    explicit Panel(int thickness = 0) : open(80, 50)
    {
        pixeltest::MakeCellFont(&font, 5, 7, kInk);
        pixeltest::MakeCellFont(&otherFont, 5, 7, 0xFFFF4040u);
        EXPECT_TRUE(layer.Create(0, 0, 80, 50, &open.editor));
        layer.Show(true);
        BrnCharEditParam p = FieldParam(&font, 10, 20, 6);
        p.backColour = kLcd;
        field.SetFocusThickness(thickness);
        EXPECT_TRUE(field.Create(&p, 0x76616C75, 3));
        field.SetListener(&listener);
        layer.AddControl(&field, false);
        field.Show(true);
        other.CreateAt(60, 2, 8, 8);
        other.SetListener(&otherListener);
        layer.AddControl(&other, false);
        other.Show(true);
    }
    ~Panel() { open.editor.RemoveLayer(&layer, false); }
    void Send(BrnMouseEvent e, int x, int y, int mod = 0) { open.Send(e, x, y, mod); }
    void Press(int x, int y, int mod = 0) { Send(BrnMouseEvent::LButtonDown, x, y, mod); }
    void Release(int x, int y) { Send(BrnMouseEvent::LButtonUp, x, y); }
    void DoubleClick(int x, int y)
    {
        Press(x, y);
        Release(x, y);
        Send(BrnMouseEvent::LButtonDblClk, x, y);
        Release(x, y);
    }
    void Type(const std::string& s)
    {
        for (char ch : s)
            platform::SendCharMessage(static_cast<unsigned char>(ch));
    }
    // Plain keys go through the key window. Scripted Windows key messages
    // carry no modifier state, so a key with modifiers enters where the key
    // window hands it on, already translated (left arrow 28).
    void Key(int vk, int mod = 0)
    {
        if (mod == 0)
            platform::SendKeyMessage(vk, true, false, 0);
        else
            field.CBrnControl::OnKeyDown(open.editor.GetKeyFocus(), vk == kVkLeft ? 28 : vk, 0, mod);
    }
    const CBrnBmp& Pixels() { return *layer.GetOffscreen()->GetBitmap(); }

    CBrnBmp font, otherFont;
    Log log;
    OpenEditor open;
    TestLayer layer{&log, "layer"};
    CBrnCtrlCharEditText field;
    FieldListener listener{&log};
    TestControl other{&log, "other"};
    RecordingListener otherListener{&log};
};

}  // namespace

TEST(CBrnCtrlCharEditText, CreateChecksTheRecordAndTakesSizesFromTheFont)
{
    CBrnBmp font;
    pixeltest::MakeCellFont(&font, 6, 9, kInk);
    struct Case {
        const char* name;
        bool record, hasFont;
        int columns, lines, width, height, cellWidth, cellHeight;
        bool ok;
        BrnRect rect;
        int cw, ch;
    } const cases[] = {
        {"no record", false, true, 4, 1, 0, 0, 0, 0, false, {}, 0, 0},
        {"no font", true, false, 4, 1, 0, 0, 0, 0, false, {}, 0, 0},
        {"columns 0", true, true, 0, 1, 0, 0, 0, 0, false, {}, 0, 0},
        {"lines 0", true, true, 4, 0, 0, 0, 0, 0, false, {}, 0, 0},
        {"a grid too wide to size from its cells", true, true, 1 << 23, 1, 0, 0, 0, 0, false, {}, 0, 0},
        {"negative cells", true, true, 4, 1, 0, 0, -6, 0, false, {}, 0, 0},
        {"sizes from the font cells", true, true, 4, 2, 0, 0, 0, 0, true, {3, 5, 27, 23}, 6, 9},
        {"cells given", true, true, 3, 1, 0, 0, 8, 10, true, {3, 5, 27, 15}, 8, 10},
        {"size given", true, true, 3, 1, 50, 7, 0, 0, true, {3, 5, 53, 12}, 6, 9},
    };
    for (const Case& c : cases) {
        CBrnCtrlCharEditText f;
        BrnCharEditParam p = FieldParam(c.hasFont ? &font : nullptr, 3, 5, c.columns);
        p.lines = c.lines;
        p.width = c.width;
        p.height = c.height;
        p.cellWidth = c.cellWidth;
        p.cellHeight = c.cellHeight;
        p.min = -4;
        p.max = 9;
        EXPECT_EQ(f.Create(c.record ? &p : nullptr, 1, 2), c.ok) << c.name;
        EXPECT_EQ(f.IsCreated(), c.ok) << c.name;
        if (!c.ok) {
            EXPECT_EQ(f.GetText(), nullptr) << c.name << ": no buffer kept";
            continue;
        }
        EXPECT_TRUE(RectEquals(f.GetRect(), c.rect)) << c.name;
        EXPECT_EQ(f.GetCellWidth(), c.cw) << c.name;
        EXPECT_EQ(f.GetCellHeight(), c.ch) << c.name;
        EXPECT_EQ(f.GetEngine()->GetCharWidth(), c.cw) << c.name;
        EXPECT_EQ(f.GetEngine()->GetLineHeight(), c.ch) << c.name;
        EXPECT_EQ(f.GetMin(), -4);
        EXPECT_EQ(f.GetMax(), 9);
        EXPECT_TRUE(f.IsEnabled() && f.IsDirty() && !f.IsVisible() && !f.IsEditing()) << c.name;
        EXPECT_EQ(f.GetEngine()->GetCapacity(), 1024u);
        EXPECT_EQ(std::string(f.GetText()), "") << c.name;
    }
}

TEST(CBrnCtrlCharEditText, DragProposesValuesByStepWithShiftForSinglesAndStaysAtABound)
{
    struct Case {
        const char* name;
        int value, step, min, max;
        int modifiers;  // held on the press and every move
        std::vector<int> rows;  // pointer rows after the press at row 23
        std::vector<int> reports;
        bool hasDefault = false;
        int defaultValue = 0;
    } const cases[] = {
        {"from 7 with step 5, one pixel up", 7, 5, 0, 100, 0, {22}, {10}},
        {"from 7 with step 5, one pixel down", 7, 5, 0, 100, 0, {24}, {5}},
        {"from 7 with Shift, one pixel up", 7, 5, 0, 100, kShift, {22}, {8}},
        {"from 7 with Shift, one pixel down", 7, 5, 0, 100, kShift, {24}, {6}},
        {"a multiple of the step moves by whole steps", 10, 5, 0, 100, 0, {21, 22, 25}, {20, 15, 0}},
        {"a sideways move rounds toward zero", 7, 5, 0, 100, 0, {23, 23}, {5}},
        {"a sideways move on a multiple proposes nothing", 10, 5, 0, 100, 0, {23}, {}},
        {"negative values round toward zero too", -7, 5, -100, 100, 0, {22, 24}, {0, -10}},
        {"100 pixels past the maximum and 10 back stays there", 0, 1, 0, 20, 0, {-97, -87, 3, 4}, {20, 19}},
        {"far below the minimum", 50, 1000, 0, 100, 0, {2000}, {0}},
        {"enormous steps do not wrap", 5, 1000000000, -100, 100, 0, {0, -20000, 20000}, {100, -100}},
        {"Ctrl takes the default first", 7, 1, 0, 100, kCtrl, {22}, {4}, true, 3},
        {"Ctrl without a default keeps the value", 7, 1, 0, 100, kCtrl, {22}, {8}, false, 3},
    };
    for (const Case& c : cases) {
        Panel p;
        p.field.SetValue(c.value, false);
        p.field.SetStep(c.step);
        p.field.SetMin(c.min);
        p.field.SetMax(c.max);
        p.listener.hasDefault = c.hasDefault;
        p.listener.defaultValue = c.defaultValue;
        p.log.clear();
        p.Press(12, 23, c.modifiers);
        EXPECT_EQ(p.log, (Log{"begin"})) << c.name;
        for (int row : c.rows)
            p.Send(BrnMouseEvent::Move, 12, row, c.modifiers);
        p.Release(12, c.rows.back());
        EXPECT_EQ(p.listener.values, c.reports) << c.name;
        EXPECT_EQ(p.log, (Log{"begin", "end", "released"})) << c.name;
        EXPECT_EQ(p.field.GetValue(), c.hasDefault ? c.defaultValue : c.value) << c.name << ": the value is the owner's";
    }
}

TEST(CBrnCtrlCharEditText, DoubleClickStartsAnEditAndKeysEditTheText)
{
    struct Case {
        const char* name;
        const char* shown;
        std::vector<std::pair<int, int>> keys;  // virtual key (or -char) and modifiers
        std::vector<std::string> entered;
        bool stillEditing;
    } const cases[] = {
        {"typing appends, Enter commits", "12", {{-'5', 0}, {13, 0}}, {"125"}, false},
        {"Backspace, then a digit", "12", {{8, 0}, {8, 0}, {-'9', 0}, {13, 0}}, {"9"}, false},
        {"Shift+left selects, typing replaces", "abc", {{kVkLeft, kShift}, {kVkLeft, kShift}, {-'Z', 0}, {13, 0}},
         {"aZ"}, false},
        {"Escape reports nothing", "12", {{-'5', 0}, {27, 0}}, {}, false},
        {"still typing", "", {{-'x', 0}, {-' ', 0}}, {}, true},
    };
    for (const Case& c : cases) {
        Panel p;
        p.field.SetText(c.shown, true);
        p.DoubleClick(12, 23);
        ASSERT_TRUE(p.field.IsEditing()) << c.name;
        EXPECT_TRUE(p.field.HasKeyFocus()) << c.name;
        EXPECT_EQ(p.field.GetFocusIndex(), 1) << c.name;
        EXPECT_STREQ(p.field.GetEngine()->GetText(), c.shown) << c.name;
        EXPECT_EQ(p.field.GetEngine()->GetCaret(), static_cast<int>(std::string(c.shown).size())) << c.name;
        EXPECT_EQ(p.log, (Log{"begin", "end", "released", "dbl"})) << c.name;
        for (const auto& k : c.keys) {
            if (k.first < 0)
                platform::SendCharMessage(-k.first);
            else
                p.Key(k.first, k.second);
        }
        EXPECT_EQ(p.listener.entered, c.entered) << c.name;
        if (!c.entered.empty()) {
            EXPECT_TRUE(p.listener.editingWhenEntered) << c.name << ": told before the edit ends";
        }
        EXPECT_EQ(p.field.IsEditing(), c.stillEditing) << c.name;
        EXPECT_EQ(p.field.HasKeyFocus(), c.stillEditing) << c.name;
        EXPECT_STREQ(p.field.GetText(), c.shown) << c.name << ": the shown text is the owner's";
        // A second BeginEdit while editing refuses.
        if (c.stillEditing) {
            EXPECT_FALSE(p.field.BeginEdit("other"));
        }
    }
}

TEST(CBrnCtrlCharEditText, KeysAndCharactersReachTheFieldOnlyWhileEditing)
{
    Panel p;
    p.field.SetText("7", false);
    // Holding the focus without editing: keys and characters pass unhandled.
    p.field.SetKeyFocus(0);
    EXPECT_FALSE(p.field.OnKeyDown(13, 0, 0));
    EXPECT_FALSE(p.field.OnChar('a'));
    p.Type("9");
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "");
    ASSERT_TRUE(p.field.BeginEdit(nullptr));
    // While editing every key is handled, also the ones the engine ignores.
    EXPECT_TRUE(p.field.OnKeyDown('A', 0, 0));
    EXPECT_TRUE(p.field.OnKeyRepeat(8, 0, 0));
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "");
    EXPECT_FALSE(p.field.OnChar(10));
    EXPECT_TRUE(p.field.OnChar('q'));
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "q");
}

TEST(CBrnCtrlCharEditText, EditsEndUncommittedOnPressesFocusLossAndDestruction)
{
    // A press on the field being edited cancels the edit and starts a drag
    // from the field's value.
    {
        Panel p;
        p.field.SetValue(40, false);
        p.DoubleClick(12, 23);
        p.Type("55");
        p.log.clear();
        p.Press(12, 23);
        EXPECT_FALSE(p.field.IsEditing());
        EXPECT_FALSE(p.field.HasKeyFocus());
        p.Send(BrnMouseEvent::Move, 12, 22);
        p.Release(12, 22);
        EXPECT_EQ(p.listener.values, (std::vector<int>{41}));
        EXPECT_TRUE(p.listener.entered.empty());
        EXPECT_EQ(p.log, (Log{"begin", "end", "released"}));
    }
    // A press on the field drops the key focus of whoever holds it.
    {
        Panel p;
        p.other.SetKeyFocus(0);
        ASSERT_TRUE(p.other.HasKeyFocus());
        p.log.clear();
        p.Press(12, 23);
        EXPECT_FALSE(p.other.HasKeyFocus());
        EXPECT_EQ(p.other.GetFocusIndex(), -1);
        EXPECT_EQ(p.log, (Log{"listener:focus-", "begin"}));
        p.Release(12, 23);
    }
    // Another control taking the focus ends the edit; the cursor is the arrow.
    {
        Panel p;
        p.DoubleClick(12, 23);
        platform::CursorSelect(4);
        p.other.SetKeyFocus(0);
        EXPECT_FALSE(p.field.IsEditing());
        EXPECT_TRUE(p.other.HasKeyFocus());
        EXPECT_EQ(platform::CursorCurrent(), 0);
        EXPECT_TRUE(p.listener.entered.empty());
    }
    // EndEdit and destruction while editing release the focus.
    {
        Panel p;
        p.DoubleClick(12, 23);
        p.field.EndEdit();
        EXPECT_FALSE(p.field.IsEditing());
        EXPECT_FALSE(p.field.HasKeyFocus());
        p.DoubleClick(12, 23);
        ASSERT_TRUE(p.field.IsEditing());
        p.field.Destroy();
        EXPECT_FALSE(p.field.IsCreated());
        EXPECT_EQ(p.open.editor.GetKeyFocus()->GetListener(), nullptr);
        p.Type("abc");  // nobody listens any more
        EXPECT_TRUE(p.listener.entered.empty());
    }
}

TEST(CBrnCtrlCharEditText, TextIsCutToTheColumnsWhileTheEditGetsItWhole)
{
    Panel p;
    p.field.SetText("abcdefghij", true);
    EXPECT_STREQ(p.field.GetText(), "abcdef");
    ASSERT_TRUE(p.field.BeginEdit(nullptr));
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "abcdef");
    p.field.SetText("0123456789", true);
    EXPECT_STREQ(p.field.GetText(), "012345");
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "0123456789");
    // A refresh that shows the same value again leaves the typing alone; a
    // changed value (or a longer text behind the same cells) replaces it.
    p.field.SetText("7", true);
    p.Type("12");
    p.field.SetText("7", true);
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "712");
    p.field.SetText("8", true);
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "8");
    p.field.SetText("888888", true);
    p.field.SetText("8888889", true);
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "8888889");
    p.field.EndEdit();
    EXPECT_TRUE(p.field.BeginEdit("given"));
    EXPECT_STREQ(p.field.GetEngine()->GetText(), "given");
    // The tick advances the caret blink only while editing.
    const int before = p.field.GetEngine()->GetBlinkCounter();
    p.field.OnTick(0);
    EXPECT_EQ(p.field.GetEngine()->GetBlinkCounter(), (before + 480) % 500);
    p.field.EndEdit();
    p.field.OnTick(0);
    EXPECT_EQ(p.field.GetEngine()->GetBlinkCounter(), (before + 480) % 500);
}

TEST(CBrnCtrlCharEditText, ThousandsOfCharactersAreCappedWithoutHarm)
{
    Panel p;
    p.DoubleClick(12, 23);
    const std::string huge(100000, '8');
    p.field.SetText(huge.c_str(), true);
    EXPECT_STREQ(p.field.GetText(), "888888");
    EXPECT_EQ(p.field.GetEngine()->GetLength(), CBrnEditTextEngine::kMaxLength);
    p.Type(std::string(3000, 'k'));
    EXPECT_EQ(p.field.GetEngine()->GetLength(), CBrnEditTextEngine::kMaxLength);
    p.Key(8);
    p.Type("!?");
    EXPECT_EQ(p.field.GetEngine()->GetLength(), CBrnEditTextEngine::kMaxLength);
    p.field.Update(true, true);
    p.Key(13);
    ASSERT_EQ(p.listener.entered.size(), 1u);
    EXPECT_EQ(p.listener.entered[0].size(), static_cast<std::size_t>(CBrnEditTextEngine::kMaxLength));
    EXPECT_EQ(p.listener.entered[0].back(), '!');
    // A fresh edit takes thousands of typed characters.
    p.DoubleClick(12, 23);
    p.field.GetEngine()->SetText("");
    p.Type(std::string(4000, 'm'));
    EXPECT_EQ(p.field.GetEngine()->GetLength(), 4000);
    EXPECT_EQ(std::string(p.field.GetEngine()->GetText()), std::string(4000, 'm'));
}

namespace {

// The expected field: LCD colour, glyphs of `font` for each cell's code & 0x7F.
ARGB CellPixel(const char* text, int columns, int fx, int fy, ARGB ink)
{
    const int cell = fx / 5;
    if (cell >= columns)
        return kLcd;
    const int code = static_cast<unsigned char>(text[cell]) & 0x7F;
    return pixeltest::GlyphBit(code, fx % 5, fy) ? ink : kLcd;
}

void ExpectField(Panel& p, const char* text, ARGB ink, const char* name)
{
    p.field.Update(true, true);
    for (int fy = 0; fy < 7; ++fy)
        for (int fx = 0; fx < 30; ++fx)
            ASSERT_EQ(p.Pixels().GetPixel(10 + fx, 20 + fy), CellPixel(text, 6, fx, fy, ink))
                << name << " at " << fx << "," << fy;
}

void ExpectGolden(const CBrnBmp& image, const char* name)
{
    std::string message;
    EXPECT_TRUE(pixeltest::MatchesGolden(image, name, &message)) << name << ": " << message;
}

}  // namespace

TEST(CBrnCtrlCharEditText, CellsShowCodesBelow128AndTheCurrentFontWhileTheEditKeepsItsOwn)
{
    Panel p;
    p.field.SetFocusColor(0);  // no frame marks over the cells
    const char high[] = {static_cast<char>('A' + 128), 'b', static_cast<char>(0xFF), 0};
    p.field.SetText(high, true);
    const char plain[] = {'A', 'b', 0x7F, 0, 0, 0, 0};
    ExpectField(p, plain, kInk, "high bytes");
    p.field.SetFont(&p.otherFont);
    ExpectField(p, plain, 0xFFFF4040u, "replaced font");
    // While editing, the creation font draws the engine's text.
    p.field.SetText("ab", false);
    ASSERT_TRUE(p.field.BeginEdit(nullptr));
    p.field.GetEngine()->SetCaret(4);  // past the text: ignored, caret stays at 2
    EXPECT_EQ(p.field.GetEngine()->GetCaret(), 2);
    p.field.GetEngine()->HandleKey(30, 0);  // caret to 0, so no caret line crosses a glyph
    while (p.field.GetEngine()->IsCaretVisible())
        p.field.OnTick(0);
    p.field.Update(true, true);
    for (int fx = 0; fx < 10; ++fx)
        for (int fy = 0; fy < 7; ++fy)
            ASSERT_EQ(p.Pixels().GetPixel(10 + fx, 20 + fy), CellPixel("ab", 2, fx, fy, kInk)) << fx << "," << fy;
    p.field.EndEdit();
    // Disabled, the cells are drawn with the disabled opacity.
    p.field.SetEnabled(false);
    p.field.Update(true, true);
    const ARGB dimmed = pixeltest::ExpectedBlendAlpha(kLcd, 0xFFFF4040u, p.field.GetDisabledOpacity());
    bool sawDimmed = false;
    for (int fx = 0; fx < 10; ++fx)
        for (int fy = 0; fy < 7; ++fy)
            if (pixeltest::GlyphBit("ab"[fx / 5], fx % 5, fy)) {
                ASSERT_EQ(p.Pixels().GetPixel(10 + fx, 20 + fy), dimmed);
                sawDimmed = true;
            }
    EXPECT_TRUE(sawDimmed);
}

TEST(CBrnCtrlCharEditText, CaretAtTheStartIsDrawnInsideTheField)
{
    Panel p;
    p.field.SetFocusColor(0);  // no frame marks over the caret
    p.field.SetText("abc", false);
    ASSERT_TRUE(p.field.BeginEdit(nullptr));
    p.field.GetEngine()->HandleKey(30, 0);
    while (!p.field.GetEngine()->IsCaretVisible())
        p.field.OnTick(0);
    p.field.Update(true, true);
    // The field's background is drawn only over its rectangle: the column
    // left of it stays clear, the first column carries the caret.
    for (int y = 20; y < 27; ++y) {
        EXPECT_EQ(p.Pixels().GetPixel(9, y), 0u) << y;
        EXPECT_EQ(p.Pixels().GetPixel(10, y), 0xFFFFFFFFu) << y;
        EXPECT_EQ(p.Pixels().GetPixel(11, y), pixeltest::GlyphBit('a', 1, y - 20) ? kInk : kLcd) << y;
    }
}

TEST(CBrnCtrlCharEditText, EditingPixelsMatchTheGoldenImages)
{
    // Caret in the middle, a selection, and the focus frame of thickness 2.
    for (int thickness : {0, 2}) {
        Panel p(thickness);
        p.field.SetFocusColor(0xFFBDFF00u);
        p.field.SetText("PATCH", false);
        p.field.Update(true, true);
        const std::string suffix = thickness == 0 ? "" : "_frame2";
        ExpectGolden(p.Pixels(), ("edit_field_idle" + suffix).c_str());
        p.DoubleClick(12, 23);
        p.Key(kVkLeft);
        p.Key(kVkLeft);
        while (!p.field.GetEngine()->IsCaretVisible())
            p.field.OnTick(0);
        p.field.Update(true, true);
        ExpectGolden(p.Pixels(), ("edit_field_caret" + suffix).c_str());
        p.Key(kVkLeft, kShift);
        p.Key(kVkLeft, kShift);
        p.field.Update(true, true);
        ExpectGolden(p.Pixels(), ("edit_field_selection" + suffix).c_str());
    }
}
