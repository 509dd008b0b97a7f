// The performance edit page through the real editor of a plug-in instance on
// the headless platform: clicks, drags and typing in the window, popup menus
// answered by script, host notes into the core, and what the instrument then
// holds, what the page shows and what the plug-in renders.
#include "editor/core/CVPEditorBase.h"
#include "editor/perf/CVPLayerEditPerf.h"
#include "editor/core/CVPLayerList.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/CVPVstEditor.h"
#include "editor/perf/PerfEditFields.h"
#include "editor/perf/PerfEditFormat.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnCtrlSwitch.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/FrontPanelRig.h"
#include "tests/editor/LcdReader.h"
#include "tests/plugin/SinePatchRig.h"
#include "CAudioMeasure.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using L = CVPPanelLayout;
using platform::MouseMessage;
using namespace perfedit;

constexpr int kShift = 1;
constexpr int kCtrl = 2;

L::Point PagePoint(int x, int y) { return {L::kLowerLcd.x + x, L::kLowerLcd.y + y}; }

std::string TextOf(const CBrnCtrlCharEditText* field)
{
    if (field == nullptr)
        return "<none>";
    const char* text = field->GetText();
    return std::string(text, strnlen(text, static_cast<std::size_t>(field->GetColumns())));
}

// The editor on the performance edit page, driven through its window.
class PerfPage : public frontpanel::Panel {
public:
    PerfPage()
    {
        editor->RequestPage(nullptr, CVPEditorBase::kPageEditPerf);
        Tick(2);
    }

    CVPLayerEditPerf* Page() const { return PageAs<CVPLayerEditPerf>(); }
    CVpHost* Engine() const { return core->GetInstrument(); }
    int Param(int part, int param, bool stored = false) const
    {
        return Engine()->GetPartParam(core->getBank(), core->getProgram(), part, param, stored);
    }
    // True when the instrument then holds value (writing the stored value
    // into an untouched record reports no write).
    bool SetParam(int part, int param, int value)
    {
        Engine()->SetPartParam(core->getBank(), core->getProgram(), part, param, value);
        return Param(part, param) == value;
    }
    // Settings changed behind the page's back: it shows them after a redraw.
    void Refresh()
    {
        Page()->Redraw(false);
        Tick();
    }

    // Window points: the middle of a detail or zone field, of a grid cell.
    L::Point FieldPoint(int row) const
    {
        const FieldRow& r = kFields[static_cast<std::size_t>(row)];
        return PagePoint(r.at.x + 3 * r.columns, r.at.y + 4);
    }
    L::Point GridPoint(int column, int part) const
    {
        const GridColumn& c = kGrid[static_cast<std::size_t>(column)];
        return PagePoint(c.x + 3 * c.columns, kGridTop + kGridPitch * part + 4);
    }
    std::string Field(int row) const { return TextOf(Page()->GetField(row)); }
    std::string Grid(int column, int part) const { return TextOf(Page()->GetGridField(column, part)); }
    int Speaker(int part) const { return Page()->GetSpeaker(part)->GetValue(); }

    // Double-clicks p (which starts the typing), replaces the text and ends with key.
    void TypeAt(L::Point p, const std::string& text, int key = 13)
    {
        DoubleClick(p);
        for (int i = 0; i < 20; ++i)
            Key(8);
        Type(text);
        Key(key);
        Tick(2);
    }
    void Drag(L::Point from, L::Point to, int modifiers = 0)
    {
        Mouse(MouseMessage::LButtonDown, from.x, from.y, modifiers);
        Mouse(MouseMessage::Move, to.x, to.y, modifiers);
        Mouse(MouseMessage::LButtonUp, to.x, to.y, modifiers);
        Tick(2);
    }

    // The page's own drawing, page coordinates.
    std::vector<std::uint32_t> PagePixels() const
    {
        const std::uint32_t* pixels = nullptr;
        int w = 0, h = 0, stride = 0;
        std::vector<std::uint32_t> out;
        if (!Page()->GetPixels(&pixels, &w, &h, &stride))
            return out;
        for (int y = 0; y < h; ++y)
            out.insert(out.end(), pixels + static_cast<std::ptrdiff_t>(y) * stride,
                       pixels + static_cast<std::ptrdiff_t>(y) * stride + w);
        return out;
    }
    std::uint32_t PagePixel(int x, int y) const { return PagePixels()[static_cast<std::size_t>(y) * L::kLowerLcd.w + x]; }
    // What the page drew in a field's cells (its offscreen, read back glyph by glyph).
    std::string Drawn(int row) const
    {
        const FieldRow& r = kFields[static_cast<std::size_t>(row)];
        return lcdreader::ReadLcdAt(Page(), r.at.x, r.at.y, r.columns);
    }

    int Bank() const { return core->getBank(); }
    int Perf() const { return core->getProgram(); }
};

// A key window's end as the key field shows it.
std::string KeyText(int key)
{
    static const char* const kPitch[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B "};
    const int octave = key / 12 - 1;
    return std::string("     ") + kPitch[key % 12] + (octave < 0 ? std::string(1, '\x17') : std::to_string(octave));
}

// Window x of key k's left edge on the key bars.
double KeyX(int key) { return L::kZoneKeyArea.x + key * 376.0 / 128.0; }

// --- Texts ------------------------------------------------------------------------------------

TEST(PerfEditFormat, EveryKeyNameReadsBackAsItsKeyAndJunkAsZero)
{
    char name[16];
    for (int key = 0; key < 128; ++key) {
        FormatNoteName(key, name, sizeof name);
        EXPECT_EQ(std::string(name), KeyText(key)) << key;
        EXPECT_EQ(KeyFromText(name), key) << name;
    }
    const std::pair<const char*, int> typed[] = {{"60", 60}, {"  -3", -1}, {"abc", 0}, {"000 0", 0},
                                                 {"C 4", 0}, {"     X 4", 0}, {"", 0}, {"9999", 128}};
    for (const auto& [text, key] : typed)
        EXPECT_EQ(KeyFromText(text), key) << text;
    FormatNoteName(128, name, sizeof name);
    EXPECT_EQ(std::string(name), "     err");
    FormatNoteName(-1, name, 4);  // cut to the buffer, terminated
    EXPECT_EQ(std::string(name), "   ");
    FormatBusText(106, name, sizeof name);
    EXPECT_EQ(std::string(name), "      err");
}

// --- The grid ------------------------------------------------------------------------------

TEST(PerfEditPage, APartWithoutPatchShowsDashesAndItsSpeakerIgnoresPresses)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_NE(panel.Page(), nullptr);
    ASSERT_TRUE(panel.SetParam(2, kPatchParam, -1));
    panel.Refresh();
    EXPECT_EQ(panel.Grid(kPatchNumberCol, 2), "--");
    EXPECT_EQ(panel.Grid(kBankCol, 2), "    ");
    EXPECT_EQ(panel.Grid(kPatchNameCol, 2), "---------------");
    EXPECT_EQ(panel.Speaker(2), 4);
    const int mask = panel.Engine()->GetPartMuteMask();
    panel.Click(PagePoint(L::PerfSpeaker(2).x + 4, L::PerfSpeaker(2).y + 5));
    EXPECT_EQ(panel.Engine()->GetPartMuteMask(), mask);
    // A press in the row makes it current: state 5.
    panel.Click(panel.GridPoint(kPatchNameCol, 2));
    EXPECT_EQ(panel.Page()->GetCurrentPartShown(), 2);
    EXPECT_EQ(panel.Speaker(2), 5);
    EXPECT_EQ(panel.editor->GetCurrentPart(), 2);
}

TEST(PerfEditPage, TheCurrentRowIsFilledAndItsFieldsTakeTheSecondFonts)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    panel.Click(panel.GridPoint(kPartNumberCol, 3));
    ASSERT_EQ(panel.Page()->GetCurrentPartShown(), 3);
    CBrnBmp** art = CVPEditorBase::GetSharedBitmaps();
    for (int column = 0; column < kGridColumns; ++column) {
        const GridColumn& c = kGrid[static_cast<std::size_t>(column)];
        for (int part = 0; part < 8; ++part) {
            const CBrnCtrlCharEditText* field = panel.Page()->GetGridField(column, part);
            EXPECT_EQ(field->GetFont(), art[part == 3 ? c.currentFont : c.font]) << column << " " << part;
        }
    }
    EXPECT_EQ(kGrid[kPartNumberCol].currentFont, L::kLcdChar0 + 7);  // LcdChar7
    EXPECT_EQ(kGrid[kBankCol].currentFont, L::kLcdChar0WG + 7);      // LcdChar7WG
    // The fill at (4, 39 + 12 i, 194, 11) (the speaker covers its left end):
    // its corners in, the pixels beside it out.
    const int top = 39 + 12 * 3;
    EXPECT_EQ(panel.PagePixel(16, top), 0xFF3345A3u);
    EXPECT_EQ(panel.PagePixel(197, top), 0xFF3345A3u);
    EXPECT_EQ(panel.PagePixel(197, top + 10), 0xFF3345A3u);
    EXPECT_EQ(panel.PagePixel(16, top + 11) >> 24, 0u);
    EXPECT_EQ(panel.PagePixel(16, top - 1) >> 24, 0u);
    EXPECT_EQ(panel.PagePixel(198 + 1, top + 5) >> 24, 0u);
    // The field's blank cells sit on the fill too.
    EXPECT_EQ(panel.PagePixel(kGrid[kEditedMarkCol].x, kGridTop + kGridPitch * 3), 0xFF3345A3u);
    // Captions, labels and the separator.
    const CVPLayerEditPerf* page = panel.Page();
    EXPECT_EQ(lcdreader::ReadLcdAt(page, 4, 154, 9), "Key Zones");
    EXPECT_EQ(lcdreader::ReadLcdAt(page, 400, 154, 14), "Velocity Zones");
    // The header's blanks leave the list button visible.
    EXPECT_EQ(lcdreader::ReadLcd(page, 0, 0, 23), "Part Bank  No PatchName");
    EXPECT_EQ(lcdreader::ReadLcd(page, 0, 34, 7), "DETAILS");
    EXPECT_EQ(lcdreader::ReadLcd(page, 8, 34, 7), "Key Hi:");
    EXPECT_EQ(lcdreader::ReadLcd(page, 5, 54, 9), "Root Key:");
    EXPECT_EQ(lcdreader::ReadLcd(page, 7, 34, 5), "ZONES");
    const CBrnBmp& picture = *page->GetOffscreen()->GetBitmap();
    EXPECT_TRUE(lcdreader::IsVerticalLine(picture, 198, 30, 148, 0xFF3345A3u));
    EXPECT_EQ(panel.PagePixel(198, 160) >> 24, 0u);
    EXPECT_EQ(panel.PagePixel(197, 100) >> 24, 0u);
    // The current row's fields drawn in their fonts on the fill read back too.
    EXPECT_EQ(lcdreader::ReadLcdAt(page, kGrid[kPartNumberCol].x, kGridTop + kGridPitch * 3, 1), "4");
}

TEST(PerfEditPage, SpeakersSoloUnsoloAndCtrlToggle)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    for (int part = 0; part < 8; ++part)
        ASSERT_TRUE(panel.SetParam(part, kPatchParam, part));
    panel.Engine()->SetPartMuteMask(0);
    panel.Refresh();
    auto press = [&panel](int part, int modifiers = 0) {
        panel.Click(PagePoint(L::PerfSpeaker(part).x + 4, L::PerfSpeaker(part).y + 5), modifiers);
        return panel.Engine()->GetPartMuteMask();
    };
    EXPECT_EQ(press(5), ~(1 << 5) & 0xFF);
    EXPECT_EQ(press(5), 0);                       // the soloed part again
    EXPECT_EQ(press(1), ~(1 << 1) & 0xFF);
    EXPECT_EQ(press(6), ~(1 << 6) & 0xFF);        // a muted part is soloed
    EXPECT_EQ(press(2, kCtrl), ~(1 << 6) & 0xFF & ~(1 << 2));
    EXPECT_EQ(press(2, kCtrl), ~(1 << 6) & 0xFF);
    EXPECT_EQ(panel.Speaker(6), 1);
    EXPECT_EQ(panel.Speaker(0), 2);               // muted and current
}

TEST(PerfEditPage, PatchNumberDragsAndTypedValuesAreClamped)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kPatchParam, 0));
    panel.Refresh();
    const L::Point at = panel.GridPoint(kPatchNumberCol, 0);
    // Ten value units per pixel: -39 keeps patch 0, -40 removes it.
    panel.Drag(at, {at.x, at.y + 3});
    EXPECT_EQ(panel.Param(0, kPatchParam), 0);
    panel.Drag(at, {at.x, at.y + 4});
    EXPECT_EQ(panel.Param(0, kPatchParam), -1);
    EXPECT_EQ(panel.Grid(kPatchNumberCol, 0), "--");
    panel.Drag(at, {at.x, at.y - 400});
    EXPECT_EQ(panel.Param(0, kPatchParam), 34);
    EXPECT_EQ(panel.Page()->GetGridField(kPatchNumberCol, 0)->GetValue(), 1399);

    struct Case {
        L::Point at;
        const char* text;
        int param, expected;
    };
    const Case cases[] = {
        {at, "-5", kPatchParam, -1},
        {at, "77", kPatchParam, 34},
        {panel.FieldPoint(kTransposeRow), "30", kTransposeParam, 24},
        {panel.FieldPoint(kDelayRow), "abc", kDelayParam, 0},
    };
    ASSERT_TRUE(panel.SetParam(0, kDelayParam, 500));
    panel.Refresh();
    for (const Case& c : cases) {
        panel.TypeAt(c.at, c.text);
        EXPECT_EQ(panel.Param(0, c.param), c.expected) << c.text;
    }
    EXPECT_EQ(panel.Field(kTransposeRow), "  +24");
    EXPECT_EQ(panel.Grid(kPatchNumberCol, 0), "34");
}

TEST(PerfEditPage, ChoicesStepTheirBitsAndLeaveTheOthers)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kPlayModeParam, 0x53));  // voice mode 0, key priority 3
    panel.Refresh();
    EXPECT_EQ(panel.Field(kVoiceModeRow), "---");
    EXPECT_EQ(panel.Field(kKeyPriorityRow), "---");
    panel.Click(panel.FieldPoint(kVoiceModeRow));
    EXPECT_EQ(panel.Field(kVoiceModeRow), "POLYPHONIC");
    EXPECT_EQ(panel.Param(0, kPlayModeParam), 0x57);
    panel.DoubleClick(panel.FieldPoint(kVoiceModeRow));  // two more steps
    EXPECT_EQ(panel.Field(kVoiceModeRow), "UNI LEGATO");
    EXPECT_EQ(panel.Drawn(kVoiceModeRow), "UNI LEGATO  ");
    panel.Click(panel.FieldPoint(kKeyPriorityRow));
    EXPECT_EQ(panel.Field(kKeyPriorityRow), "HI");
    EXPECT_EQ(panel.Param(0, kPlayModeParam), 0x50 | 3 << 2 | 1);

    const std::pair<int, const char*> buses[] = {{1, "A:99/B: 1"}, {99, "A: 1/B:99"}, {104, "      ALL"}, {0, "    BUS-A"}};
    for (const auto& [value, text] : buses) {
        ASSERT_TRUE(panel.SetParam(0, kBusParam, value));
        panel.Refresh();
        EXPECT_EQ(panel.Field(kBusRow), text);
        EXPECT_EQ(panel.Drawn(kBusRow), text);
    }
}

TEST(PerfEditPage, MenusWriteOnlyANewChoice)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kPatchParam, 3));
    ASSERT_TRUE(panel.SetParam(0, kScaleParam, 2));
    ASSERT_TRUE(panel.SetParam(0, kBankParam, 1));
    ASSERT_TRUE(panel.Engine()->StorePerformance(panel.Bank(), panel.Perf()) || panel.Bank() > 2);
    panel.Refresh();
    const bool unchanged = panel.Engine()->IsPerformanceEditUnchanged();
    platform::TakePopupMenuRecords();  // one program runs every test on Windows: start with none

    // The same choice again writes nothing.
    platform::ScriptPopupMenuAnswers({3});  // identifier = scale + 1
    panel.Click(panel.FieldPoint(kScaleRow));
    EXPECT_EQ(panel.Engine()->IsPerformanceEditUnchanged(), unchanged);
    platform::ScriptPopupMenuAnswers({2});  // bank RAM2 is identifier 2
    panel.Click(panel.GridPoint(kBankCol, 0));
    EXPECT_EQ(panel.Engine()->IsPerformanceEditUnchanged(), unchanged);
    const auto asked = platform::TakePopupMenuRecords();
    ASSERT_EQ(asked.size(), 2u);

    platform::ScriptPopupMenuAnswers({12});
    panel.Click(panel.FieldPoint(kScaleRow));
    EXPECT_EQ(panel.Param(0, kScaleParam), 11);
    EXPECT_EQ(panel.Field(kScaleRow), "USER 8");
    platform::ScriptPopupMenuAnswers({5});
    panel.Click(panel.FieldPoint(kRootKeyRow));
    EXPECT_EQ(panel.Param(0, kRootKeyParam), 4);
    EXPECT_EQ(panel.Field(kRootKeyRow), "E");
    platform::ScriptPopupMenuAnswers({4});
    panel.Click(panel.GridPoint(kBankCol, 0));
    EXPECT_EQ(panel.Param(0, kBankParam), 3);
    EXPECT_EQ(panel.Grid(kBankCol, 0), "ROM4 ");
    platform::TakePopupMenuRecords();
}

TEST(PerfEditPage, DetailChangesReceivedBetweenTwoTicksEachShowTheirOwn)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    panel.editor->NotifyPartParamChanged(kLevelParam, 0, 77);
    panel.editor->NotifyPartParamChanged(kDetuneParam, 0, -7);
    panel.editor->NotifyPartParamChanged(kTransposeParam, 0, 5);
    panel.editor->NotifyPartParamChanged(kLevelParam, 4, 11);  // not the current part
    panel.Tick();
    EXPECT_EQ(panel.Field(kLevelRow), "   77");
    EXPECT_EQ(panel.Field(kDetuneRow), "   -7");
    EXPECT_EQ(panel.Field(kTransposeRow), "   +5");
    // A part's patch edited or back to stored: its mark.
    panel.editor->NotifyPatchChanged(5, 0, 3, true);
    panel.Tick();
    EXPECT_EQ(panel.Grid(kEditedMarkCol, 5), "*");
    panel.editor->NotifyPatchChanged(5, 0, 3, false);
    panel.Tick();
    EXPECT_EQ(panel.Grid(kEditedMarkCol, 5), " ");
}

TEST(PerfEditPage, DoubleClicksOnARowAndOnTheBusLabelLeaveForTheirPages)
{
    for (const bool withPatch : {false, true}) {
        PerfPage panel;
        ASSERT_TRUE(panel.opened);
        ASSERT_TRUE(panel.SetParam(1, kPatchParam, withPatch ? 6 : -1));
        panel.Refresh();
        panel.DoubleClick(PagePoint(190, kGridTop + kGridPitch + 4));  // row 2 beside its fields
        EXPECT_EQ(panel.editor->GetPageMode(), withPatch ? panel.editor->GetLastPatchPage() : 3);
    }
    PerfPage panel;
    panel.DoubleClick(PagePoint(kBusLabel.x + 5, kBusLabel.y + 5));
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageEditFx);
}

// --- The patch list ------------------------------------------------------------------------

class ListPage : public PerfPage {
public:
    CVPLayerList* List() const { return dynamic_cast<CVPLayerList*>(editor->GetList()); }
    void OpenList()
    {
        const L::Placed& b = L::kPerfListButton;
        Click(PagePoint(b.at.x + 15, b.at.y + 5));
    }
    // Window point of entry e of the patch list.
    static L::Point Entry(int e)
    {
        const L::ListGeometry& g = L::kLists[0];
        return {g.area.x + g.entries.x + (e / g.rows) * L::kListCell.x + 20,
                g.area.y + g.entries.y + (e % g.rows) * L::kListCell.y + 6};
    }
    static L::Point BankButton(int bank)
    {
        const L::ListGeometry& g = L::kLists[0];
        return {g.area.x + L::kListBankColumns[static_cast<std::size_t>(bank % 6)] + 10,
                g.area.y + L::kListBankRows[static_cast<std::size_t>(bank / 6)] + 5};
    }
};

TEST(PerfEditPatchList, PressedEntriesAuditionAndApplyAndCloseGivesThePartItsPatch)
{
    ListPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kBankParam, 0));
    ASSERT_TRUE(panel.SetParam(0, kPatchParam, 2));
    panel.OpenList();
    ASSERT_NE(panel.List(), nullptr);
    EXPECT_EQ(panel.List()->GetKind(), CVPLayerList::kPatch);
    EXPECT_EQ(panel.Page()->GetListButton()->GetValue(), 1);
    EXPECT_EQ(panel.List()->GetSelectedItem(), 3);
    EXPECT_STREQ(panel.List()->GetItemText(0), "---:No Patch");
    EXPECT_EQ(std::string(panel.List()->GetItemText(35)).substr(0, 4), "034:");

    panel.Click(ListPage::BankButton(1));
    ASSERT_EQ(panel.List()->GetCurrentBank(), 1);
    const L::Point five = ListPage::Entry(5);
    panel.Mouse(MouseMessage::LButtonDown, five.x, five.y);
    EXPECT_TRUE(panel.Engine()->IsAuditioning());
    EXPECT_FALSE(panel.editor->IsLiveUpdate());
    panel.Mouse(MouseMessage::LButtonUp, five.x, five.y);
    EXPECT_FALSE(panel.Engine()->IsAuditioning());
    EXPECT_TRUE(panel.editor->IsLiveUpdate());
    panel.Tick(2);

    // Entry 0 auditions nothing; its release still ends cleanly.
    const L::Point none = ListPage::Entry(0);
    panel.Mouse(MouseMessage::LButtonDown, none.x, none.y);
    EXPECT_FALSE(panel.Engine()->IsAuditioning());
    panel.Mouse(MouseMessage::LButtonUp, none.x, none.y);
    EXPECT_TRUE(panel.editor->IsLiveUpdate());

    panel.Click(five);  // select it again, then apply and close
    EXPECT_EQ(panel.List()->GetListButton(1)->GetValue(), CVPLayerList::kUsable);
    const BrnRect apply = panel.List()->GetListButton(1)->GetRect();  // the list lies at the window's origin
    panel.Click({(apply.left + apply.right) / 2, (apply.top + apply.bottom) / 2});
    panel.Tick(2);
    EXPECT_EQ(panel.Param(0, kBankParam), 1);
    EXPECT_EQ(panel.Param(0, kPatchParam), 4);
    EXPECT_EQ(panel.List(), nullptr);
    EXPECT_EQ(panel.Page()->GetListButton()->GetValue(), 0);
    EXPECT_EQ(panel.Grid(kPatchNumberCol, 0), " 4");
}

TEST(PerfEditPatchList, AnAuditionEndsWithANewStartAndWithThePage)
{
    ListPage panel;
    ASSERT_TRUE(panel.opened);
    panel.OpenList();
    ASSERT_NE(panel.List(), nullptr);
    CVPLayerEditPerf* page = panel.Page();
    page->OnItemPressed(panel.List(), 0, 3);
    page->OnItemPressed(panel.List(), 0, 4);  // no release between: the first ends
    EXPECT_TRUE(panel.Engine()->IsAuditioning());
    EXPECT_TRUE(page->IsAuditioning());
    panel.editor->RequestPage(nullptr, CVPEditorBase::kPageSelectPerf);
    panel.Tick();
    EXPECT_FALSE(panel.Engine()->IsAuditioning());
    EXPECT_TRUE(panel.editor->IsLiveUpdate());
}

TEST(PerfEditPage, CtrlPressOnAnotherRowsBankRevertsItThenMakesItCurrent)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    const int stored = panel.Param(4, kBankParam, true);
    ASSERT_TRUE(panel.SetParam(4, kPatchParam, panel.Param(4, kPatchParam) < 0 ? 1 : panel.Param(4, kPatchParam)));
    ASSERT_TRUE(panel.SetParam(4, kBankParam, stored == 5 ? 6 : 5));
    panel.Refresh();
    panel.Click(panel.GridPoint(kBankCol, 4), kCtrl);
    EXPECT_EQ(panel.Param(4, kBankParam), stored);
    EXPECT_EQ(panel.Page()->GetCurrentPartShown(), 4);
    EXPECT_EQ(panel.PagePixel(16, 39 + 12 * 4), 0xFF3345A3u);
}

// --- Zones -------------------------------------------------------------------------------------

TEST(PerfEditZones, DoubleClickOnTheCurrentKeyBarResetsItAndRedrawsOnlyThatBar)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    for (int part = 0; part < 8; ++part) {
        ASSERT_TRUE(panel.SetParam(part, kKeyLowParam, 20 + part));
        ASSERT_TRUE(panel.SetParam(part, kKeyHighParam, 90 - part));
    }
    panel.Refresh();
    const std::vector<std::uint32_t> before = panel.PagePixels();
    const L::Point at = PagePoint(200, L::kZoneKeyArea.y + 1);  // part 0's bar
    panel.Mouse(MouseMessage::LButtonDown, at.x, at.y);
    panel.Mouse(MouseMessage::LButtonUp, at.x, at.y);
    panel.Mouse(MouseMessage::LButtonDblClk, at.x, at.y);
    panel.Mouse(MouseMessage::LButtonUp, at.x, at.y);
    EXPECT_EQ(panel.Page()->GetZoneRedraw(), 0);
    panel.Tick();
    EXPECT_EQ(panel.Param(0, kKeyLowParam), 0);
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 127);
    EXPECT_EQ(panel.Field(kKeyLowRow), KeyText(0));
    EXPECT_EQ(panel.Field(kKeyLowRow), std::string("     C \x17"));
    EXPECT_EQ(panel.Field(kKeyHighRow), "     G 9");
    EXPECT_EQ(panel.Drawn(kKeyHighRow), "     G 9");
    const std::vector<std::uint32_t> after = panel.PagePixels();
    const L::Rect bar = {L::kZoneKeyArea.x, L::kZoneKeyArea.y, L::kZoneKeyArea.w, 3};
    auto inField = [](int row, int x, int y) {
        const FieldRow& r = kFields[static_cast<std::size_t>(row)];
        return x >= r.at.x - 2 && x < r.at.x + 6 * r.columns + 2 && y >= r.at.y - 2 && y < r.at.y + 11;
    };
    int changedInBar = 0, changedElsewhere = 0;
    for (int y = 0; y < L::kLowerLcd.h; ++y)
        for (int x = 0; x < L::kLowerLcd.w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * L::kLowerLcd.w + x;
            if (before[i] == after[i])
                continue;
            if (bar.Contains(x, y))
                ++changedInBar;
            else if (!inField(kKeyLowRow, x, y) && !inField(kKeyHighRow, x, y))
                ++changedElsewhere;
        }
    EXPECT_GT(changedInBar, 0);
    EXPECT_EQ(changedElsewhere, 0);
    // The whole row is the current part's bar now.
    EXPECT_EQ(panel.PagePixel(L::kZoneKeyArea.x, L::kZoneKeyArea.y + 1), kCurrentBarColour);
    EXPECT_EQ(panel.PagePixel(L::kZoneKeyArea.x + L::kZoneKeyArea.w - 1, L::kZoneKeyArea.y + 2), kCurrentBarColour);
}

TEST(PerfEditZones, DoubleClickOnAnotherPartsBarsMakesItCurrentAndSetsTheFullWindow)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(3, kVelocityLowParam, 40));
    ASSERT_TRUE(panel.SetParam(3, kVelocityHighParam, 60));
    panel.Refresh();
    const int x = L::kZoneVelocityArea.x + 6 * 3 + 1;
    panel.DoubleClick(PagePoint(x, L::kZoneVelocityArea.y + 20));
    EXPECT_EQ(panel.Page()->GetCurrentPartShown(), 3);
    EXPECT_EQ(panel.Param(3, kVelocityLowParam), 1);
    EXPECT_EQ(panel.Param(3, kVelocityHighParam), 127);
    EXPECT_EQ(panel.Field(kVelocityLowRow), "           1");
    EXPECT_EQ(panel.PagePixel(16, 39 + 12 * 3), 0xFF3345A3u);  // redrawn with the new row
    // The velocity bar from y = 167 + (127 - high) x 64 / 127 over (high - low + 1) x 64 / 127.
    EXPECT_EQ(panel.PagePixel(x, L::kZoneVelocityArea.y), kCurrentBarColour);
    EXPECT_EQ(panel.PagePixel(x, L::kZoneVelocityArea.y + 63), kCurrentBarColour);
    EXPECT_EQ(panel.PagePixel(x + 3, L::kZoneVelocityArea.y + 30) >> 24, 0u);
}

TEST(PerfEditZones, DraggingTheLowEndPastTheHighEndCarriesIt)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kKeyLowParam, 40));
    ASSERT_TRUE(panel.SetParam(0, kKeyHighParam, 50));
    panel.Refresh();
    const int y = L::kZoneKeyArea.y + 1;
    const int from = static_cast<int>(std::ceil(KeyX(41)));  // left of the middle: the low end
    panel.Mouse(MouseMessage::LButtonDown, PagePoint(from, y).x, PagePoint(from, y).y);
    EXPECT_EQ(panel.Param(0, kKeyLowParam), 41);
    const int to = static_cast<int>(std::ceil(KeyX(70)));
    panel.Mouse(MouseMessage::Move, PagePoint(to, y).x, PagePoint(to, y).y);
    EXPECT_EQ(panel.Param(0, kKeyLowParam), 70);
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 70);
    const int back = static_cast<int>(std::ceil(KeyX(45)));
    panel.Mouse(MouseMessage::Move, PagePoint(back, y).x, PagePoint(back, y).y);
    panel.Mouse(MouseMessage::LButtonUp, PagePoint(back, y).x, PagePoint(back, y).y);
    panel.Tick();
    EXPECT_EQ(panel.Param(0, kKeyLowParam), 45);
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 70);
    EXPECT_EQ(panel.Field(kKeyLowRow), KeyText(45));
    EXPECT_EQ(panel.Field(kKeyHighRow), KeyText(70));

    // The Key Low field's own drag (10 value units a pixel, 20 a key) carries it too.
    const L::Point field = panel.FieldPoint(kKeyLowRow);
    panel.Drag(field, {field.x, field.y - 60});
    EXPECT_EQ(panel.Param(0, kKeyLowParam), 75);
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 75);
    EXPECT_EQ(panel.Field(kKeyHighRow), KeyText(75));
}

TEST(PerfEditZones, ShiftDragsAKeyEndTwentyTimesSlower)
{
    for (const int modifiers : {0, kShift}) {
        PerfPage panel;
        ASSERT_TRUE(panel.opened);
        ASSERT_TRUE(panel.SetParam(0, kKeyLowParam, 0));
        ASSERT_TRUE(panel.SetParam(0, kKeyHighParam, 127));
        panel.Refresh();
        const int y = PagePoint(0, L::kZoneKeyArea.y + 1).y;
        const int x0 = 211, travel = 117;  // key 64: right of the middle of 0..127
        panel.Mouse(MouseMessage::LButtonDown, L::kLowerLcd.x + x0, y);
        panel.Mouse(MouseMessage::Move, L::kLowerLcd.x + x0 + travel, y, modifiers);
        panel.Mouse(MouseMessage::LButtonUp, L::kLowerLcd.x + x0 + travel, y, modifiers);
        const double position = x0 + travel / (modifiers != 0 ? 20.0 : 1.0);
        const int expected = static_cast<int>((position - L::kZoneKeyArea.x) * 128.0 / 376.0);
        EXPECT_EQ(panel.Param(0, kKeyHighParam), expected) << modifiers;
        EXPECT_EQ(panel.Param(0, kKeyLowParam), 0);
    }
}

TEST(PerfEditZones, CtrlOnABarOrAZoneFieldRevertsBothEnds)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    const int low = panel.Param(5, kKeyLowParam, true), high = panel.Param(5, kKeyHighParam, true);
    const int vlow = panel.Param(0, kVelocityLowParam, true), vhigh = panel.Param(0, kVelocityHighParam, true);
    ASSERT_TRUE(panel.SetParam(5, kKeyLowParam, low == 30 ? 31 : 30));
    ASSERT_TRUE(panel.SetParam(5, kKeyHighParam, high == 80 ? 81 : 80));
    ASSERT_TRUE(panel.SetParam(0, kVelocityLowParam, vlow == 10 ? 11 : 10));
    ASSERT_TRUE(panel.SetParam(0, kVelocityHighParam, vhigh == 90 ? 91 : 90));
    panel.Refresh();
    panel.Click(PagePoint(250, L::kZoneKeyArea.y + 6 * 5 + 1), kCtrl);
    EXPECT_EQ(panel.Param(5, kKeyLowParam), low);
    EXPECT_EQ(panel.Param(5, kKeyHighParam), high);
    EXPECT_EQ(panel.Page()->GetCurrentPartShown(), 5);
    EXPECT_EQ(panel.Field(kKeyHighRow), KeyText(high));
    panel.Click(panel.GridPoint(kPatchNameCol, 0));
    panel.Click(panel.FieldPoint(kVelocityHighRow), kCtrl);
    EXPECT_EQ(panel.Param(0, kVelocityLowParam), vlow);
    EXPECT_EQ(panel.Param(0, kVelocityHighParam), vhigh);
}

TEST(PerfEditZones, TypedKeysAndVelocities)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kKeyHighParam, 127));
    panel.Refresh();
    panel.TypeAt(panel.FieldPoint(kKeyLowRow), "60");
    EXPECT_EQ(panel.Param(0, kKeyLowParam), 60);
    EXPECT_EQ(panel.Field(kKeyLowRow), "     C 4");
    for (const int key : {0, 61, 127}) {
        ASSERT_TRUE(panel.SetParam(0, kKeyLowParam, key == 127 ? 0 : key));
        ASSERT_TRUE(panel.SetParam(0, kKeyLowParam, key));
        panel.Refresh();
        const std::string shown = panel.Field(kKeyLowRow);
        panel.SetParam(0, kKeyLowParam, 5);
        panel.TypeAt(panel.FieldPoint(kKeyLowRow), shown);
        EXPECT_EQ(panel.Param(0, kKeyLowParam), key) << shown;
    }
    panel.TypeAt(panel.FieldPoint(kKeyLowRow), "abc");
    EXPECT_EQ(panel.Param(0, kKeyLowParam), 0);
    panel.TypeAt(panel.FieldPoint(kVelocityLowRow), "0");
    EXPECT_EQ(panel.Param(0, kVelocityLowParam), 1);
    // A typed low end above the high end carries it.
    ASSERT_TRUE(panel.SetParam(0, kVelocityHighParam, 50));
    panel.Refresh();
    panel.TypeAt(panel.FieldPoint(kVelocityLowRow), "90");
    EXPECT_EQ(panel.Param(0, kVelocityHighParam), 90);
}

TEST(PerfEditZones, APlayedNoteShowsWhileTypingEnterStoresItEscapeRestores)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kKeyLowParam, 0));
    ASSERT_TRUE(panel.SetParam(0, kKeyHighParam, 100));
    panel.Refresh();
    panel.DoubleClick(panel.FieldPoint(kKeyHighRow));
    ASSERT_TRUE(panel.Page()->GetField(kKeyHighRow)->IsEditing());
    panel.core->processMidiEvent(0x90, 72, 90, 0);
    EXPECT_EQ(panel.Field(kKeyHighRow), KeyText(100));  // recorded, not shown before the tick
    panel.Tick();
    EXPECT_EQ(panel.Field(kKeyHighRow), "     C 5");
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 100);
    panel.Key(13);
    panel.Tick();
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 72);

    panel.DoubleClick(panel.FieldPoint(kKeyHighRow));
    panel.core->processMidiEvent(0x90, 84, 90, 0);
    panel.Tick();
    EXPECT_EQ(panel.Field(kKeyHighRow), "     C 6");
    panel.Key(27);
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 72);
    EXPECT_EQ(panel.Field(kKeyHighRow), "     C 5");  // at once, not at the next redraw
    panel.Tick();
    EXPECT_EQ(panel.Drawn(kKeyHighRow), "     C 5");

    // Velocity fields take the velocity; other notes teach nothing.
    panel.DoubleClick(panel.FieldPoint(kVelocityHighRow));
    panel.core->processMidiEvent(0x90, 50, 0, 0);      // velocity 0
    panel.core->processMidiEvent(0x80, 50, 64, 0);     // note-off
    panel.core->dispatchMidi(0x90, 50, 33, 0, true);   // the phrase player
    panel.Tick();
    EXPECT_EQ(panel.Field(kVelocityHighRow), "         127");
    panel.core->processMidiEvent(0x90, 50, 33, 0);
    panel.Tick();
    EXPECT_EQ(panel.Field(kVelocityHighRow), "          33");
    panel.Key(13);
    panel.Tick();
    EXPECT_EQ(panel.Param(0, kVelocityHighParam), 33);
    // After the typing nothing is learned any more.
    panel.core->processMidiEvent(0x90, 50, 44, 0);
    panel.Tick();
    EXPECT_EQ(panel.Field(kVelocityHighRow), "          33");
}

TEST(PerfEditZones, HostNotesWhileAnotherThreadTypesTheFieldAreShownByTheTick)
{
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_TRUE(panel.SetParam(0, kKeyLowParam, 0));
    ASSERT_TRUE(panel.SetParam(0, kKeyHighParam, 127));
    panel.Refresh();
    panel.DoubleClick(panel.FieldPoint(kKeyHighRow));
    std::atomic<bool> stop{false};
    std::thread host([&] {
        for (int n = 0; !stop.load(); ++n) {
            panel.core->processMidiEvent(0x90, 40 + n % 40, 100, 0);
            panel.core->processMidiEvent(0x80, 40 + n % 40, 0, 0);
        }
    });
    for (int i = 0; i < 200; ++i)
        panel.Tick();
    stop = true;
    host.join();
    panel.core->processMidiEvent(0x90, 79, 100, 0);
    panel.Tick();
    EXPECT_EQ(panel.Field(kKeyHighRow), KeyText(79));
    panel.Key(13);
    panel.Tick();
    EXPECT_EQ(panel.Param(0, kKeyHighParam), 79);
}

// Part 3 (index 2) current, parts 2 and 7 muted, windows of several parts; every bar
// where its formula puts it. The picture is left in <build>/screenshots.
TEST(PerfEditZones, BarsOfEveryPartStandWhereTheirWindowsSay)
{
    WaveRomTestFolder rom;  // installed, as a musician has it: the picture shows no missing-data note
    rom.InstallGenerated();
    PerfPage panel;
    ASSERT_TRUE(panel.opened);
    struct Window {
        int keyLow, keyHigh, velocityLow, velocityHigh;
    };
    const Window windows[8] = {{0, 127, 1, 127}, {36, 59, 1, 90}, {60, 96, 1, 127}, {24, 84, 40, 127},
                               {48, 72, 1, 64},  {0, 47, 65, 127}, {72, 127, 20, 100}, {55, 65, 100, 127}};
    for (int part = 0; part < 8; ++part) {
        ASSERT_TRUE(panel.SetParam(part, kPatchParam, part + 2));
        ASSERT_TRUE(panel.SetParam(part, kKeyLowParam, 0));
        ASSERT_TRUE(panel.SetParam(part, kKeyHighParam, windows[part].keyHigh));
        ASSERT_TRUE(panel.SetParam(part, kKeyLowParam, windows[part].keyLow));
        ASSERT_TRUE(panel.SetParam(part, kVelocityLowParam, 1));
        ASSERT_TRUE(panel.SetParam(part, kVelocityHighParam, windows[part].velocityHigh));
        ASSERT_TRUE(panel.SetParam(part, kVelocityLowParam, windows[part].velocityLow));
    }
    panel.Engine()->SetPartMuteMask(0);
    panel.Refresh();
    for (int part : {1, 6})
        panel.Click(PagePoint(L::PerfSpeaker(part).x + 4, L::PerfSpeaker(part).y + 5), kCtrl);
    panel.Click(panel.GridPoint(kPatchNameCol, 2));
    ASSERT_EQ(panel.Page()->GetCurrentPartShown(), 2);
    EXPECT_EQ(panel.Engine()->GetPartMuteMask(), 1 << 1 | 1 << 6);

    for (int part = 0; part < 8; ++part) {
        const Window& w = windows[part];
        const std::uint32_t colour = part == 2 ? kCurrentBarColour : kBarColour;
        // Key bar: x from 22 + low x 376 / 128 over (high - low + 1) x 376 / 128, rows 167 + 6i .. +2.
        const int y = L::kZoneKeyArea.y + 6 * part + 1;
        const double left = KeyX(w.keyLow), right = KeyX(w.keyHigh + 1);
        EXPECT_EQ(panel.PagePixel(static_cast<int>(std::ceil(left)) + 1, y), colour) << part;
        EXPECT_EQ(panel.PagePixel(static_cast<int>(std::floor(right)) - 2, y), colour) << part;
        if (w.keyLow > 1) {
            EXPECT_EQ(panel.PagePixel(static_cast<int>(std::floor(left)) - 2, y) >> 24, 0u) << part;
        }
        if (w.keyHigh < 126) {
            EXPECT_EQ(panel.PagePixel(static_cast<int>(std::ceil(right)) + 1, y) >> 24, 0u) << part;
        }
        // Velocity bar: y from 167 + (127 - high) x 64 / 127 over (high - low + 1) x 64 / 127.
        const int x = L::kZoneVelocityArea.x + 6 * part + 1;
        const double top = L::kZoneVelocityArea.y + (127 - w.velocityHigh) * 64.0 / 127.0;
        const double bottom = top + (w.velocityHigh - w.velocityLow + 1) * 64.0 / 127.0;
        EXPECT_EQ(panel.PagePixel(x, static_cast<int>(std::ceil(top)) + 1), colour) << part;
        EXPECT_EQ(panel.PagePixel(x, static_cast<int>(std::floor(bottom)) - 2), colour) << part;
        if (w.velocityHigh < 126) {
            EXPECT_EQ(panel.PagePixel(x, static_cast<int>(std::floor(top)) - 2) >> 24, 0u) << part;
        }
        if (w.velocityLow > 2) {
            EXPECT_EQ(panel.PagePixel(x, static_cast<int>(std::ceil(bottom)) + 1) >> 24, 0u) << part;
        }
    }
    EXPECT_EQ(panel.Speaker(1), 0);
    EXPECT_EQ(panel.Speaker(2), 3);
    EXPECT_EQ(panel.Field(kKeyLowRow), KeyText(60));
    EXPECT_EQ(panel.Field(kKeyHighRow), KeyText(96));
    editortest::SaveScreenshot(panel.Screen(), L::kEditor.w, L::kEditor.h, "edit-perf");
}

// --- Through the plug-in's sound -----------------------------------------------------------

// The sine rig with its editor open on the performance edit page.
class SoundingPage {
public:
    SoundingPage()
    {
        rig.Start(0, kRate);
        editor = new CVPVstEditor(&rig.Vst());
        rig.Core().SetEditor(editor);
        host = platform::HostWindowCreate(L::kEditor.w, L::kEditor.h);
        editor->SetOwnThread(false);
        opened = editor->open(host);
        editor->RequestPage(nullptr, CVPEditorBase::kPageEditPerf);
        Tick(3);
    }
    ~SoundingPage()
    {
        editor->close();
        platform::HostWindowDestroy(host);
        rig.Core().SetEditor(nullptr);
        delete editor;
    }
    void Tick(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            editor->idle();
    }
    void TypeInto(int row, const std::string& text)
    {
        const FieldRow& r = kFields[static_cast<std::size_t>(row)];
        const L::Point p = PagePoint(r.at.x + 3 * r.columns, r.at.y + 4);
        for (MouseMessage m : {MouseMessage::LButtonDown, MouseMessage::LButtonUp, MouseMessage::LButtonDblClk,
                               MouseMessage::LButtonUp})
            platform::SendMouseMessage(editor->GetHandle(), m, p.x, p.y, 0);
        Tick();
        for (int i = 0; i < 20; ++i) {
            platform::SendKeyMessage(8, true, false, 0);
            platform::SendKeyMessage(8, false, false, 0);
        }
        for (char c : text)
            platform::SendCharMessage(static_cast<unsigned char>(c));
        platform::SendKeyMessage(13, true, false, 0);
        platform::SendKeyMessage(13, false, false, 0);
        Tick(2);
    }
    // Peak and frequency of a held note.
    std::pair<float, double> Play(int key)
    {
        rig.Note(0x90, key, 100);
        const std::vector<float> out = rig.Render(22050);
        rig.Note(0x80, key, 0);
        rig.Render(22050);
        return {CAudioMeasure::Peak(out, 2205, out.size()), CAudioMeasure::Frequency(out, kRate, 4410, out.size())};
    }

    static constexpr float kRate = 44100.0f;
    SinePatchRig rig;
    editortest::ArtModule art;
    CVPVstEditor* editor = nullptr;
    void* host = nullptr;
    bool opened = false;
};

TEST(PerfEditSound, TypedKeyWindowAndTransposeReachTheRenderAndTheChunk)
{
    SoundingPage page;
    ASSERT_TRUE(page.rig.Ready());
    ASSERT_TRUE(page.opened);
    const auto [loudHigh, f72] = page.Play(72);
    const auto [loudLow, f48] = page.Play(48);
    ASSERT_GT(loudHigh, 0.01f);
    ASSERT_GT(loudLow, 0.01f);

    page.TypeInto(kKeyHighRow, "59");
    EXPECT_LT(page.Play(72).first, 1e-4f);
    EXPECT_GT(page.Play(48).first, 0.5f * loudLow);

    page.TypeInto(kTransposeRow, "+12");
    const double shifted = page.Play(48).second;
    EXPECT_NEAR(shifted / f48, 2.0, 0.02) << shifted << " Hz against " << f48 << " Hz";

    // The saved state holds both.
    vst::AEffect* e = page.rig.Vst().getAeffect();
    void* data = nullptr;
    const auto size = e->dispatcher(e, vst::effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    const std::vector<unsigned char> chunk(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    SinePatchRig other;
    ASSERT_TRUE(other.Ready());
    vst::AEffect* o = other.Vst().getAeffect();
    ASSERT_EQ(o->dispatcher(o, vst::effSetChunk, 0, size, const_cast<unsigned char*>(chunk.data()), 0.0f), 1);
    CVpHost& loaded = other.Instrument();
    CVPCore& core = other.Core();
    EXPECT_EQ(loaded.GetPartParam(core.getBank(), core.getProgram(), 0, kKeyHighParam), 59);
    EXPECT_EQ(loaded.GetPartParam(core.getBank(), core.getProgram(), 0, kTransposeParam), 12);
}

}  // namespace
