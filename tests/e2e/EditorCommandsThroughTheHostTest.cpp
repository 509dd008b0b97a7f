// The host program's editor commands for page tests, on the plug-in it loaded:
// double-click, typing and keys edit the upper LCD's name field; a ctrl
// prefix reaches the editor; a right click opens the phrase menu and
// editor-menu answers it, and the bank menu, by item position (separators
// count as positions).
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"
#include "framework/CBrnBmp.h"
#include "tests/editor/LcdReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using L = CVPPanelLayout;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string UpperPoint(L::Point at, int dx, int dy) { return Point(L::kUpperLcd.x + at.x + dx, L::kUpperLcd.y + at.y + dy); }

Result RunPlugin(const std::string& args) { return RunHost(Quote(testpaths::kPlugin) + " " + args); }

// Double-clicks the name field (with the modifier words given), clears it,
// types text and ends with key; then reads the program's name back.
Result EditName(const std::string& modifiers, const std::string& text, const std::string& key)
{
    std::string args = "editor-open editor-dblclick " + modifiers + UpperPoint(L::kUpperNameField, 3, 4);
    for (int i = 0; i < 16; ++i)
        args += " editor-key backspace";
    args += " editor-type " + Quote(text) + " editor-key " + key + " editor-idle 0.3 get-program-name";
    return RunPlugin(args);
}

}  // namespace

TEST(EditorCommandsThroughTheHost, DoubleClickTypeAndKeysEditTheProgramName)
{
    const Result before = RunPlugin("get-program-name");
    ASSERT_EQ(before.exitCode, 0) << before.err;
    const struct {
        const char* modifiers;
        const char* key;
        bool renamed;
    } cases[] = {
        {"", "enter", true},
        {"", "escape", false},
        {"ctrl ", "enter", false},  // a ctrl double-click starts no edit
    };
    for (const auto& c : cases) {
        const Result r = EditName(c.modifiers, "Probe Name", c.key);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Names are stored padded with blanks to 15 characters.
        EXPECT_EQ(r.Value("program.name"), c.renamed ? "Probe Name     " : before.Value("program.name"))
            << c.modifiers << c.key;
    }
}

TEST(EditorCommandsThroughTheHost, ARightClickOpensThePhraseMenuThatEditorMenuAnswers)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const std::string preview = UpperPoint(L::kModeButtons[5].at, 20, 5);
    const std::string zone = UpperPoint({L::kPreviewMenuRightZone.x, L::kPreviewMenuRightZone.y}, 5, 5);
    auto play = [&](const std::string& before) {
        const std::string wav = TestFile(".wav");
        const Result r = RunPlugin("editor-open " + before + "editor-click " + preview + " editor-idle 0.3 render 2 " +
                                   Quote(wav));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadText(wav);
    };
    const std::string first = play("");
    ASSERT_FALSE(first.empty());
    // Phrase 2 plays something else; commands that are not input may stand
    // between the answer and the right-click that opens its menu.
    const std::string second = play("editor-menu 2 editor-rclick " + zone + " ");
    EXPECT_NE(second, first);
    EXPECT_EQ(play("editor-menu 2 editor-idle 0.1 editor-rclick " + zone + " "), second);
}

TEST(EditorCommandsThroughTheHost, EditorMenuCountsSeparatorsAsPositions)
{
    // The bank menu: RAM1..ROM11 at 0..10, a separator at 11, CARD1 at 12 (20 items).
    const std::string png = TestFile(".png");
    const Result r = RunPlugin("editor-open editor-menu 12 editor-click " + UpperPoint(L::kUpperBankField, 3, 4) +
                               " editor-idle 0.3 editor-screenshot " + Quote(png));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    CBrnBmp shot;
    ASSERT_TRUE(shot.LoadPNGFromFile(png.c_str(), nullptr, 0));
    EXPECT_EQ(lcdreader::ReadCells(shot, L::kUpperLcd.x + L::kUpperBankField.x, L::kUpperLcd.y + L::kUpperBankField.y,
                                   5, lcdreader::Cell::Big),
              "CARD1");
}

TEST(EditorCommandsThroughTheHost, EditorMenuRefusesWhatNoUserCanChoose)
{
    // The bank menu's separator (11), a step into an item without a sub-menu,
    // a position past its end: errors naming the command and the menu's size.
    const std::string bank = UpperPoint(L::kUpperBankField, 3, 4);
    const struct {
        const char* path;
        const char* message;
    } cases[] = {
        {"11", "editor-menu 11: item 11 is a separator"},
        {"3/0", "editor-menu 3/0: item 3 (\"ROM4 \") has no sub-menu, so the menu cannot choose it"},
        {"40", "editor-menu 40: item 40 lies past the end of the menu, which has 20 items, so the menu cannot "
               "choose it"},
        {"20", "editor-menu 20: item 20 lies past the end of the menu, which has 20 items"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result r = RunPlugin(std::string("editor-open editor-menu ") + c.path + " editor-click " + bank +
                                   " editor-idle 0.1 get-program");
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.values.count("program.current"), 0u) << "nothing after the refused answer ran";
    }
}

TEST(EditorCommandsThroughTheHost, RefusesMalformedCommands)
{
    for (const char* args : {"editor-click ctrl", "editor-click shift 10", "editor-drag ctrl 1 2 3", "editor-key tab",
                             "editor-menu 1/x", "editor-menu -1", "editor-menu", "editor-type", "editor-rclick 1"}) {
        const Result r = RunPlugin(args);
        EXPECT_EQ(r.exitCode, 2) << args;
    }
    // Before editor-open the new commands have no editor to reach.
    EXPECT_EQ(RunPlugin("editor-dblclick 10 10").exitCode, 2);
    EXPECT_EQ(RunPlugin("editor-click ctrl shift 10 10").exitCode, 2);
}
