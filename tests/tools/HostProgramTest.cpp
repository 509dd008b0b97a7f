// Runs the built calderaphon-host against the mock plug-in as a separate process.
#include "CHostRun.h"
#include "CWavReader.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

#ifdef _WIN32
constexpr const char* kMockName = "calderaphon_mockplugin.dll";
#else
constexpr const char* kMockName = "libcalderaphon_mockplugin.so";
#endif

std::string MockPath() { return (std::filesystem::path(testpaths::kBinaryDir) / "bin" / kMockName).string(); }

Result RunMock(const std::string& args) { return RunHost(Quote(MockPath()) + " " + args); }

CWavReader ReadWav(const std::string& path)
{
    CWavReader reader;
    std::string error;
    EXPECT_TRUE(reader.ReadFile(path, &error)) << error;
    return reader;
}

TEST(HostProgram, InfoReportsDescriptorAndQueries)
{
    const Result r = RunMock("info");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::pair<const char*, const char*> expected[] = {
        {"magic", "0x56737450 'VstP'"},
        {"numPrograms", "3"},
        {"numParams", "2"},
        {"numInputs", "2"},
        {"numOutputs", "2"},
        {"flags", "0x00000031"},
        {"uniqueID", "0x4d6f436b 'MoCk'"},
        {"version", "7"},
        {"initialDelay", "0"},
        {"processReplacing", "present"},
        {"processDoubleReplacing", "absent"},
        {"vstVersion", "2400"},
        {"plugCategory", "1"},
        {"effectName", "Mock Synth"},
        {"vendorString", "Mock Vendor"},
        {"productString", "Mock Product  "},  // trailing blanks kept
        {"vendorVersion", "4321"},
        {"identify", "0x4e764566"},
        {"tailSize", "0"},
        {"numMidiInputChannels", "16"},
        {"numMidiOutputChannels", "0"},
        {"keysRequired", "1"},
        {"numProgramCategories", "0"},
        {"param[0].name", "Gain"},
        {"param[0].label", "amp"},
        {"param[0].display", "0.250"},
        {"param[0].value", "0.250000"},
        {"param[0].canBeAutomated", "1"},
        {"param[1].name", "Tempo"},
        {"param[1].canBeAutomated", "0"},
        {"output[0].result", "1"},
        {"output[0].label", "Mock Out 1"},
        {"output[0].shortLabel", "MockOut"},
        {"output[0].flags", "0x00000003"},
        {"output[0].arrangement", "1"},
        {"output[1].flags", "0x00000001"},
        {"input[1].label", "Mock In 2"},
        {"input[0].shortLabel", "MockIn"},
        {"program.current", "0"},
        {"program[0].result", "1"},
        {"program[0].name", "Init"},
        {"program[2].name", "Dark"},
        {"canDo[receiveVstEvents]", "1"},
        {"canDo[receiveVstTimeInfo]", "1"},
        {"canDo[offline]", "-1"},
        {"canDo[bypass]", "0"},
        {"chunk.bank.size", "104"},
        {"chunk.program.size", "36"},
        {"editor.rect", "top=0 left=0 bottom=120 right=300"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(r.Value(key), value) << key;
    // Every line is one "key: value" pair and no key repeats.
    std::map<std::string, int> seen;
    for (const std::string& line : r.lines) {
        ASSERT_NE(line.find(": "), std::string::npos) << line;
        EXPECT_EQ(++seen[line.substr(0, line.find(": "))], 1) << line;
    }
}

TEST(HostProgram, MidiEventLandsOnItsFrame)
{
    const struct {
        int rate;
        int block;
        int frame;
    } cases[] = {
        {44100, 512, 0}, {44100, 512, 511}, {44100, 512, 512}, {44100, 64, 1000},
        {48000, 1, 7},   {44100, 100, 2204},  // in the last, shorter block (2205 frames)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("rate " + std::to_string(c.rate) + " block " + std::to_string(c.block) + " frame " +
                     std::to_string(c.frame));
        const std::string wav = TestFile(std::to_string(c.block) + "-" + std::to_string(c.frame) + ".wav");
        const Result r = RunMock("--rate " + std::to_string(c.rate) + " --block " + std::to_string(c.block) +
                                 " midi " + std::to_string(c.frame) + " 90 3C 64 render 0.05 " + Quote(wav));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto frames = static_cast<std::size_t>(std::ceil(0.05 * c.rate));
        EXPECT_EQ(r.Value("render.frames"), std::to_string(frames));
        const CWavReader w = ReadWav(wav);
        ASSERT_EQ(w.Channels(), 2);
        EXPECT_EQ(w.SampleRate(), static_cast<std::uint32_t>(c.rate));
        ASSERT_EQ(w.Frames(), frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const float expected = i == static_cast<std::size_t>(c.frame) ? 100.0f / 127.0f : 0.0f;
            ASSERT_EQ(w.Sample(1, i), expected) << "frame " << i;
        }
    }
}

TEST(HostProgram, FramesCountFromTheStartOfRendering)
{
    // The second render starts at frame 441, so frame 600 is its frame 159 and
    // frame 441 its first.
    const std::string first = TestFile("first.wav");
    const std::string second = TestFile("second.wav");
    const Result r = RunMock("--block 128 render 0.01 " + Quote(first) + " midi 600 90 3C 7F midi 441 90 3D 40 " +
                             "render 0.01 " + Quote(second));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CWavReader w = ReadWav(second);
    ASSERT_EQ(w.Frames(), 441u);
    for (std::size_t i = 0; i < w.Frames(); ++i) {
        const float expected = i == 159 ? 1.0f : i == 0 ? 64.0f / 127.0f : 0.0f;
        ASSERT_EQ(w.Sample(1, i), expected) << "frame " << i;
    }
}

// An event for a frame a render has already passed cannot be sent on it: the
// command is refused by its words, and nothing after it runs.
TEST(HostProgram, AnEventBeforeTheRenderPositionIsAnError)
{
    const std::string first = TestFile("first.wav");
    const std::string after = TestFile("after.wav");
    const struct {
        const char* event;
        const char* message;
    } cases[] = {
        {"midi 440 90 3D 40", "midi 440 90 3D 40: frame 440 lies before the render position 441"},
        {"midi 0 C0 01", "midi 0 C0 01: frame 0 lies before the render position 441"},
        {"param-at 17 0 0.5", "param-at 17 0 0.5: frame 17 lies before the render position 441"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        std::filesystem::remove(after);
        const Result r = RunMock("render 0.01 " + Quote(first) + " " + c.event + " render 0.01 " + Quote(after));
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(after)) << "the render after the refused event did not run";
    }
}

// Nothing given is dropped unseen: an event with no render after it, or on a
// frame the last render did not reach, is an error naming it; so is a menu
// answer with no input after it to open its menu. A script refused before it
// runs writes nothing.
TEST(HostProgram, WhatNoCommandAfterItTakesIsAnError)
{
    const std::string wav = TestFile("out.wav");
    const std::string render = " render 0.01 " + Quote(wav);  // frames 0 to 440
    const std::string mid = TestFile("song.mid");
    {
        // One note-on at 0.5 s (96 ticks at 120 BPM, 96 ticks per quarter).
        const unsigned char smf[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
                                     'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x60, 0x90, 0x3C, 0x7F, 0x00, 0xFF, 0x2F, 0x00};
        std::ofstream(mid, std::ios::binary).write(reinterpret_cast<const char*>(smf), sizeof smf);
    }
    const struct {
        std::string args;
        const char* message;
        bool rendered;
    } cases[] = {
        {"midi 0 90 3C 64", "midi 0 90 3C 64: no render after it plays it", false},
        {render + " param-at 441 0 0.5 get-program", "param-at 441 0 0.5: no render after it plays it", false},
        {"smf " + Quote(mid), ": no render after it plays it", false},
        {"midi 441 90 3C 64" + render,
         "midi 441 90 3C 64: frame 441 lies at or after the end of the last render (frame 441), so no render "
         "played it", true},
        {"param-at 9000 0 1 midi 0 90 3C 64" + render, "param-at 9000 0 1: frame 9000 lies at or after", true},
        {"smf " + Quote(mid) + render, "frame 22050 lies at or after the end of the last render (frame 441)", true},
        {"editor-menu 1", "editor-menu 1: no input command after it opens a menu to answer", false},
        {"editor-menu 1 editor-menu 2 editor-click 5 5",
         "editor-menu 1: editor-menu 2 comes before any input command that could open its menu", false},
        {"editor-menu 1 editor-close", "editor-menu 1: editor-close comes before any input command", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::filesystem::remove(wav);
        const Result r = RunMock(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::filesystem::exists(wav), c.rendered);
    }
    // The last frame a render reaches plays.
    const Result r = RunMock("midi 440 90 3C 64" + render);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// param-at sets the parameter between two process calls at its frame: the
// mock's gain scales its left channel from that frame on, wherever the block
// boundaries fall, and a second render counts on from the first.
TEST(HostProgram, ParamAtChangesTheParameterOnItsFrame)
{
    auto render = [](const std::string& args, const std::string& tag) {
        const std::string wav = TestFile(tag + ".wav");
        const Result r = RunMock("--block 128 " + args + " render 0.02 " + Quote(wav));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadWav(wav);
    };
    const CWavReader quiet = render("", "quarter");  // program 0's gain: 0.25
    const CWavReader loud = render("param 0 1", "full");
    ASSERT_EQ(quiet.Frames(), 882u);
    ASSERT_EQ(loud.Frames(), 882u);
    for (const int frame : {0, 1, 128, 300, 881}) {
        SCOPED_TRACE(frame);
        const CWavReader w = render("param-at " + std::to_string(frame) + " 0 1", "at-" + std::to_string(frame));
        ASSERT_EQ(w.Frames(), 882u);
        for (std::size_t i = 0; i < w.Frames(); ++i)
            ASSERT_EQ(w.Sample(0, i), (static_cast<int>(i) < frame ? quiet : loud).Sample(0, i)) << "frame " << i;
    }
    // Frame 1000 lies 118 frames into a second render of 882 frames; two
    // changes of one frame keep the order given.
    const std::string first = TestFile("first-of-two.wav");
    const std::string second = TestFile("second-of-two.wav");
    const Result r = RunMock("--block 128 render 0.02 " + Quote(first) +
                             " param-at 1000 0 0.5 param-at 1000 0 1 render 0.02 " + Quote(second));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CWavReader a = ReadWav(first), b = ReadWav(second);
    ASSERT_EQ(b.Frames(), 882u);
    // The mock's sine runs on across renders: the second render goes on from the first's phase.
    for (std::size_t i = 0; i < 882; ++i) {
        ASSERT_EQ(a.Sample(0, i), quiet.Sample(0, i)) << "frame " << i;
        if (i < 118) {
            ASSERT_LE(std::fabs(b.Sample(0, i)), 0.25f) << "frame " << i;
        }
    }
    float peakAfter = 0.0f;
    for (std::size_t i = 118; i < 882; ++i)
        peakAfter = std::max(peakAfter, std::fabs(b.Sample(0, i)));
    EXPECT_GT(peakAfter, 0.99f);
}

TEST(HostProgram, StandardMidiFileFollowsItsTempoMap)
{
    // 96 ticks per quarter; 120 BPM, then 60 BPM from tick 96: note-ons at 0.5 s and 1.5 s.
    const std::vector<unsigned char> smf = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
        'M', 'T', 'r', 'k', 0, 0, 0, 23,
        0x60, 0x90, 0x3C, 0x7F,                    // tick 96
        0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // tick 96: 60 BPM
        0x60, 0x90, 0x3E, 0x7F,                    // tick 192 (meta events cancel running status)
        0x00, 0xF0, 0x01, 0xF7,                    // sysex skipped
        0x00, 0xFF, 0x2F, 0x00,
    };
    const std::string mid = TestFile("song.mid");
    {
        std::ofstream out(mid, std::ios::binary);
        out.write(reinterpret_cast<const char*>(smf.data()), static_cast<std::streamsize>(smf.size()));
    }
    // Scheduled after a first render: the file starts at the current position.
    const std::string first = TestFile("first.wav");
    const std::string second = TestFile("second.wav");
    const Result r = RunMock("--rate 8000 render 0.25 " + Quote(first) + " smf " + Quote(mid) + " render 2 " +
                             Quote(second));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CWavReader w = ReadWav(second);
    ASSERT_EQ(w.Frames(), 16000u);
    for (std::size_t i = 0; i < w.Frames(); ++i) {
        const float expected = (i == 4000 || i == 12000) ? 1.0f : 0.0f;
        ASSERT_EQ(w.Sample(1, i), expected) << "frame " << i;
    }
}

TEST(HostProgram, RenderReportsFramesPeakAndNonFinite)
{
    const std::string wav = TestFile("out.wav");
    const Result r = RunMock("--block 100 midi 5 B0 02 00 render 0.01 " + Quote(wav));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Value("render.frames"), "441");
    EXPECT_EQ(r.Value("render.nonfinite"), "1");
    const double peak = std::stod(r.Value("render.peak"));
    EXPECT_LE(peak, 0.25);  // the sine at program 0's gain
    EXPECT_GT(peak, 0.24);
    const CWavReader w = ReadWav(wav);
    ASSERT_EQ(w.Frames(), 441u);
    EXPECT_TRUE(std::isnan(w.Sample(1, 5)));
}

TEST(HostProgram, AccumulatingRenderMatchesReplacing)
{
    const std::string replacing = TestFile("replacing.wav");
    const std::string accumulating = TestFile("accumulating.wav");
    const std::string events = " midi 300 90 3C 64 midi 1000 90 40 20 ";
    const Result a = RunMock("--block 256" + events + "render 0.05 " + Quote(replacing));
    const Result b = RunMock("--block 256" + events + "render-accumulate 0.05 " + Quote(accumulating));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    EXPECT_EQ(a.Value("render.peak"), b.Value("render.peak"));
    const CWavReader wa = ReadWav(replacing);
    const CWavReader wb = ReadWav(accumulating);
    ASSERT_EQ(wa.Frames(), wb.Frames());
    for (int c = 0; c < 2; ++c)
        EXPECT_EQ(wa.Channel(c), wb.Channel(c)) << "channel " << c;
}

// --channels N writes the first N outputs only (the main pair of a plug-in
// with sub outputs); more than the plug-in has is refused, nothing written.
TEST(HostProgram, ChannelsOptionWritesTheFirstOutputsOnly)
{
    const std::string all = TestFile("all.wav"), first = TestFile("first.wav"), none = TestFile("none.wav");
    const std::string events = " midi 300 90 3C 64 render 0.05 ";
    const Result a = RunMock("--block 256" + events + Quote(all));
    const Result b = RunMock("--channels 1 --block 256" + events + Quote(first));
    ASSERT_EQ(a.exitCode, 0) << a.err;
    ASSERT_EQ(b.exitCode, 0) << b.err;
    const CWavReader wa = ReadWav(all);
    const CWavReader wb = ReadWav(first);
    ASSERT_EQ(wa.Channels(), 2);
    ASSERT_EQ(wb.Channels(), 1);
    EXPECT_EQ(wb.Channel(0), wa.Channel(0));

    const Result c = RunMock("--channels 3" + events + Quote(none));
    EXPECT_EQ(c.exitCode, 2);
    EXPECT_NE(c.err.find("only 2 outputs"), std::string::npos) << c.err;
    EXPECT_FALSE(std::filesystem::exists(none));
    for (const char* bad : {"0", "x", "-1"}) {
        const Result d = RunMock(std::string("--channels ") + bad + " info");
        EXPECT_EQ(d.exitCode, 2) << bad;
        EXPECT_NE(d.err.find("bad channel count"), std::string::npos) << d.err;
    }
}

TEST(HostProgram, TimeInfoAnswers)
{
    const struct {
        const char* options;
        const char* display;
    } cases[] = {
        {"", "120.0@400"},
        {"--tempo 90", "90.0@400"},
        {"--no-tempo", "notempo@400"},
        {"--no-timeinfo", "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // 441 frames in blocks of 100: the last block starts at 400.
        const Result r = RunMock(std::string(c.options) + " --block 100 render 0.01 " + Quote(TestFile("t.wav")) +
                                 " get-param 1");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.Value("param[1].display"), c.display);
        EXPECT_EQ(r.Value("param[1].name"), "Tempo");
    }
}

TEST(HostProgram, ProgramsAndParameters)
{
    const Result r = RunMock("program 2 get-program get-program-name program-name Renamed get-program-name "
                             "param 0 0.6 get-param 0");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {
        "program.current: 2", "program.name: Dark",          "program.name: Renamed",
        "param[0].value: 0.600000", "param[0].display: 0.600", "param[0].name: Gain",
    };
    EXPECT_EQ(r.lines, expected);
}

TEST(HostProgram, ChunkRoundTrip)
{
    const std::string bank = TestFile("bank.bin");
    const std::string preset = TestFile("preset.bin");
    const Result r = RunMock("program 1 param 0 0.125 program-name Alpha save-chunk " + Quote(bank) +
                             " save-chunk-preset " + Quote(preset) +
                             " param 0 0.75 program-name Beta program 0 load-chunk " + Quote(bank) +
                             " get-program get-param 0 get-program-name");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.Value("chunk.saved"), "104");
    EXPECT_EQ(r.Value("chunk.loaded"), "1");
    EXPECT_EQ(r.Value("program.current"), "1");
    EXPECT_EQ(r.Value("param[0].value"), "0.125000");
    EXPECT_EQ(r.Value("program.name"), "Alpha");
    EXPECT_EQ(std::filesystem::file_size(bank), 104u);
    EXPECT_EQ(std::filesystem::file_size(preset), 36u);

    // A preset goes into the current program only.
    const Result p = RunMock("program 2 load-chunk-preset " + Quote(preset) + " get-program-name get-param 0 program 0 "
                             "get-program-name");
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.Value("chunk.loaded"), "1");
    std::vector<std::string> names;
    for (const std::string& line : p.lines)
        if (line.rfind("program.name: ", 0) == 0)
            names.push_back(line);
    EXPECT_EQ(names, (std::vector<std::string>{"program.name: Alpha", "program.name: Init"}));
    EXPECT_EQ(p.Value("param[0].value"), "0.125000");

    // The plug-in's refusal of a foreign chunk is reported, not hidden.
    const Result bad = RunMock("load-chunk " + Quote(preset));
    ASSERT_EQ(bad.exitCode, 0) << bad.err;
    EXPECT_EQ(bad.Value("chunk.loaded"), "0");
}

TEST(HostProgram, TraceCallbacksInOrder)
{
    // 89 frames in blocks of 64: two blocks, two time requests.
    const Result r = RunMock("--trace-callbacks --block 64 program 1 midi 10 B0 01 40 render 0.002 " +
                             Quote(TestFile("trace.wav")));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> expected = {
        "callback: version index=0 value=0 opt=0.000000",       // from the entry, before any effect exists
        "callback: wantMidi index=0 value=1 opt=0.000000",      // resume
        "callback: updateDisplay index=0 value=0 opt=0.000000", // program change
        "callback: beginEdit index=0 value=0 opt=0.000000",     // controller 1 in the first block
        "callback: automate index=0 value=0 opt=0.503937",
        "callback: endEdit index=0 value=0 opt=0.000000",
        "callback: getTime index=0 value=1025 opt=0.000000",
        "callback: getTime index=0 value=1025 opt=0.000000",
    };
    EXPECT_EQ(r.callbacks, expected);
    EXPECT_EQ(r.Value("render.frames"), "89");

    const Result quiet = RunMock("program 1");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_TRUE(quiet.out.empty()) << quiet.out;
}

TEST(HostProgram, ExitCodesForBadInput)
{
    const std::string textFile = TestFile("not-a-plugin.txt");
    std::ofstream(textFile) << "hello";
    const std::string mock = Quote(MockPath());
    const struct {
        std::string args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"", 2, "no plug-in"},
        {mock + " frobnicate", 2, "unknown command"},
        {mock + " --frob", 2, "unknown option"},
        {mock + " --rate", 2, "needs a value"},
        {mock + " --rate 0", 2, "bad sample rate"},
        {mock + " --block 12x", 2, "bad block size"},
        {mock + " --tempo -5", 2, "bad tempo"},
        {mock + " program", 2, "needs 1 argument"},
        {mock + " program two", 2, "bad program number"},
        {mock + " program 3", 2, "out of range"},
        {mock + " param 5 0.5", 2, "out of range"},
        {mock + " param 0 1.5", 2, "bad parameter value"},
        {mock + " param 0 nan", 2, "bad parameter value"},
        {mock + " midi -1 90 3C 64", 2, "bad frame"},
        {mock + " midi 0 3C 3C 64", 2, "bad MIDI status byte"},
        {mock + " midi 0 F8 00", 2, "bad MIDI status byte"},
        {mock + " midi 0 90 80 64", 2, "bad MIDI data byte"},
        {mock + " midi 0 90 3C", 2, "needs two data bytes"},
        {mock + " param-at 0 0", 2, "needs 3 arguments"},
        {mock + " param-at -1 0 0.5", 2, "bad frame"},
        {mock + " param-at 0 x 0.5", 2, "bad parameter index"},
        {mock + " param-at 0 0 2", 2, "bad parameter value"},
        {mock + " param-at 0 5 0.5 render 0.01 " + Quote(TestFile("x.wav")), 2,
         "param-at 0 5 0.5: parameter 5 out of range"},
        {mock + " render inf x.wav", 2, "bad duration"},
        {mock + " --version-answer 0 info", 3, "entry returned null"},
        {Quote(TestFile("missing.so")) + " info", 3, "cannot load"},
        {Quote(textFile) + " info", 3, "cannot load"},
        {mock + " load-chunk " + Quote(TestFile("missing.bin")), 4, "cannot open"},
        {mock + " smf " + Quote(textFile) + " render 0.01 " + Quote(TestFile("x.wav")), 4,
         "not a Standard MIDI File"},
        {mock + " render 0.01 " + Quote(TestFile("no-such-dir/out.wav")), 4, "cannot create"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = RunHost(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(HostProgram, CommandsBeforeAFailureRun)
{
    // The failing command stops the sequence; what came before has run and been reported.
    const Result r = RunMock("get-program program 9 get-program");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.lines, std::vector<std::string>{"program.current: 0"});
}

}  // namespace
