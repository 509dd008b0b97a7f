// The finished sound: a performance's effect block reaches the effect section
// through selection, and what a listener hears proves it.
#include "CAudioMeasure.h"
#include "SinePatchRig.h"
#include "engine/CVpHost.h"
#include "plugin/CVPCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kRate = 44100.0f;

// FX1 = type in PARALLEL routing, every slot at the type's default; FX2 off.
FxSettings Fx1Only(CVpHost& host, int type)
{
    FxSettings s{};
    s.routing = 0;
    s.fx1Code = type + 2;
    s.fx2Code = 2;
    s.mix3Level = 11;
    s.mix4Level = 11;
    for (int i = 0; i < 14; ++i) {
        const int id = CVpHost::MapEffectParamId(type, i);
        if (id >= 0)
            s.fx1Slots[i] = host.Effects().getEffectParamDefault(type, id);
    }
    return s;
}

double MaxStep(const std::vector<float>& x, std::size_t begin, std::size_t end)
{
    double step = 0.0;
    for (std::size_t i = std::max<std::size_t>(begin, 1); i < std::min(end, x.size()); ++i)
        step = std::max(step, std::fabs(static_cast<double>(x[i]) - x[i - 1]));
    return step;
}

TEST(EffectsThroughThePlugin, AReverbPerformanceRingsOnAfterNoteOff)
{
    double tails[2] = {};
    const int types[2] = {0, 3};  // No Effect, then a large hall
    for (int k = 0; k < 2; ++k) {
        SinePatchRig rig;
        ASSERT_TRUE(rig.Ready());
        rig.SetEffects(0, Fx1Only(rig.Instrument(), types[k]));
        rig.Start(0, kRate);
        EXPECT_EQ(rig.Instrument().Effects().selectedType(0), types[k]);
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

TEST(EffectsThroughThePlugin, ChangingProgramSwitchesEffectsWithoutAClick)
{
    SinePatchRig rig;
    ASSERT_TRUE(rig.Ready());
    rig.SetEffects(0, Fx1Only(rig.Instrument(), 3));
    rig.SetEffects(1, Fx1Only(rig.Instrument(), 4));
    rig.Start(0, kRate);
    rig.Note(0x90, 69, 100);
    const std::vector<float> before = rig.Render(static_cast<int>(kRate * 1.0f));
    rig.Core().setProgram(1);
    const std::vector<float> after = rig.Render(static_cast<int>(kRate * 0.5f));
    EXPECT_EQ(rig.Instrument().Effects().selectedType(0), 4);
    EXPECT_FALSE(rig.Instrument().Effects().isSwitching(0));
    ASSERT_TRUE(CAudioMeasure::AllFinite(after));
    // The steepest step while the old hall fades and the room comes in is no
    // steeper than the held sine's own.
    const double steady = MaxStep(before, before.size() / 2, before.size());
    ASSERT_GT(steady, 0.0);
    EXPECT_LE(MaxStep(after, 0, after.size()), 1.25 * steady);
}

}  // namespace
