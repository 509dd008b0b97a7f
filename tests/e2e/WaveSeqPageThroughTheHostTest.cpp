// The wave-sequence page driven by calderaphon-host on the plug-in it loaded:
// program 9 plays factory sequence 8 of RAM1 (six steps) on its first
// oscillator. The page is reached by its buttons, the name is typed, a step
// is deleted through the step menu, and the saved chunk and the render show it.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/CVPPanelLayout.h"
#include "engine/CVpParamTables.h"
#include "engine/CVpStateChunk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string Lower(int x, int y) { return Point(L::kLowerLcd.x + x, L::kLowerLcd.y + y); }

// EDIT, then PATCH and WAVESEQ of the edit-mode row.
std::string ToWaveSeqPage()
{
    const L::Point edit = L::kModeButtons[1].at;
    return "program 9 editor-open editor-idle 0.3 editor-click " +
           Point(L::kUpperLcd.x + edit.x + 20, L::kUpperLcd.y + edit.y + 5) + " editor-idle 0.3 editor-click " +
           Lower(L::kEditModeButtons[1].at.x + 20, 8) + " editor-idle 0.3 editor-click " +
           Lower(L::kEditModeButtons[3].at.x + 20, 8) + " editor-idle 0.3 ";
}

// Renames to "XY", then (when asked) deletes step 0 through the step menu;
// saves the chunk and renders a held key.
Result EditThroughTheHost(bool deleteStep, const std::string& chunk, const std::string& wav)
{
    std::string args = ToWaveSeqPage() + "editor-dblclick " + Lower(79, 39);
    for (int i = 0; i < 8; ++i)
        args += " editor-key backspace";
    args += " editor-type XY editor-key enter editor-idle 0.3 ";
    if (deleteStep)
        args += "editor-click " + Lower(100, 67) + " editor-menu 1 editor-rclick " + Lower(100, 67) +
                " editor-idle 0.3 ";
    args += "save-chunk " + Quote(chunk) + " editor-press 398 430 render 1 " + Quote(wav);
    return RunHost(Quote(testpaths::kPlugin) + " " + args);
}

struct EditedSeq {
    int steps = -1;
    std::vector<unsigned char> name;
    int bank = -1, number = -1;
};

EditedSeq ReadEdit(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EditedSeq out;
    auto contents = std::make_unique<CVpStateChunk::Contents>();
    if (!CVpStateChunk::Read(bytes.data(), static_cast<long long>(bytes.size()), *contents))
        return out;
    out.bank = contents->editing.waveSeqOrigin[0];
    out.number = contents->editing.waveSeqOrigin[1];
    // The edit buffer as saved, walked by the instrument's own chain rule.
    const unsigned char* header = bytes.data() + CVpStateChunk::kWaveSeqEditHeader;
    const unsigned char* pool = bytes.data() + CVpStateChunk::kWaveSeqEditSteps;
    out.steps = 0;
    while (out.steps < 256 && CVpParamTables::FindStepSlot(header, pool, out.steps) >= 0)
        ++out.steps;
    const unsigned char* name = bytes.data() + CVpStateChunk::kWaveSeqEditName;
    out.name.assign(name, name + 8);
    return out;
}

}  // namespace

TEST(WaveSeqPageThroughTheHost, DeletingAStepShortensTheSavedSequenceAndChangesTheRender)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const std::string kept = TestFile("-kept.chunk"), shorter = TestFile("-shorter.chunk");
    const std::string keptWav = TestFile("-kept.wav"), shorterWav = TestFile("-shorter.wav");
    const Result a = EditThroughTheHost(false, kept, keptWav);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const Result b = EditThroughTheHost(true, shorter, shorterWav);
    ASSERT_EQ(b.exitCode, 0) << b.err;

    const EditedSeq before = ReadEdit(kept), after = ReadEdit(shorter);
    EXPECT_EQ(before.bank, 0);
    EXPECT_EQ(before.number, 8);
    EXPECT_EQ(before.steps, 6);
    EXPECT_EQ(after.steps, before.steps - 1);
    // Seven typed characters (blank-padded); the eighth byte is the factory's own.
    ASSERT_EQ(before.name.size(), 8u);
    EXPECT_EQ(std::string(before.name.begin(), before.name.begin() + 7), "XY     ");
    EXPECT_NE(before.name[7], 0) << "the eighth byte was not dropped to a terminator";
    EXPECT_TRUE(ReadText(keptWav) != ReadText(shorterWav)) << "the render did not change";
}

// A duration typed into row 0 reaches the instrument the host loaded (the
// Windows DLL's own editor under Wine, the headless one on Linux).
TEST(WaveSeqPageThroughTheHost, ADurationTypedIntoRowZeroIsInTheSavedChunk)
{
    const std::string chunk = TestFile("-duration.chunk");
    const Result r = RunHost(Quote(testpaths::kPlugin) + " " + ToWaveSeqPage() + "editor-dblclick " +
                             Lower(214, 68) + " editor-key backspace editor-key backspace editor-key backspace" +
                             " editor-key backspace editor-type 300 editor-key enter editor-idle 0.3 save-chunk " +
                             Quote(chunk));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(chunk, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), static_cast<std::size_t>(CVpStateChunk::kWaveSeqEditName));
    const unsigned char* header = bytes.data() + CVpStateChunk::kWaveSeqEditHeader;
    const unsigned char* pool = bytes.data() + CVpStateChunk::kWaveSeqEditSteps;
    const int slot = CVpParamTables::FindStepSlot(header, pool, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(CVpParamTables::GetWaveSeqStepParamOf(pool + 16 * slot, 4), 300);
}
