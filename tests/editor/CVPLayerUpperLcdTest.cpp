// The upper LCD in the real editor on the headless platform: the bank menu,
// the number field (drag and typing) and what the host sees of them; titles
// and lamps by page mode; rename, revert and the edited mark; the master
// volume as one host automation gesture; Preview playing a built-in phrase
// through the instrument; a program change from the audio thread ending typing;
// every end of a volume drag closing its gesture; missing wave data told.
#include "FrontPanelRig.h"

#include "CAudioMeasure.h"
#include "WaveRomTestFolder.h"
#include "editor/panel/CVPLayerSelectPerf.h"
#include "effects/ValueScaling.h"
#include "engine/CVpHost.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace frontpanel;

namespace {

void SendProgramChange(CVPVst* vst, int program)
{
    vst::VstMidiEvent ev{};
    ev.type = vst::kVstMidiType;
    ev.byteSize = sizeof ev;
    ev.midiData[0] = static_cast<char>(0xC0);
    ev.midiData[1] = static_cast<char>(program);
    vst::VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<vst::VstEvent*>(&ev);
    vst->processEvents(&list);
}

std::string Trimmed(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.pop_back();
    return s;
}

std::string NameOf(CVPCore* core, int stored)
{
    char name[16] = {};
    core->getProgramNameOf(core->getBank(), core->getProgram(), name, 15, stored);
    return name;
}

}  // namespace

TEST(CVPLayerUpperLcd, BankMenuAndNumberFieldSelectPerformancesTheHostSees)
{
    Panel panel;
    panel.TypeInto(CVPLayerUpperLcd::kNumberField, "9");
    ASSERT_EQ(panel.core->getProgram(), 9);
    for (int bank = 0; bank < 18; ++bank) {
        const int current = panel.core->getBank();
        platform::TakePopupMenuRecords();
        platform::ScriptPopupMenuAnswers({bank + 1});
        panel.TakeCalls();
        panel.Click(FieldPoint(CVPLayerUpperLcd::kBankField));
        const auto menus = platform::TakePopupMenuRecords();
        ASSERT_EQ(menus.size(), 1u);
        const auto& items = menus[0].items;
        ASSERT_EQ(items.size(), 20u);
        // The field's bank is checked at its position, around the two separators.
        const int position = current <= 10 ? current : (current <= 16 ? current + 1 : 19);
        for (int p = 0; p < 20; ++p) {
            EXPECT_EQ(items[static_cast<std::size_t>(p)].separator, p == 11 || p == 18);
            EXPECT_EQ((items[static_cast<std::size_t>(p)].state & platform::kMenuItemChecked) != 0, p == position);
        }
        // At the field's top-left corner.
        int x = L::kUpperLcd.x + L::kUpperBankField.x, y = L::kUpperLcd.y + L::kUpperBankField.y;
        ASSERT_TRUE(platform::WindowClientToScreen(panel.editor->GetHandle(), &x, &y));
        EXPECT_EQ(menus[0].screenX, x);
        EXPECT_EQ(menus[0].screenY, y);
        EXPECT_EQ(panel.core->getBank(), bank);
        EXPECT_EQ(panel.core->getProgram(), 9) << "the number stays, in the new bank";
        if (bank != current) {
            EXPECT_GE(Panel::Count(panel.TakeCalls(), vst::audioMasterUpdateDisplay), 1) << bank;
        }
        EXPECT_EQ(panel.ProgramOfHost(), 9);
        EXPECT_EQ(panel.editor->GetShownBank(), bank);
    }
    EXPECT_EQ(platform::TakePopupMenuRecords().size(), 0u);
    const std::vector<std::string> texts = {"RAM1 ", "RAM2 ", "RAM3 ", "ROM4 ", "ROM5 ", "ROM6 ", "ROM7 ",
                                            "ROM8 ", "ROM9 ", "ROM10", "ROM11", "", "CARD1", "CARD2",
                                            "CARD3", "CARD4", "CARD5", "CARD6", "", "LYX  "};
    platform::ScriptPopupMenuAnswers({0});
    panel.Click(FieldPoint(CVPLayerUpperLcd::kBankField));
    const auto menus = platform::TakePopupMenuRecords();
    ASSERT_EQ(menus.size(), 1u);
    for (std::size_t p = 0; p < texts.size(); ++p) {
        EXPECT_EQ(menus[0].items[p].text, texts[p]);
        if (!menus[0].items[p].separator) {
            EXPECT_EQ(menus[0].items[p].identifier, static_cast<int>(p < 11 ? p + 1 : (p < 18 ? p : 18)));
        }
    }
    EXPECT_EQ(panel.core->getBank(), 17) << "a dismissed menu changes nothing";

    // Typing: 75 selects 49, -3 selects 0, a text that is no number 0.
    for (const auto& [text, expected] : std::vector<std::pair<std::string, int>>{{"33", 33}, {"75", 49}, {"-3", 0}, {"12", 12}, {"x", 0}}) {
        panel.TypeInto(CVPLayerUpperLcd::kNumberField, text);
        EXPECT_EQ(panel.core->getProgram(), expected) << text;
        EXPECT_EQ(panel.ProgramOfHost(), expected) << text;
    }

    // Dragging: 10 value units a pixel, 50 a performance.
    const L::Point p = FieldPoint(CVPLayerUpperLcd::kNumberField);
    panel.Mouse(platform::MouseMessage::LButtonDown, p.x, p.y);
    panel.Mouse(platform::MouseMessage::Move, p.x, p.y - 4);
    panel.Tick(2);
    EXPECT_EQ(panel.core->getProgram(), 0) << "40 units select nothing";
    panel.Mouse(platform::MouseMessage::Move, p.x, p.y - 5);
    panel.Tick(2);
    EXPECT_EQ(panel.core->getProgram(), 1);
    panel.Mouse(platform::MouseMessage::Move, p.x, p.y - 30);
    panel.Mouse(platform::MouseMessage::LButtonUp, p.x, p.y - 30);
    panel.Tick(2);
    EXPECT_EQ(panel.core->getProgram(), 6);
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNumberField), " 6");
    EXPECT_EQ(panel.core->getBank(), 17);
}

TEST(CVPLayerUpperLcd, TitlesAndLampsFollowTheMode)
{
    Panel panel;
    CVPLayerUpperLcd* upper = panel.Upper();
    struct Case {
        int mode;
        const char* title;
        int lit;  // -1 none
        bool write;
    };
    const Case cases[] = {
        {0, "", -1, true},
        {1, "Performance Select", CVPLayerUpperLcd::kSelect, true},
        {3, "Performance Edit", CVPLayerUpperLcd::kEdit, true},
        {5, "Patch Edit MixEnv Pitch", CVPLayerUpperLcd::kEdit, true},
        {11, "Patch Edit MixEnv Lfo2", CVPLayerUpperLcd::kEdit, true},
        {12, "Patch Edit MixEnvMod Pitch", CVPLayerUpperLcd::kEdit, true},
        {18, "Patch Edit MixEnvMod Lfo2", CVPLayerUpperLcd::kEdit, true},
        {19, "Effect Edit", CVPLayerUpperLcd::kEdit, false},
        {20, "WaveSeq Edit", CVPLayerUpperLcd::kEdit, true},
        {21, "Global", CVPLayerUpperLcd::kGlobal, false},
        {22, "", -1, false},
    };
    for (const Case& c : cases) {
        upper->SetMode(c.mode);
        EXPECT_EQ(TitleOf(upper), c.title) << c.mode;
        for (int b : {CVPLayerUpperLcd::kSelect, CVPLayerUpperLcd::kEdit, CVPLayerUpperLcd::kGlobal})
            EXPECT_EQ(upper->GetModeButton(b)->GetValue(), b == c.lit ? 1 : 0) << c.mode << " " << b;
        if (c.mode != 0 && c.mode != 22) {  // modes outside 1..21 leave Write as it was
            EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->IsVisible(), c.write) << c.mode;
        }
    }
    upper->SetMode(2);
    EXPECT_EQ(TitleOf(upper), "Performance Select (Write Mode)");
    EXPECT_EQ(TitleOf(upper).size(), 31u) << "fills the title's columns";
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->GetValue(), 1);
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kSelect)->GetValue(), 1);
    // Mode 4 lights nothing and asks for no redraw.
    panel.Tick(2);
    upper->SetMode(4);
    EXPECT_FALSE(upper->IsDirty());
    for (int b = 0; b < CVPLayerUpperLcd::kOk; ++b)
        EXPECT_EQ(upper->GetModeButton(b)->GetValue(), 0) << b;

    // The buttons switch pages on the tick after the click.
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kGlobal));
    panel.Tick();
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageGlobal);
    EXPECT_EQ(TitleOf(upper), "Global");
    EXPECT_FALSE(upper->GetModeButton(CVPLayerUpperLcd::kWrite)->IsVisible());
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kEdit));
    panel.Tick();
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageEditPerf);
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kEdit)->GetValue(), 1);
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kSelect));
    panel.Tick();
    EXPECT_EQ(panel.editor->GetPageMode(), CVPEditorBase::kPageSelectPerf);
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kSelect)->GetValue(), 1);
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kEdit)->GetValue(), 0);
    // File swaps the row for Load, Save, Import and Cancel; a dismissed Load
    // menu keeps the row, and Cancel brings the normal row back.
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kFile));
    for (int b : {CVPLayerUpperLcd::kLoad, CVPLayerUpperLcd::kSave, CVPLayerUpperLcd::kImport, CVPLayerUpperLcd::kCancel})
        EXPECT_TRUE(upper->GetModeButton(b)->IsVisible()) << b;
    for (int b : {CVPLayerUpperLcd::kWrite, CVPLayerUpperLcd::kFile, CVPLayerUpperLcd::kPreview})
        EXPECT_FALSE(upper->GetModeButton(b)->IsVisible()) << b;
    platform::ScriptPopupMenuAnswers({0});
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kLoad));
    EXPECT_TRUE(panel.editor->GetFileMode());
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kCancel));
    EXPECT_FALSE(panel.editor->GetFileMode());
    for (int b : {CVPLayerUpperLcd::kWrite, CVPLayerUpperLcd::kFile, CVPLayerUpperLcd::kPreview})
        EXPECT_TRUE(upper->GetModeButton(b)->IsVisible()) << b;
    EXPECT_FALSE(upper->GetModeButton(CVPLayerUpperLcd::kLoad)->IsVisible());
}

TEST(CVPLayerUpperLcd, RenameRevertAndTheEditedMark)
{
    Panel panel;
    panel.Click(CellPoint(3));
    const std::string stored = NameOf(panel.core, 1);
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kEditedMark), " ");
    // Seventeen characters typed: the performance keeps fifteen.
    panel.TypeInto(CVPLayerUpperLcd::kNameField, "Night Choir Pad!!");
    EXPECT_EQ(NameOf(panel.core, 0), "Night Choir Pad");
    EXPECT_EQ(NameOf(panel.core, 1), stored) << "the stored performance keeps its name";
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNameField), "Night Choir Pad");
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kEditedMark), "*");
    EXPECT_FALSE(panel.core->GetInstrument()->IsPerformanceEditUnchanged());
    // A short name is blank-padded in the performance and shown trimmed.
    panel.TypeInto(CVPLayerUpperLcd::kNameField, "Hum");
    EXPECT_EQ(NameOf(panel.core, 0), "Hum            ");
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNameField), "Hum");
    // Escape abandons typing.
    panel.DoubleClick(FieldPoint(CVPLayerUpperLcd::kNameField));
    panel.Type("zz");
    panel.Key(27);
    panel.Tick(2);
    EXPECT_EQ(NameOf(panel.core, 0), "Hum            ");

    // Ctrl+click on the name restores the stored name.
    panel.Click(FieldPoint(CVPLayerUpperLcd::kNameField), platform::kModCtrl);
    EXPECT_EQ(NameOf(panel.core, 0), stored);
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNameField), Trimmed(stored));
    // Ctrl+click on the edited mark reverts the whole performance.
    panel.TypeInto(CVPLayerUpperLcd::kNameField, "Changed");
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kEditedMark), "*");
    panel.Click(FieldPoint(CVPLayerUpperLcd::kEditedMark), platform::kModCtrl);
    panel.Tick(2);
    EXPECT_TRUE(panel.core->GetInstrument()->IsPerformanceEditUnchanged());
    EXPECT_EQ(NameOf(panel.core, 0), stored);
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kEditedMark), " ");
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNameField), Trimmed(stored));
    // A double click with Ctrl starts no typing.
    panel.DoubleClick(FieldPoint(CVPLayerUpperLcd::kNameField), platform::kModCtrl);
    EXPECT_FALSE(panel.Upper()->GetField(CVPLayerUpperLcd::kNameField)->IsEditing());
}

TEST(CVPLayerUpperLcd, MasterVolumeIsOneHostAutomationGesture)
{
    Panel panel;
    const int start = NormalizedToIndexCentered(panel.core->GetInstrument()->GetMasterLevel(), 100, 0);
    ASSERT_GE(start, 10);
    const L::Point p = FieldPoint(CVPLayerUpperLcd::kVolumeField);
    panel.TakeCalls();
    panel.Mouse(platform::MouseMessage::LButtonDown, p.x, p.y);
    panel.Mouse(platform::MouseMessage::Move, p.x, p.y + 4);   // -40 units: 2 steps of volume down
    panel.Mouse(platform::MouseMessage::Move, p.x, p.y + 10);  // -100 units: 5 down
    panel.Mouse(platform::MouseMessage::LButtonUp, p.x, p.y + 10);
    panel.Tick(2);
    const auto calls = panel.TakeCalls();
    std::vector<HostCall> gesture;
    for (const HostCall& c : calls)
        if (c.opcode == vst::audioMasterBeginEdit || c.opcode == vst::audioMasterAutomate ||
            c.opcode == vst::audioMasterEndEdit)
            gesture.push_back(c);
    ASSERT_EQ(gesture.size(), 4u);
    EXPECT_EQ(gesture[0].opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(gesture[1].opcode, vst::audioMasterAutomate);
    EXPECT_EQ(gesture[2].opcode, vst::audioMasterAutomate);
    EXPECT_EQ(gesture[3].opcode, vst::audioMasterEndEdit);
    for (const HostCall& c : gesture)
        EXPECT_EQ(c.index, 0);
    EXPECT_FLOAT_EQ(gesture[1].opt, static_cast<float>(start - 2) / 99.0f);
    EXPECT_FLOAT_EQ(gesture[2].opt, static_cast<float>(start - 5) / 99.0f);
    EXPECT_NEAR(panel.core->GetInstrument()->GetMasterLevel(), (start - 5) / 99.0, 1e-6);
    char text[16];
    std::snprintf(text, sizeof text, "%2d", start - 5);
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kVolumeField), text);

    // Typed: 150 is 99, sent as 1.0.
    panel.TypeInto(CVPLayerUpperLcd::kVolumeField, "150");
    const auto typed = panel.TakeCalls();
    ASSERT_GE(Panel::Count(typed, vst::audioMasterAutomate), 1);
    for (const HostCall& c : typed)
        if (c.opcode == vst::audioMasterAutomate) {
            EXPECT_FLOAT_EQ(c.opt, 1.0f);
        }
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kVolumeField), "99");
    // The host's own parameter change is shown at the next tick.
    vst::AEffect* e = panel.vst->getAeffect();
    e->setParameter(e, 0, 0.25f);
    panel.Tick();
    char expected[4];
    std::snprintf(expected, sizeof expected, "%2d", NormalizedToIndexCentered(0.25f, 100, 0));
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kVolumeField), expected);
}

// However a volume drag ends, the host hears one endEdit(0) after its
// beginEdit(0): a host in touch mode must not keep the volume touched.
TEST(CVPLayerUpperLcd, EveryEndOfAVolumeDragClosesTheHostGesture)
{
    enum class End { Release, CaptureLost, PageChangedThenRelease, EditorClosed };
    const struct {
        End end;
        const char* name;
    } cases[] = {{End::Release, "release"},
                 {End::CaptureLost, "capture lost"},
                 {End::PageChangedThenRelease, "page changed, then release"},
                 {End::EditorClosed, "editor closed"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel panel;
        const L::Point p = FieldPoint(CVPLayerUpperLcd::kVolumeField);
        panel.TakeCalls();
        panel.Mouse(platform::MouseMessage::LButtonDown, p.x, p.y);
        panel.Mouse(platform::MouseMessage::Move, p.x, p.y + 6);
        switch (c.end) {
        case End::Release: panel.Mouse(platform::MouseMessage::LButtonUp, p.x, p.y + 6); break;
        case End::CaptureLost:
            platform::CaptureSet(panel.host);  // another window takes the mouse
            platform::CaptureRelease();
            break;
        case End::PageChangedThenRelease:
            panel.editor->RequestPage(nullptr, 3);
            panel.Tick(2);
            panel.Mouse(platform::MouseMessage::Move, p.x, p.y + 8);
            panel.Mouse(platform::MouseMessage::LButtonUp, p.x, p.y + 8);
            break;
        case End::EditorClosed: panel.editor->close(); break;
        }
        panel.Tick(2);
        auto gesture = [&panel] {
            std::string sequence;
            for (const HostCall& call : panel.TakeCalls()) {
                if (call.opcode == vst::audioMasterBeginEdit || call.opcode == vst::audioMasterEndEdit) {
                    EXPECT_EQ(call.index, 0);
                    sequence += call.opcode == vst::audioMasterBeginEdit ? "b" : "e";
                } else if (call.opcode == vst::audioMasterAutomate && call.index == 0) {
                    sequence += "v";
                }
            }
            return sequence;
        };
        const std::string sequence = gesture();
        EXPECT_TRUE(sequence.size() >= 3 && sequence.front() == 'b' && sequence.back() == 'e' &&
                    sequence.find_first_not_of('v', 1) == sequence.size() - 1)
            << sequence;
        // A later release over the field neither closes the gesture again nor opens one.
        if (c.end != End::EditorClosed) {
            panel.Mouse(platform::MouseMessage::LButtonUp, p.x, p.y);
            panel.Tick(2);
            EXPECT_EQ(gesture(), "");
        }
    }
}

// Without the wave data the plug-in still loads; its editor says where it
// looked when it opens (once per instance) and the upper LCD keeps a note
// beside the title while the data is missing.
TEST(CVPLayerUpperLcd, MissingWaveDataIsToldOnOpenAndNotedOnTheUpperLcd)
{
    WaveRomTestFolder rom;  // an empty common-files folder
    const std::string searched = rom.Root() + platform::PathSeparator() + "ZUNO" + platform::PathSeparator() +
                                 "CALDERAPHON";
    std::vector<std::uint32_t> without, with;
    platform::TakeMessageBoxRecords();
    {
        platform::ScriptMessageBoxAnswers({1});
        Panel panel;
        ASSERT_TRUE(panel.opened);
        const auto boxes = platform::TakeMessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, "CALDERAPHON");
        EXPECT_NE(boxes[0].text.find("\"vpdatex\""), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(searched + "\n"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].buttons, 0);
        without = panel.Screen();
        // Reopened, the editor does not ask again; the note stays.
        panel.editor->close();
        ASSERT_TRUE(panel.editor->open(panel.host));
        panel.Tick(2);
        EXPECT_TRUE(platform::TakeMessageBoxRecords().empty());
        EXPECT_EQ(panel.Screen(), without);
        // Silence, not a fault.
        panel.core->processMidiEvent(0x90, 60, 100, 0);
        for (float v : panel.Render(3200))
            ASSERT_LT(std::fabs(v), 1e-6f);
    }
    rom.InstallGenerated();
    {
        Panel panel;
        EXPECT_TRUE(platform::TakeMessageBoxRecords().empty()) << "nothing to tell with the data there";
        with = panel.Screen();
    }
    ASSERT_EQ(without.size(), with.size());
    // The two screens differ only in the note's cells, between the title and the volume.
    const int noteX = L::kUpperLcd.x + L::kUpperWaveDataNote.x, noteY = L::kUpperLcd.y + L::kUpperWaveDataNote.y;
    int inside = 0, outside = 0;
    for (std::size_t i = 0; i < with.size(); ++i) {
        if (((with[i] ^ without[i]) & 0x00FFFFFFu) == 0)
            continue;
        const int x = static_cast<int>(i % L::kEditor.w), y = static_cast<int>(i / L::kEditor.w);
        const bool inNote = x >= noteX && x < noteX + 12 * 6 && y >= noteY && y < noteY + 12;
        (inNote ? inside : outside) += 1;
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

TEST(CVPLayerUpperLcd, PreviewPlaysThePhraseThroughTheInstrumentAndTheMenuChoosesIt)
{
    WaveRomTestFolder rom;  // the instrument plays from the wave ROM
    rom.InstallGenerated();
    Panel panel;
    CVPLayerUpperLcd* upper = panel.Upper();
    ASSERT_TRUE(panel.core->loadPhrase(0)) << "the built-in phrases are there";
    const std::vector<float> quiet = panel.Render(31250 / 2);
    EXPECT_LT(CAudioMeasure::Peak(quiet, 0, quiet.size()), 1e-4f);

    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kPreview));
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kPreview)->GetValue(), 1);
    EXPECT_EQ(panel.editor->GetPreviewPlaying(), 1);
    const std::vector<float> playing = panel.Render(2 * 31250);
    EXPECT_GT(CAudioMeasure::Rms(playing, 0, playing.size()), 1e-3) << "the phrase is heard";
    EXPECT_TRUE(CAudioMeasure::AllFinite(playing));

    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kPreview));
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kPreview)->GetValue(), 0);
    EXPECT_EQ(panel.editor->GetPreviewPlaying(), 0);
    panel.Render(3 * 31250);  // release tails
    const std::vector<float> stopped = panel.Render(31250 / 2);
    EXPECT_LT(CAudioMeasure::Peak(stopped, 0, stopped.size()), 1e-4f) << "the second click stops it";

    // The phrase menu: a right press at the Preview button's last column opens
    // it, at its first column not; the left press on the button's right end too.
    platform::TakePopupMenuRecords();
    platform::ScriptPopupMenuAnswers({3});
    panel.RightClick({L::kUpperLcd.x + 483, L::kUpperLcd.y + 45});
    auto menus = platform::TakePopupMenuRecords();
    ASSERT_EQ(menus.size(), 1u);
    ASSERT_EQ(menus[0].items.size(), 5u);
    EXPECT_NE(menus[0].items[0].state & platform::kMenuItemChecked, 0u);
    for (int i = 0; i < 5; ++i) {
        char name[64] = {};
        panel.core->getPhraseName(i, name, 64);
        name[18] = '\0';
        EXPECT_EQ(menus[0].items[static_cast<std::size_t>(i)].text, name);
    }
    EXPECT_EQ(panel.editor->GetPreviewPhrase(), 2);
    int x = L::kPhraseMenuAt.x, y = L::kPhraseMenuAt.y;
    ASSERT_TRUE(platform::WindowClientToScreen(panel.editor->GetHandle(), &x, &y));
    EXPECT_EQ(menus[0].screenX, x);
    EXPECT_EQ(menus[0].screenY, y);
    panel.RightClick({L::kUpperLcd.x + 424, L::kUpperLcd.y + 45});
    EXPECT_EQ(platform::TakePopupMenuRecords().size(), 0u);
    // Choosing the selected phrase again does nothing; with Preview lit another one restarts.
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kPreview));
    platform::ScriptPopupMenuAnswers({5});
    const L::Point tab = {L::kUpperLcd.x + L::kModeButtons[CVPLayerUpperLcd::kPreview].at.x + 54,
                          L::kUpperLcd.y + L::kModeButtons[CVPLayerUpperLcd::kPreview].at.y + 5};
    panel.Click(tab);
    menus = platform::TakePopupMenuRecords();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].items[2].state & platform::kMenuItemChecked, 0u);
    EXPECT_EQ(panel.editor->GetPreviewPhrase(), 4);
    EXPECT_EQ(upper->GetModeButton(CVPLayerUpperLcd::kPreview)->GetValue(), 1) << "the tab does not press the button";
    const std::vector<float> other = panel.Render(2 * 31250);
    EXPECT_GT(CAudioMeasure::Rms(other, 0, other.size()), 1e-3);
    panel.Click(ModeButtonPoint(CVPLayerUpperLcd::kPreview));
    EXPECT_EQ(panel.editor->GetPreviewPlaying(), 0);
}

TEST(CVPLayerUpperLcd, ProgramChangeFromTheAudioThreadEndsTypingAtTheNextTick)
{
    Panel panel;
    panel.DoubleClick(FieldPoint(CVPLayerUpperLcd::kNumberField));
    CBrnCtrlCharEditText* number = panel.Upper()->GetField(CVPLayerUpperLcd::kNumberField);
    ASSERT_TRUE(number->IsEditing());
    panel.Key(8);
    panel.Key(8);
    panel.Type("4");
    std::thread audio([&] {
        SendProgramChange(panel.vst, 17);
        panel.Render(64);
    });
    audio.join();
    EXPECT_EQ(panel.core->getProgram(), 17);
    EXPECT_TRUE(number->IsEditing()) << "nothing of the editor moves on the audio thread";
    panel.Tick();
    EXPECT_FALSE(number->IsEditing());
    EXPECT_FALSE(number->HasKeyFocus());
    panel.Key(13);
    panel.Tick(2);
    EXPECT_EQ(panel.core->getProgram(), 17) << "the typed text is not applied";
    EXPECT_EQ(panel.FieldText(CVPLayerUpperLcd::kNumberField), "17");
}
