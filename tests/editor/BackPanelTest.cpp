// The back panel through the plug-in and its editor on the headless platform,
// worked with window messages: the keyboard, the wheels and the vector
// joystick send what the instrument and the host must receive, whatever the
// core receives is mirrored on them at the next tick, a note played on the
// keyboard is heard at its pitch, and the logo opens the About overlay.
#include "CAudioMeasure.h"
#include "TestPaths.h"
#include "WaveRomTestFolder.h"
#include "editor/panel/CVPCtrlJoystick.h"
#include "editor/panel/CVPLayerBack.h"
#include "editor/core/CVPPanelLayout.h"
#include "editor/CVPVstEditor.h"
#include "engine/CVpHost.h"
#include "framework/CBrnAudioPluginListener.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlKeyboard.h"
#include "framework/CBrnCtrlWheel.h"
#include "framework/CBrnPngWriter.h"
#include "framework/platform/Platform.h"
#include "framework/platform/PlatformWindow.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"
#include "framework/CBrnUiLock.h"
#include "tests/editor/EditorTestRig.h"
#include "tests/framework/PixelTestSupport.h"
#include "tests/plugin/SinePatchRig.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using L = CVPPanelLayout;
using platform::MouseMessage;

// What the host sees of the plug-in's automation.
struct HostLog {
    std::mutex mutex;
    std::vector<std::string> lines;
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> guard(mutex);
        lines.push_back(line);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};
HostLog g_host;

std::string Automate(int index, float value)
{
    char text[64];
    std::snprintf(text, sizeof text, "automate %d %.6f", index, value);
    return text;
}

vst::intptr RecordingCallback(vst::AEffect*, vst::int32 opcode, vst::int32 index, vst::intptr, void*, float opt)
{
    switch (opcode) {
    case vst::audioMasterVersion: return 2400;
    case vst::audioMasterAutomate: g_host.Add(Automate(index, opt)); break;
    case vst::audioMasterBeginEdit: g_host.Add("begin " + std::to_string(index)); break;
    case vst::audioMasterEndEdit: g_host.Add("end " + std::to_string(index)); break;
    default: break;
    }
    return 0;
}

// Every message the core dispatches, as its listeners hear it.
struct MidiLog : CBrnAudioPluginListener {
    std::mutex mutex;
    std::vector<std::string> lines;
    void OnMidiEvent(CBrnAudioPlugin*, int status, int d1, int d2, int, bool internal) override
    {
        std::lock_guard<std::mutex> guard(mutex);
        lines.push_back(Line(status, d1, d2, internal));
    }
    static std::string Line(int status, int d1, int d2, bool internal = false)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%02X %d %d%s", status, d1, d2, internal ? " internal" : "");
        return text;
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> guard(mutex);
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
};

// An editor for a plug-in object, open in a headless host window; the test
// drives its ticks and sends window messages.
struct OpenPanel {
    OpenPanel(CVPVst* vst, CVPCore* core, bool ownThread = false) : core(core)
    {
        editor = new CVPVstEditor(vst);
        core->SetEditor(editor);
        host = platform::HostWindowCreate(L::kEditor.w, L::kEditor.h);
        editor->SetOwnThread(ownThread);
        opened = editor->open(host);
        core->AddListener(&midi);
        Tick();
    }
    ~OpenPanel()
    {
        core->RemoveListener(&midi);
        editor->close();
        core->SetEditor(nullptr);
        delete editor;
        platform::HostWindowDestroy(host);
    }
    void Tick() { editor->idle(); }
    void Send(MouseMessage m, int x, int y, int mod = 0)
    {
        platform::SendMouseMessage(editor->GetHandle(), m, x, y, mod);
        platform::PumpMessages();
    }
    void Click(int x, int y, int mod = 0)
    {
        Send(MouseMessage::LButtonDown, x, y, mod);
        Send(MouseMessage::LButtonUp, x, y, mod);
    }
    void DoubleClick(int x, int y)
    {
        Click(x, y);
        Send(MouseMessage::LButtonDblClk, x, y);
        Send(MouseMessage::LButtonUp, x, y);
    }
    CVPLayerBack* Back() const { return editor->GetBackPanel(); }
    std::uint32_t Joystick() const { return static_cast<std::uint32_t>(Back()->GetJoystick()->GetPosition()); }
    int Wheel(int i) const { return Back()->GetWheel(i)->GetValue(); }
    // Strip frame (bits 0..2) under a note's key.
    int KeyFrame(int note) const
    {
        const int strip = L::NoteMap()[note - L::kFirstNote].stripA;
        return static_cast<int>(Back()->GetKeyboard()->GetStripState(strip) & 7u);
    }
    bool KeyLit(int note) const { return (KeyFrame(note) & L::NoteMap()[note - L::kFirstNote].bit) != 0; }
    // The window as the host shows it.
    bool Screenshot(CBrnBmp* bmp) const
    {
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        if (!platform::WindowScreenshot(editor->GetHandle(), &pixels, &w, &h) || !bmp->Create(w, h))
            return false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bmp->SetPixel(x, y, pixels[static_cast<std::size_t>(y) * w + x]);
        return true;
    }

    editortest::ArtModule art;  // first made, last gone
    CVPCore* core;
    CVPVstEditor* editor = nullptr;
    void* host = nullptr;
    bool opened = false;
    MidiLog midi;
};

// A plug-in object whose host records automation, resumed as a host does.
struct AutomationInstance {
    AutomationInstance()
    {
        core = new CVPCore();
        vst = new CVPVst(&RecordingCallback, core);
        vst->Setup();
        core->SetVst(vst);
        vst->setSampleRate(44100.0f);
        vst->setBlockSize(512);
        vst->resume();
        g_host.Take();
    }
    ~AutomationInstance() { delete vst; }
    CVPCore* core = nullptr;
    CVPVst* vst = nullptr;
};

// The panel point of a key: the middle of its lower part, or of a black key.
std::pair<int, int> KeyPoint(int note)
{
    const L::Rect r = L::KeyRect(note);
    const bool black = r.h < L::kKeyboard.h;
    return {L::kKeyboard.x + r.x + r.w / 2, L::kKeyboard.y + (black ? 20 : 60)};
}

// The joystick's packed value from two signed halves, and its 7-bit host value.
std::uint32_t Pack(int h, int v)
{
    const std::uint32_t high = v >= 0 ? static_cast<std::uint32_t>(v) << 16 : 0x80000000u | static_cast<std::uint32_t>(-v) << 16;
    const std::uint32_t low = h >= 0 ? static_cast<std::uint32_t>(h) : 0x8000u | static_cast<std::uint32_t>(-h);
    return high | low;
}
int HostIndex(int v)
{
    const int value = v >= 0 ? 64 - (v * 64) / 509 : 65 - (v * 63) / 509;
    return value < 0 ? 0 : value > 127 ? 127 : value;
}
float HostValue(int v) { return static_cast<float>(HostIndex(v)) / 127.0f; }
// What the host mirror makes of a 0..1 parameter value.
int MirrorHalf(float value)
{
    int c = static_cast<int>(128.0 * value - 1.0 / 256.0);
    c = c < 0 ? 0 : c > 127 ? 127 : c;
    const int h = c <= 64 ? 509 - (c * 509) / 64 : ((64 - c) * 509) / 63;
    return h < -509 ? -509 : h > 509 ? 509 : h;
}

}  // namespace

TEST(BackPanel, KeyboardSendsNotesWithTheVelocityRuleAndLightsKeysOnTheEcho)
{
    AutomationInstance instance;
    OpenPanel panel(instance.vst, instance.core);
    ASSERT_TRUE(panel.opened);
    ASSERT_NE(panel.Back(), nullptr);
    const auto c4 = KeyPoint(60), cs4 = KeyPoint(61), d4 = KeyPoint(62);

    panel.Send(MouseMessage::LButtonDown, c4.first, c4.second);
    EXPECT_EQ(panel.midi.Take(), std::vector<std::string>{MidiLog::Line(0x90, 60, 127)});
    EXPECT_FALSE(panel.KeyLit(60)) << "lit only at the tick after the echo";
    panel.Tick();
    EXPECT_TRUE(panel.KeyLit(60));
    // Sliding: the new key on before the old one off; a black key on the way.
    panel.Send(MouseMessage::Move, cs4.first, cs4.second);
    panel.Send(MouseMessage::Move, d4.first, d4.second);
    panel.Tick();
    EXPECT_EQ(panel.midi.Take(), (std::vector<std::string>{MidiLog::Line(0x90, 61, 127), MidiLog::Line(0x90, 60, 0),
                                                           MidiLog::Line(0x90, 62, 127), MidiLog::Line(0x90, 61, 0)}));
    EXPECT_FALSE(panel.KeyLit(60));
    EXPECT_FALSE(panel.KeyLit(61));
    EXPECT_TRUE(panel.KeyLit(62));
    panel.Send(MouseMessage::LButtonUp, d4.first, d4.second);
    panel.Tick();
    EXPECT_EQ(panel.midi.Take(), std::vector<std::string>{MidiLog::Line(0x90, 62, 0)});
    EXPECT_FALSE(panel.KeyLit(62));
    EXPECT_EQ(instance.core->HeldNoteTotal(), 0);
    // The lowest and the highest key.
    for (int note : {21, 108}) {
        const auto p = KeyPoint(note);
        panel.Click(p.first, p.second);
        EXPECT_EQ(panel.midi.Take(), (std::vector<std::string>{MidiLog::Line(0x90, note, 127), MidiLog::Line(0x90, note, 0)}));
    }
    EXPECT_TRUE(g_host.Take().empty()) << "the keyboard automates nothing";
}

TEST(BackPanel, WheelsSendBendAndInternalModulationAndShowTheEcho)
{
    AutomationInstance instance;
    OpenPanel panel(instance.vst, instance.core);
    ASSERT_TRUE(panel.opened);
    CVpHost* engine = instance.core->GetInstrument();
    const int px = L::kWheels[0].x + 8, mx = L::kWheels[1].x + 8, y = L::kWheels[0].y + 32;
    EXPECT_EQ(panel.Wheel(0), 640);
    EXPECT_EQ(panel.Wheel(1), 0);

    // Pitch: each pixel up is 10; the top sends 127 as its low byte; the spring
    // brings it back to the centre.
    panel.Send(MouseMessage::LButtonDown, px, y);
    panel.Send(MouseMessage::Move, px, y - 1);
    EXPECT_EQ(panel.Wheel(0), 640) << "shown only from the echo, at the tick";
    panel.Tick();
    EXPECT_EQ(panel.Wheel(0), 650);
    panel.Send(MouseMessage::Move, px, y - 100);
    panel.Tick();
    EXPECT_EQ(panel.Wheel(0), 1270);
    panel.Send(MouseMessage::LButtonUp, px, y - 100);
    panel.Tick();
    EXPECT_EQ(panel.Wheel(0), 640);
    EXPECT_EQ(panel.midi.Take(), (std::vector<std::string>{MidiLog::Line(0xE0, 0, 65), MidiLog::Line(0xE0, 127, 127),
                                                           MidiLog::Line(0xE0, 0, 64)}));

    // Modulation, with the controller receive filter on: the panel's own
    // messages pass (internal), the host's controller 1 is not mirrored.
    engine->SetMidiFilter(0, 1);
    panel.Send(MouseMessage::LButtonDown, mx, y);
    for (int k = 1; k <= 3; ++k)
        panel.Send(MouseMessage::Move, mx, y - k);
    panel.Send(MouseMessage::LButtonUp, mx, y - 3);
    panel.Tick();
    EXPECT_EQ(panel.midi.Take(), (std::vector<std::string>{MidiLog::Line(0xB0, 1, 1, true), MidiLog::Line(0xB0, 1, 2, true),
                                                           MidiLog::Line(0xB0, 1, 3, true)}));
    EXPECT_EQ(panel.Wheel(1), 30) << "no spring";
    instance.core->processMidiEvent(0xB0, 1, 100, 0);
    panel.Tick();
    EXPECT_EQ(panel.Wheel(1), 30);
    engine->SetMidiFilter(0, 0);
    instance.core->processMidiEvent(0xB1, 1, 100, 0);
    panel.Tick();
    EXPECT_EQ(panel.Wheel(1), 1000);
    EXPECT_TRUE(g_host.Take().empty()) << "the wheels automate nothing";
}

TEST(BackPanel, JoystickGesturesAutomateBothAxesBetweenBeginAndEnd)
{
    AutomationInstance instance;
    OpenPanel panel(instance.vst, instance.core);
    ASSERT_TRUE(panel.opened);
    const int cx = L::kJoystick.x + CVPCtrlJoystick::kCentreX, cy = L::kJoystick.y + CVPCtrlJoystick::kCentreY;

    // A press 20 left and 30 up of the centre, a drag far to the lower right.
    panel.Send(MouseMessage::LButtonDown, cx - 20, cy - 30);
    panel.Send(MouseMessage::Move, cx + 100, cy + 100);
    panel.Send(MouseMessage::LButtonUp, cx + 100, cy + 100);
    const int d = static_cast<int>(100 * 51 / std::sqrt(20000.0));  // the travel circle on the diagonal
    EXPECT_EQ(g_host.Take(),
              (std::vector<std::string>{"begin 1", "begin 2", Automate(1, HostValue(200)), Automate(2, HostValue(300)),
                                        Automate(1, HostValue(-d * 10)), Automate(2, HostValue(-d * 10)), "end 1", "end 2"}));
    EXPECT_EQ(d, 36);
    // The host's parameter calls come back through the mirror at the tick.
    panel.Tick();
    EXPECT_EQ(panel.Joystick(), Pack(MirrorHalf(HostValue(-360)), MirrorHalf(HostValue(-360))));
    EXPECT_EQ(panel.editor->GetJoystickPosition(), panel.Joystick());

    // Ctrl centres, even where it already is.
    for (int k = 0; k < 2; ++k) {
        panel.Click(cx + 10, cy + 10, 2);
        EXPECT_EQ(g_host.Take(), (std::vector<std::string>{"begin 1", "begin 2", Automate(1, 64.0f / 127.0f),
                                                           Automate(2, 64.0f / 127.0f), "end 1", "end 2"}));
    }
    panel.Tick();
    EXPECT_EQ(panel.Joystick(), 0u);
    // Outside the 60-pixel circle the joystick takes nothing.
    panel.Click(cx + 43, cy + 43);
    EXPECT_TRUE(g_host.Take().empty());
}

TEST(BackPanel, DoubleClicksAroundTheJoystickSetItsEightPresets)
{
    AutomationInstance instance;
    OpenPanel panel(instance.vst, instance.core);
    ASSERT_TRUE(panel.opened);
    struct Case {
        int x, y;
        int h, v;
        std::uint32_t packed;
    } const cases[] = {
        {14, 222, 509, 0, 0x000001FDu},   {144, 91, 0, 509, 0x01FD0000u},     {258, 204, -509, 0, 0x000081FDu},
        {126, 333, 0, -509, 0x81FD8000u}, {77 + 18, 155 - 18, 350, 350, 0x015E015Eu},
        {192, 155, -360, 360, 0x01688168u}, {192 - 20, 270 + 19, -360, -360, 0x81688168u},
        {77, 270, 360, -360, 0x81680168u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        panel.DoubleClick(c.x, c.y);
        EXPECT_EQ(panel.Joystick(), c.packed);
        EXPECT_EQ(g_host.Take(), (std::vector<std::string>{Automate(1, HostValue(c.h)), Automate(2, HostValue(c.v))}));
        panel.Tick();
        EXPECT_EQ(panel.Joystick(), Pack(MirrorHalf(HostValue(c.h)), MirrorHalf(HostValue(c.v))));
    }
    // Beside every zone nothing happens.
    const std::uint32_t before = panel.Joystick();
    for (auto p : std::vector<std::pair<int, int>>{{13, 213}, {145, 100}, {259, 213}, {135, 334}, {77 + 20, 155 - 20}})
        panel.DoubleClick(p.first, p.second);
    panel.Tick();
    EXPECT_TRUE(g_host.Take().empty());
    EXPECT_EQ(panel.Joystick(), before);

    // Closing the window keeps the position for the next opening; the closed
    // panel hears nothing more from the core (the sanitizer tree would see it).
    const int listeners = instance.core->ListenerCount();
    panel.editor->close();
    EXPECT_LT(instance.core->ListenerCount(), listeners);
    instance.core->processMidiEvent(0x90, 60, 100, 0);
    instance.core->processMidiEvent(0xB0, 123, 0, 0);
    instance.vst->setParameter(1, 0.5f);
    EXPECT_EQ(panel.editor->GetJoystickPosition(), before);
    ASSERT_TRUE(panel.editor->open(panel.host));
    EXPECT_EQ(panel.Joystick(), before);
    EXPECT_EQ(instance.core->ListenerCount(), listeners);
}

TEST(BackPanel, HostMidiParametersAndProgramChangesAreMirroredAtTheNextTick)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.Start(0, 44100.0f);
    OpenPanel panel(&rig.Vst(), &rig.Core());
    ASSERT_TRUE(panel.opened);
    CVpHost& engine = rig.Instrument();
    ASSERT_TRUE(engine.SetControllerNumber(2, 16));
    ASSERT_TRUE(engine.SetControllerNumber(3, 17));

    rig.Note(0x90, 64, 100);
    rig.Note(0xE0, 0, 100);
    rig.Note(0xB0, 1, 50);
    rig.Note(0xB0, 16, 0);    // X: far left
    rig.Note(0xB0, 17, 127);  // Y without polarity: up
    rig.Render(512);
    EXPECT_FALSE(panel.KeyLit(64));
    EXPECT_EQ(panel.Wheel(0), 640);
    EXPECT_EQ(panel.Joystick(), 0u);
    panel.Tick();
    EXPECT_TRUE(panel.KeyLit(64));
    EXPECT_EQ(panel.Wheel(0), 1000);
    EXPECT_EQ(panel.Wheel(1), 500);
    EXPECT_EQ(panel.Joystick(), Pack(509, 509));

    // Y with the polarity flag: 0 is up; the other half stays.
    engine.SetControllerPolarity(1);
    panel.editor->SetJoystickPolarity(1);
    rig.Note(0xB0, 17, 127);
    rig.Note(0xB0, 16, 64);
    rig.Render(512);
    panel.Tick();
    EXPECT_EQ(panel.Joystick(), Pack(0, -509));

    // Host parameters: one half each, the host not told again.
    g_host.Take();
    rig.Vst().setParameter(1, 0.0f);
    panel.Tick();
    EXPECT_EQ(panel.Joystick(), Pack(509, -509));
    rig.Vst().setParameter(1, 1.0f);
    rig.Vst().setParameter(2, 0.0f);
    EXPECT_EQ(panel.Joystick(), Pack(509, -509));
    panel.Tick();
    EXPECT_EQ(panel.Joystick(), Pack(-509, 509));

    // Note off, then all notes off for the held ones.
    rig.Note(0x80, 64, 0);
    rig.Note(0x91, 70, 90);
    rig.Note(0x91, 72, 90);
    rig.Render(512);
    panel.Tick();
    EXPECT_FALSE(panel.KeyLit(64));
    EXPECT_TRUE(panel.KeyLit(70));
    EXPECT_TRUE(panel.KeyLit(72));
    rig.Note(0xB1, 123, 0);
    rig.Render(512);
    panel.Tick();
    EXPECT_FALSE(panel.KeyLit(70));
    EXPECT_FALSE(panel.KeyLit(72));

    // A program change centres the joystick and tells the host nothing.
    rig.Vst().setProgram(1);
    panel.Tick();
    EXPECT_EQ(panel.Joystick(), 0u);
    EXPECT_EQ(panel.editor->GetJoystickPosition(), 0u);
}

TEST(BackPanel, ANoteFromTheOnScreenKeyboardIsHeardAtItsPitch)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    constexpr float kRate = 44100.0f;
    rig.Start(0, kRate);
    OpenPanel panel(&rig.Vst(), &rig.Core());
    ASSERT_TRUE(panel.opened);
    const std::vector<float> before = rig.Render(4410);
    EXPECT_LT(CAudioMeasure::Peak(before, 0, before.size()), 1e-4f);

    const int note = 69;  // A4
    const auto key = KeyPoint(note);
    panel.Send(MouseMessage::LButtonDown, key.first, key.second);
    const std::vector<float> held = rig.Render(22050);
    const double f = CAudioMeasure::Frequency(held, kRate, 4410, held.size());
    const double expected = 440.0 * std::pow(2.0, (note - 69) / 12.0);
    EXPECT_NEAR(CAudioMeasure::Cents(f, expected), 0.0, 5.0) << f << " Hz";
    const double heldRms = CAudioMeasure::Rms(held, 4410, held.size());
    EXPECT_GT(heldRms, 1e-3);
    panel.Send(MouseMessage::LButtonUp, key.first, key.second);
    rig.Render(static_cast<int>(kRate * 2));
    const std::vector<float> after = rig.Render(4410);
    EXPECT_LT(CAudioMeasure::Rms(after, 0, after.size()), heldRms * 1e-3) << "the release ends the note";
}

namespace {

// A region of a picture as a bitmap of its own.
bool Crop(const CBrnBmp& from, int x, int y, int w, int h, CBrnBmp* out)
{
    if (!out->Create(w, h))
        return false;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            out->SetPixel(i, j, from.GetPixel(x + i, y + j));
    return true;
}

// Pictures for a person to look at, beside the build.
void Keep(const CBrnBmp& picture, const std::string& name)
{
    const std::string folder = pixeltest::JoinPath(testpaths::kBinaryDir, "screenshots");
    platform::MakeDirectory(folder.c_str());
    CBrnPngWriter::Save(picture, pixeltest::JoinPath(folder, name).c_str());
}

}  // namespace

TEST(BackPanelPictures, HeldKeysWheelsAndJoystickAsTheHostShowsThem)
{
    AutomationInstance instance;
    OpenPanel panel(instance.vst, instance.core);
    ASSERT_TRUE(panel.opened);
    // A chord from the host, one key held with the mouse, both wheels moved,
    // the joystick on a preset.
    for (int note : {48, 55, 64, 67})
        instance.core->processMidiEvent(0x90, note, 100, 0);
    instance.core->processMidiEvent(0xE0, 0, 100, 0);
    instance.core->processMidiEvent(0xB0, 1, 90, 0);
    panel.DoubleClick(192, 155);
    const auto key = KeyPoint(73);
    panel.Send(MouseMessage::LButtonDown, key.first, key.second);
    panel.Tick();
    ASSERT_TRUE(panel.KeyLit(73));
    CBrnBmp shot;
    ASSERT_TRUE(panel.Screenshot(&shot));
    Keep(shot, "keyboard.png");
    std::string why;
    CBrnBmp region;
    const int top = L::kWheels[0].y - 8;
    ASSERT_TRUE(Crop(shot, 0, top, L::kEditor.w, L::kEditor.h - top, &region));
    EXPECT_TRUE(pixeltest::MatchesGolden(region, "back-panel-keyboard", &why)) << why;
    ASSERT_TRUE(Crop(shot, L::kJoystick.x, L::kJoystick.y, L::kJoystick.w, L::kJoystick.h, &region));
    EXPECT_TRUE(pixeltest::MatchesGolden(region, "back-panel-joystick", &why)) << why;
    panel.Send(MouseMessage::LButtonUp, key.first, key.second);
}

TEST(AboutOverlay, TheLogoOpensItWithTheInstallersLinesAndAClickClosesIt)
{
    WaveRomTestFolder folder;
    folder.InstallGenerated();  // the installer's folder holds the wave data too
    {
        std::FILE* f = std::fopen((folder.Root() + "/ZUNO/CALDERAPHON/CALDERAPHON VST.nfo").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("Studio Setup 2026 \r\n01070000\r\n", f);
        std::fclose(f);
    }
    AutomationInstance instance;
    OpenPanel panel(instance.vst, instance.core);
    ASSERT_TRUE(panel.opened);
    CBrnBmp closed;
    ASSERT_TRUE(panel.Screenshot(&closed));

    // The hand over the logo, the arrow elsewhere.
    panel.Send(MouseMessage::Move, L::kLogoZone.x, L::kLogoZone.y);
    EXPECT_EQ(platform::CursorCurrent(), 10);
    panel.Send(MouseMessage::Move, L::kLogoZone.Right(), L::kLogoZone.y);
    EXPECT_EQ(platform::CursorCurrent(), 0);
    // Beside the logo nothing opens; on it the overlay opens at the next tick.
    panel.Click(L::kLogoZone.x - 1, L::kLogoZone.y + 5);
    panel.Tick();
    EXPECT_EQ(panel.editor->GetAbout(), nullptr);
    panel.Click(L::kLogoZone.Right() - 1, L::kLogoZone.Bottom() - 1);
    EXPECT_TRUE(panel.editor->aboutRequested);
    panel.Tick();
    ASSERT_NE(panel.editor->GetAbout(), nullptr);
    CBrnBmp open;
    ASSERT_TRUE(panel.Screenshot(&open));
    Keep(open, "about.png");
    std::string why;
    EXPECT_TRUE(pixeltest::MatchesGolden(open, "about-overlay", &why)) << why;

    // The two lines end at x 634, on rows 294 and 304: lit dots of the LCD font
    // in every character cell that is not blank, none left of the first cell.
    const std::string lines[2] = {"Studio Setup 2026 Ver. 1.7.0", "CALDERAPHON Ver. 1.7.0"};
    const int rows[2] = {294, 304};
    auto lit = [&](int x, int y) {
        const std::uint32_t p = open.GetPixel(x, y);
        return ((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
    };
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(lines[i]);
        const int length = static_cast<int>(lines[i].size());
        const int left = 634 - 6 * length;
        for (int c = 0; c < length; ++c) {
            int dots = 0;
            for (int y = rows[i]; y < rows[i] + 9; ++y)
                for (int x = left + 6 * c; x < left + 6 * c + 6; ++x)
                    dots += lit(x, y);
            EXPECT_EQ(dots > 0, lines[i][c] != ' ') << "cell " << c;
        }
        for (int y = rows[i]; y < rows[i] + 9; ++y) {
            for (int x = left - 30; x < left; ++x)
                EXPECT_FALSE(lit(x, y)) << x << "," << y;
            for (int x = 634; x < 640; ++x)
                EXPECT_FALSE(lit(x, y)) << x << "," << y;
        }
    }

    // A click anywhere clears the flag; the overlay goes at the next tick.
    panel.Click(700, 400);
    EXPECT_FALSE(panel.editor->aboutRequested);
    panel.Tick();
    EXPECT_EQ(panel.editor->GetAbout(), nullptr);
    CBrnBmp again;
    ASSERT_TRUE(panel.Screenshot(&again));
    std::size_t differing = 0;
    for (int y = 0; y < again.GetHeight(); ++y)
        for (int x = 0; x < again.GetWidth(); ++x)
            differing += again.GetPixel(x, y) != closed.GetPixel(x, y);
    EXPECT_EQ(differing, 0u);
}

TEST(BackPanelMirror, ConcurrentHostMidiParametersInputAndTicks)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.Start(0, 44100.0f);
    CVpHost& engine = rig.Instrument();
    ASSERT_TRUE(engine.SetControllerNumber(2, 16));
    ASSERT_TRUE(engine.SetControllerNumber(3, 17));
    OpenPanel panel(&rig.Vst(), &rig.Core(), true);
    ASSERT_TRUE(panel.opened);
    panel.Tick();  // the GUI thread ticks from here on

    std::atomic<bool> stop{false};
    // The audio thread: notes, bends, controllers and the joystick's
    // controllers arriving with the blocks.
    std::thread audio([&] {
        for (int n = 0; !stop.load(); ++n) {
            rig.Note(0x90, 40 + n % 48, n % 3 == 0 ? 0 : 100);
            rig.Note(0xE0, 0, n % 128);
            rig.Note(0xB0, n % 2 == 0 ? 1 : 16 + n % 2, (n * 7) % 128);
            if (n % 50 == 0)
                rig.Note(0xB0, 123, 0);
            rig.Render(64);
        }
    });
    // Host automation from a thread of its own, as hosts play it back.
    std::thread automation([&] {
        for (int n = 0; !stop.load(); ++n) {
            rig.Vst().setParameter(1 + n % 2, static_cast<float>(n % 128) / 127.0f);
            if (n % 200 == 0)
                rig.Core().setProgram(n / 200 % 2);
            std::this_thread::yield();
        }
    });
    // Input on the window's thread: keys, wheels and the joystick.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    for (int n = 0; std::chrono::steady_clock::now() < end; ++n) {
        const auto key = KeyPoint(50 + n % 30);
        panel.Click(key.first, key.second);
        const int wx = L::kWheels[n % 2].x + 8, wy = L::kWheels[0].y + 32;
        panel.Send(MouseMessage::LButtonDown, wx, wy);
        panel.Send(MouseMessage::Move, wx, wy - n % 20);
        panel.Send(MouseMessage::LButtonUp, wx, wy - n % 20);
        const int jx = L::kJoystick.x + CVPCtrlJoystick::kCentreX, jy = L::kJoystick.y + CVPCtrlJoystick::kCentreY;
        panel.Send(MouseMessage::LButtonDown, jx, jy);
        panel.Send(MouseMessage::Move, jx + n % 40 - 20, jy - 15);
        panel.Send(MouseMessage::LButtonUp, jx + n % 40 - 20, jy - 15);
    }
    stop.store(true);
    audio.join();
    automation.join();

    // Quiet again: the last of everything shows after the next ticks.
    rig.Note(0xB0, 123, 0);
    rig.Note(0x90, 60, 100);
    rig.Note(0xE0, 0, 20);
    rig.Note(0xB0, 1, 30);
    rig.Render(64);
    rig.Vst().setParameter(1, 0.0f);
    rig.Vst().setParameter(2, 1.0f);
    // Two ticks after these (the GUI thread runs at the lowest priority).
    const int ticks = panel.editor->GetTickCount();
    for (int waited = 0; panel.editor->GetTickCount() < ticks + 2 && waited < 30000; waited += 10)
        platform::SleepMs(10);
    ASSERT_GE(panel.editor->GetTickCount(), ticks + 2);
    CBrnUiLock guard;
    EXPECT_TRUE(panel.KeyLit(60));
    EXPECT_FALSE(panel.KeyLit(61));
    EXPECT_EQ(panel.Wheel(0), 200);
    EXPECT_EQ(panel.Wheel(1), 300);
    EXPECT_EQ(panel.Joystick(), Pack(509, -509));
}
