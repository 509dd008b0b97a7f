// The finished sound: a performance's effect block reaches the effect section
// through selection, and what a listener hears proves it.
#include "CAudioMeasure.h"
#include "SinePatchRig.h"
#include "effects/CVpfx.h"
#include "effects/CVpfxDsp.h"
#include "effects/FxBlockCodec.h"
#include "engine/CVpHost.h"
#include "engine/FactoryImage.h"
#include "engine/VpRecordLayout.h"
#include "plugin/CVPCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;

// Both slots at the types' defaults; Mix3 and Mix4 at 11.
FxSettings Effects(CVpHost& host, int routing, int fx1, int fx2)
{
    FxSettings s{};
    s.routing = routing;
    s.fx1Code = fx1 + 2;
    s.fx2Code = fx2 + 2;
    s.mix3Level = 11;
    s.mix4Level = 11;
    for (int i = 0; i < 14; ++i) {
        const int id1 = CVpHost::MapEffectParamId(fx1, i);
        if (id1 >= 0)
            s.fx1Slots[i] = host.Effects().getEffectParamDefault(fx1, id1);
        const int id2 = CVpHost::MapEffectParamId(fx2, i);
        if (id2 >= 0)
            s.fx2Slots[i] = host.Effects().getEffectParamDefault(fx2, id2);
    }
    return s;
}

// The halls (types 1 to 3) ring longest.
bool IsHall(int code) { return code - 2 >= 1 && code - 2 <= 3; }

// The first factory performance whose hall hears buses A and B: in FX1, or in
// FX2 behind FX1 in SERIES.
bool FindFactoryHall(FxSettings& found)
{
    for (int bank = 0; bank < factory::kBanks; ++bank)
        for (int n = 0; n < 50; ++n) {
            DecodeFxBlock(factory::kPerformances[bank] + n * vplayout::kPerformanceSize + vplayout::kPerfFxBlock, found);
            if (IsHall(found.fx1Code) || (found.routing == 1 && IsHall(found.fx2Code)))
                return true;
        }
    return false;
}

double MaxStep(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double step = 0.0;
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < std::min(end, x.size()); ++i)
        step = std::max(step, std::fabs(static_cast<double>(x[i]) - x[i - 1]));
    return step;
}

// A factory performance's effect block with a hall, on a plain sine part,
// against the same block with both effects off.
TEST(EffectsThroughThePlugin, AFactoryHallPerformanceRingsOnAfterNoteOff)
{
    FxSettings hall;
    ASSERT_TRUE(FindFactoryHall(hall));
    FxSettings dry = hall;
    dry.fx1Code = dry.fx2Code = 2;
    double tails[2] = {};
    const FxSettings* blocks[2] = {&dry, &hall};
    for (int k = 0; k < 2; ++k) {
        SinePatchRig rig;
        ASSERT_TRUE(rig.Ready());
        rig.SetEffects(0, *blocks[k]);
        rig.Start(0, kRate);
        const CVpfx& fx = rig.Instrument().Effects();
        EXPECT_EQ(fx.requestedRouting(), blocks[k]->routing);
        EXPECT_EQ(fx.selectedType(0), blocks[k]->fx1Code - 2);
        EXPECT_EQ(fx.selectedType(1), blocks[k]->fx2Code - 2);
        // Every mapped slot of each effect reached the section.
        for (int unit = 0; unit < 2; ++unit) {
            const int type = (unit == 0 ? blocks[k]->fx1Code : blocks[k]->fx2Code) - 2;
            const int* slots = unit == 0 ? blocks[k]->fx1Slots : blocks[k]->fx2Slots;
            for (int i = 0; i < 14; ++i) {
                const int id = CVpHost::MapEffectParamId(type, i);
                if (id >= 0) {
                    EXPECT_EQ(fx.getParameterValue(unit, id), slots[i]) << "unit " << unit << " slot " << i;
                }
            }
        }
        rig.Note(0x90, 69, 100);
        rig.Render(static_cast<int>(kRate * 0.5f));
        rig.Note(0x80, 69, 0);
        const std::vector<float> after = rig.Render(static_cast<int>(kRate * 1.5f));
        ASSERT_TRUE(CAudioMeasure::AllFinite(after));
        tails[k] = CAudioMeasure::Rms(after, static_cast<std::size_t>(kRate * 0.5f), after.size());
    }
    // The dry note has died away half a second after its release; the hall has not.
    EXPECT_LT(CAudioMeasure::Dbfs(tails[0]), -90.0);
    EXPECT_GT(CAudioMeasure::Dbfs(tails[1]), -70.0);
    EXPECT_GT(tails[1], 100.0 * tails[0]);
}

// MIDI into the plug-in reaches the section as the engine's modulation
// sources and, for the footswitch, as "Footswitch Status" of both effects.
TEST(EffectsThroughThePlugin, EngineSourcesAndFootswitchReachTheSection)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.SetEffects(0, Effects(rig.Instrument(), 0, 1, 2));
    rig.Start(0, kRate);
    rig.Render(2048);
    const CVpfx& fx = rig.Instrument().Effects();
    rig.Note(0xB0, 1, 64);    // wheel
    rig.Note(0xB0, 4, 127);   // foot pedal
    rig.Note(0xB0, 12, 127);  // footswitch pressed
    rig.Note(0x90, 60, 100);
    rig.Render(512);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(1), 64.0f / 127.0f);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(9), 1.0f);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(7), 1.0f);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(8), 1.0f);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(6), 1.0f);
    EXPECT_EQ(fx.getParameterValue(CVpfx::kUnitSection, 12), 1);
    EXPECT_EQ(fx.getParameterValue(CVpfx::kUnitFx1, 2), 1);
    EXPECT_EQ(fx.getParameterValue(CVpfx::kUnitFx2, 2), 1);
    rig.Note(0xB0, 12, 0);  // released: the toggle keeps its state
    rig.Note(0x80, 60, 0);
    rig.Render(512);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(7), 0.0f);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(8), 1.0f);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(6), 0.0f);
    EXPECT_EQ(fx.getParameterValue(CVpfx::kUnitSection, 12), 1);
    rig.Note(0xB0, 12, 127);  // pressed again: the toggle flips back
    rig.Render(512);
    EXPECT_FLOAT_EQ(fx.getModSourceValue(8), 0.0f);
    EXPECT_EQ(fx.getParameterValue(CVpfx::kUnitSection, 12), 0);
    EXPECT_EQ(fx.getParameterValue(CVpfx::kUnitFx1, 2), 0);
}

// Both slots change type on a program change: both old reverbs fade out and
// both new ones are installed, with no step steeper than the held sine's own.
TEST(EffectsThroughThePlugin, ChangingProgramSwitchesBothEffectsWithoutAClick)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.SetEffects(0, Effects(rig.Instrument(), 1, 3, 1));  // SERIES: FX1 feeds FX2, both heard
    rig.SetEffects(1, Effects(rig.Instrument(), 1, 4, 6));
    rig.Start(0, kRate);
    const CVpfx& fx = rig.Instrument().Effects();
    rig.Note(0x90, 69, 100);
    const std::vector<float> before = rig.Render(static_cast<int>(kRate * 1.0f));
    ASSERT_EQ(fx.currentEffect(0).effectType(), 3);
    ASSERT_EQ(fx.currentEffect(1).effectType(), 1);
    rig.Core().setProgram(1);
    EXPECT_TRUE(fx.isSwitching(0));
    EXPECT_TRUE(fx.isSwitching(1));
    const std::vector<float> after = rig.Render(static_cast<int>(kRate * 0.5f));
    EXPECT_EQ(fx.selectedType(0), 4);
    EXPECT_EQ(fx.selectedType(1), 6);
    EXPECT_EQ(fx.currentEffect(0).effectType(), 4);
    EXPECT_EQ(fx.currentEffect(1).effectType(), 6);
    EXPECT_FALSE(fx.isSwitching(0));
    EXPECT_FALSE(fx.isSwitching(1));
    ASSERT_TRUE(CAudioMeasure::AllFinite(after));
    const double steady = MaxStep(before, before.size() / 2, before.size());
    ASSERT_GT(steady, 0.0);
    EXPECT_LE(MaxStep(after, 0, after.size()), 1.25 * steady);
}

// The first factory performance whose effect block runs `type` where buses
// A and B reach it: in FX1, or in FX2 behind FX1 in SERIES. Its slot is 0 or 1.
bool FindFactoryPerformance(int type, FxSettings& found, int& slot)
{
    for (int bank = 0; bank < factory::kBanks; ++bank)
        for (int n = 0; n < 50; ++n) {
            DecodeFxBlock(factory::kPerformances[bank] + n * vplayout::kPerformanceSize + vplayout::kPerfFxBlock, found);
            if (found.fx1Code - 2 == type) {
                slot = 0;
                return true;
            }
            if (found.routing == 1 && found.fx2Code - 2 == type) {
                slot = 1;
                return true;
            }
        }
    return false;
}

FxSettings WithoutEffect(FxSettings s, int slot)
{
    (slot == 0 ? s.fx1Code : s.fx2Code) = 2;
    return s;
}

class FactoryEffectThroughThePlugin : public ::testing::TestWithParam<int> {};

// The factory performance's effect block against the same block with that
// slot at "No Effect": a held note and its release sound measurably different.
TEST_P(FactoryEffectThroughThePlugin, SoundsDifferentFromNoEffect)
{
    const int type = GetParam();
    FxSettings with;
    int slot = 0;
    ASSERT_TRUE(FindFactoryPerformance(type, with, slot)) << type;
    const FxSettings without = WithoutEffect(with, slot);
    std::vector<float> renders[2];
    const FxSettings* blocks[2] = {&with, &without};
    for (int k = 0; k < 2; ++k) {
        SinePatchRig rig;
        ASSERT_TRUE(rig.Ready());
        rig.SetEffects(0, *blocks[k]);
        rig.Start(0, kRate);
        rig.Note(0x90, 69, 100);
        renders[k] = rig.Render(static_cast<int>(kRate * 0.6f));
        EXPECT_EQ(rig.Instrument().Effects().currentEffect(slot).effectType(), k == 0 ? type : 0);
        rig.Note(0x80, 69, 0);
        const std::vector<float> release = rig.Render(static_cast<int>(kRate * 0.8f));
        renders[k].insert(renders[k].end(), release.begin(), release.end());
        ASSERT_TRUE(CAudioMeasure::AllFinite(renders[k]));
    }
    std::vector<float> difference(renders[0].size());
    for (std::size_t i = 0; i < difference.size(); ++i)
        difference[i] = renders[0][i] - renders[1][i];
    const double signal = CAudioMeasure::Rms(renders[1], 0, renders[1].size());
    const double change = CAudioMeasure::Rms(difference, 0, difference.size());
    ASSERT_GT(signal, 0.0);
    EXPECT_GT(CAudioMeasure::Dbfs(change) - CAudioMeasure::Dbfs(signal), -30.0) << "type " << type << " slot " << slot;
}

// A program change from the factory block to the same block without the
// effect and back: the old effect fades, the new one is installed, and no
// step is steeper than half again either program's own steady steps (the
// delayed copies can briefly add up; a hard switch of the held sine would
// step by up to its whole amplitude, some sixteen times its steady step).
TEST_P(FactoryEffectThroughThePlugin, ProgramChangeSwitchesWithoutAClick)
{
    const int type = GetParam();
    FxSettings with;
    int slot = 0;
    ASSERT_TRUE(FindFactoryPerformance(type, with, slot)) << type;
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.SetEffects(0, with);
    rig.SetEffects(1, WithoutEffect(with, slot));
    rig.Start(0, kRate);
    const CVpfx& fx = rig.Instrument().Effects();
    rig.Note(0x90, 69, 100);
    const std::vector<float> steady = rig.Render(static_cast<int>(kRate * 1.0f));
    for (int program : {1, 0}) {
        rig.Core().setProgram(program);
        EXPECT_TRUE(fx.isSwitching(slot));
        const std::vector<float> after = rig.Render(static_cast<int>(kRate * 1.0f));
        ASSERT_TRUE(CAudioMeasure::AllFinite(after));
        EXPECT_FALSE(fx.isSwitching(slot));
        EXPECT_EQ(fx.currentEffect(slot).effectType(), program == 0 ? type : 0);
        // The whole first second: a sweeping flanger or chorus restarts its
        // sweep on the install, so its own steps after the switch repeat
        // those of the first second, not those of its second half.
        const double before = MaxStep(steady, 0, steady.size());
        const double settled = MaxStep(after, after.size() / 2, after.size());
        ASSERT_GT(before, 0.0);
        EXPECT_LE(MaxStep(after, 0, after.size()), 1.5 * std::max(before, settled)) << "type " << type << " to program " << program;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, FactoryEffectThroughThePlugin,
                         ::testing::Values(10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 39, 40, 28, 29, 30, 31, 32, 36,
                                           43, 44),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// Choruses, harmonic chorus, flangers and their delay combinations.
INSTANTIATE_TEST_SUITE_P(ModulatedTypes, FactoryEffectThroughThePlugin,
                         ::testing::Values(21, 22, 23, 24, 25, 26, 27, 37, 38, 41, 42),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// Stereo and quadrature modulation, delay/phaser.
INSTANTIATE_TEST_SUITE_P(ModulationTypes, FactoryEffectThroughThePlugin, ::testing::Values(34, 35, 45),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// The stereo rotary speaker and the delay/rotary.
INSTANTIATE_TEST_SUITE_P(RotaryTypes, FactoryEffectThroughThePlugin, ::testing::Values(33, 46),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

}  // namespace

namespace {

// A held note and its release through RAM1 performance 0 with `block`.
std::vector<float> RenderNote(const FxSettings& block, int& fx1Type, int& fx2Type)
{
    SinePatchRig rig;
    if (!rig.Ready())
        return {};
    rig.SetEffects(0, block);
    rig.Start(0, kRate);
    rig.Note(0x90, 69, 100);
    std::vector<float> out = rig.Render(static_cast<int>(kRate * 0.6f));
    fx1Type = rig.Instrument().Effects().currentEffect(0).effectType();
    fx2Type = rig.Instrument().Effects().currentEffect(1).effectType();
    rig.Note(0x80, 69, 0);
    const std::vector<float> release = rig.Render(static_cast<int>(kRate * 0.8f));
    out.insert(out.end(), release.begin(), release.end());
    return out;
}

double DifferenceDb(const std::vector<float>& a, const std::vector<float>& b)
{
    std::vector<float> difference(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        difference[i] = a[i] - b[i];
    return CAudioMeasure::Dbfs(CAudioMeasure::Rms(difference, 0, difference.size())) -
           CAudioMeasure::Dbfs(CAudioMeasure::Rms(b, 0, b.size()));
}

class EveryEffectTypeThroughThePlugin : public ::testing::TestWithParam<int> {};

// Each type in FX1 of a performance's effect block against the same block at
// "No Effect": finite, bounded, and measurably different. The block is the
// factory's where a factory performance runs the type in FX1 (the stereo
// modulators at their defaults rightly leave a centred source as it is),
// otherwise the type's defaults; FX2 stays at "No Effect".
TEST_P(EveryEffectTypeThroughThePlugin, SoundsDifferentFromNoEffect)
{
    const int type = GetParam();
    SinePatchRig defaults;
    ASSERT_TRUE(defaults.Ready());
    FxSettings with = Effects(defaults.Instrument(), 0, type, 0);
    FxSettings factory;
    int slot = -1;
    if (FindFactoryPerformance(type, factory, slot) && slot == 0) {
        with = factory;
        with.fx2Code = 2;
    }
    const FxSettings without = WithoutEffect(with, 0);
    int fx1 = -1, fx2 = -1;
    const std::vector<float> wet = RenderNote(with, fx1, fx2);
    EXPECT_EQ(fx1, type);
    const std::vector<float> dry = RenderNote(without, fx1, fx2);
    ASSERT_FALSE(wet.empty());
    ASSERT_TRUE(CAudioMeasure::AllFinite(wet));
    for (float v : wet)
        ASSERT_LE(std::fabs(v), 1.0f);
    EXPECT_GT(DifferenceDb(wet, dry), -30.0) << "type " << type;
}

INSTANTIATE_TEST_SUITE_P(Types, EveryEffectTypeThroughThePlugin, ::testing::Range(1, 56),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// Codes 58 to 63 name no effect type: the performance plays "No Effect" in
// FX1 (and FX1-only restriction sends FX2 to "No Effect" too), while the
// stored block keeps its code.
TEST(EffectsThroughThePlugin, CodesPastTheLastTypePlayAsNoEffectAndStayStored)
{
    SinePatchRig defaults;
    ASSERT_TRUE(defaults.Ready());
    int fx1 = -1, fx2 = -1;
    const std::vector<float> none = RenderNote(Effects(defaults.Instrument(), 0, 0, 0), fx1, fx2);
    for (int code = 58; code <= 63; ++code) {
        SinePatchRig rig;
        ASSERT_TRUE(rig.Ready());
        rig.SetEffects(0, Effects(defaults.Instrument(), 0, 0, 0));
        unsigned char* block = rig.Instrument().Banks().GetPerformance(0, 0) + vplayout::kPerfFxBlock;
        block[0] = static_cast<unsigned char>((block[0] & ~63) | code);
        rig.Start(0, kRate);
        rig.Note(0x90, 69, 100);
        std::vector<float> out = rig.Render(static_cast<int>(kRate * 0.6f));
        EXPECT_EQ(rig.Instrument().Effects().currentEffect(0).effectType(), 0) << code;
        EXPECT_EQ(rig.Instrument().Effects().currentEffect(1).effectType(), 0) << code;
        rig.Note(0x80, 69, 0);
        const std::vector<float> release = rig.Render(static_cast<int>(kRate * 0.8f));
        out.insert(out.end(), release.begin(), release.end());
        EXPECT_EQ(out, none) << code;
        EXPECT_EQ(block[0] & 63, code);
        FxSettings stored;
        DecodeFxBlock(block, stored);
        EXPECT_EQ(stored.fx1Code, code);
    }
}

}  // namespace
