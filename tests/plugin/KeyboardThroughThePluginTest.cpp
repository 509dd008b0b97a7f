// The on-screen music keyboard playing the instrument: a press sends note-on
// through the plug-in core, as the back panel does, and the note sounds at
// its pitch; the release, the keyboard's destruction or the editor closing
// sends the note-off, and the note ends.
#include "CAudioMeasure.h"
#include "SinePatchRig.h"
#include "framework/CBrnAudioPluginListener.h"
#include "framework/CBrnBmp.h"
#include "framework/CBrnCtrlKeyboard.h"
#include "plugin/CVPCore.h"
#include "tests/framework/GuiTestRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using namespace guitest;

namespace {

constexpr float kRate = 44100.0f;

// Two keys of 10 x 10 pixels: note index 0 (C4) and 1 (D4), each in its own strip.
constexpr int kW = 20, kH = 10, kFirstNote = 60;

// The owner as the back panel will be: keyboard reports become note-ons with
// velocity 127 or 0 through the core, and the core's echo lights the keys.
class PanelKeys : public CBrnControlListener, public CBrnAudioPluginListener {
public:
    PanelKeys(CVPCore* core, CBrnCtrlKeyboard* kbd) : core_(core), kbd_(kbd) {}
    std::vector<std::array<int, 3>> sent;

    void OnValueChanged(CBrnControl*, int v) override
    {
        const bool on = (static_cast<std::uint32_t>(v) & 0x80000000u) != 0;
        core_->processMidiEvent(0x90, v & 0x7F, on ? 127 : 0, 0);
    }
    void OnMidiEvent(CBrnAudioPlugin*, int status, int data1, int data2, int, bool) override
    {
        sent.push_back({status, data1, data2});
        if ((status & 0xE0) == 0x80)
            kbd_->SetValue(core_->HeldNoteCount(data1 & 0x7F) > 0 ? data1 | static_cast<int>(0x80000000u) : data1, true);
    }

private:
    CVPCore* core_;
    CBrnCtrlKeyboard* kbd_;
};

class KeyLayer : public TestLayer {
public:
    using TestLayer::TestLayer;
    CBrnCtrlKeyboard* owned = nullptr;
    // A page destroys its controls when it goes away.
    bool OnDestroy() override
    {
        if (owned != nullptr)
            owned->Destroy();
        return true;
    }
};

struct Fixture {
    Fixture() : open(kW + 10, kH + 10)
    {
        EXPECT_TRUE(rig.Ready());
        keys.Create(kW, kH * 8);
        for (int i = 0; i < kW * kH; ++i)
            hit[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i % kW) / 10);
        EXPECT_TRUE(layer.Create(0, 0, kW + 10, kH + 10, &open.editor));
        layer.Show(true);
        layer.owned = &kbd;
        BrnKeyboardParam p;
        p.x = 5;
        p.y = 5;
        p.bitmap = &keys;
        p.noteCount = 2;
        p.stripCount = 2;
        p.strips = strips.data();
        p.notes = notes.data();
        p.hitMap = hit.data();
        p.firstNote = kFirstNote;
        EXPECT_TRUE(kbd.Create(&p, 0x6B626420, 0));
        kbd.SetListener(&panel);
        layer.AddControl(&kbd, false);
        kbd.Show(true);
        rig.Core().AddListener(&panel);
        rig.Start(0, kRate);
    }
    ~Fixture()
    {
        rig.Core().RemoveListener(&panel);
        open.editor.RemoveLayer(&layer, false);
    }
    double Rms(int frames)
    {
        const std::vector<float> out = rig.Render(frames);
        EXPECT_TRUE(CAudioMeasure::AllFinite(out));
        return CAudioMeasure::Rms(out, 0, out.size());
    }

    SinePatchRig rig;
    Log log;
    std::array<BrnRect, 2> strips{{{0, 0, 10, kH}, {10, 0, 20, kH}}};
    std::array<BrnKeyboardNote, 2> notes{{{0, -1, 1, 0}, {1, -1, 1, 0}}};
    std::array<std::uint8_t, kW * kH> hit{};
    CBrnBmp keys;
    OpenEditor open;
    KeyLayer layer{&log, "back"};
    CBrnCtrlKeyboard kbd;
    PanelKeys panel{&rig.Core(), &kbd};
};

}  // namespace

TEST(KeyboardThroughThePlugin, AKeyPlaysItsNoteUntilReleasedOrTheKeyboardGoesAway)
{
    struct Case {
        const char* name;
        std::function<void(Fixture&)> end;
    } const cases[] = {
        {"released", [](Fixture& f) { f.open.Send(BrnMouseEvent::LButtonUp, 10, 10); }},
        {"keyboard destroyed while held", [](Fixture& f) { f.kbd.Destroy(); }},
        {"editor closed while held", [](Fixture& f) { f.open.editor.close(); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.rig.Ready());
        f.Rms(4410);
        f.open.Send(BrnMouseEvent::LButtonDown, 10, 10);  // C4
        EXPECT_EQ(f.rig.Core().HeldNoteCount(60), 1) << c.name;
        EXPECT_EQ(f.kbd.GetStripState(0) & 7u, 1u) << c.name << ": lit by the core's echo";

        const std::vector<float> held = f.rig.Render(static_cast<int>(kRate));
        const std::size_t from = held.size() / 2;
        const double heldRms = CAudioMeasure::Rms(held, from, held.size());
        EXPECT_GT(heldRms, 1e-3) << c.name;
        const double hz = CAudioMeasure::Frequency(held, kRate, from, held.size());
        const double c4 = 440.0 * std::pow(2.0, (60 - 69) / 12.0);
        EXPECT_NEAR(CAudioMeasure::Cents(hz, c4), 0.0, 1.0) << c.name << ": " << hz << " Hz";

        c.end(f);
        EXPECT_EQ(f.panel.sent, (std::vector<std::array<int, 3>>{{0x90, 60, 127}, {0x90, 60, 0}})) << c.name;
        EXPECT_EQ(f.rig.Core().HeldNoteTotal(), 0) << c.name;
        f.Rms(static_cast<int>(kRate * 2));
        EXPECT_LT(f.Rms(4410), heldRms * 1e-3) << c.name << ": the note has ended";
    }
}
