// The built plug-in library loaded in this process through its entry point,
// as a host loads it.
#include "CHostRun.h"
#include "CPluginHarness.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class PluginEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Loaded()) << testpaths::kPlugin;
        ASSERT_NE(host.Create(), nullptr);
    }
    WaveRomTestFolder noWaveData;  // a folder without the data file: the voices stay silent
    CPluginHarness host{testpaths::kPlugin};
};

TEST(PluginLibrary, HostVersionZeroGetsNullAndCreatesNothing)
{
    CPluginHarness host(testpaths::kPlugin);
    ASSERT_TRUE(host.Loaded());
    host.versionAnswer = 0;
    EXPECT_EQ(host.Create(), nullptr);
    const auto calls = host.TakeCallbacks();
    ASSERT_EQ(calls.size(), 1u);  // asked for the version and nothing else
    EXPECT_EQ(calls[0].opcode, vst::audioMasterVersion);
}

TEST(PluginLibrary, BothEntryNamesAreOneFunction)
{
    void* library = platform::LibraryOpen(testpaths::kPlugin);
    ASSERT_NE(library, nullptr);
    void* entry = platform::LibrarySymbol(library, "VSTPluginMain");
    EXPECT_NE(entry, nullptr);
    EXPECT_EQ(platform::LibrarySymbol(library, "main"), entry);
    platform::LibraryClose(library);
}

// Every way the entry can decline: a host without a version, and a host callback
// failing at each call made while the instance is being built. Each returns null,
// and whatever was built is freed again (the heap is back where it was; the
// sanitizer build checks the same with its leak detector).
TEST(PluginLibrary, AnEntryThatDeclinesLeavesNothingBehind)
{
    WaveRomTestFolder noWaveData;
    CPluginHarness host(testpaths::kPlugin);
    ASSERT_TRUE(host.Loaded());
    // One full life first, so that lazily made process-wide things already exist.
    ASSERT_NE(host.Create(), nullptr);
    const std::size_t creationCalls = host.TakeCallbacks().size();
    ASSERT_GE(creationCalls, 2u);  // at least the version and the product string
    host.Close();

    auto declineEveryWay = [&] {
        host.versionAnswer = 0;
        EXPECT_EQ(host.Create(), nullptr);
        host.versionAnswer = 2400;
#if !defined(_WIN32)
        // (Not on Windows: there the test program and the DLL each carry their own
        // static C++ runtime, and an exception is not to cross between them.)
        for (std::size_t at = 0; at < creationCalls; ++at) {
            host.throwAtCallback = static_cast<int>(at);
            EXPECT_EQ(host.Create(), nullptr) << "callback " << at << " failed";
        }
        host.throwAtCallback = -1;
#endif
        host.TakeCallbacks();
    };
    declineEveryWay();
#if defined(__GLIBC__)
    const std::size_t before = mallinfo2().uordblks;
    for (int round = 0; round < 5; ++round)
        declineEveryWay();
    const std::size_t after = mallinfo2().uordblks;
    // One leaked converter alone would be about 750 KB.
    EXPECT_LT(after, before + 64 * 1024) << "heap grew from " << before << " to " << after;
#endif
    // The library still works afterwards.
    ASSERT_NE(host.Create(), nullptr);
    EXPECT_EQ(host.Dispatch(vst::effGetVstVersion), 2400);
}

// A host that registered an exit handler before loading the library, and closes
// the instance from it: by then the library's own static objects are destroyed,
// yet the close must find the process-wide lock and data it shares with other
// instances. The child is this program, fresh, running only this test.
constexpr char kExitCloseChild[] = "CALDERAPHON_TEST_EXIT_CLOSE_CHILD";
CPluginHarness* g_closedAtExit = nullptr;  // lives to the end, like the host's

void CloseAtExit()
{
    g_closedAtExit->Close();
    std::fputs("closed at exit\n", stdout);
    std::fflush(stdout);
}

void SetVariable(const char* name, const char* value)
{
#if defined(_WIN32)
    _putenv_s(name, value);
#else
    if (*value == '\0')
        unsetenv(name);
    else
        setenv(name, value, 1);
#endif
}

TEST(PluginLibrary, AnInstanceClosedFromAnExitHandlerCloses)
{
    const char* role = std::getenv(kExitCloseChild);
    if (role != nullptr && *role != '\0') {
        std::atexit(CloseAtExit);
        g_closedAtExit = new CPluginHarness(testpaths::kPlugin);
        if (g_closedAtExit->Create() == nullptr)
            std::_Exit(3);
        g_closedAtExit->Start(48000.0f, 256);
        g_closedAtExit->Render(4096, 256);
        std::exit(0);
    }

    WaveRomTestFolder waveData;  // inherited by the child: its close frees shared wave data too
    waveData.InstallGenerated();
    const std::string output = TestFile("child.txt");
#if defined(_WIN32)
    const std::string program = std::string(testpaths::kBinaryDir) + "\\bin\\e2e_tests.exe";
    const std::string command = "\"\"" + program + "\" --gtest_filter=PluginLibrary.AnInstanceClosedFromAnExitHandlerCloses > \"" +
                                output + "\" 2>&1\"";
#else
    const std::string program = std::string(testpaths::kBinaryDir) + "/bin/e2e_tests";
    // A hang at exit is cut short and counts as a failure.
    const std::string command = "timeout -s KILL 60 \"" + program +
                                "\" --gtest_filter=PluginLibrary.AnInstanceClosedFromAnExitHandlerCloses > \"" + output +
                                "\" 2>&1";
#endif
    SetVariable(kExitCloseChild, "1");
    const int status = std::system(command.c_str());
    SetVariable(kExitCloseChild, "");
    const std::string printed = ReadText(output);
#if defined(_WIN32)
    EXPECT_EQ(status, 0) << printed;
#else
    EXPECT_TRUE(status != -1 && (status & 0x7F) == 0 && ((status >> 8) & 0xFF) == 0)
        << "wait status " << status << "\n" << printed;
#endif
    EXPECT_NE(printed.find("closed at exit"), std::string::npos) << printed;
}

TEST_F(PluginEntry, DescriptorDeclaresTheInstrument)
{
    const vst::AEffect* e = host.Effect();
    EXPECT_EQ(e->magic, vst::FourCC('V', 's', 't', 'P'));
    EXPECT_EQ(e->numPrograms, 50);
    EXPECT_EQ(e->numParams, 3);
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 4);
    EXPECT_EQ(e->uniqueID, vst::FourCC('R', 'X', 'T', 'D'));
    EXPECT_EQ(e->version, 1);
    // Mono, replacing, chunks, synth; the editor only where there is a window system.
#if defined(_WIN32)
    EXPECT_EQ(e->flags, 1 | 8 | 16 | 32 | 256);
#else
    EXPECT_EQ(e->flags, 8 | 16 | 32 | 256);
#endif
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
    EXPECT_EQ(host.Dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);
    EXPECT_EQ(host.Dispatch(vst::effGetVstVersion), 2400);
    EXPECT_EQ(host.Text(vst::effGetEffectName), "CALDERAPHON");
    EXPECT_EQ(host.Text(vst::effGetVendorString), "ZUNO");
    EXPECT_EQ(host.Text(vst::effGetProductString), "CALDERAPHON");
    EXPECT_EQ(host.Dispatch(vst::effGetVendorVersion), 0x1070000);
    EXPECT_EQ(host.Dispatch(vst::effIdentify), vst::FourCC('N', 'v', 'E', 'f'));
}

TEST_F(PluginEntry, CanDoAnswersExactTextsOnly)
{
    const struct {
        const char* text;
        vst::intptr answer;
    } cases[] = {
        {"sendVstEvents", 1},       {"sendVstMidiEvent", 1},     {"sendVstTimeInfo", 1},
        {"receiveVstEvents", 1},    {"receiveVstMidiEvent", 1},  {"receiveVstTimeInfo", 1},
        {"receiveVstMidiEventX", -1}, {"receiveVstMidi", -1},    {"offline", -1},
        {"bypass", -1},             {"", -1},
    };
    for (const auto& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(host.Dispatch(vst::effCanDo, 0, 0, text), c.answer) << c.text;
    }
}

TEST_F(PluginEntry, OutputPinsAreTwoStereoPairs)
{
    const char* labels[4] = {"VP Main", "VP Main", "VP Sub", "VP Sub"};
    for (int i = 0; i < 4; ++i) {
        vst::VstPinProperties p{};
        ASSERT_EQ(host.Dispatch(vst::effGetOutputProperties, i, 0, &p), 1);
        EXPECT_STREQ(p.label, labels[i]);
        EXPECT_EQ(p.flags, 3);
        EXPECT_EQ(p.arrangementType, vst::kSpeakerArrStereo);
        EXPECT_GT(std::strlen(p.shortLabel), 0u);
        EXPECT_LT(std::strlen(p.shortLabel), 8u);
    }
    vst::VstPinProperties p{};
    EXPECT_EQ(host.Dispatch(vst::effGetOutputProperties, 4, 0, &p), 0);
    EXPECT_EQ(host.Dispatch(vst::effGetOutputProperties, -1, 0, &p), 0);
}

TEST_F(PluginEntry, ParametersHaveNamesAndDisplays)
{
    const struct {
        int index;
        const char* name;
        float value;
        const char* display;
        float readBack;
    } cases[] = {
        {0, "MASTER VOLUME", 1.0f, "99", 1.0f},
        {0, "MASTER VOLUME", 0.0f, " 0", 0.0f},
        {1, "JOYSTICK X", 1.0f, "100", 1.0f},
        {1, "JOYSTICK X", 0.5f, " 50", 63.0f / 127.0f},
        {2, "JOYSTICK Y", 0.0f, "  0", 0.0f},
        {2, "JOYSTICK Y", 0.5f, " 50", 63.0f / 127.0f},
    };
    vst::AEffect* e = host.Effect();
    for (const auto& c : cases) {
        EXPECT_EQ(host.Text(vst::effGetParamName, c.index), c.name);
        EXPECT_EQ(host.Text(vst::effGetParamLabel, c.index), "");
        e->setParameter(e, c.index, c.value);
        EXPECT_FLOAT_EQ(e->getParameter(e, c.index), c.readBack) << c.name << " " << c.value;
        // The display shows the value that reads back, formatted.
        if (c.index == 0) {
            EXPECT_EQ(host.Text(vst::effGetParamDisplay, c.index), c.display);
        }
        EXPECT_EQ(host.Dispatch(vst::effCanBeAutomated, c.index), 1);
    }
    // A master level outside 0..1 is refused by the instrument.
    e->setParameter(e, 0, 0.25f);
    e->setParameter(e, 0, 1.5f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 0), 0.25f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 7), 0.0f);
}

TEST_F(PluginEntry, ProgramsAreTheCurrentBanksPerformances)
{
    EXPECT_EQ(host.Dispatch(vst::effGetProgram), 0);
    host.Dispatch(vst::effSetProgram, 0, 49);
    EXPECT_EQ(host.Dispatch(vst::effGetProgram), 49);
    host.Dispatch(vst::effSetProgram, 0, 50);
    host.Dispatch(vst::effSetProgram, 0, -1);
    EXPECT_EQ(host.Dispatch(vst::effGetProgram), 49);

    char name[64];
    std::strcpy(name, "Glass Pad   ");
    host.Dispatch(vst::effSetProgramName, 0, 0, name);
    EXPECT_EQ(host.Text(vst::effGetProgramName), "Glass Pad      ");
    char indexed[64] = {};
    EXPECT_EQ(host.Dispatch(vst::effGetProgramNameIndexed, 49, 0, indexed), 1);
    EXPECT_STREQ(indexed, "Glass Pad      ");
    EXPECT_EQ(host.Dispatch(vst::effGetProgramNameIndexed, 50, 0, indexed), 0);
}

TEST_F(PluginEntry, ChunksRoundTripAndBadChunksAreRefused)
{
    void* data = nullptr;
    EXPECT_EQ(host.Dispatch(vst::effGetChunk, 1, 0, &data), 0);  // a program chunk is empty
    const vst::intptr size = host.Dispatch(vst::effGetChunk, 0, 0, &data);
    ASSERT_EQ(size, 475984);
    ASSERT_NE(data, nullptr);
    std::string chunk(static_cast<const char*>(data), static_cast<std::size_t>(size));
    EXPECT_EQ(chunk.substr(0, 4), "VPAL");
    EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, size, chunk.data()), 1);
    EXPECT_EQ(host.Dispatch(vst::effSetChunk, 1, 4, chunk.data()), 1);  // program chunk: accepted, nothing to apply

    std::string future = chunk;
    future[8] = 0x01, future[9] = 0x07, future[10] = 0, future[11] = 0;
    EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, size, future.data()), 0);
    std::string badMagic = chunk;
    badMagic[0] = 'X';
    EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, size, badMagic.data()), 0);
    EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, size - 1, chunk.data()), 0);
    EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, 11, chunk.data()), 0);
    EXPECT_EQ(host.Dispatch(vst::effSetChunk, 0, 0, nullptr), 0);
}

TEST_F(PluginEntry, RendersSilentFiniteAudioAtAnyRateAndBlockSize)
{
    const float rates[] = {8000.0f, 31250.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f};
    const int blocks[] = {1, 31, 32, 33, 512, 4096};
    for (float rate : rates) {
        for (int block : blocks) {
            host.Start(rate, block);
            const int frames = std::max(2 * block, static_cast<int>(rate / 20));
            vst::VstMidiEvent note{};
            note.type = vst::kVstMidiType;
            note.byteSize = sizeof note;
            note.midiData[0] = char(0x90);
            note.midiData[1] = 60;
            note.midiData[2] = 100;
            const auto out = host.Render(frames, block, {note});
            for (const auto& channel : out)
                for (float s : channel)
                    ASSERT_EQ(s, 0.0f) << rate << " Hz, block " << block;
        }
    }
}

#if !defined(_WIN32)
// A host callback that throws inside a call of the plug-in: the exception stops
// at the plug-in's C interface and the plug-in goes on working.
TEST_F(PluginEntry, NothingThrowsAcrossTheInterface)
{
    host.Start(48000.0f, 64);
    host.throwOnOpcode = vst::audioMasterGetTime;
    EXPECT_NO_THROW(host.Render(256, 64));
    host.throwOnOpcode = vst::audioMasterWantMidi;
    EXPECT_NO_THROW(host.Dispatch(vst::effMainsChanged, 0, 1));
    host.throwOnOpcode = -1;
    const auto out = host.Render(256, 64);
    for (const auto& channel : out)
        for (float s : channel)
            ASSERT_TRUE(std::isfinite(s));
    EXPECT_EQ(host.Dispatch(vst::effGetVstVersion), 2400);
}
#endif

TEST_F(PluginEntry, ProcessingAsksForTempoAndResumeAsksForMidi)
{
    host.Start(44100.0f, 256);
    auto calls = host.TakeCallbacks();
    bool wantMidi = false;
    for (const auto& c : calls)
        wantMidi = wantMidi || c.opcode == vst::audioMasterWantMidi;
    EXPECT_TRUE(wantMidi);
    host.Render(512, 256);
    calls = host.TakeCallbacks();
    int timeRequests = 0;
    for (const auto& c : calls)
        if (c.opcode == vst::audioMasterGetTime) {
            ++timeRequests;
            EXPECT_EQ(c.value, 0x401);
        }
    EXPECT_EQ(timeRequests, 2);
}

}  // namespace
