// The edit page base through the real editor of a plug-in instance on the
// headless platform: the edit-mode buttons clicked in the window move between
// the edit pages by the Back and edit-mode rules, the bank popup
// asks what it should, and every value writer writes through the instrument
// and shows what the instrument then holds.
#include "editor/core/CVPLayerEditBase.h"
#include "editor/panel/CVPLayerEditBlank.h"
#include "editor/perf/CVPLayerEditPerf.h"
#include "editor/patch/CVPLayerEditPatch.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/CVPVstEditor.h"
#include "editor/fx/CVPLayerEditFx.h"
#include "editor/core/LcdText.h"
#include "engine/CVpHost.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCriticalSection.h"
#include "framework/CBrnCtrlButton.h"
#include "framework/CBrnCtrlCharEditText.h"
#include "framework/CBrnPngWriter.h"
#include "framework/CBrnPopupMenu.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformDialogs.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "tests/editor/EditPageScreen.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/support/OpenEditorRig.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

namespace {

constexpr int kPerform = CVPLayerEditBase::kPerformButton;
constexpr int kPatch = CVPLayerEditBase::kPatchButton;
constexpr int kEffects = CVPLayerEditBase::kEffectsButton;
constexpr int kWaveSeq = CVPLayerEditBase::kWaveSeqButton;
constexpr int kBack = CVPLayerEditBase::kBackButton;
constexpr int kNormal = CVPLayerEditBase::kNormal;
constexpr int kLit = CVPLayerEditBase::kLit;
constexpr int kDisabled = CVPLayerEditBase::kDisabled;

// Wave and part parameters the tests set up.
constexpr int kPartPatchNumber = 1;
constexpr int kPartTranspose = 9;
constexpr int kPartKeyLow = 5;
constexpr int kWaveBank = 2;
constexpr int kWaveNumber = 3;

// A plug-in instance with its editor open in a host window, ticked by the test.
// The art module comes first: on Windows the editor's window class needs it.
class EditPageRig : private editortest::ArtModule, public OpenEditorRig {
public:
    bool Opened() const { return opened; }
    void Goto(int mode)
    {
        editor->RequestPage(nullptr, mode);
        Tick();
    }
    // A click in the middle of edit-mode button b of the page, in window coordinates.
    void Click(int b)
    {
        const CVPPanelLayout::Placed& place = CVPPanelLayout::kEditModeButtons[b];
        const CVPPanelLayout::BitmapEntry& art = CVPPanelLayout::Bitmaps()[place.bitmap];
        const int x = CVPPanelLayout::kLowerLcd.x + place.at.x + art.width / 2;
        const int y = CVPPanelLayout::kLowerLcd.y + place.at.y + CVPPanelLayout::FrameHeight(art) / 2;
        platform::SendMouseMessage(editor->GetHandle(), BrnMouseEvent::LButtonDown, x, y, 0);
        platform::SendMouseMessage(editor->GetHandle(), BrnMouseEvent::LButtonUp, x, y, 0);
        Tick();
    }
    CVPLayerEditBase* Page() const { return dynamic_cast<CVPLayerEditBase*>(editor->GetPage()); }
    std::array<int, 5> States() const
    {
        std::array<int, 5> s{};
        for (int i = 0; i < 5; ++i)
            s[i] = Page() != nullptr ? Page()->GetModeButtonState(i) : -9;
        return s;
    }
    int Mode() const { return editor->GetPageMode(); }
    int EditMode() const { return editor->GetEditMode(); }

    CVPCore* Core() const { return core; }
    CVpHost* Engine() const { return core->GetInstrument(); }
    CVPVstEditor* Editor() const { return editor; }
    int Bank() const { return core->getBank(); }
    int Perf() const { return core->getProgram(); }
    int PartParam(int part, int param) const { return Engine()->GetPartParam(Bank(), Perf(), part, param); }
    // Patch of part 0.
    std::pair<int, int> Patch() const { return {PartParam(0, 0), PartParam(0, kPartPatchNumber)}; }

};

// A value field of the LCD as the pages build them, outside any layer.
class Field {
public:
    explicit Field(CBrnBmp* font, int columns = 6)
    {
        BrnCharEditParam p;
        p.bitmap = font;
        p.columns = columns;
        p.lines = 1;
        p.min = -100000;
        p.max = 100000;
        p.editFont = font;
        created_ = field_.Create(&p, 0x74657374, 0);
    }
    bool Created() const { return created_; }
    CBrnCtrlCharEditText* operator->() { return &field_; }
    CBrnCtrlCharEditText* Get() { return &field_; }
    void Show(int value, const char* text)
    {
        field_.SetValue(value, false);
        field_.SetText(text, false);
    }
    std::string Text() const { return field_.GetText() != nullptr ? field_.GetText() : ""; }

private:
    CBrnCtrlCharEditText field_;
    bool created_ = false;
};

// How the LCD shows a number: right-aligned, with a sign for signed fields.
std::string Shown(int value, int width, bool isSigned)
{
    char text[32];
    if (isSigned)
        std::snprintf(text, sizeof text, value > 0 ? "%+*d" : "%*d", width, value);
    else
        std::snprintf(text, sizeof text, "%*d", width, value);
    return text;
}

}  // namespace

TEST(CVPLayerEditBase, EditModeButtonsMoveBetweenTheEditPagesByTheBackAndEditModeRules)
{
    EditPageRig rig;
    ASSERT_TRUE(rig.Opened());
    ASSERT_EQ(rig.Mode(), 1);
    const auto [patchBank, patch] = rig.Patch();
    ASSERT_GE(patch, 0) << "part 0 of the first performance plays a patch";

    // From the select page to the performance edit page: Perform lit, WaveSeq
    // off on that page, Back off (the page before is no edit page).
    rig.Goto(3);
    ASSERT_NE(rig.Page(), nullptr);
    EXPECT_EQ(rig.States(), (std::array<int, 5>{kLit, kNormal, kNormal, kDisabled, kDisabled}));
    CVPLayerEditBase* page = rig.Page();
    rig.Click(kBack);
    EXPECT_EQ(rig.Mode(), 3) << "Back after the select page does nothing";
    EXPECT_EQ(rig.Page(), page);
    EXPECT_EQ(rig.EditMode(), 3);
    // Even drawn usable, Back does not lead back to a page that is no edit page.
    page->SetModeButtonState(kBack, kNormal, true);
    rig.Click(kBack);
    EXPECT_EQ(rig.Mode(), 3);
    EXPECT_EQ(rig.Page(), page);
    EXPECT_EQ(rig.EditMode(), 3);
    rig.Click(kPerform);
    EXPECT_EQ(rig.Page(), page) << "the performance page does not leave for itself";
    EXPECT_EQ(rig.EditMode(), 3);

    struct Step {
        int button;
        int mode;      // page shown afterwards
        int editMode;  // the editor's edit mode afterwards
        std::array<int, 5> states;
    };
    // The oscillator plays a waveform: WaveSeq stays off.
    const Step steps[] = {
        {kPatch, 5, 4, {kNormal, kLit, kNormal, kDisabled, kNormal}},     // the last patch page (5 at first)
        {kEffects, 19, 19, {kNormal, kNormal, kLit, kDisabled, kNormal}},
        {kBack, 5, 5, {kNormal, kLit, kNormal, kDisabled, kNormal}},      // Back to the page before
        {kPatch, 5, 4, {kNormal, kLit, kNormal, kDisabled, kNormal}},     // a patch page stays
        {kPerform, 3, 3, {kLit, kNormal, kNormal, kDisabled, kNormal}},
        {kWaveSeq, 3, 3, {kLit, kNormal, kNormal, kDisabled, kNormal}},   // disabled: nothing
        {kBack, 5, 5, {kNormal, kLit, kNormal, kDisabled, kNormal}},
    };
    ASSERT_TRUE(rig.Engine()->SetWaveParam(patchBank, patch, 0, kWaveNumber, 40) ||
                rig.Engine()->GetWaveParam(patchBank, patch, 0, kWaveNumber) == 40);
    for (const Step& s : steps) {
        const int before = rig.Mode();
        rig.Click(s.button);
        EXPECT_EQ(rig.Mode(), s.mode) << "button " << s.button << " on page " << before;
        EXPECT_EQ(rig.EditMode(), s.editMode) << "button " << s.button << " on page " << before;
        EXPECT_EQ(rig.States(), s.states) << "button " << s.button << " on page " << before;
        if (s.mode == 3) {
            EXPECT_NE(dynamic_cast<CVPLayerEditPerf*>(rig.Page()), nullptr);
        } else if (s.mode == 19) {
            EXPECT_NE(dynamic_cast<CVPLayerEditFx*>(rig.Page()), nullptr);
        } else if (s.mode >= 5 && s.mode <= 18) {
            EXPECT_NE(dynamic_cast<CVPLayerEditPatch*>(rig.Page()), nullptr) << s.mode;
        } else {
            auto* blank = dynamic_cast<CVPLayerEditBlank*>(rig.Page());
            ASSERT_NE(blank, nullptr);
            EXPECT_EQ(blank->GetMode(), s.mode);
        }
    }

    // The oscillator plays wave sequence 3 of its bank: WaveSeq leads to page 20.
    ASSERT_TRUE(rig.Engine()->SetWaveParam(patchBank, patch, 0, kWaveNumber, 3));
    rig.Editor()->RedrawAll(false);
    rig.Tick();
    EXPECT_EQ(rig.States(), (std::array<int, 5>{kNormal, kLit, kNormal, kNormal, kNormal}));
    rig.Click(kWaveSeq);
    EXPECT_EQ(rig.Mode(), 20);
    EXPECT_EQ(rig.EditMode(), 20);
    EXPECT_EQ(rig.States(), (std::array<int, 5>{kNormal, kNormal, kNormal, kLit, kNormal}));
    page = rig.Page();
    rig.Click(kWaveSeq);
    EXPECT_EQ(rig.Page(), page) << "the wave-sequence page does not leave for itself";

    // Part 0 without a patch: Patch disabled and the editor's flag cleared;
    // pressing it does nothing and keeps the edit mode.
    rig.Click(kEffects);
    ASSERT_EQ(rig.Mode(), 19);
    rig.Click(kBack);
    ASSERT_EQ(rig.Mode(), 20);
    rig.Click(kEffects);
    ASSERT_EQ(rig.Mode(), 19);
    ASSERT_TRUE(rig.Engine()->SetPartParam(rig.Bank(), rig.Perf(), 0, kPartPatchNumber, -1));
    ASSERT_EQ(rig.PartParam(0, kPartPatchNumber), -1);
    rig.Editor()->RedrawAll(false);
    rig.Tick();
    EXPECT_EQ(rig.States(), (std::array<int, 5>{kNormal, kDisabled, kLit, kDisabled, kDisabled}))
        << "Back would lead to the wave-sequence page of a part without patch";
    EXPECT_FALSE(rig.Editor()->IsPatchEditEnabled());
    page = rig.Page();
    rig.Click(kPatch);
    EXPECT_EQ(rig.Mode(), 19);
    EXPECT_EQ(rig.Page(), page);
    EXPECT_EQ(rig.EditMode(), 19);
    rig.Click(kBack);
    EXPECT_EQ(rig.Mode(), 19);
    EXPECT_EQ(rig.EditMode(), 19);

    // Back told "usable" while disabled only takes the state; no page request.
    page->OnModeButton(kBack, kNormal);
    EXPECT_EQ(page->GetModeButtonState(kBack), kNormal);
    rig.Tick();
    EXPECT_EQ(rig.Page(), page);
    page->OnModeButton(kBack, kDisabled);
    EXPECT_EQ(page->GetModeButtonState(kBack), kDisabled);
    EXPECT_EQ(rig.EditMode(), 19);
}

TEST(CVPLayerEditBase, BankPopupOffersTheEighteenBanksWithSeparators)
{
    EditPageRig rig;
    ASSERT_TRUE(rig.Opened());
    rig.Goto(19);
    CVPLayerEditBase* page = rig.Page();
    ASSERT_NE(page, nullptr);
    CBrnPopupMenu* menu = page->GetBankMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetItemCount(), 20);

    platform::TakePopupMenuRecords();
    platform::ScriptPopupMenuAnswers({12, 18, 1, 0});
    const int chosen[] = {menu->Track(10, 10, rig.Editor()), menu->Track(10, 10, rig.Editor()),
                          menu->Track(10, 10, rig.Editor()), menu->Track(10, 10, rig.Editor())};
    EXPECT_EQ(chosen[0], 11) << "CARD1 is bank 11";
    EXPECT_EQ(chosen[1], 17) << "the last bank";
    EXPECT_EQ(chosen[2], 0);
    EXPECT_EQ(chosen[3], -1) << "nothing chosen";

    const auto records = platform::TakePopupMenuRecords();
    ASSERT_EQ(records.size(), 4u);
    const std::vector<std::string> texts = {"RAM1 ", "RAM2 ", "RAM3 ", "ROM4 ", "ROM5 ", "ROM6 ", "ROM7 ",
                                            "ROM8 ", "ROM9 ", "ROM10", "ROM11", "",      "CARD1", "CARD2",
                                            "CARD3", "CARD4", "CARD5", "CARD6", "",      "LYX  "};
    const std::vector<int> identifiers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 12, 13, 14, 15, 16, 17, 0, 18};
    const auto& items = records[0].items;
    ASSERT_EQ(items.size(), 20u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].identifier, identifiers[i]) << i;
        EXPECT_EQ(items[i].separator, identifiers[i] == 0) << i;
        if (identifiers[i] != 0) {
            EXPECT_EQ(items[i].text, texts[i]) << i;
        }
        EXPECT_EQ(items[i].state & platform::kMenuItemDisabled, 0u) << i;
    }
}

TEST(CVPLayerEditBase, ValueWritersWriteThroughTheInstrumentAndShowWhatItHolds)
{
    EditPageRig rig;
    ASSERT_TRUE(rig.Opened());
    rig.Goto(3);
    CVPLayerEditBase* page = rig.Page();
    ASSERT_NE(page, nullptr);
    CBrnBmp* font = CVPEditorBase::GetSharedBitmaps()[CVPPanelLayout::kLcdChar0 + 7];
    Field field(font);
    ASSERT_TRUE(field.Created());
    CVpHost* engine = rig.Engine();
    const auto [patchBank, patch] = rig.Patch();
    ASSERT_GE(patch, 0);

    // Part parameters: typed text limited to max then raised to min.
    struct PerfCase {
        const char* text;
        int min, max, param, width;
        bool isSigned;
        int scale;
        int stored;
    };
    const PerfCase perfCases[] = {
        {"300", 0, 127, kPartKeyLow, 3, false, 1, 127},  // above max: max
        {"12", 0, 127, kPartKeyLow, 3, false, 1, 12},
        {"abc", 5, 127, kPartKeyLow, 3, false, 1, 5},    // no digits: the minimum above 0
        {"", 0, 127, kPartKeyLow, 3, false, 1, 0},       // no digits: 0
        {"  -7x", -24, 24, kPartTranspose, 3, true, 10, -7},
        {"5", -24, 24, kPartTranspose, 3, true, 10, 5},  // " +5"
        {"0", -24, 24, kPartTranspose, 3, true, 10, 0},
        {"-99", -24, 24, kPartTranspose, 3, true, 10, -24},
    };
    for (const PerfCase& c : perfCases) {
        field.Show(-1, "old");
        page->SetPerfParamFromText(c.text, c.min, c.max, 0, c.param, field.Get(), c.width, c.isSigned, c.scale);
        EXPECT_EQ(rig.PartParam(0, c.param), c.stored) << "'" << c.text << "'";
        EXPECT_EQ(field->GetValue(), c.scale * c.stored) << "'" << c.text << "'";
        EXPECT_EQ(field.Text(), Shown(c.stored, c.width, c.isSigned)) << "'" << c.text << "'";
    }
    field.Show(0, "old");
    page->SetPerfParamFromText("5", -24, 24, 0, kPartTranspose, field.Get(), 3, true, 1);
    EXPECT_EQ(field.Text(), " +5");

    // Common patch parameter 22 (a plain byte) of the current part's patch.
    field.Show(-1, "old");
    page->SetPatchParamFromText("300", 0, 99, 22, field.Get(), 2, false, 1);
    EXPECT_EQ(engine->GetPatchParam(patchBank, patch, 22), 99);
    EXPECT_EQ(field.Text(), "99");

    // Wave parameters of oscillator 0: a written number; a refused bank shows
    // the bank held; a card bank keeps a number beyond its last wave out, and
    // the field shows the number the instrument kept.
    field.Show(-1, "old");
    page->SetOscParamFromText("10", 0, 17, 0, kWaveBank, field.Get(), 2, false, 1);
    EXPECT_EQ(engine->GetWaveParam(patchBank, patch, 0, kWaveBank), 10);
    EXPECT_EQ(field.Text(), "10");
    page->SetOscParamFromText("20", 0, 20, 0, kWaveBank, field.Get(), 2, false, 1);
    EXPECT_EQ(engine->GetWaveParam(patchBank, patch, 0, kWaveBank), 10);
    EXPECT_EQ(field.Text(), "10") << "refused: the bank held";
    page->SetOscParamFromText("12", 0, 17, 0, kWaveBank, field.Get(), 2, false, 1);  // CARD2: waves up to 79
    page->SetOscParamFromText("40", 0, 515, 0, kWaveNumber, field.Get(), 3, false, 12);
    const int kept = engine->GetWaveParam(patchBank, patch, 0, kWaveNumber);
    EXPECT_EQ(kept, 40);
    page->SetOscParamFromText("500", 0, 515, 0, kWaveNumber, field.Get(), 3, false, 12);
    EXPECT_EQ(engine->GetWaveParam(patchBank, patch, 0, kWaveNumber), kept) << "beyond the card's last wave";
    EXPECT_EQ(field.Text(), Shown(kept, 3, false));
    EXPECT_EQ(field->GetValue(), 12 * kept);

    // Menu writers: the field shows the chosen text once the instrument holds it.
    page->SetPatchParamFromMenu("ON", 1, 22, field.Get(), 5);
    EXPECT_EQ(engine->GetPatchParam(patchBank, patch, 22), 1);
    EXPECT_EQ(field.Text(), "ON");
    EXPECT_EQ(field->GetValue(), 5);
    page->SetOscParamFromMenu("CARD2", 12, 0, kWaveBank, field.Get());
    EXPECT_EQ(field.Text(), "CARD2");
    EXPECT_EQ(field->GetValue(), 120);
    page->SetOscParamFromMenu("BAD", 30, 0, kWaveBank, field.Get());
    EXPECT_EQ(engine->GetWaveParam(patchBank, patch, 0, kWaveBank), 12);
    EXPECT_EQ(field.Text(), "CARD2") << "a refused choice leaves the field";

    // The wave-sequence writers edit the sequence oscillator 0 plays: sequence 3 of RAM1.
    ASSERT_TRUE(engine->SetWaveParam(patchBank, patch, 0, kWaveBank, 0));
    ASSERT_TRUE(engine->SetWaveParam(patchBank, patch, 0, kWaveNumber, 3));
    ASSERT_GT(engine->Banks().GetWaveSeqStepCount(0, 3), 1);
    const int fine = engine->GetWaveSeqStepParam(0, 3, 0, 3);
    field.Show(0, "old");
    EXPECT_TRUE(page->SetWaveSeqStepFromText("300", 1, 250, 0, 4, field.Get(), 3, false, 1));
    EXPECT_EQ(engine->GetWaveSeqStepParam(0, 3, 0, 4), 250);
    EXPECT_EQ(field.Text(), "250");
    // Fine tuning beyond -99..99 is refused: the field shows the fine tuning held.
    EXPECT_FALSE(page->SetWaveSeqStepFromText("150", -200, 200, 0, 3, field.Get(), 3, true, 1));
    EXPECT_EQ(engine->GetWaveSeqStepParam(0, 3, 0, 3), fine);
    EXPECT_EQ(field.Text(), Shown(fine, 3, true));
    // A step past the end holds nothing to show: the field stays.
    field.Show(7, "old");
    EXPECT_FALSE(page->SetWaveSeqStepFromText("10", 0, 99, 254, 6, field.Get(), 2, false, 1));
    EXPECT_EQ(field.Text(), "old");
    EXPECT_EQ(field->GetValue(), 7);
    // Dragged: a refused duration leaves the field; an accepted value shows.
    EXPECT_FALSE(page->SetWaveSeqStepFromDrag(40000, 1, 40000, 0, 4, field.Get(), 3, false, 1));
    EXPECT_EQ(field.Text(), "old");
    EXPECT_TRUE(page->SetWaveSeqStepFromDrag(120, 1, 500, 0, 4, field.Get(), 3, false, 1));
    EXPECT_EQ(engine->GetWaveSeqStepParam(0, 3, 0, 4), 120);
    EXPECT_EQ(field.Text(), "120");

    // Header: End stored minus one; a refused write leaves the old text.
    field.Show(0, "old");
    EXPECT_TRUE(page->SetWaveSeqParamFromText("2", 1, 255, 1, field.Get(), true, 3, false, 1));
    EXPECT_EQ(engine->GetWaveSeqParam(0, 3, 1), 1);
    EXPECT_EQ(field.Text(), "  2");
    EXPECT_EQ(field->GetValue(), 2);
    // Parameter 7 always holds 0: the instrument refuses anything else.
    field.Show(0, "old");
    EXPECT_FALSE(page->SetWaveSeqParamFromText("5", 0, 9, 7, field.Get(), false, 3, false, 1));
    EXPECT_EQ(engine->GetWaveSeqParam(0, 3, 7), 0);
    EXPECT_EQ(field.Text(), "old");
    EXPECT_EQ(field->GetValue(), 0);
}

// A blank edit page is the five buttons, each in the frame of its state, over
// the panel and the page's title; the picture is left in <build>/screenshots.
TEST(CVPLayerEditBase, BlankEditPagesShowTheirButtonsOverThePanel)
{
    EditPageRig rig;
    ASSERT_TRUE(rig.Opened());
    CBrnBmp panel, font;
    ASSERT_TRUE(editortest::RestingPanel(&panel));
    ASSERT_TRUE(font.LoadPNG("LcdChar0"));
    for (int mode : {3, 19, 20}) {
        rig.Goto(mode);
        CVPLayerEditBase* page = rig.Page();
        ASSERT_NE(page, nullptr) << mode;
        const std::vector<std::uint32_t> expected =
            editortest::ExpectedPageScreen(panel, font, CVPEditorBase::GetPageTitle(mode), page);
        std::vector<std::uint32_t> screen;
        int w = 0, h = 0;
        ASSERT_TRUE(platform::WindowScreenshot(rig.Editor()->GetHandle(), &screen, &w, &h));
        ASSERT_EQ(w, 792);
        ASSERT_EQ(h, 452);
        EXPECT_EQ(editortest::Mismatches(screen, expected), 0u) << "page " << mode;
        editortest::SaveScreenshot(screen, w, h, "edit-page-" + std::to_string(mode));
    }
}

TEST(CVPLayerEditBase, PartPatchAndTextEditing)
{
    EditPageRig rig;
    ASSERT_TRUE(rig.Opened());
    rig.Goto(3);
    CVPLayerEditBase* page = rig.Page();
    ASSERT_NE(page, nullptr);

    // The patch of the current part, read afresh from the instrument.
    for (int part : {0, 3}) {
        rig.Editor()->SetCurrentPart(part, false);
        int bank = -9, number = -9;
        EXPECT_EQ(page->GetPartPatch(&bank, &number), rig.PartParam(part, kPartPatchNumber));
        EXPECT_EQ(bank, rig.PartParam(part, 0));
        EXPECT_EQ(number, rig.PartParam(part, kPartPatchNumber));
    }
    rig.Engine()->SetPartParam(rig.Bank(), rig.Perf(), 3, kPartPatchNumber, -1);
    ASSERT_EQ(rig.PartParam(3, kPartPatchNumber), -1);
    EXPECT_EQ(page->GetPartPatch(nullptr, nullptr), -1);

    // Typing starts with the shown text and the caret at its end, in the
    // inverted font asked for.
    CBrnBmp** shared = CVPEditorBase::GetSharedBitmaps();
    for (bool dark : {true, false}) {
        Field field(shared[CVPPanelLayout::kLcdChar0 + 7]);
        ASSERT_TRUE(field.Created());
        page->AddControl(field.Get(), false);
        field->Show(false);
        field.Show(12, " 12");
        page->BeginTextEdit(field.Get(), dark);
        EXPECT_TRUE(field->IsEditing());
        EXPECT_EQ(field->GetEditFont(), shared[dark ? CVPPanelLayout::kLcdChar0Invert : CVPPanelLayout::kLcdChar0Invert + 7]);
        EXPECT_STREQ(field->GetEngine()->GetText(), " 12");
        EXPECT_EQ(field->GetEngine()->GetCaret(), 3);
        field->EndEdit();
        page->RemoveControl(field.Get());
    }
}

// Every writer runs under the instance's engine lock: while another thread
// (the audio thread's place) holds it, a write waits; the lock is recursive,
// so a write may nest inside one. A layer with no core runs nothing.
TEST(CVPLayerEditBase, WritersWaitForTheEngineLockWhileAnotherThreadHoldsIt)
{
    EditPageRig rig;
    ASSERT_TRUE(rig.Opened());
    rig.Goto(3);
    CVPLayerEditBase* page = rig.Page();
    ASSERT_NE(page, nullptr);

    std::atomic<bool> held{false}, released{false};
    std::thread audio([&] {
        CBrnLockGuard guard(rig.Core()->EngineLock());
        held = true;
        platform::SleepMs(50);
        released = true;
    });
    while (!held)
        platform::SleepMs(1);
    page->SetPerfParamFromText("17", 0, 127, 0, kPartKeyLow, nullptr, 3, false, 1);
    EXPECT_TRUE(released) << "the write ran while the engine lock was held elsewhere";
    audio.join();
    EXPECT_EQ(rig.PartParam(0, kPartKeyLow), 17);

    bool ran = false;
    EXPECT_TRUE(page->WriteLocked([&](CVpHost& engine) {
        ran = page->WriteLocked([&](CVpHost& inner) { EXPECT_EQ(&inner, &engine); });
        EXPECT_EQ(&engine, rig.Engine());
    }));
    EXPECT_TRUE(ran);

    CVPLayerEditBlank detached;
    ran = false;
    EXPECT_FALSE(detached.WriteLocked([&](CVpHost&) { ran = true; }));
    EXPECT_FALSE(ran);
}
