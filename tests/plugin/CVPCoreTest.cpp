#include "plugin/CVPCore.h"

#include "editor/core/CVPEditorBase.h"
#include "engine/CVpHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records every broadcast, tagged with the listener's name.
class RecordingListener : public CBrnAudioPluginListener {
public:
    RecordingListener(std::vector<std::string>& log, const char* tag) : log_(log), tag_(tag) {}
    void OnParameterChanged(CBrnAudioPlugin*, int group, int index, float value, int) override
    {
        log_.push_back(tag_ + ":param " + std::to_string(group) + " " + std::to_string(index) + " " + std::to_string(value));
    }
    void OnProgramChanged(CBrnAudioPlugin*, int program) override { log_.push_back(tag_ + ":program " + std::to_string(program)); }
    void OnBankChanged(CBrnAudioPlugin*, int bank) override { log_.push_back(tag_ + ":bank " + std::to_string(bank)); }
    void OnProgramNameChanged(CBrnAudioPlugin*, const char* name) override { log_.push_back(tag_ + ":name " + name); }
    void OnBankChunkLoaded(CBrnAudioPlugin*, const void*, int size) override
    {
        log_.push_back(tag_ + ":chunk " + std::to_string(size));
    }
    void OnMidiEvent(CBrnAudioPlugin*, int status, int d1, int d2, int, bool internal) override
    {
        log_.push_back(tag_ + ":midi " + std::to_string(status) + " " + std::to_string(d1) + " " + std::to_string(d2) +
                       (internal ? " internal" : ""));
    }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

class RecordingEditor : public CVPEditorBase {
public:
    std::vector<std::string> calls;
    CBrnWindow* GetWindow() override { return nullptr; }
    void NotifyPerformanceChanged(int bank, int perf, bool edited) override
    {
        calls.push_back("perf " + std::to_string(bank) + " " + std::to_string(perf) + (edited ? " edited" : ""));
    }
    void NotifyPatchChanged(int part, int bank, int patch, bool edited) override
    {
        calls.push_back("patch " + std::to_string(part) + " " + std::to_string(bank) + " " + std::to_string(patch) +
                        (edited ? " edited" : ""));
    }
    void NotifyWaveSeqChanged(int bank, int seq, bool edited) override
    {
        calls.push_back("wseq " + std::to_string(bank) + " " + std::to_string(seq) + (edited ? " edited" : ""));
    }
    void NotifyMasterVolumeChanged() override { calls.push_back("master"); }
    void NotifyBendRangeChanged(int range, int, int) override { calls.push_back("bend " + std::to_string(range)); }
    void NotifyPartParamChanged(int param, int part, int value) override
    {
        calls.push_back("part " + std::to_string(param) + " " + std::to_string(part) + " " + std::to_string(value));
    }
};

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { core.AddListener(&listener); }
    std::vector<std::string> log;
    RecordingListener listener{log, "A"};
    CVPCore core;
};

TEST_F(CoreTest, ProgramsSelectPerformancesOfTheCurrentBank)
{
    core.setProgram(-1);
    core.setProgram(50);
    EXPECT_TRUE(log.empty());
    core.setProgram(49);
    EXPECT_EQ(core.getProgram(), 49);
    EXPECT_EQ(log, (std::vector<std::string>{"A:program 49"}));

    log.clear();
    core.setBank(5);
    EXPECT_EQ(core.getBank(), 0);  // the instrument's bank until the next program change
    core.setBank(18);
    core.setProgram(3);
    EXPECT_EQ(core.getBank(), 5);
    EXPECT_EQ(core.getProgram(), 3);
    EXPECT_EQ(log, (std::vector<std::string>{"A:bank 5", "A:program 3"}));
}

TEST_F(CoreTest, HostParametersFollowTheValueHelpers)
{
    // Set a value, then read back the stored position, the value and its display;
    // every listener hears the value as it was set.
    const struct {
        int index;
        float value;
        int position;  // effect controller (joysticks), -1 for the master level
        float readBack;
        const char* display;
    } cases[] = {
        {1, 1.0f, 127, 1.0f, "100"},
        {1, 0.0f, 0, 0.0f, "  0"},
        {1, 0.5f, 63, 63.0f / 127.0f, " 50"},
        {2, 1.0f, 127, 1.0f, "100"},
        {2, 0.5f, 63, 63.0f / 127.0f, " 50"},
        {2, 0.0f, 0, 0.0f, "  0"},
        {0, 1.0f, -1, 1.0f, "99"},
        {0, 0.0f, -1, 0.0f, " 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("parameter " + std::to_string(c.index) + " set to " + std::to_string(c.value));
        log.clear();
        core.setParameter(0, c.index, c.value, 0);
        if (c.position >= 0) {  // "JOYSTICK X" is effect controller 1, "JOYSTICK Y" controller 0
            EXPECT_EQ(core.GetInstrument()->GetEffectController(c.index == 1 ? 1 : 0), c.position);
        }
        EXPECT_FLOAT_EQ(core.getParameter(0, c.index), c.readBack);
        char text[24] = {};
        core.getParameterDisplay(0, c.index, text, 24);
        EXPECT_STREQ(text, c.display);
        EXPECT_EQ(log, (std::vector<std::string>{"A:param 0 " + std::to_string(c.index) + " " + std::to_string(c.value)}));
    }

    // The texts of the values themselves.
    const struct {
        int index;
        float value;
        const char* text;
    } texts[] = {{0, 1.0f, "99"}, {0, 0.0f, " 0"}, {1, 1.0f, "100"}, {1, 0.5f, " 50"}, {2, 0.5f, " 50"}, {2, 0.0f, "  0"}};
    for (const auto& t : texts) {
        char text[24] = {};
        core.getParameterText(t.index, text, t.value, 24);
        EXPECT_STREQ(text, t.text);
    }
    // A short buffer gets a cut, terminated text.
    char shortText[3] = {'x', 'x', 'x'};
    core.getParameterText(1, shortText, 1.0f, 3);
    EXPECT_STREQ(shortText, "10");

    log.clear();
    core.setParameter(0, 0, 0.5f, 0);
    core.setParameter(0, 0, 1.5f, 0);  // refused by the instrument, broadcast all the same
    EXPECT_FLOAT_EQ(core.getParameter(0, 0), 0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"A:param 0 0 0.500000", "A:param 0 0 1.500000"}));
}

// A program change centres the engine's joystick; the host parameters read that
// centre without any broadcast, and written back they leave it centred.
TEST_F(CoreTest, AProgramChangeCentresTheJoystickTheHostReads)
{
    const float centre = 64.0f / 127.0f;
    EXPECT_FLOAT_EQ(core.getParameter(0, 1), centre);  // as built
    EXPECT_FLOAT_EQ(core.getParameter(0, 2), centre);
    const CVoiceEngine& engine = core.GetInstrument()->Engine();
    float left[64], right[64], subLeft[64], subRight[64];
    float* outputs[4] = {left, right, subLeft, subRight};
    const struct {
        const char* how;
        std::function<void()> change;
    } changes[] = {
        {"host program change", [&] { core.setProgram(7); }},
        {"MIDI program change", [&] {
             core.processMidiEvent(0xC0, 9, 0, 0);
             core.processReplacing(nullptr, outputs, 32);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.how);
        core.setParameter(0, 1, 1.0f, 0);
        core.setParameter(0, 2, 0.0f, 0);
        ASSERT_EQ(engine.joystickX, 127);
        ASSERT_EQ(engine.joystickY, 0);
        log.clear();
        c.change();
        EXPECT_EQ(engine.joystickX, 64);
        EXPECT_EQ(engine.joystickY, 64);
        EXPECT_FLOAT_EQ(core.getParameter(0, 1), centre);
        EXPECT_FLOAT_EQ(core.getParameter(0, 2), centre);
        for (const std::string& entry : log)
            EXPECT_EQ(entry.find("param"), std::string::npos) << entry;
        // A host writing back what it read keeps the vector in the middle.
        core.setParameter(0, 1, core.getParameter(0, 1), 0);
        core.setParameter(0, 2, core.getParameter(0, 2), 0);
        EXPECT_EQ(engine.joystickX, 64);
        EXPECT_EQ(engine.joystickY, 64);
    }
}

TEST_F(CoreTest, OtherParameterGroupsDoNothing)
{
    core.setParameter(1, 0, 0.2f, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_FLOAT_EQ(core.getParameter(1, 0), 0.0f);
    EXPECT_EQ(core.numParameters(1), 0);
    EXPECT_EQ(core.numParameters(0), 3);
    char text[24] = "untouched";
    core.getParameterName(1, 0, text, 24);
    EXPECT_STREQ(text, "untouched");
    core.getParameterDisplay(0, 3, text, 24);
    EXPECT_STREQ(text, "untouched");
    core.getParameterDisplay(1, 0, text, 24);
    core.getParameterLabel(1, 0, text, 24);
    EXPECT_STREQ(text, "untouched");
    EXPECT_FALSE(core.canParameterBeAutomated(1, 0));
    EXPECT_TRUE(core.canParameterBeAutomated(0, 2));
    EXPECT_FALSE(core.canParameterBeAutomated(0, 3));
    core.setParameter(0, 3, 0.2f, 0);
    core.setParameter(0, -1, 0.2f, 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(CoreTest, HeldNoteCountsFollowNotesAndControllers)
{
    core.processMidiEvent(0x90, 60, 100, 0);
    core.processMidiEvent(0x90, 60, 90, 0);
    core.processMidiEvent(0x91, 64, 90, 0);
    EXPECT_EQ(core.HeldNoteCount(60), 2);
    EXPECT_EQ(core.HeldNoteTotal(), 3);
    core.processMidiEvent(0x80, 60, 0, 0);  // one note-off clears both
    EXPECT_EQ(core.HeldNoteCount(60), 0);
    EXPECT_EQ(core.HeldNoteTotal(), 1);
    core.processMidiEvent(0x91, 64, 0, 0);  // velocity 0 is a note-off
    EXPECT_EQ(core.HeldNoteTotal(), 0);

    core.processMidiEvent(0x90, 70, 1, 0);
    core.processMidiEvent(0xB3, 121, 0, 0);  // reset controllers clears nothing
    EXPECT_EQ(core.HeldNoteTotal(), 1);
    core.processMidiEvent(0xBF, 120, 0, 0);  // all sound off on any channel clears all
    EXPECT_EQ(core.HeldNoteTotal(), 0);
    EXPECT_EQ(core.HeldNoteCount(70), 0);
    for (int cc : {123, 124, 125, 126, 127}) {
        core.processMidiEvent(0x90, 10, 1, 0);
        core.processMidiEvent(0xB0, cc, 0, 0);
        EXPECT_EQ(core.HeldNoteTotal(), 0) << cc;
    }
}

TEST_F(CoreTest, MidiReachesTheListenersWithItsSource)
{
    core.processMidiEvent(0x90, 60, 100, 0);
    core.sendMidiFromGui(0xB0, 1, 64, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"A:midi 144 60 100", "A:midi 176 1 64 internal"}));
}

TEST_F(CoreTest, ProgramNamesAreCutAndPaddedToFifteen)
{
    const struct {
        const char* in;
        const char* stored;
    } cases[] = {
        {"Twenty characters!!!", "Twenty characte"},
        {"Abc   ", "Abc            "},
        {"", "               "},
        {"  Lead", "  Lead         "},
    };
    for (const auto& c : cases) {
        log.clear();
        core.setProgramName(c.in);  // no VST object needed
        char name[24] = {};
        core.getProgramName(name, 24);
        EXPECT_STREQ(name, c.stored);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::string("A:name ") + c.stored);
    }
}

TEST_F(CoreTest, BankChunksAreCheckedBeforeAnythingIsRead)
{
    void* data = nullptr;
    const int size = core.getBankChunk(&data);
    ASSERT_EQ(size, CVpHost::kStateChunkSize);
    std::vector<unsigned char> chunk(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);

    struct Case {
        const char* what;
        int size;
        unsigned char version0, version1;
        bool applied;
    };
    const Case cases[] = {
        {"current version", size, 0x01, 0x06, true},
        {"version 0x01070000 is ignored", size, 0x01, 0x07, false},
        {"version 0x0106FFFF is ignored", size, 0x01, 0x06, false},
        {"too short for the version word", 11, 0x01, 0x06, false},
        {"wrong length", size - 1, 0x01, 0x06, false},
    };
    for (const auto& c : cases) {
        std::vector<unsigned char> copy = chunk;
        copy[8] = c.version0;
        copy[9] = c.version1;
        if (std::string(c.what).find("FFFF") != std::string::npos)
            copy[10] = copy[11] = 0xFF;
        copy.resize(static_cast<std::size_t>(c.size));  // exactly the bytes offered: no read beyond them
        copy.shrink_to_fit();
        // The instrument's output setting differs from the core's, so a re-sync would show.
        core.setSubOutputs(0);
        core.GetInstrument()->SetSubOutputs(1);
        log.clear();
        EXPECT_EQ(core.setBankChunk(copy.data(), c.size), c.applied) << c.what;
        EXPECT_EQ(log, c.applied ? std::vector<std::string>{"A:chunk " + std::to_string(size)} : std::vector<std::string>{})
            << c.what;
        if (!c.applied) {
            EXPECT_EQ(core.getSubOutputs(), 0) << c.what;
        }
    }
    // Shorter than the version word, each length on a buffer of exactly that size.
    for (int n = 0; n < 12; ++n) {
        std::unique_ptr<unsigned char[]> tiny(new unsigned char[static_cast<std::size_t>(n > 0 ? n : 1)]);
        std::memcpy(tiny.get(), chunk.data(), static_cast<std::size_t>(n));
        log.clear();
        EXPECT_FALSE(core.setBankChunk(tiny.get(), n)) << n;
        EXPECT_TRUE(log.empty()) << n;
    }
    EXPECT_FALSE(core.setBankChunk(nullptr, size));
    EXPECT_FALSE(core.setBankChunk(chunk.data(), -1));
}

TEST_F(CoreTest, ARestoredChunkBringsItsOutputSettings)
{
    core.setSubOutputs(1);
    core.setVoiceNum(16);
    core.setOutputGain(9.0f);
    EXPECT_FLOAT_EQ(core.getOutputGain(), 4.0f);
    void* data = nullptr;
    const int size = core.getBankChunk(&data);
    std::vector<unsigned char> saved(static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);

    CVPCore fresh;
    EXPECT_EQ(fresh.getSubOutputs(), 0);
    EXPECT_EQ(fresh.getVoiceNum(), 32);
    ASSERT_TRUE(fresh.setBankChunk(saved.data(), size));
    EXPECT_EQ(fresh.getSubOutputs(), 1);
    EXPECT_EQ(fresh.getVoiceNum(), 16);
    EXPECT_FLOAT_EQ(fresh.getOutputGain(), 4.0f);
}

TEST_F(CoreTest, VoiceCountAndGainAreClamped)
{
    const int counts[][2] = {{1, 8}, {300, 256}, {100, 100}, {-5, 8}};
    for (const auto& c : counts) {
        core.setVoiceNum(c[0]);
        EXPECT_EQ(core.getVoiceNum(), c[1]);
    }
    core.setOutputGain(0.5f);
    EXPECT_FLOAT_EQ(core.getOutputGain(), 1.0f);
}

TEST_F(CoreTest, ChangeCodesReachTheEditor)
{
    RecordingEditor editor;
    core.notifyEditor(6, 1, 2, 0);  // before an editor exists: nothing
    core.SetEditor(&editor);
    for (int code = 0; code <= 13; ++code)
        core.notifyEditor(code, 1, 2, 3);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"perf 1 2", "patch 1 2 3", "wseq 1 2", "perf 1 2 edited",
                                                      "patch 1 2 3 edited", "wseq 1 2 edited", "master"}));
    core.notifyBendRangeChanged(7, 0, 0);
    EXPECT_EQ(editor.calls.back(), "bend 7");
}

TEST_F(CoreTest, NrpnPartParametersAreConvertedByRow)
{
    RecordingEditor editor;
    core.SetEditor(&editor);
    const struct {
        int index, value;
        const char* call;
    } cases[] = {
        {0, 127, "part 2 0 99"}, {0, 0, "part 2 0 0"},    {1, 127, "part 3 1 105"}, {2, 0, "part 1 2 -1"},
        {2, 127, "part 1 2 34"}, {3, 127, "part 0 3 16"}, {3, 120, "part 0 3 16"},  {3, 60, "part 0 3 8"},
        {4, 0, "part 10 4 -49"}, {4, 63, "part 10 4 0"},  {4, 64, "part 10 4 0"},   {4, 127, "part 10 4 49"},
        {4, 100, "part 10 4 28"}, {5, 0, "part 9 5 -24"}, {5, 127, "part 9 5 24"},  {5, 255, "part 9 5 24"},
    };
    for (const auto& c : cases) {
        core.setPartParamFromNrpn(c.index, c.index, c.value);
        EXPECT_EQ(editor.calls.back(), c.call) << c.index << " " << c.value;
    }
    const std::size_t before = editor.calls.size();
    core.setPartParamFromNrpn(6, 0, 0);
    core.setPartParamFromNrpn(-1, 0, 0);
    editor.SetLiveUpdate(false);
    core.setPartParamFromNrpn(0, 0, 10);
    EXPECT_EQ(editor.calls.size(), before);
}

TEST_F(CoreTest, IdentityOfTheInstrument)
{
    char text[64];
    EXPECT_TRUE(core.getEffectName(text, 32));
    EXPECT_STREQ(text, "CALDERAPHON");
    EXPECT_TRUE(core.getVendorString(text, 64));
    EXPECT_STREQ(text, "ZUNO");
    EXPECT_EQ(core.getVendorVersion(), 0x1070000);
    EXPECT_EQ(core.getUniqueID(), 0x52585444);
    EXPECT_EQ(core.numPrograms(), 50);
    EXPECT_EQ(core.numBanks(), 18);
    EXPECT_EQ(core.numInputs(), 0);
    EXPECT_EQ(core.numOutputs(), 4);
    EXPECT_FALSE(core.IsRunning());
    core.resume();
    EXPECT_TRUE(core.IsRunning());
}

TEST(CoreNames, TrimAndPadHelpers)
{
    char a[16] = "ab  ";
    CVPEditorBase::TrimTrailingBlanks(a, 4);
    EXPECT_STREQ(a, "ab");
    char b[16] = "    ";
    CVPEditorBase::TrimTrailingBlanks(b, 4);
    EXPECT_STREQ(b, "");
    char c[16] = {'x', 0, 'y', 'z', 0};
    CVPEditorBase::PadWithBlanks(c, 5);  // everything from the first terminator becomes blank
    EXPECT_STREQ(c, "x    ");
}

}  // namespace
