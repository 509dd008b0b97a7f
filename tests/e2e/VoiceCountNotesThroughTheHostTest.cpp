// Notes a player sends around a voice-count change, through calderaphon-host
// on the plug-in it loaded: the count chosen on the global page, or brought by
// a loaded chunk, then a note at frame 0, 1 or 44 of the next render (all
// inside the instrument's first block); or a key of the on-screen keyboard
// pressed just before the change. Each one sounds at the level the same note
// has without the change.
#include "CAudioMeasure.h"
#include "CHostRun.h"
#include "CWavReader.h"
#include "TestPaths.h"
#include "editor/core/CVPLayerLowerLcd.h"
#include "editor/core/CVPPanelLayout.h"
#include "plugin/CVPCore.h"
#include "tests/plugin/SinePatchRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using L = CVPPanelLayout;

constexpr double kRate = 44100.0;
constexpr double kSegment = 0.3;  // seconds rendered after each change
constexpr int kSegmentFrames = 13230;  // ceil(kSegment x kRate)
constexpr double kSettle = 0.05;  // the attack, left out of the level
constexpr int kFrames[] = {0, 1, 44};
constexpr int kCounts[] = {16, 64, 128, 256};

std::string Point(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

std::string CellPoint(int row, int column)
{
    return Point(L::kLowerLcd.x + CVPLayerLowerLcd::CellX(column) + 2,
                 L::kLowerLcd.y + CVPLayerLowerLcd::CellY(row) + 4);
}

bool WriteFile(const std::string& path, const void* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// The sine bank's chunk with the given voice count saved in it.
std::string SaveBank(SinePatchRig& rig, int voices, const std::string& name)
{
    rig.Core().setVoiceNum(voices);
    void* data = nullptr;
    const int size = rig.Core().getBankChunk(&data);
    const std::string path = TestFile(name);
    return size > 0 && WriteFile(path, data, static_cast<std::size_t>(size)) ? path : std::string();
}

// dB of the left channel from kSettle after the note at `frame` to the end.
double NoteLevel(const std::string& wav, int frame)
{
    CWavReader reader;
    std::string error;
    if (!reader.ReadFile(wav, &error)) {
        ADD_FAILURE() << error;
        return -999.0;
    }
    const std::vector<float>& left = reader.Channel(0);
    const auto from = static_cast<std::size_t>(frame + kSettle * kRate);
    return CAudioMeasure::Dbfs(CAudioMeasure::Rms(left, from, left.size()));
}

struct Case {
    int voices;
    int frame;
    std::string wav;
};

// Every count, each with every frame, in an order where each case changes
// the count the case before left.
std::vector<Case> Cases()
{
    std::vector<Case> cases;
    for (int round = 0; round < 3; ++round)
        for (int c = 0; c < 4; ++c)
            cases.push_back({kCounts[c], kFrames[(c + round) % 3], TestFile("-" + std::to_string(cases.size()) + ".wav")});
    return cases;
}

class VoiceCountNotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig_.Ready());
        bank_ = SaveBank(rig_, 32, ".chunk");
        ASSERT_FALSE(bank_.empty());
        // The same note without any change.
        const std::string wav = TestFile("-alone.wav");
        const Result r = RunHost("--rate 44100 " + Quote(testpaths::kPlugin) + " load-chunk " + Quote(bank_) +
                                 " program 0 midi 0 90 45 64 render " + std::to_string(kSegment) + " " + Quote(wav));
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        normal_ = NoteLevel(wav, 0);
        ASSERT_GT(normal_, -40.0);
    }

    void ExpectEveryNoteAtItsLevel(const std::vector<Case>& cases) const
    {
        for (const Case& c : cases)
            EXPECT_NEAR(NoteLevel(c.wav, c.frame), normal_, 0.5) << c.voices << " voices, note at frame " << c.frame;
    }

    SinePatchRig rig_;
    std::string bank_;
    double normal_ = 0.0;
};

}  // namespace

TEST_F(VoiceCountNotes, ChosenOnTheGlobalPage)
{
    const L::Point global = L::kModeButtons[2].at;
    std::string script = "--rate 44100 " + Quote(testpaths::kPlugin) + " load-chunk " + Quote(bank_) +
                         " program 0 editor-open editor-idle 0.3 editor-click " +
                         Point(L::kUpperLcd.x + global.x + 20, L::kUpperLcd.y + global.y + 5) + " editor-idle 0.3";
    const std::vector<Case> cases = Cases();
    long long at = 0;
    for (const Case& c : cases) {
        // The voices menu lists 8 << p at position p.
        const int item = static_cast<int>(std::log2(c.voices / 8));
        script += " editor-menu " + std::to_string(item) + " editor-click " + CellPoint(14, 24) + " midi " +
                  std::to_string(at + c.frame) + " 90 45 64 render " + std::to_string(kSegment) + " " + Quote(c.wav);
        at += kSegmentFrames;
    }
    const Result r = RunHost(script + " editor-close");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectEveryNoteAtItsLevel(cases);
}

TEST_F(VoiceCountNotes, BroughtByALoadedChunk)
{
    std::string script = "--rate 44100 " + Quote(testpaths::kPlugin) + " load-chunk " + Quote(bank_) + " program 0";
    const std::vector<Case> cases = Cases();
    long long at = 0;
    for (const Case& c : cases) {
        const std::string chunk = SaveBank(rig_, c.voices, "-" + std::to_string(c.voices) + ".chunk");
        ASSERT_FALSE(chunk.empty());
        script += " load-chunk " + Quote(chunk) + " midi " + std::to_string(at + c.frame) + " 90 45 64 render " +
                  std::to_string(kSegment) + " " + Quote(c.wav);
        at += kSegmentFrames;
    }
    const Result r = RunHost(script);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    ExpectEveryNoteAtItsLevel(cases);
}

// A key pressed on the panel's keyboard is queued at once; a chunk loaded
// before the next render keeps it. (The page's own menu cannot be reached
// while the mouse holds a key.)
TEST_F(VoiceCountNotes, AKeyPressedOnThePanelJustBeforeAChunkLoad)
{
    const std::string chunk16 = SaveBank(rig_, 16, "-16.chunk");
    ASSERT_FALSE(chunk16.empty());
    const L::Rect key = L::KeyRect(45);
    const std::string press = " editor-press " + Point(L::kKeyboard.x + key.x + key.w / 2, L::kKeyboard.y + 60);
    const std::string open = "--rate 44100 " + Quote(testpaths::kPlugin) + " load-chunk " + Quote(bank_) +
                             " program 0 editor-open editor-idle 0.3";
    const struct {
        const char* what;
        std::string change;
    } cases[] = {
        {"no change", ""},
        {"a chunk of 16 voices", " load-chunk " + Quote(chunk16)},
    };
    double alone = 0.0;
    for (const auto& c : cases) {
        const std::string wav = TestFile(std::string("-") + c.what + ".wav");
        const Result r = RunHost(open + press + c.change + " render " + std::to_string(kSegment) + " " + Quote(wav) +
                                 " editor-close");
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const double level = NoteLevel(wav, 0);
        if (c.change.empty()) {
            alone = level;
            ASSERT_GT(alone, -40.0);
        } else {
            EXPECT_NEAR(level, alone, 0.5) << c.what;
        }
    }
}
