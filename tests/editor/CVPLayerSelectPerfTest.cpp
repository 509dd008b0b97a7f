// The performance select pages in the real editor on the headless platform:
// every bank's performances picked from the grid reach the instrument and the
// host, the highlight follows, write mode shows and moves the write target in
// the RAM banks, and a few states compared pixel for pixel.
#include "FrontPanelRig.h"

#include "WaveRomTestFolder.h"
#include "editor/panel/CVPLayerSelectPerf.h"
#include "editor/panel/CVPLayerSelectPerfWrite.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnPngWriter.h"
#include "tests/framework/PixelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace frontpanel;

namespace {

constexpr std::uint32_t kHighlight = 0xFF3345A3u;

std::string StoredName(CVPCore* core, int bank, int n)
{
    char name[16] = {};
    core->getProgramNameOf(bank, n, name, 15, 1);
    return name;
}

// The editor window as a bitmap, also written for a person to look at.
void Shot(const Panel& panel, const std::string& name, CBrnBmp& bmp)
{
    const std::vector<std::uint32_t> pixels = panel.Screen();
    bmp.Create(L::kEditor.w, L::kEditor.h);
    for (int y = 0; y < L::kEditor.h; ++y)
        for (int x = 0; x < L::kEditor.w; ++x)
            bmp.SetPixel(x, y, pixels[static_cast<std::size_t>(y) * L::kEditor.w + x] | 0xFF000000u);
    CBrnPngWriter::Save(bmp, pixeltest::JoinPath(pixeltest::FailureFolder(), name + ".png").c_str());
}

}  // namespace

TEST(CVPLayerSelectPerf, EveryBankFromTheGridReachesTheInstrumentAndTheHost)
{
    Panel panel;
    ASSERT_TRUE(panel.opened);
    ASSERT_NE(panel.PageAs<CVPLayerSelectPerf>(), nullptr);
    int previous = 0;
    for (int bank = 0; bank < 18; ++bank) {
        const int n = (bank * 17 + 3) % 50;
        panel.Click(BankButtonPoint(bank));
        EXPECT_EQ(panel.editor->GetShownBank(), bank);
        EXPECT_EQ(panel.PageAs<CVPLayerSelectPerf>()->GetBankButton(bank)->GetValue(), 1);
        if (bank != panel.core->getBank()) {
            EXPECT_NE(panel.ScreenPixel(CellGround(previous)), kHighlight) << "another bank shows no highlight";
        }
        panel.TakeCalls();
        panel.Click(CellPoint(n));
        EXPECT_EQ(panel.core->getBank(), bank);
        EXPECT_EQ(panel.core->getProgram(), n);
        // The host learns of it on the editor's tick and reads the program back.
        EXPECT_GE(Panel::Count(panel.TakeCalls(), vst::audioMasterUpdateDisplay), 1) << "bank " << bank;
        EXPECT_EQ(panel.ProgramOfHost(), n);
        EXPECT_EQ(panel.PageAs<CVPLayerSelectPerf>()->GetSelectedNumber(), n);
        EXPECT_EQ(panel.ScreenPixel(CellGround(n)), kHighlight) << "bank " << bank << " performance " << n;
        EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kBankField).substr(0, 5),
                  std::string("RAM1 RAM2 RAM3 ROM4 ROM5 ROM6 ROM7 ROM8 ROM9 ROM10ROM11CARD1CARD2CARD3CARD4CARD5CARD6LYX  ")
                      .substr(static_cast<std::size_t>(bank) * 5, 5));
        char number[4];
        std::snprintf(number, sizeof number, "%2d", n);
        EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNumberField), number);
        std::string name = StoredName(panel.core, bank, n);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNameField), name);
        previous = n;
    }
    // A click on the selected performance of the current bank sends nothing.
    panel.TakeCalls();
    panel.Click(CellPoint(previous));
    panel.Tick(2);
    EXPECT_EQ(Panel::Count(panel.TakeCalls(), vst::audioMasterUpdateDisplay), 0);
}

TEST(CVPLayerSelectPerf, GridEdgesDoubleClickAndAProgramChangeFromMidi)
{
    Panel panel;
    // (3, 41) is performance 0, (482, 196) lies past 49: nothing.
    panel.Click(CellPoint(7));
    panel.Click({L::kLowerLcd.x + 3, L::kLowerLcd.y + 41});
    EXPECT_EQ(panel.core->getProgram(), 0);
    panel.Click({L::kLowerLcd.x + 482, L::kLowerLcd.y + 196});
    EXPECT_EQ(panel.core->getProgram(), 0);
    panel.Click({L::kLowerLcd.x + 482, L::kLowerLcd.y + 160});  // column 3, row 9: 48
    EXPECT_EQ(panel.core->getProgram(), 48);

    // A program change from MIDI (rendered, as the audio thread does) moves the highlight at the next tick.
    vst::VstMidiEvent ev{};
    ev.type = vst::kVstMidiType;
    ev.byteSize = sizeof ev;
    ev.midiData[0] = static_cast<char>(0xC0);
    ev.midiData[1] = 21;
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
    panel.vst->processEvents(&list);
    panel.Render(64);
    EXPECT_EQ(panel.core->getProgram(), 21);
    panel.Tick(2);
    EXPECT_EQ(panel.PageAs<CVPLayerSelectPerf>()->GetSelectedNumber(), 21);
    EXPECT_EQ(panel.ScreenPixel(CellGround(21)), kHighlight);
    EXPECT_NE(panel.ScreenPixel(CellGround(48)), kHighlight);

    // A double click opens the performance edit page.
    panel.DoubleClick(CellPoint(22));
    panel.Tick();
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageEditPerf);
    EXPECT_EQ(panel.core->getProgram(), 22);
    EXPECT_EQ(panel.editor->GetEditMode(), CVPEditorBase::kPageEditPerf);
}

TEST(CVPLayerSelectPerfWrite, WriteShowsTheTargetInTheRamBanksAndCancelReturns)
{
    Panel panel;
    panel.Click(BankButtonPoint(4));  // ROM5
    panel.Click(CellPoint(12));
    ASSERT_EQ(panel.core->getBank(), 4);
    CVPLayerUpperLcd* upper = panel.Upper();
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
    panel.Tick(2);
    ASSERT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageSelectPerfWrite);
    auto* page = panel.PageAs<CVPLayerSelectPerfWrite>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(upper->IsWriteMode());
    EXPECT_EQ(TitleOf(upper), "Performance Select (Write Mode)");
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->GetValue(), 1);
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kSelect)->GetValue(), 1);
    EXPECT_TRUE(upper->GetModeButton(CVPLayerUpperLcd::kOk)->IsVisible());
    EXPECT_TRUE(upper->GetModeButton(CVPLayerUpperLcd::kCancel)->IsVisible());
    EXPECT_FALSE(upper->GetModeButton(CVPLayerUpperLcd::kFile)->IsVisible());
    EXPECT_FALSE(upper->GetModeButton(CVPLayerUpperLcd::kPreview)->IsVisible());
    // A ROM performance is written to RAM1 at the same number.
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kBankField).substr(0, 4), "RAM1");
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNumberField), "12");
    EXPECT_EQ(page->GetTargetBank(), 0);
    EXPECT_EQ(page->GetTargetNumber(), 12);
    EXPECT_EQ(panel.editor->GetShownBank(), 0);
    EXPECT_EQ(panel.ScreenPixel(CellGround(12)), kHighlight);
    for (int b = 0; b < 18; ++b)
        EXPECT_EQ(page->GetBankButton(b)->GetValue(), b == 0 ? 1 : (b < 3 ? 0 : 2)) << b;
    EXPECT_EQ(panel.core->getBank(), 4) << "the current performance stays";

    // ROM buttons do nothing; RAM3 shows its bank without moving the target.
    panel.Click(BankButtonPoint(7));
    EXPECT_EQ(panel.editor->GetShownBank(), 0);
    panel.Click(BankButtonPoint(2));
    EXPECT_EQ(panel.editor->GetShownBank(), 2);
    EXPECT_EQ(page->GetTargetBank(), 0);
    EXPECT_NE(panel.ScreenPixel(CellGround(12)), kHighlight);
    // A click there moves the target, through the upper LCD's fields.
    panel.Click(CellPoint(30));
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kBankField).substr(0, 4), "RAM3");
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNumberField), "30");
    EXPECT_EQ(page->GetTargetBank(), 2);
    EXPECT_EQ(page->GetTargetNumber(), 30);
    EXPECT_EQ(panel.ScreenPixel(CellGround(30)), kHighlight);
    // Typing the target number into the number field keeps it highlighted; another number moves it.
    panel.TypeInto(CVPLayerUpperLcd::kNumberField, "30");
    EXPECT_EQ(panel.ScreenPixel(CellGround(30)), kHighlight);
    panel.TypeInto(CVPLayerUpperLcd::kNumberField, "7");
    EXPECT_EQ(page->GetTargetNumber(), 7);
    EXPECT_EQ(panel.ScreenPixel(CellGround(7)), kHighlight);
    EXPECT_NE(panel.ScreenPixel(CellGround(30)), kHighlight);
    // The bank menu offers only RAM1 to RAM3 while writing.
    platform::TakePopupMenuRecords();
    platform::ScriptPopupMenuAnswers({0});
    panel.Click(FieldPoint(CVPLayerUpperLcd::kBankField));
    const auto menus = platform::TakePopupMenuRecords();
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0].items.size(), 20u);
    for (int position = 0; position < 20; ++position) {
        const auto& item = menus[0].items[static_cast<std::size_t>(position)];
        if (position == 11 || position == 18)
            EXPECT_TRUE(item.separator);
        else
            EXPECT_EQ((item.state & platform::kMenuItemDisabled) != 0, position > 2) << position;
    }
    EXPECT_EQ(panel.core->getBank(), 4);
    EXPECT_EQ(panel.core->getProgram(), 12);

    // MIDI program changes are ignored while the write is pending.
    vst::VstMidiEvent ev{};
    ev.type = vst::kVstMidiType;
    ev.byteSize = sizeof ev;
    ev.midiData[0] = static_cast<char>(0xC0);
    ev.midiData[1] = 40;
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
    panel.vst->processEvents(&list);
    panel.Render(64);
    EXPECT_EQ(panel.core->getProgram(), 12);

    // Cancel leaves write mode and returns to the select page; program changes pass again.
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kCancel));
    panel.Tick(2);
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageSelectPerf);
    EXPECT_FALSE(upper->IsWriteMode());
    EXPECT_TRUE(upper->GetModeButton(CVPLayerUpperLcd::kFile)->IsVisible());
    EXPECT_FALSE(upper->GetModeButton(CVPLayerUpperLcd::kOk)->IsVisible());
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->GetValue(), 0);
    panel.vst->processEvents(&list);
    panel.Render(64);
    EXPECT_EQ(panel.core->getProgram(), 40);
}

TEST(CVPLayerSelectPerf, SelectAndWritePagesPixelForPixel)
{
    WaveRomTestFolder rom;  // installed, as a musician has it: no missing-data note
    rom.InstallGenerated();
    Panel panel;
    panel.Click(CellPoint(5));
    std::string message;
    CBrnBmp select, write;
    Shot(panel, "select", select);
    EXPECT_TRUE(pixeltest::MatchesGolden(select, "editor-select", &message)) << message;
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kWrite));
    panel.Tick(2);
    panel.Click(CellPoint(44));
    Shot(panel, "select-write", write);
    EXPECT_TRUE(pixeltest::MatchesGolden(write, "editor-select-write", &message)) << message;
}
