// The new effect panels end to end through a plug-in instance: an effect
// chosen in the page's popup and one field edited on its panel reach the
// running effect and, once the performance is stored, the plug-in's state.
#include "tests/editor/FxPageRig.h"

#include "effects/CVpfx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fxpage::Rig;
using F = CVPLayerEditFx::MainField;

std::vector<unsigned char> StateChunk(Rig& rig)
{
    void* data = nullptr;
    const auto size = rig.vst->dispatcher(vst::effGetChunk, 0, 0, &data, 0.0f);
    if (size <= 0 || data == nullptr)
        return {};
    return {static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size};
}

void Store(Rig& rig)
{
    CBrnLockGuard guard(rig.core->EngineLock());
    rig.Engine()->StorePerformance(0, 0);
}

// RAM1's first performance, its Mix3 and Mix4 passing EFFECT1 wholly (SERIES,
// WET), typed as a user does.
void EffectsOnly(Rig& rig)
{
    rig.core->setBank(0);
    rig.core->setProgram(0);
    rig.Tick(2);
    rig.SetCommon(0, 1);
    rig.TypeAt(rig.MainPoint(F::kMix3), "10");
    rig.TypeAt(rig.MainPoint(F::kMix4), "10");
}

TEST(EffectPanelsThroughThePlugin, ChoosingAndEditingChangesTheState)
{
    const struct {
        std::vector<int> menu;  // popup positions: panel type, then the sub-menu item
        int effect, control, field;
        const char* typed;  // nullptr: the control's popup answers choice
        int choice, stored;
    } cases[] = {
        {{15}, 36, 1, 8, "-7", 0, -7},       // tone: parametric EQ High level
        {{12, 1}, 32, 0, 0, "-4", 0, -4},    // modulation: phaser mix
        {{22}, 47, 5, 3, "77", 0, 77},       // pitch: shift
        {{24}, 49, 0, 0, nullptr, 2, 2},     // dynamics: the compressor's own menu
        {{25, 2}, 52, 2, 2, nullptr, 2, 2},  // vocoder: carrier bus
        {{16, 0}, 37, 4, 4, "25", 0, 25},    // combination: delay Dry/Wet
    };
    for (const auto& c : cases) {
        Rig rig;
        EffectsOnly(rig);
        rig.SetCommon(1, 0);
        rig.Choose(rig.MainPoint(F::kEffect1), c.menu);
        ASSERT_EQ(rig.Common(1), c.effect);
        if (c.typed == nullptr)
            rig.SetParam(0, c.field, 0);
        Store(rig);
        const std::vector<unsigned char> before = StateChunk(rig);
        if (c.typed != nullptr)
            rig.TypeAt(rig.ControlPoint(0, c.control), c.typed);
        else
            rig.Choose(rig.ControlPoint(0, c.control), {c.choice});
        EXPECT_EQ(rig.Param(0, c.field), c.stored) << c.effect;
        const int id = CVpHost::MapEffectParamId(c.effect, c.field);
        ASSERT_GE(id, 0);
        EXPECT_EQ(rig.Engine()->Effects().selectedType(0), c.effect);
        EXPECT_EQ(rig.Engine()->Effects().getParameterValue(0, id), c.stored) << "the running effect has it";
        Store(rig);
        const std::vector<unsigned char> after = StateChunk(rig);
        ASSERT_FALSE(before.empty());
        EXPECT_NE(before, after) << "effect " << c.effect << ": the state holds the edit";
    }
}

}  // namespace
