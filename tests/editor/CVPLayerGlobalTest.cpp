// The global page in the real editor of a plug-in instance on the headless
// platform, driven with the mouse, the keyboard and scripted popup answers:
// each field shows what the instrument or the core holds, writes what the
// user asks for and nothing more, and the tuning it sets is what a rendered
// note then plays.
#include "FrontPanelRig.h"
#include "LcdReader.h"
#include "WaveRomTestFolder.h"

#include "CAudioMeasure.h"
#include "DecimalCommaLocale.h"
#include "editor/panel/CVPLayerBack.h"
#include "editor/global/CVPLayerGlobal.h"
#include "editor/panel/CVPCtrlJoystick.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "engine/CVpStateChunk.h"
#include "engine/CVoiceEngine.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"
#include "framework/platform/PlatformDialogs.h"
#include "tests/framework/PixelTestSupport.h"
#include "tests/plugin/SinePatchRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace frontpanel;
using platform::MouseMessage;

namespace {

constexpr int kShift = 1;
constexpr int kGlobalButton = 2;  // of the upper LCD's mode buttons
constexpr int kEnter = 13;
constexpr int kBackspace = 8;

// Drives an open editor's global page as a user does.
struct GlobalDriver {
    CVPVstEditor* editor;

    void Tick(int n = 1) const
    {
        for (int i = 0; i < n; ++i)
            editor->idle();
    }
    void Mouse(MouseMessage m, L::Point p, int modifiers = 0) const
    {
        platform::SendMouseMessage(editor->GetHandle(), m, p.x, p.y, modifiers);
    }
    void Click(L::Point p, int modifiers = 0) const
    {
        Mouse(MouseMessage::LButtonDown, p, modifiers);
        Mouse(MouseMessage::LButtonUp, p, modifiers);
        Tick(2);
    }
    void DoubleClick(L::Point p) const
    {
        Mouse(MouseMessage::LButtonDown, p);
        Mouse(MouseMessage::LButtonUp, p);
        Mouse(MouseMessage::LButtonDblClk, p);
        Mouse(MouseMessage::LButtonUp, p);
        Tick(2);
    }
    // Presses the field, moves the pointer up by `up` pixels one at a time, releases.
    void Drag(int field, int up, int modifiers = 0) const
    {
        const L::Point p = At(field);
        Mouse(MouseMessage::LButtonDown, p, modifiers);
        const int step = up >= 0 ? 1 : -1;
        for (int d = step; d != up + step; d += step)
            Mouse(MouseMessage::Move, {p.x, p.y - d}, modifiers);
        Mouse(MouseMessage::LButtonUp, {p.x, p.y - up}, modifiers);
        Tick(2);
    }
    void Key(int key) const
    {
        platform::SendKeyMessage(key, true, false, 0);
        platform::SendKeyMessage(key, false, false, 0);
    }
    // Double-clicks the field (which starts typing), replaces its text, Enter.
    void TypeInto(int field, const std::string& text) const
    {
        DoubleClick(At(field));
        for (int i = 0; i < 10; ++i)
            Key(kBackspace);
        for (char c : text)
            platform::SendCharMessage(static_cast<unsigned char>(c));
        Key(kEnter);
        Tick(2);
    }
    // Answers the next popup menu with the item at position p (-1: none).
    void ChooseNext(int p) const { platform::ScriptPopupMenuAnswers({p + 1}); }

    CVPLayerGlobal* Page() const { return dynamic_cast<CVPLayerGlobal*>(editor->GetPage()); }
    CBrnCtrlCharEditText* Field(int i) const { return Page()->GetField(i); }
    std::string Text(int i) const
    {
        const CBrnCtrlCharEditText* f = Field(i);
        return std::string(f->GetText(), strnlen(f->GetText(), static_cast<std::size_t>(f->GetColumns())));
    }
    int Value(int i) const { return Field(i)->GetValue(); }
    // A window point inside the field.
    L::Point At(int i) const
    {
        const BrnRect& r = Field(i)->GetRect();
        return {L::kLowerLcd.x + r.left + 2, L::kLowerLcd.y + r.top + 4};
    }
    bool OpenGlobalPage() const
    {
        const L::Point at = L::kModeButtons[kGlobalButton].at;
        Click({L::kUpperLcd.x + at.x + 20, L::kUpperLcd.y + at.y + 5});
        Tick(2);
        return Page() != nullptr;
    }
};

// An editor open over a plug-in object of a test rig.
struct OpenEditor {
    OpenEditor(CVPVst* vst, CVPCore* core) : core(core)
    {
        editor = new CVPVstEditor(vst);
        core->SetEditor(editor);
        host = platform::HostWindowCreate(L::kEditor.w, L::kEditor.h);
        editor->SetOwnThread(false);
        opened = editor->open(host);
        editor->idle();
    }
    ~OpenEditor()
    {
        editor->close();
        core->SetEditor(nullptr);
        delete editor;
        platform::HostWindowDestroy(host);
    }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    editortest::ArtModule art;
    CVPCore* core;
    CVPVstEditor* editor = nullptr;
    void* host = nullptr;
    bool opened = false;
};

std::string Signed(int value, int width)
{
    char text[kLcdTextSize];
    FormatSignedValue(value, text, width);
    return text;
}

std::string Hz(int hundredths)
{
    char text[16];
    std::snprintf(text, sizeof text, "%3d.%02d", hundredths / 100, hundredths % 100);
    return text;
}

int HeldHundredths(CVpHost* host) { return static_cast<int>(std::lround(host->GetMasterTune() * 100.0)); }

}  // namespace

TEST(CVPLayerGlobal, FieldsSitWhereTheGridAndTheKeyboardPutThem)
{
    Panel panel;
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageGlobal);
    // (row, column, characters) on the grid of 6 x 12 cells from (4, 29); -1: on the keyboard.
    struct Where {
        int row, column, chars;
    };
    const Where grid[32] = {{1, 23, 18}, {2, 23, 18}, {4, 23, 18}, {5, 23, 18}, {12, 23, 3}, {9, 54, 6},
                            {8, 50, 4},  {8, 54, 6},  {8, 60, 3},  {10, 54, 6}, {-1, 0, 3},  {-1, 0, 3},
                            {-1, 0, 3},  {-1, 0, 3},  {-1, 0, 3},  {-1, 0, 3},  {-1, 0, 3},  {-1, 0, 3},
                            {-1, 0, 3},  {-1, 0, 3},  {-1, 0, 3},  {-1, 0, 3},  {8, 23, 7},  {9, 23, 7},
                            {10, 23, 7}, {13, 23, 3}, {1, 56, 2},  {2, 56, 2},  {5, 54, 6},  {15, 23, 3},
                            {16, 23, 3}, {14, 23, 3}};
    const int noteX[12] = {235, 249, 268, 288, 302, 336, 344, 370, 387, 403, 428, 436};
    const bool black[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    CBrnBmp** art = CVPEditorBase::GetSharedBitmaps();
    for (int i = 0; i < 32; ++i) {
        const CBrnCtrlCharEditText* f = page.Field(i);
        ASSERT_NE(f, nullptr);
        const int x = grid[i].row >= 0 ? 6 * grid[i].column + 4 : noteX[i - 10];
        const int y = grid[i].row >= 0 ? 12 * grid[i].row + 29 : (black[i - 10] ? 185 : 214);
        EXPECT_EQ(f->GetRect().left, x) << "field " << i;
        EXPECT_EQ(f->GetRect().top, y) << "field " << i;
        EXPECT_EQ(f->GetColumns(), grid[i].chars) << "field " << i;
        EXPECT_EQ(f->GetId(), CVPLayerGlobal::kFieldId);
        EXPECT_EQ(f->GetUserIndex(), i);
        const int font = i == 6 || i == 8 ? L::kLcdChar0 : L::kLcdChar0WG;
        EXPECT_EQ(f->GetFont(), art[font]) << "field " << i;
        EXPECT_EQ(f->GetEditFont(), art[L::kLcdChar0Invert]) << "field " << i;
    }
    EXPECT_EQ(page.Text(6), "A4=");
    EXPECT_EQ(page.Text(8), " Hz");
}

TEST(CVPLayerGlobal, OutputGainCyclesThroughThreeLevels)
{
    Panel panel;
    panel.core->setOutputGain(4.0f);
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    EXPECT_EQ(page.Text(CVPLayerGlobal::kGainField), "+12");
    // Each level shows trunc(20 log10 gain) dB.
    for (float gain : {1.0f, 2.0f, 4.0f, 1.0f}) {
        page.Click(page.At(CVPLayerGlobal::kGainField));
        EXPECT_EQ(panel.core->getOutputGain(), gain);
        EXPECT_EQ(page.Text(CVPLayerGlobal::kGainField), Signed(static_cast<int>(20.0 * std::log10(gain)), 3));
    }
    // The press also begins the field's drag, which writes nothing.
    page.Drag(CVPLayerGlobal::kGainField, 30);
    EXPECT_EQ(panel.core->getOutputGain(), 2.0f);
}

TEST(CVPLayerGlobal, MasterTuneTypedAndDragged)
{
    Panel panel;
    CVpHost* host = panel.core->GetInstrument();
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    constexpr int kTune = CVPLayerGlobal::kTuneField;
    EXPECT_EQ(page.Text(kTune), Hz(HeldHundredths(host)));

    // Shown to the hundredth below what the instrument holds; every number,
    // -1 among them, is clamped and written.
    const struct {
        const char* typed;
        float held;
        const char* shown;
    } cases[] = {{"500", 460.0f, "460.00"},       {"-1", 420.0f, "420.00"},          {"450", 450.0f, "450.00"},
                 {"-1.0", 420.0f, "420.00"},      {"450", 450.0f, "450.00"},         {"-2", 420.0f, "420.00"},
                 {"word", 420.0f, "420.00"},      {"442.5", 442.5f, "442.50"},
                 {"440.05", 440.05f, "440.05"},   {"  +431.999", 431.999f, "431.99"}, {"419.99", 420.0f, "420.00"},
                 {"445,5", 445.0f, "445.00"},     {".", 420.0f, "420.00"},           {"99999999999999999999999", 460.0f, "460.00"}};
    for (const auto& c : cases) {
        page.TypeInto(kTune, c.typed);
        EXPECT_EQ(host->GetMasterTune(), c.held) << c.typed;
        EXPECT_EQ(page.Text(kTune), c.shown) << c.typed;
    }
    // The labels beside it start typing into it too.
    page.TypeInto(6, "450.25");
    EXPECT_EQ(page.Text(kTune), "450.25");
    page.TypeInto(8, "441");
    EXPECT_EQ(page.Text(kTune), "441.00");

    // From 441.00 (a whole number of steps), 0.06 Hz a pixel, 0.01 with Shift.
    page.Drag(kTune, 10);
    EXPECT_EQ(HeldHundredths(host), 44100 + 10 * 6);
    EXPECT_EQ(page.Text(kTune), Hz(44160));
    page.Drag(kTune, -7, kShift);
    EXPECT_EQ(HeldHundredths(host), 44160 - 7);
    EXPECT_EQ(page.Text(kTune), Hz(44153));
    // Past the range the drag stops at its end.
    page.Drag(kTune, 1000);
    EXPECT_EQ(host->GetMasterTune(), 460.0f);
}

TEST(CVPLayerGlobal, TransposeAndScaleNotes)
{
    Panel panel;
    CVpHost* host = panel.core->GetInstrument();
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(host->SetUserScaleNote(2, n, 7 * n - 40));
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    constexpr int kTranspose = CVPLayerGlobal::kTransposeField;

    // 4 pixels a semitone (10 a pixel on 40 a semitone).
    page.Drag(kTranspose, 12);
    EXPECT_EQ(host->GetTranspose(), 3);
    EXPECT_EQ(page.Text(kTranspose), "    +3");
    page.Drag(kTranspose, -21);
    EXPECT_EQ(host->GetTranspose(), (120 - 210) / 40);
    page.TypeInto(kTranspose, "30");
    EXPECT_EQ(host->GetTranspose(), 24);
    EXPECT_EQ(page.Text(kTranspose), "   +24");
    page.TypeInto(kTranspose, "-7x");
    EXPECT_EQ(host->GetTranspose(), -7);
    EXPECT_EQ(page.Text(kTranspose), "    -7");

    // Notes: 2 pixels a step.
    const int note = CVPLayerGlobal::kFirstNoteField + 4;
    page.Drag(note, 10);
    EXPECT_EQ(host->GetUserScaleNote(0, 4), 5);
    EXPECT_EQ(page.Text(note), " +5");
    page.TypeInto(note, "150");
    EXPECT_EQ(host->GetUserScaleNote(0, 4), 99);
    EXPECT_EQ(page.Text(note), "+99");
    page.TypeInto(note, "-150");
    EXPECT_EQ(host->GetUserScaleNote(0, 4), -99);

    // USER 3 shows its own notes; a drag then starts from the note shown.
    page.ChooseNext(2);
    page.Click(page.At(CVPLayerGlobal::kScaleField));
    EXPECT_EQ(panel.editor->GetShownScale(), 2);
    EXPECT_EQ(page.Text(CVPLayerGlobal::kScaleField), "USER 3");
    for (int n = 0; n < 12; ++n) {
        EXPECT_EQ(page.Text(CVPLayerGlobal::kFirstNoteField + n), Signed(7 * n - 40, 3)) << n;
        EXPECT_EQ(page.Value(CVPLayerGlobal::kFirstNoteField + n), 20 * (7 * n - 40)) << n;
    }
    page.Drag(CVPLayerGlobal::kFirstNoteField + 9, 6);
    EXPECT_EQ(host->GetUserScaleNote(2, 9), 7 * 9 - 40 + 3);
    EXPECT_EQ(host->GetUserScaleNote(0, 9), 0);
    EXPECT_EQ(host->GetUserScaleNote(0, 4), -99);
    // The shown scale outlives the page.
    panel.Click(ModeButtonPoint(0));
    ASSERT_TRUE(page.OpenGlobalPage());
    EXPECT_EQ(page.Text(CVPLayerGlobal::kScaleField), "USER 3");
    EXPECT_EQ(page.Text(CVPLayerGlobal::kFirstNoteField + 9), Signed(7 * 9 - 40 + 3, 3));
}

TEST(CVPLayerGlobal, VoicesMenuSetsTheLaneCount)
{
    Panel panel;
    panel.core->setVoiceNum(24);
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    constexpr int kVoices = CVPLayerGlobal::kVoicesField;
    EXPECT_EQ(page.Text(kVoices), " 24");
    platform::TakePopupMenuRecords();
    page.ChooseNext(4);
    // The host's standard output is the host's: the plug-in writes nothing there.
    testing::internal::CaptureStdout();
    page.Click(page.At(kVoices));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<platform::PopupMenuRecord> asked = platform::TakePopupMenuRecords();
    ASSERT_EQ(asked.size(), 1u);
    const char* items[] = {"8", "16", "32", "64", "128", "256"};
    ASSERT_EQ(asked[0].items.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(asked[0].items[i].text, items[i]);
        EXPECT_EQ(asked[0].items[i].state & platform::kMenuItemChecked, 0u) << "a count of 24 marks no item";
    }
    // The menu opens at the field's corner.
    const BrnRect& r = page.Field(kVoices)->GetRect();
    int x = L::kLowerLcd.x + r.left, y = L::kLowerLcd.y + r.top;
    ASSERT_TRUE(platform::WindowClientToScreen(panel.editor->GetHandle(), &x, &y));
    EXPECT_EQ(asked[0].screenX, x);
    EXPECT_EQ(asked[0].screenY, y);
    EXPECT_EQ(panel.core->getVoiceNum(), 128);
    EXPECT_EQ(page.Text(kVoices), "128");
    panel.Render(64);
    EXPECT_EQ(panel.core->GetInstrument()->Engine().laneCount, 128);
}

// Choosing what is marked, a double-click on a toggle and typing into a menu
// field change nothing: not the settings, not the texts.
TEST(CVPLayerGlobal, NoChangeWhereNothingWasChanged)
{
    Panel panel;
    CVpHost* host = panel.core->GetInstrument();
    ASSERT_TRUE(host->SetControllerNumber(1, 7));
    ASSERT_TRUE(host->SetBendRange(5));
    panel.core->setVoiceNum(64);
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    auto settings = [&] {
        std::vector<double> s;
        for (int c = 0; c < 4; ++c)
            s.push_back(host->GetControllerNumber(c));
        for (int f = 0; f < 3; ++f)
            s.push_back(host->GetMidiFilter(f));
        for (int c = 0; c < 2; ++c)
            s.push_back(host->GetControllerBipolar(c));
        s.insert(s.end(), {static_cast<double>(host->GetBendRange()), static_cast<double>(host->GetClockSync()),
                           static_cast<double>(host->GetControllerPolarity()),
                           static_cast<double>(panel.core->getSubOutputs()), panel.core->getOutputGain(),
                           static_cast<double>(panel.core->getVoiceNum()), static_cast<double>(host->GetTranspose()),
                           host->GetMasterTune(), static_cast<double>(panel.editor->GetShownScale())});
        return s;
    };
    auto texts = [&] {
        std::vector<std::string> t;
        for (int i = 0; i < 32; ++i)
            t.push_back(page.Text(i));
        return t;
    };
    const std::vector<double> before = settings();
    const std::vector<std::string> shown = texts();
    // The marked item of each menu field: the controller numbers, bend range 5, USER 1, 64 voices.
    const struct {
        int field, item;
    } marked[] = {{0, host->GetControllerNumber(0)}, {1, 7}, {2, host->GetControllerNumber(2)},
                  {3, host->GetControllerNumber(3)}, {4, 5}, {9, 0}, {31, 3}};
    for (const auto& m : marked) {
        platform::TakePopupMenuRecords();
        page.ChooseNext(m.item);
        page.Click(page.At(m.field));
        const std::vector<platform::PopupMenuRecord> asked = platform::TakePopupMenuRecords();
        ASSERT_EQ(asked.size(), 1u) << "field " << m.field;
        for (std::size_t i = 0; i < asked[0].items.size(); ++i)
            EXPECT_EQ((asked[0].items[i].state & platform::kMenuItemChecked) != 0, static_cast<int>(i) == m.item)
                << "field " << m.field << " item " << i;
        EXPECT_EQ(settings(), before) << "field " << m.field;
        EXPECT_EQ(texts(), shown) << "field " << m.field;
    }
    // No choice at all.
    platform::ScriptPopupMenuAnswers({0});
    page.Click(page.At(4));
    EXPECT_EQ(settings(), before);
    // Two toggles; the gain cycles twice.
    for (int field = 22; field <= 29; ++field) {
        page.DoubleClick(page.At(field));
        EXPECT_EQ(settings(), before) << "field " << field;
        EXPECT_EQ(texts(), shown) << "field " << field;
    }
    // Typed into the bend range and the voices: nothing is written, the text comes back.
    for (int field : {4, 31}) {
        // The first press of the double-click opens the field's menu: no choice.
        platform::ScriptPopupMenuAnswers({0});
        page.TypeInto(field, "9");
        EXPECT_FALSE(page.Field(field)->IsEditing());
        EXPECT_EQ(settings(), before) << "field " << field;
        EXPECT_EQ(texts(), shown) << "field " << field;
    }
}

TEST(CVPLayerGlobal, TogglesWriteTheirSettingAndShowIt)
{
    Panel panel;
    CVpHost* host = panel.core->GetInstrument();
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    const struct {
        int field;
        const char* off;
        const char* on;
        int (*get)(CVPCore*);
    } toggles[] = {
        {22, "ENABLE", "DISABLE", [](CVPCore* c) { return c->GetInstrument()->GetMidiFilter(0); }},
        {23, "ENABLE", "DISABLE", [](CVPCore* c) { return c->GetInstrument()->GetMidiFilter(1); }},
        {24, "ENABLE", "DISABLE", [](CVPCore* c) { return c->GetInstrument()->GetMidiFilter(2); }},
        {25, "OFF", " ON", [](CVPCore* c) { return c->GetInstrument()->GetClockSync(); }},
        {26, "+", "+-", [](CVPCore* c) { return c->GetInstrument()->GetControllerBipolar(0); }},
        {27, "+", "+-", [](CVPCore* c) { return c->GetInstrument()->GetControllerBipolar(1); }},
        {28, "Normal", "Invert", [](CVPCore* c) { return c->GetInstrument()->GetControllerPolarity(); }},
        {29, "OFF", " ON", [](CVPCore* c) { return c->getSubOutputs(); }},
    };
    for (const auto& t : toggles) {
        const int was = t.get(panel.core);
        ASSERT_TRUE(was == 0 || was == 1) << "field " << t.field;
        EXPECT_EQ(page.Text(t.field), was != 0 ? t.on : t.off);
        page.Click(page.At(t.field));
        EXPECT_EQ(t.get(panel.core), 1 - was) << "field " << t.field;
        EXPECT_EQ(page.Text(t.field), was != 0 ? t.off : t.on);
        page.Click(page.At(t.field));
        EXPECT_EQ(t.get(panel.core), was) << "field " << t.field;
        EXPECT_EQ(page.Text(t.field), was != 0 ? t.on : t.off);
    }
    (void)host;
}

TEST(CVPLayerGlobal, ControllersBendRangeFromMidiAndJoystickPolarity)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.Start(0, 44100.0f);
    OpenEditor open(&rig.Vst(), &rig.Core());
    ASSERT_TRUE(open.opened);
    GlobalDriver page{open.editor};
    CVpHost& host = rig.Instrument();
    ASSERT_TRUE(host.SetControllerNumber(0, 0));
    ASSERT_TRUE(host.SetControllerNumber(1, 95));
    ASSERT_TRUE(host.SetControllerNumber(2, 16));
    ASSERT_TRUE(host.SetControllerNumber(3, 17));
    ASSERT_TRUE(page.OpenGlobalPage());

    // Short names in the fields; "OFF" and the 95 long names in the menu.
    auto shortName = [](int n) {
        char text[kLcdTextSize];
        GetControllerName(n - 1, text, 18, true);
        return std::string(text);
    };
    EXPECT_EQ(page.Text(0), "OFF");
    EXPECT_EQ(page.Text(1), shortName(95));
    EXPECT_EQ(page.Text(3), shortName(17));
    platform::TakePopupMenuRecords();
    page.ChooseNext(11);
    page.Click(page.At(0));
    const std::vector<platform::PopupMenuRecord> asked = platform::TakePopupMenuRecords();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_EQ(asked[0].items.size(), 96u);
    EXPECT_EQ(asked[0].items[0].text, "OFF");
    for (int n = 1; n <= 95; ++n) {
        char text[kLcdTextSize];
        GetControllerName(n - 1, text, kControllerNameLength, false);
        EXPECT_EQ(asked[0].items[static_cast<std::size_t>(n)].text, text) << n;
        EXPECT_EQ(asked[0].items[static_cast<std::size_t>(n)].identifier, n + 1);
    }
    EXPECT_EQ(host.GetControllerNumber(0), 11);
    EXPECT_EQ(page.Text(0), shortName(11));

    // A bend range received by RPN shows at the next tick.
    for (auto [controller, value] : {std::pair{101, 0}, {100, 0}, {6, 7}})
        rig.Note(0xB0, controller, value);
    rig.Render(512);
    ASSERT_EQ(host.GetBendRange(), 7);
    EXPECT_EQ(page.Text(CVPLayerGlobal::kBendRangeField), "  2");
    page.Tick();
    EXPECT_EQ(page.Text(CVPLayerGlobal::kBendRangeField), "  7");
    EXPECT_EQ(page.Value(CVPLayerGlobal::kBendRangeField), 7);

    // Y at 127 moves the knob up; with the polarity inverted, down.
    auto knobY = [&] {
        rig.Note(0xB0, 17, 127);
        rig.Render(512);
        page.Tick();
        const std::uint32_t packed = static_cast<std::uint32_t>(open.editor->GetBackPanel()->GetJoystick()->GetPosition());
        const int magnitude = static_cast<int>((packed >> 16) & 0x7FFFu);
        return (packed & 0x80000000u) != 0 ? -magnitude : magnitude;
    };
    const int normal = knobY();
    EXPECT_GT(normal, 0);
    page.Click(page.At(CVPLayerGlobal::kPolarityField));
    EXPECT_EQ(host.GetControllerPolarity(), 1);
    EXPECT_EQ(open.editor->GetJoystickPolarity(), 1);
    EXPECT_EQ(page.Text(CVPLayerGlobal::kPolarityField), "Invert");
    EXPECT_EQ(knobY(), -normal);
}

// Typed tuning and transpose reach the sound and the saved state.
TEST(CVPLayerGlobal, TypedTuningAndTransposeAreWhatANotePlays)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    constexpr float kRate = 44100.0f;
    rig.Start(0, kRate);
    OpenEditor open(&rig.Vst(), &rig.Core());
    ASSERT_TRUE(open.opened);
    GlobalDriver page{open.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    auto playA4 = [&] {
        rig.Note(0x90, 69, 100);
        const std::vector<float> out = rig.Render(static_cast<int>(kRate));
        rig.Note(0x80, 69, 0);
        rig.Render(static_cast<int>(kRate / 2));
        const std::size_t from = static_cast<std::size_t>(kRate * 0.3f);
        EXPECT_GT(CAudioMeasure::Rms(out, from, out.size()), 1e-4);
        return CAudioMeasure::Frequency(out, kRate, from, out.size());
    };
    page.TypeInto(CVPLayerGlobal::kTuneField, "460");
    EXPECT_NEAR(playA4(), 460.0, 460.0 * 0.001);
    page.TypeInto(CVPLayerGlobal::kTransposeField, "12");
    EXPECT_NEAR(playA4(), 920.0, 920.0 * 0.001);

    void* chunk = nullptr;
    vst::AEffect* effect = rig.Vst().getAeffect();
    const auto size = effect->dispatcher(effect, vst::effGetChunk, 0, 0, &chunk, 0.0f);
    ASSERT_GE(size, CVpStateChunk::kGlobals + 48);
    const auto* globals = static_cast<const unsigned char*>(chunk) + CVpStateChunk::kGlobals;
    float tune = 0.0f;
    std::memcpy(&tune, globals + 4, 4);
    std::int32_t transpose = 0;
    std::memcpy(&transpose, globals + 4 * 11, 4);
    EXPECT_EQ(tune, 460.0f);
    EXPECT_EQ(transpose, 12);
}

// The audio thread walks the voice lists while the transpose field is dragged
// on another: every change resets them under the engine lock.
TEST(CVPLayerGlobal, TransposeDraggedWhileAnotherThreadRenders)
{
    Panel panel;
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> buffers(4 * 32);
        float* outs[4] = {&buffers[0], &buffers[32], &buffers[64], &buffers[96]};
        vst::VstMidiEvent ev{};
        ev.type = vst::kVstMidiType;
        ev.byteSize = sizeof ev;
        vst::VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
        for (int block = 0; !stop.load(); ++block) {
            ev.midiData[0] = static_cast<char>(block % 2 == 0 ? 0x90 : 0x80);
            ev.midiData[1] = static_cast<char>(40 + block % 40);
            ev.midiData[2] = 100;
            panel.vst->processEvents(&list);
            panel.vst->processReplacing(nullptr, outs, 32);
        }
    });
    for (int round = 0; round < 20; ++round) {
        page.Drag(CVPLayerGlobal::kTransposeField, 40);
        page.Drag(CVPLayerGlobal::kTransposeField, -40);
    }
    stop.store(true);
    audio.join();
    EXPECT_EQ(panel.core->GetInstrument()->GetTranspose(), 0);
}

// A host thread loads chunks that switch the sub outputs while another reads
// the chunk and the page refreshes: the flag the load brings is written under
// the engine lock like everything it reads, and every chunk read holds a flag
// one of the loads set.
TEST(CVPLayerGlobal, ChunkLoadsWhileAnotherThreadReadsChunksAndThePageRefreshes)
{
    Panel panel;
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    std::vector<unsigned char> chunks[2];
    for (int flag = 0; flag < 2; ++flag) {
        panel.core->setSubOutputs(flag);
        ASSERT_TRUE(panel.core->copyBankChunk(chunks[flag]));
        ASSERT_EQ(chunks[flag][CVpStateChunk::kSubOutputs], flag);
    }
    vst::AEffect* effect = panel.vst->getAeffect();
    constexpr int kLoads = 60;
    std::atomic<bool> stop{false};
    // The loads start once the page has refreshed at least once, so a busy
    // machine cannot let the loader finish before the page ever ran.
    std::atomic<bool> pageRefreshed{false};
    std::thread loader([&] {
        while (!pageRefreshed.load())
            std::this_thread::yield();
        for (int n = 0; n < kLoads; ++n) {
            std::vector<unsigned char>& chunk = chunks[n % 2];
            effect->dispatcher(effect, vst::effSetChunk, 0, static_cast<vst::intptr>(chunk.size()), chunk.data(), 0.0f);
        }
        stop.store(true);
    });
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        while (!stop.load()) {
            void* data = nullptr;
            const auto size = effect->dispatcher(effect, vst::effGetChunk, 0, 0, &data, 0.0f);
            if (size <= CVpStateChunk::kSubOutputs || static_cast<const unsigned char*>(data)[CVpStateChunk::kSubOutputs] > 1)
                badReads.fetch_add(1);
        }
    });
    // A loaded bank sends the editor to the performance list: the page is
    // opened again, which reads every field anew.
    int refreshes = 0;
    while (!stop.load()) {
        if (CVPLayerGlobal* shown = page.Page()) {
            shown->Redraw(false);
            ++refreshes;
            pageRefreshed.store(true);
        } else {
            page.OpenGlobalPage();
        }
        page.Tick();
    }
    loader.join();
    reader.join();
    EXPECT_GT(refreshes, 0);
    EXPECT_EQ(badReads.load(), 0);
    const int last = (kLoads - 1) % 2;
    EXPECT_EQ(panel.core->getSubOutputs(), last);
    page.Tick(2);
    ASSERT_TRUE(page.OpenGlobalPage());
    EXPECT_EQ(page.Text(CVPLayerGlobal::kSubOutputField), last != 0 ? " ON" : "OFF");
}

// A host that set a decimal-comma locale still gets "442.5" read as 442.5.
TEST(CVPLayerGlobal, TypedTuneUnderADecimalCommaLocale)
{
    DecimalCommaLocale comma;
    RecordProperty("decimal_comma_locale", comma.Active() ? "yes" : "no");
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_EQ(std::string(probe), comma.Active() ? "1,5" : "1.5");
    Panel panel;
    CVpHost* host = panel.core->GetInstrument();
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    page.TypeInto(CVPLayerGlobal::kTuneField, "442.5");
    EXPECT_EQ(host->GetMasterTune(), 442.5f);
    EXPECT_EQ(page.Text(CVPLayerGlobal::kTuneField), "442.50");
    page.TypeInto(CVPLayerGlobal::kTuneField, "440.05");
    EXPECT_EQ(host->GetMasterTune(), 440.05f);
    EXPECT_EQ(page.Text(CVPLayerGlobal::kTuneField), "440.05");
}

// USER 2 with a few notes set and Output 3/4 on, as the window shows it; kept
// for a person to look at and compared with its golden picture.
TEST(CVPLayerGlobal, PictureOfUserTwoWithOutputsOn)
{
    WaveRomTestFolder rom;  // installed, as a musician has it: no missing-data note
    rom.InstallGenerated();
    Panel panel;
    CVpHost* host = panel.core->GetInstrument();
    const int notes[12] = {0, -12, 25, 3, -40, 99, -99, 7, 0, 14, -3, 50};
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(host->SetUserScaleNote(1, n, notes[n]));
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    page.ChooseNext(1);
    page.Click(page.At(CVPLayerGlobal::kScaleField));
    page.Click(page.At(CVPLayerGlobal::kSubOutputField));
    ASSERT_EQ(panel.core->getSubOutputs(), 1);
    ASSERT_EQ(page.Text(CVPLayerGlobal::kScaleField), "USER 2");
    page.Tick(2);
    const std::vector<std::uint32_t> pixels = panel.Screen();
    CBrnBmp shot;
    ASSERT_TRUE(shot.Create(L::kEditor.w, L::kEditor.h));
    for (int y = 0; y < L::kEditor.h; ++y)
        for (int x = 0; x < L::kEditor.w; ++x)
            shot.SetPixel(x, y, pixels[static_cast<std::size_t>(y) * L::kEditor.w + x] | 0xFF000000u);
    editortest::SaveScreenshot(pixels, L::kEditor.w, L::kEditor.h, "global");
    CBrnBmp lcd;
    ASSERT_TRUE(lcd.Create(L::kLowerLcd.w, L::kLowerLcd.h));
    for (int y = 0; y < L::kLowerLcd.h; ++y)
        for (int x = 0; x < L::kLowerLcd.w; ++x)
            lcd.SetPixel(x, y, shot.GetPixel(L::kLowerLcd.x + x, L::kLowerLcd.y + y));
    std::string why;
    EXPECT_TRUE(pixeltest::MatchesGolden(lcd, "global-page", &why)) << why;
}

// The labels read back from the page in the fonts they are drawn in, and the
// keyboard picture lies at (226, 162) wherever no note field covers it.
TEST(CVPLayerGlobal, LabelsAndTheKeyboardReadBackWhereTheyAreDrawn)
{
    Panel panel;
    GlobalDriver page{panel.editor};
    ASSERT_TRUE(page.OpenGlobalPage());
    const CVPLayerGlobal* global = page.Page();
    const CBrnBmp& drawn = *global->GetOffscreen()->GetBitmap();
    CBrnBmp** art = CVPEditorBase::GetSharedBitmaps();
    constexpr int kItem = 0, kHeading = 7;
    const struct {
        int row, column, font;
        std::string text;
    } labels[] = {
        {0, 3, kHeading, "MIDI Controller"},
        // The controller rows are one label each, 52 characters, with the
        // fields drawn over its blanks: the user reads the two ends.
        {1, 3, kItem, "MIDI Controller 1:"},
        {1, 44, kItem, "Polarity 1:"},
        {2, 3, kItem, "MIDI Controller 2:"},
        {2, 44, kItem, "Polarity 2:"},
        {3, 3, kHeading, "Joystick"},
        {4, 3, kItem, "Joystick-X:"},
        {5, 3, kItem, "Joystick-Y:"},
        {5, 44, kItem, "Polarity:"},
        {7, 3, kHeading, "MIDI Filter"},
        {7, 37, kHeading, "Tuning"},
        {8, 3, kItem, "Control Change:"},
        {8, 37, kItem, "Master Tune:"},
        {9, 3, kItem, "Program Change:"},
        {9, 37, kItem, "Transpose:"},
        {10, 3, kItem, "Aftertouch:"},
        {10, 37, kItem, "Scale:"},
        {12, 3, kHeading, "Pitch Bend Range:"},
        {13, 3, kHeading, "Wave Sequence Sync:"},
        {14, 3, kHeading, "Voices:"},
        {15, 3, kHeading, "Output 3/4:"},
        {16, 3, kHeading, "Output Gain:"},
        {16, 27, kItem, "dB"},
    };
    for (const auto& label : labels) {
        // Only the label's own font may match.
        std::vector<CBrnBmp*> only(static_cast<std::size_t>(L::kBitmapCount), nullptr);
        only[static_cast<std::size_t>(L::kLcdChar0 + label.font)] = art[L::kLcdChar0 + label.font];
        const int length = static_cast<int>(label.text.size());
        EXPECT_EQ(lcdreader::ReadCells(drawn, 6 * label.column + 4, 12 * label.row + 29, length,
                                       lcdreader::Cell::Small, only.data()),
                  label.text)
            << "row " << label.row << " column " << label.column;
    }
    // What the fields show reads back too.
    EXPECT_EQ(lcdreader::ReadLcd(global, 8, 50, 13), "A4= 440.00 Hz");
    // Between the two ends of a controller row, nothing but the field.
    EXPECT_EQ(lcdreader::ReadLcd(global, 1, 21, 2), "  ");
    EXPECT_EQ(lcdreader::ReadLcd(global, 2, 41, 3), "   ");

    // The keyboard: every pixel the note fields leave free is the picture's,
    // drawn into the clear page; the row above it and the column left of it are clear.
    const CBrnBmp& keys = *art[L::kMicroTuneKeyboard];
    int differing = 0, covered = 0;
    for (int y = 0; y < keys.GetHeight(); ++y)
        for (int x = 0; x < keys.GetWidth(); ++x) {
            const int px = 226 + x, py = 162 + y;
            bool underField = false;
            for (int f = 0; f < 12; ++f) {
                const BrnRect& r = page.Field(CVPLayerGlobal::kFirstNoteField + f)->GetRect();
                underField = underField || (px >= r.left && px < r.right && py >= r.top && py < r.bottom);
            }
            covered += underField;
            if (!underField)
                differing += ((drawn.GetPixel(px, py) ^ guitest::Blend(keys.GetPixel(x, y), 0)) & 0x00FFFFFFu) != 0;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(covered, 12 * 18 * 9);
    for (int y = 161; y < 162 + keys.GetHeight(); ++y)
        EXPECT_EQ(drawn.GetPixel(225, y) >> 24, 0u) << y;
    for (int x = 226; x < 226 + keys.GetWidth(); ++x)
        EXPECT_EQ(drawn.GetPixel(x, 161) >> 24, 0u) << x;
}
