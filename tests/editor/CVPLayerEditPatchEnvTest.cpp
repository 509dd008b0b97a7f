// The Amp and Envelope 1 pages through the plug-in's open editor: macros,
// typed values, the graph read back by pixels at coordinates computed here,
// point drags and reverts, and a drag heard in the render and kept in the chunk.
#include "editor/patch/CVPLayerEditPatchEnv.h"
#include "framework/CBrnMouse.h"
#include "framework/vst/VstAbi.h"
#include "tests/editor/PatchGraphPageRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using patchpage::kCtrl;
using patchpage::L;
using patchpage::kShift;
using patchpage::Rig;

constexpr std::uint32_t kBlack = 0xFF000000u;

// One page's numbers: its mode, the parameters of L0.., T1..T4 and the macro,
// its table rows (levels from 3, times, macro field) and how many levels it has.
struct EnvCase {
    const char* name;
    int mode;
    std::array<int, 5> levelParams;  // -1: none
    std::array<int, 4> timeParams;
    int macroParam;
    int firstTimeField, macroField, levels;
    std::array<int, 9> piano;  // the PIANO row: levels, then times
};
const EnvCase kAmp = {"Amp", 7, {37, 38, 39, 40, -1}, {33, 34, 35, 36}, 44, 7, 13, 4,
                      {99, 65, 55, 0, 33, 38, 86, 19, 0}};
const EnvCase kEnv1 = {"Env1", 9, {27, 28, 29, 30, 31}, {23, 24, 25, 26}, 46, 8, 12, 5,
                       {99, 70, 0, 0, 0, 27, 92, 0, 19}};

struct Env {
    std::array<int, 5> l{};
    std::array<int, 4> t{};
};
int S(const Env& e, int i)
{
    int sum = 0;
    for (int k = 0; k < i; ++k)
        sum += e.t[static_cast<std::size_t>(k)];
    return sum * 82 / 99;
}
int Ls(const Env& e, int i) { return e.l[static_cast<std::size_t>(i)] * 42 / 99; }
// Drawn points and hit centres, from the formulas.
int DrawnX(const Env& e, int i) { return 138 + S(e, i); }
int DrawnY(const Env& e, int i) { return 204 - Ls(e, i); }
int HitX(const Env& e, int i) { return i == 0 ? 138 : i == 1 ? 137 + S(e, 1) : 136 + S(e, i); }
int HitY(const Env& e, int i) { return i == 0 ? 204 - Ls(e, 0) : 203 - Ls(e, i); }

class EnvPage : public ::testing::TestWithParam<const EnvCase*> {
protected:
    const EnvCase& c = *GetParam();
    Rig rig{c.mode};
    CVPLayerEditPatchEnv* Page() { return rig.PageAs<CVPLayerEditPatchEnv>(); }

    // Writes an envelope (and the macro) into the edit buffer and shows it.
    void SetEnv(const Env& e, int macro)
    {
        std::vector<std::pair<int, int>> values = {{c.macroParam, macro}};
        for (int i = 0; i < c.levels; ++i)
            values.push_back({c.levelParams[static_cast<std::size_t>(i)], e.l[static_cast<std::size_t>(i)]});
        for (int i = 0; i < 4; ++i)
            values.push_back({c.timeParams[static_cast<std::size_t>(i)], e.t[static_cast<std::size_t>(i)]});
        rig.Set(values);
    }
    Env Held()
    {
        Env e;
        for (int i = 0; i < c.levels; ++i)
            e.l[static_cast<std::size_t>(i)] = rig.Param(c.levelParams[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 4; ++i)
            e.t[static_cast<std::size_t>(i)] = rig.Param(c.timeParams[static_cast<std::size_t>(i)]);
        return e;
    }
    bool HandleAt(int x, int y) { return patchpage::CountExact(rig.Pixels(), x - 2, y - 2, 5, 5, kBlack) == 25; }
};

TEST_P(EnvPage, PianoWritesItsRowShowsItAndTheGraphFollowsAtTheNextTick)
{
    ASSERT_TRUE(rig.opened);
    ASSERT_NE(Page(), nullptr);
    SetEnv(Env{{5, 5, 5, 5, 5}, {5, 5, 5, 5}}, -1);
    const int drawn = Page()->GetGraphDrawCount();
    rig.Choose(c.macroField, 1);
    EXPECT_EQ(rig.Param(c.macroParam), 1);
    Env piano;
    for (int i = 0; i < c.levels; ++i) {
        piano.l[static_cast<std::size_t>(i)] = c.piano[static_cast<std::size_t>(i)];
        EXPECT_EQ(rig.Param(c.levelParams[static_cast<std::size_t>(i)]), c.piano[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < 4; ++i) {
        piano.t[static_cast<std::size_t>(i)] = c.piano[static_cast<std::size_t>(c.levels + i)];
        EXPECT_EQ(rig.Param(c.timeParams[static_cast<std::size_t>(i)]), piano.t[static_cast<std::size_t>(i)]);
    }
    // The fields as the LCD shows them, levels then times.
    for (int i = 0; i < c.levels + 4; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%3d", c.piano[static_cast<std::size_t>(i)]);
        EXPECT_EQ(rig.Read(3 + i, 3), text) << "field " << 3 + i;
    }
    EXPECT_EQ(rig.Read(c.macroField, 5), "PIANO");
    EXPECT_GT(Page()->GetGraphDrawCount(), drawn);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(HandleAt(DrawnX(piano, i), DrawnY(piano, i))) << "point " << i;
}

TEST_P(EnvPage, HandEditsTurnTheMacroToUserAndTheShownMacroIsNotAppliedAgain)
{
    SetEnv(Env{{5, 5, 5, 5, 5}, {5, 5, 5, 5}}, 1);
    // The checked macro again, and a dismissed popup: nothing written.
    rig.Choose(c.macroField, 1);
    rig.Choose(c.macroField, -1);
    EXPECT_EQ(rig.Param(c.levelParams[0]), 5);
    EXPECT_EQ(rig.Param(c.macroParam), 1);
    // Typing the value a level already has still makes it USER.
    rig.TypeInto(3, "5");
    EXPECT_EQ(rig.Param(c.levelParams[0]), 5);
    EXPECT_EQ(rig.Param(c.macroParam), -1);
    EXPECT_EQ(rig.Read(c.macroField, 4), "USER");
    // A time typed out of range is clamped; the amounts leave the macro alone.
    rig.Choose(c.macroField, 2);
    rig.TypeInto(c.firstTimeField, "150");
    EXPECT_EQ(rig.Param(c.timeParams[0]), 99);
    EXPECT_EQ(rig.Param(c.macroParam), -1);
    rig.Choose(c.macroField, 2);
    rig.TypeInto(0, "150");
    EXPECT_EQ(rig.Param(c.mode == 7 ? 57 : 32), 127);
    EXPECT_EQ(rig.Shown(0), "  +127");
    EXPECT_EQ(rig.Read(0, 6), "  +127");
    EXPECT_EQ(rig.Param(c.macroParam), 2);
}

TEST_P(EnvPage, FullTimesReachTheFramesEndAndAPartWithoutAPatchShowsTheFrameAlone)
{
    const Env full{{99, 99, 99, 99, 40}, {99, 99, 99, 99}};
    SetEnv(full, -1);
    const int y4 = c.levels == 5 ? 204 - 40 * 42 / 99 : 204;
    EXPECT_TRUE(HandleAt(466, y4));
    // Nothing past the handle (Envelope 1's run-on line ends under it, at x 467).
    EXPECT_EQ(rig.Pixels().GetPixel(469, y4) >> 24, 0u);

    int bank = 0, patch = 0;
    rig.Group()->GetPartPatch(&bank, &patch);
    {
        CBrnLockGuard guard(rig.sine.Core().EngineLock());
        rig.Engine().SetPartParam(0, 0, 0, 1, -1);
    }
    rig.Group()->UpdateValues();
    rig.Tick();
    ASSERT_EQ(rig.Group()->GetPartPatch(nullptr, nullptr), -1);
    const L::Rect a = L::kEnvGraphArea, f = L::kEnvGraphFrame;
    EXPECT_EQ(patchpage::CountExact(rig.Pixels(), a.x, a.y, a.w, a.h, kBlack), 0);
    EXPECT_TRUE(lcdreader::IsHorizontalLine(rig.Pixels(), f.x, f.x + f.w - 1, f.y, L::kLcdAxisColour));
    EXPECT_TRUE(lcdreader::IsVerticalLine(rig.Pixels(), f.x + f.w - 1, f.y, f.y + f.h - 1, L::kLcdAxisColour));
    // Presses on the graph do nothing then.
    rig.Press(HitX(full, 1), HitY(full, 1));
    rig.Move(0, 0);
    rig.Release(0, 0);
    EXPECT_EQ(Page()->GetDragPoint(), -1);
}

TEST_P(EnvPage, DragsSetTimesAndLevelsOnEveryMoveAndTheGraphIsDrawnOncePerTick)
{
    const Env e{{50, 50, 50, 50, 50}, {20, 20, 20, 20}};
    SetEnv(e, 1);
    // P1: far left, far right; every move writes and makes the macro USER.
    rig.Press(HitX(e, 1), HitY(e, 1));
    EXPECT_EQ(Page()->GetDragPoint(), 1);
    rig.Move(0, HitY(e, 1));
    EXPECT_EQ(rig.Param(c.timeParams[0]), 0);
    EXPECT_EQ(rig.Param(c.macroParam), -1);
    rig.Move(700, HitY(e, 1));
    EXPECT_EQ(rig.Param(c.timeParams[0]), 99);
    rig.SetParam(c.macroParam, 1);
    rig.Move(700, HitY(e, 1));  // no change: written all the same
    EXPECT_EQ(rig.Param(c.macroParam), -1);
    rig.Release(700, HitY(e, 1));
    EXPECT_EQ(Page()->GetDragPoint(), -1);
    rig.Tick();

    // P0 above and below the frame.
    SetEnv(e, 1);
    rig.Press(HitX(e, 0), HitY(e, 0));
    rig.Move(HitX(e, 0), 20);
    EXPECT_EQ(rig.Param(c.levelParams[0]), 99);
    rig.Move(HitX(e, 0), 300);
    EXPECT_EQ(rig.Param(c.levelParams[0]), 0);
    rig.Release(HitX(e, 0), 300);

    // A plain drag and a Shift drag of P1 by 40 pixels: the Shift drag moves a twentieth.
    for (int modifiers : {0, kShift}) {
        SetEnv(e, 1);
        const int x0 = HitX(e, 1);
        rig.Press(x0, HitY(e, 1), modifiers);
        rig.Move(x0 + 40, HitY(e, 1), modifiers);
        const float dragX = static_cast<float>(x0) + (modifiers != 0 ? 40.0f / 20.0f : 40.0f);
        EXPECT_EQ(rig.Param(c.timeParams[0]), static_cast<int>((dragX - 136.0f) * 99.0f / 82.0f)) << modifiers;
        rig.Release(x0 + 40, HitY(e, 1), modifiers);
    }

    // 100 moves between two ticks: 100 writes, one drawing of the graph.
    SetEnv(e, 1);
    rig.Tick();
    const int drawn = Page()->GetGraphDrawCount();
    rig.Press(HitX(e, 2), HitY(e, 2));
    int writes = 0;
    for (int n = 0; n < 100; ++n) {
        rig.SetParam(c.macroParam, 1);
        rig.Move(HitX(e, 2) + n % 7, HitY(e, 2) - n % 5);
        writes += rig.Param(c.macroParam) == -1;
    }
    EXPECT_EQ(writes, 100);
    EXPECT_EQ(Page()->GetGraphDrawCount(), drawn);
    rig.Tick();
    EXPECT_EQ(Page()->GetGraphDrawCount(), drawn + 1);
    rig.Tick();
    EXPECT_EQ(Page()->GetGraphDrawCount(), drawn + 1);
    rig.Release(0, 0);
}

TEST_P(EnvPage, CtrlPressesOnPointsRevertTheirOwnFields)
{
    const Env stored{{10, 20, 30, 40, 50}, {11, 12, 13, 14}};
    SetEnv(stored, 3);
    ASSERT_TRUE(rig.Store());
    const Env edited{{60, 70, 80, 90, 95}, {31, 32, 33, 34}};
    auto expectHeld = [&](const char* what, std::array<bool, 5> levelBack, std::array<bool, 4> timeBack) {
        const Env held = Held();
        for (int i = 0; i < c.levels; ++i)
            EXPECT_EQ(held.l[static_cast<std::size_t>(i)],
                      (levelBack[static_cast<std::size_t>(i)] ? stored : edited).l[static_cast<std::size_t>(i)])
                << what << " L" << i;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(held.t[static_cast<std::size_t>(i)],
                      (timeBack[static_cast<std::size_t>(i)] ? stored : edited).t[static_cast<std::size_t>(i)])
                << what << " T" << i + 1;
    };
    SetEnv(edited, -1);
    rig.Click(HitX(edited, 0), HitY(edited, 0), kCtrl);
    expectHeld("P0", {true, false, false, false, false}, {false, false, false, false});
    SetEnv(edited, -1);
    rig.Click(HitX(edited, 2), HitY(edited, 2), kCtrl);
    expectHeld("P2", {false, false, true, false, false}, {false, true, false, false});
    SetEnv(edited, -1);
    rig.Click(HitX(edited, 4), c.levels == 5 ? HitY(edited, 4) : 203, kCtrl);
    expectHeld("P4", {false, false, false, false, c.levels == 5}, {false, false, false, true});
    EXPECT_EQ(Page()->GetDragPoint(), -1);

    // USER stored and USER edited: a revert of the macro restores every stored value.
    SetEnv(stored, -1);
    ASSERT_TRUE(rig.Store());
    SetEnv(edited, -1);
    rig.ClickField(c.macroField, kCtrl);
    expectHeld("macro", {true, true, true, true, true}, {true, true, true, true});
    EXPECT_EQ(rig.Param(c.macroParam), -1);
    EXPECT_EQ(rig.Read(c.macroField, 4), "USER");
}

TEST_P(EnvPage, AWriteTheInstrumentRefusesLeavesTheMacroAndAPageSwitchMidDragFreesTheMouse)
{
    // Stored and no edit buffer: writing the stored value again writes nothing.
    const Env e{{99, 50, 50, 50, 50}, {20, 20, 20, 20}};
    SetEnv(e, 1);
    ASSERT_TRUE(rig.Store());
    ASSERT_FALSE(rig.SetParam(c.levelParams[0], 99)) << "the instrument refuses a write that changes nothing";
    rig.Group()->UpdateValues();
    // P0 at full level: the first step's offset of -1 still reads 99 (42 pixels x 99 / 42).
    rig.Press(HitX(e, 0), HitY(e, 0));
    rig.Move(HitX(e, 0), HitY(e, 0));
    EXPECT_EQ(rig.Param(c.levelParams[0]), 99);
    EXPECT_EQ(rig.Param(c.macroParam), 1) << "a refused write leaves the macro";
    EXPECT_EQ(rig.Shown(c.macroField), "PIANO");

    // The page goes while it holds the mouse: the next page gets it free.
    rig.Open(c.mode == 7 ? 9 : 7);
    EXPECT_EQ(CBrnMouse::Get()->GetCaptureOwner(), nullptr);
    rig.Move(HitX(e, 0), HitY(e, 0) + 30);
    rig.Release(HitX(e, 0), HitY(e, 0) + 30);
    rig.Tick();
    EXPECT_EQ(rig.Param(c.macroParam), 1);
}

// For a person to look at: the PIANO envelope on each page.
TEST_P(EnvPage, Screenshot)
{
    SetEnv(Env{{5, 5, 5, 5, 5}, {5, 5, 5, 5}}, -1);
    rig.Choose(c.macroField, 1);
    rig.Tick(2);
    rig.Screenshot(c.mode == 7 ? "edit-patch-amp" : "edit-patch-env1");
}

INSTANTIATE_TEST_SUITE_P(AmpAndEnv1, EnvPage, ::testing::Values(&kAmp, &kEnv1),
                         [](const auto& info) { return std::string(info.param->name); });

// Time to 90 % of the render's peak level (a 2 ms window's peak).
int AttackFrames(const std::vector<float>& out)
{
    const int window = 88;
    std::vector<float> env;
    for (std::size_t i = 0; i + window <= out.size(); i += window) {
        float p = 0.0f;
        for (std::size_t k = i; k < i + window; ++k)
            p = std::max(p, std::fabs(out[k]));
        env.push_back(p);
    }
    const float peak = *std::max_element(env.begin(), env.end());
    for (std::size_t i = 0; i < env.size(); ++i)
        if (env[i] >= 0.9f * peak)
            return static_cast<int>(i) * window;
    return -1;
}

TEST(AmpPage, DraggingTheAttackPointRightLengthensTheAttackAndTheChunkKeepsIt)
{
    Rig rig(7);
    ASSERT_TRUE(rig.sine.Ready());
    auto* page = rig.PageAs<CVPLayerEditPatchEnv>();
    ASSERT_NE(page, nullptr);
    // P1 stands apart from the others, so a press there takes P1.
    const Env e{{0, 99, 80, 80, 0}, {10, 20, 0, 30}};
    rig.Set({{37, 0}, {38, 99}, {39, 80}, {40, 80}, {33, 10}, {34, 20}, {35, 0}, {36, 30}});
    auto attack = [&] {
        rig.sine.Note(0x90, 69, 100);
        const std::vector<float> out = rig.sine.Render(44100);
        rig.sine.Note(0x80, 69, 0);
        rig.sine.Render(44100);
        return AttackFrames(out);
    };
    const int before = attack();
    rig.Press(HitX(e, 1), HitY(e, 1));
    rig.Move(HitX(e, 1) + 40, HitY(e, 1));
    rig.Release(HitX(e, 1) + 40, HitY(e, 1));
    rig.Tick();
    const int t1 = static_cast<int>((static_cast<float>(HitX(e, 1) + 40) - 136.0f) * 99.0f / 82.0f);
    ASSERT_EQ(rig.Param(33), t1);
    const int after = attack();
    EXPECT_GT(before, 0);
    EXPECT_GT(after, before + 441) << "at least 10 ms longer";

    // The host's chunk of the instance holds the new T1: a fresh instance reads it back.
    void* data = nullptr;
    vst::AEffect* effect = rig.sine.Vst().getAeffect();
    const vst::intptr size = effect->dispatcher(effect, vst::effGetChunk, 0, 0, &data, 0.0f);
    ASSERT_GT(size, 0);
    const std::vector<char> chunk(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    int bank = 0, patch = 0;
    page->GetPartPatch(&bank, &patch);
    SinePatchRig other;
    vst::AEffect* fresh = other.Vst().getAeffect();
    ASSERT_EQ(fresh->dispatcher(fresh, vst::effSetChunk, 0, size, const_cast<char*>(chunk.data()), 0.0f), 1);
    EXPECT_EQ(other.Instrument().GetWaveParam(bank, patch, 0, 33), t1);
}

}  // namespace
