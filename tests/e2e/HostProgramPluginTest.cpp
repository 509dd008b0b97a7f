// The plug-in as a host sees it: calderaphon-host loads the built library
// through its entry point in a separate process.
#include "CHostRun.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

Result RunPlugin(const std::string& args) { return RunHost(Quote(testpaths::kPlugin) + " " + args); }

TEST(HostProgramPlugin, DeclaresItselfToTheHost)
{
    const Result r = RunPlugin("info");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::pair<const char*, const char*> expected[] = {
        {"magic", "0x56737450 'VstP'"},
        {"numPrograms", "50"},
        {"numParams", "3"},
        {"numInputs", "0"},
        {"numOutputs", "4"},
#if defined(_WIN32)
        {"flags", "0x00000139"},  // with the editor
        {"editor.rect", "top=0 left=0 bottom=452 right=792"},
#else
        {"flags", "0x00000138"},  // no window system, no editor
#endif
        {"uniqueID", "0x52585444 'RXTD'"},
        {"version", "1"},
        {"processReplacing", "present"},
        {"processDoubleReplacing", "absent"},
        {"vstVersion", "2400"},
        {"plugCategory", "2"},
        {"effectName", "CALDERAPHON"},
        {"vendorString", "ZUNO"},
        {"productString", "CALDERAPHON"},
        {"vendorVersion", "17235968"},
        {"identify", "0x4e764566"},
        {"keysRequired", "1"},
        {"initialDelay", "0"},
        {"param[0].name", "MASTER VOLUME"},
        {"param[1].name", "JOYSTICK X"},
        {"param[2].name", "JOYSTICK Y"},
        {"param[0].label", ""},
        {"param[1].label", ""},
        {"param[2].label", ""},
        {"param[0].display", "99"},
        {"param[0].value", "1.000000"},
        // The joysticks read back the engine's centre, 64 of 127.
        {"param[1].display", " 50"},
        {"param[1].value", "0.503937"},
        {"param[2].display", " 50"},
        {"param[2].value", "0.503937"},
        {"param[0].canBeAutomated", "1"},
        {"param[1].canBeAutomated", "1"},
        {"param[2].canBeAutomated", "1"},
        {"output[0].label", "VP Main"},
        {"output[1].label", "VP Main"},
        {"output[2].label", "VP Sub"},
        {"output[3].label", "VP Sub"},
        {"output[0].shortLabel", "VPMainL"},
        {"output[1].shortLabel", "VPMainR"},
        {"output[2].shortLabel", "VPSubL"},
        {"output[3].shortLabel", "VPSubR"},
        {"canDo[sendVstEvents]", "1"},
        {"canDo[sendVstMidiEvent]", "1"},
        {"canDo[sendVstTimeInfo]", "1"},
        {"canDo[receiveVstEvents]", "1"},
        {"canDo[receiveVstMidiEvent]", "1"},
        {"canDo[receiveVstTimeInfo]", "1"},
        {"canDo[offline]", "-1"},
        {"canDo[bypass]", "-1"},
        {"program.current", "0"},
        {"chunk.bank.size", "475984"},
        {"chunk.program.size", "0"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(r.Value(key), value) << key;
    for (int i = 0; i < 4; ++i) {
        const std::string pin = "output[" + std::to_string(i) + "].";
        EXPECT_EQ(r.Value(pin + "result"), "1") << i;
        EXPECT_EQ(r.Value(pin + "flags"), "0x00000003") << i;  // active, stereo
        EXPECT_EQ(r.Value(pin + "arrangement"), "1") << i;     // stereo
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(r.Value("program[" + std::to_string(i) + "].name").size(), 15u) << i;
    EXPECT_EQ(r.values.count("output[4].label"), 0u);
}

TEST(HostProgramPlugin, AHostAnsweringVersionZeroGetsNoPlugin)
{
    const Result r = RunPlugin("--version-answer 0 info");
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("entry returned null"), std::string::npos) << r.err;
}

TEST(HostProgramPlugin, RendersSilenceAtAnyHostRateAndBlockSize)
{
    WaveRomTestFolder noWaveData;  // the host process inherits a data folder without the file
    const char* const runs[] = {
        "--rate 8000 --block 1", "--rate 22050 --block 33",  "--rate 44100 --block 512",
        "--rate 48000 --block 4096", "--rate 96000 --block 31", "--rate 192000 --block 65536",
    };
    for (const char* run : runs) {
        const std::string wav = TestFile("render.wav");
        const Result r = RunPlugin(std::string(run) + " midi 0 90 3C 64 midi 2000 80 3C 00 render 0.5 " + Quote(wav));
        ASSERT_EQ(r.exitCode, 0) << run << "\n" << r.err;
        EXPECT_EQ(r.Value("render.nonfinite"), "0") << run;
        EXPECT_EQ(r.Value("render.peak"), "0.000000") << run;
    }
}

TEST(HostProgramPlugin, ParametersProgramsAndChunksThroughTheHost)
{
    const std::string chunk = TestFile("bank.chunk");
    const Result r = RunPlugin("param 1 0.5 get-param 1 program 12 program-name " + Quote("Warm Strings") +
                               " get-program get-program-name save-chunk " + Quote(chunk) + " load-chunk " + Quote(chunk));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Value("param[1].display"), " 50");
    EXPECT_EQ(r.Value("program.current"), "12");
    EXPECT_EQ(r.Value("program.name"), "Warm Strings   ");
    EXPECT_EQ(r.Value("chunk.saved"), "475984");
    EXPECT_EQ(r.Value("chunk.loaded"), "1");
}

}  // namespace
