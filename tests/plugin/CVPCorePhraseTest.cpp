// The core's phrase control: names for menus, the player it sets up, and the
// messages that starting, playing and stopping a phrase send into the instrument.
#include "plugin/CVPCore.h"

#include "framework/CBrnSeqPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class MidiLog : public CBrnAudioPluginListener {
public:
    void OnMidiEvent(CBrnAudioPlugin*, int status, int d1, int d2, int delta, bool internal) override
    {
        lines.push_back(std::to_string(status) + " " + std::to_string(d1) + " " + std::to_string(d2) + " " +
                        std::to_string(delta) + (internal ? " internal" : " host"));
    }
    std::vector<std::string> lines;
};

std::vector<std::string> AllSoundOffLines()
{
    std::vector<std::string> out;
    for (int ch = 0; ch < 16; ++ch)
        out.push_back(std::to_string(0xB0 | ch) + " 120 0 0 internal");
    return out;
}

class CorePhraseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core.AddListener(&log);
        core.setSampleRate(31250.0f);
    }
    void Blocks(int count)
    {
        for (int i = 0; i < count; ++i)
            core.processReplacing(nullptr, ptrs, 32);
    }
    MidiLog log;
    CVPCore core;
    float out[4][32] = {};
    float* ptrs[4] = {out[0], out[1], out[2], out[3]};
};

struct NameCase {
    int n, length;
    const char* expected;
};

TEST_F(CorePhraseTest, PhraseNamesForMenusDoubleTheFirstAmpersand)
{
    const NameCase cases[] = {
        {0, 32, "Intro Loop "}, {1, 32, "Arpeggio  "}, {2, 32, "Bass&&Chord  "}, {3, 32, "Octave  "},
        {4, 32, "Slow Chord "}, {2, 6, "Bass&"},       {2, 5, "Bass"},          {2, 1, ""},
        {5, 32, "keep"},        {-1, 32, "keep"},      {0, 0, "keep"},
    };
    for (const NameCase& c : cases) {
        char text[40] = "keep";
        core.getPhraseName(c.n, text, c.length);
        EXPECT_STREQ(text, c.expected) << "phrase " << c.n << ", length " << c.length;
    }
}

TEST_F(CorePhraseTest, ThePlayerLoopsFollowsTheHostAndHoldsPhraseZero)
{
    CBrnSeqPlayer* player = core.GetPhrasePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsLooping());
    EXPECT_EQ(player->GetTempoSource(), 1);
    ASSERT_TRUE(player->IsLoaded());
    EXPECT_STREQ(player->GetTrackName(), "Intro Loop ");
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(player->GetSampleRate(), 31250.0f);
    Blocks(4);
    EXPECT_TRUE(log.lines.empty()) << "nothing plays until a phrase is started";
}

TEST_F(CorePhraseTest, StartPlayStopThroughTheInstrument)
{
    core.startPhrase();
    ASSERT_EQ(log.lines, (std::vector<std::string>{"176 1 0 0 host"}));
    Blocks(1);
    EXPECT_EQ(log.lines.size(), 1u) << "the first 32 samples are 0.98304 ticks";
    Blocks(1);
    // Intro Loop's first voice, through the locked listener entry with the internal-source flag.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "144 48 96 0 internal");
    EXPECT_EQ(core.HeldNoteCount(48), 1);
    EXPECT_EQ(core.HeldNoteTotal(), 1);
    // The second voice enters a quarter note (480 ticks) later: block 490.
    Blocks(487);
    EXPECT_EQ(log.lines.size(), 2u);
    Blocks(1);
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[2], "144 55 88 0 internal");

    log.lines.clear();
    core.stopPhrase();
    std::vector<std::string> expected = AllSoundOffLines();
    expected.push_back("176 1 0 0 host");
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(core.HeldNoteTotal(), 0);
    EXPECT_FALSE(core.GetPhrasePlayer()->IsPlaying());
    log.lines.clear();
    Blocks(2000);
    EXPECT_TRUE(log.lines.empty());

    // Starting again plays from the first event.
    core.startPhrase();
    Blocks(2);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "144 48 96 0 internal");
    core.stopPhrase();
}

TEST_F(CorePhraseTest, LoadPhraseSelectsByNumber)
{
    EXPECT_TRUE(core.loadPhrase(4));
    EXPECT_STREQ(core.GetPhrasePlayer()->GetTrackName(), "Slow Chord ");
    log.lines.clear();
    EXPECT_FALSE(core.loadPhrase(5));
    EXPECT_FALSE(core.GetPhrasePlayer()->IsLoaded());
    EXPECT_EQ(log.lines, AllSoundOffLines()) << "the previous phrase was stopped through the instrument";
    EXPECT_FALSE(core.loadPhrase(-1));
    log.lines.clear();
    core.startPhrase();
    Blocks(10);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"176 1 0 0 host"})) << "no phrase, nothing plays";
    EXPECT_TRUE(core.loadPhrase(2));
    EXPECT_STREQ(core.GetPhrasePlayer()->GetTrackName(), "Bass&Chord  ");
}

TEST_F(CorePhraseTest, HostTempoDrivesThePlayerOnlyWhenItFollowsTheHost)
{
    CBrnSeqPlayer* player = core.GetPhrasePlayer();
    core.setTempo(60.0f);
    EXPECT_EQ(player->GetHostTempo(), 60.0f);
    EXPECT_EQ(player->GetMicrosecondsPerQuarter(), 1000000u);
    core.setTempo(0.0f);
    EXPECT_EQ(player->GetMicrosecondsPerQuarter(), 1000000u) << "a tempo of 0 gives no clock";
    // A rewind goes back to 120 bpm until the next host tempo arrives.
    core.startPhrase();
    EXPECT_EQ(player->GetMicrosecondsPerQuarter(), 500000u);
    core.setTempo(140.0f);
    EXPECT_EQ(player->GetMicrosecondsPerQuarter(), 428571u);
    core.stopPhrase();

    player->SetTempoSource(0);
    core.setTempo(90.0f);
    EXPECT_EQ(player->GetHostTempo(), 90.0f);
    EXPECT_EQ(player->GetMicrosecondsPerQuarter(), 500000u);
}

TEST(CorePhraseLifetime, DestroyingTheCoreStopsItsPhraseThroughTheInstrument)
{
    MidiLog log;
    auto core = std::make_unique<CVPCore>();
    core->AddListener(&log);
    core.reset();
    EXPECT_EQ(log.lines, AllSoundOffLines());
}

TEST(CorePhraseLifetime, TheNameListLivesFromTheFirstCoreToTheLast)
{
    if (CVPCore::LivingCores() != 0)
        GTEST_SKIP() << "another core is alive in this process";
    EXPECT_EQ(CVPCore::PhraseNameCount(), 0);
    auto first = std::make_unique<CVPCore>();
    EXPECT_EQ(CVPCore::PhraseNameCount(), CVPCore::kNumPhrases);
    auto second = std::make_unique<CVPCore>();
    first.reset();
    EXPECT_EQ(CVPCore::PhraseNameCount(), CVPCore::kNumPhrases);
    char text[32] = {};
    second->getPhraseName(3, text, sizeof text);
    EXPECT_STREQ(text, "Octave  ");
    second.reset();
    EXPECT_EQ(CVPCore::PhraseNameCount(), 0);
}

// Instances made and destroyed on several threads at once (hosts scan plug-ins
// in parallel): the count of living cores and the shared name list stay right.
TEST(CorePhraseLifetime, ConcurrentCoresShareTheNameListSafely)
{
    if (CVPCore::LivingCores() != 0)
        GTEST_SKIP() << "another core is alive in this process";
    std::atomic<int> wrongNames{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < 3; ++round) {
                CVPCore core;
                char text[32] = {};
                core.getPhraseName(3, text, sizeof text);
                if (std::strcmp(text, "Octave  ") != 0 || CVPCore::PhraseNameCount() != CVPCore::kNumPhrases)
                    ++wrongNames;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(wrongNames.load(), 0);
    EXPECT_EQ(CVPCore::LivingCores(), 0);
    EXPECT_EQ(CVPCore::PhraseNameCount(), 0);
}

}  // namespace
