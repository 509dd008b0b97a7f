// The wave-sequence page driven by calderaphon-host on the plug-in it loaded:
// program 9 plays factory sequence 8 of RAM1 (six steps) on its first
// oscillator. The page is reached by its buttons, the name is typed, a step
// is deleted through the step menu, and the saved chunk and the render show it.
#include "CHostRun.h"
#include "CWavReader.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/core/CVPPanelLayout.h"
#include "engine/CVpParamTables.h"
#include "engine/CVpHost.h"
#include "engine/CVpStateChunk.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <array>
#include <filesystem>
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

// Duration (4), crossfade (5) and level (6) of a step of the saved edit buffer; -1 when missing.
std::array<int, 3> SavedStep(const std::string& path, int step)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < static_cast<std::size_t>(CVpStateChunk::kWaveSeqEditName))
        return {-1, -1, -1};
    const unsigned char* header = bytes.data() + CVpStateChunk::kWaveSeqEditHeader;
    const unsigned char* pool = bytes.data() + CVpStateChunk::kWaveSeqEditSteps;
    const int slot = CVpParamTables::FindStepSlot(header, pool, step);
    if (slot < 0)
        return {-1, -1, -1};
    const unsigned char* at = pool + 16 * slot;
    return {CVpParamTables::GetWaveSeqStepParamOf(at, 4), CVpParamTables::GetWaveSeqStepParamOf(at, 5),
            CVpParamTables::GetWaveSeqStepParamOf(at, 6)};
}

vst::intptr Callback(vst::AEffect*, vst::int32 opcode, vst::int32, vst::intptr, void*, float)
{
    return opcode == vst::audioMasterVersion ? 2400 : 0;
}

// Duration, crossfade and level of a step of the factory sequence program 9
// plays (RAM1 8), as a fresh instance holds it before any edit.
std::array<int, 3> FactoryStep(int step)
{
    auto* core = new CVPCore();
    auto* vst = new CVPVst(&Callback, core);
    vst->Setup();
    core->SetVst(vst);
    const CVpHost& e = *core->GetInstrument();
    const std::array<int, 3> out = {e.GetWaveSeqStepParam(0, 8, step, 4), e.GetWaveSeqStepParam(0, 8, step, 5),
                                    e.GetWaveSeqStepParam(0, 8, step, 6)};
    delete vst;
    return out;
}

// The first frame at which two renders differ; their length when they never do.
std::size_t FirstDifference(const std::string& a, const std::string& b)
{
    CWavReader ra, rb;
    std::string error;
    if (!ra.ReadFile(a, &error) || !rb.ReadFile(b, &error) || ra.Channels() < 1 || rb.Channels() < 1)
        return 0;
    const std::vector<float>&x = ra.Channel(0), &y = rb.Channel(0);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i)
        if (std::fabs(x[i] - y[i]) > 1e-6f)
            return i;
    return n;
}

// A drag on the graph from (x, y) to (x2, y2) in page pixels, then the chunk and a held key's render.
Result DragInTheGraph(int x, int y, int x2, int y2, const std::string& chunk, const std::string& wav)
{
    std::string args = ToWaveSeqPage();
    if (x != x2 || y != y2)
        args += "editor-drag " + Lower(x, y) + " " + Lower(x2, y2) + " editor-idle 0.3 ";
    args += "save-chunk " + Quote(chunk);
    if (!wav.empty())
        args += " editor-press 398 430 render 1 " + Quote(wav);
    return RunHost(Quote(testpaths::kPlugin) + " " + args);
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

// A menu answer is for the menu the next input opens: a click that opens none
// is an error naming both commands, and the answer does not wait for the
// right-click after it, which would delete a step the script never chose.
// Commands that are not input may stand between an answer and its menu.
TEST(WaveSeqPageThroughTheHost, AMenuAnswerIsForTheMenuTheNextInputOpens)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const std::string chunk = TestFile(".chunk");
    const std::string step = Lower(100, 67);
    auto run = [&](const std::string& between) {
        std::filesystem::remove(chunk);
        return RunHost(Quote(testpaths::kPlugin) + " " + ToWaveSeqPage() + "editor-click " + step +
                       " editor-menu 1 " + between + " editor-rclick " + step + " editor-idle 0.3 save-chunk " +
                       Quote(chunk));
    };
    Result r = run("editor-click 700 250");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("editor-menu 1: editor-click 700 250 opened no menu to answer"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(chunk)) << "nothing after the misfire ran";

    r = run("editor-idle 0.1 get-program");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadEdit(chunk).steps, 5) << "the right-click's menu deleted the step";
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

// Step 1's duration handle dragged 100 pixels right at zoom 0: the saved
// duration grows by D(100) = 499 x 100 / (930 - 1.86) units, and the render
// keeps step 1 playing past the point where the second step used to begin.
TEST(WaveSeqPageThroughTheHost, DraggingTheFirstDurationHandleLengthensTheStepInTheChunkAndTheRender)
{
    WaveRomTestFolder waveData;
    waveData.InstallGenerated();
    const std::string before = TestFile("-before.chunk"), beforeWav = TestFile("-before.wav");
    const Result a = DragInTheGraph(0, 0, 0, 0, before, beforeWav);
    ASSERT_EQ(a.exitCode, 0) << a.err;
    const std::array<int, 3> step = FactoryStep(0);
    ASSERT_GT(step[0], 0);
    // The duration handle's centre: (trunc(11 + W - 2) + 2, trunc(220 - (level + 1) / 2) + 2).
    const int x = static_cast<int>(11 + 1.86 * step[0] - 2) + 2;
    const int y = static_cast<int>(220 - (step[2] + 1) / 2.0) + 2;
    ASSERT_LT(x + 100, 476) << "the handle and the drag stay in the window";

    const std::string longer = TestFile("-longer.chunk"), longerWav = TestFile("-longer.wav");
    const Result b = DragInTheGraph(x, y, x + 100, y, longer, longerWav);
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const double predicted = step[0] + 499.0 * 100 / (930.0 - 1.86);
    EXPECT_LE(std::fabs(SavedStep(longer, 0)[0] - predicted), 1.0) << SavedStep(longer, 0)[0] << " vs " << predicted;
    EXPECT_EQ(SavedStep(longer, 1), FactoryStep(1)) << "the next step is not touched";

    // Dragged 30 pixels left instead: the second step begins earlier than in
    // the original, so that render departs from it sooner than the longer one.
    const std::string shorter = TestFile("-shorter.chunk"), shorterWav = TestFile("-shorter.wav");
    const Result c = DragInTheGraph(x, y, x - 30, y, shorter, shorterWav);
    ASSERT_EQ(c.exitCode, 0) << c.err;
    ASSERT_LT(SavedStep(shorter, 0)[0], step[0]);
    const std::size_t lateSplit = FirstDifference(beforeWav, longerWav);
    const std::size_t earlySplit = FirstDifference(beforeWav, shorterWav);
    EXPECT_GT(earlySplit, 0u) << "the first step sounds the same at first";
    EXPECT_GT(lateSplit, earlySplit) << "the longer first step holds the second step back";
    EXPECT_LT(lateSplit, 44100u) << "and the renders do differ within the second";
}

// A level handle dragged 30 pixels down through the host's mouse (the
// Windows DLL's own editor under Wine, the headless one on Linux).
TEST(WaveSeqPageThroughTheHost, ALevelHandleDraggedDownLowersTheStoredLevel)
{
    const std::array<int, 3> step = FactoryStep(0);
    ASSERT_GE(step[2], 30);
    // Step 1's level handle centre: (trunc((W - Out) / 2 + 11 - 2) + 2, 220 - (level + 1) + 2).
    const double out = step[1] > 0 ? 1.86 * step[1] / 2 - 1 : 0.0;
    const int x = static_cast<int>((1.86 * step[0] - out) * 0.5 + 11 - 2) + 2;
    const int y = 220 - (step[2] + 1) + 2;
    const std::string after = TestFile("-level-after.chunk");
    const Result b = DragInTheGraph(x, y, x, y + 30, after, "");
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(SavedStep(after, 0)[2], step[2] - 30);
}
