// The new effect panels end to end through a plug-in instance: an effect
// chosen in the page's popup and one field edited on its panel reach the
// running effect and, once the performance is stored, the plug-in's state.
#include "tests/editor/FxPageRig.h"

#include "CAudioMeasure.h"
#include "WaveRomTestFolder.h"
#include "effects/CVpfx.h"
#include "tests/plugin/SinePatchRig.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The wave data installed before the plug-in instance is made, and RAM1's
// first performance playing a sine on part 0.
struct WaveData {
    WaveData() { folder.InstallGenerated(); }
    WaveRomTestFolder folder;
};
class SoundRig : private WaveData, public Rig {
public:
    SoundRig()
    {
        sine = SinePatchRig::InstallSinePatch(*Engine());
        core->setBank(0);
        core->setProgram(1);  // away and back: the edit buffer takes the new performance
        Tick(2);
    }
    // The left output of a held note, after its attack.
    std::vector<float> Note(int key, int frames)
    {
        NoteEvent(0x90, key, 100);
        Render(kRate / 10);
        std::vector<float> out = Render(frames);
        NoteEvent(0x80, key, 0);
        Render(kRate / 2);
        return out;
    }
    void NoteEvent(int status, int key, int velocity)
    {
        vst::VstMidiEvent e{};
        e.type = vst::kVstMidiType;
        e.byteSize = sizeof e;
        e.midiData[0] = static_cast<char>(status);
        e.midiData[1] = static_cast<char>(key);
        e.midiData[2] = static_cast<char>(velocity);
        struct {
            vst::int32 numEvents;
            vst::intptr reserved;
            vst::VstEvent* events[1];
        } list{1, 0, {reinterpret_cast<vst::VstEvent*>(&e)}};
        vst->processEvents(reinterpret_cast<vst::VstEvents*>(&list));
    }

    static constexpr int kRate = 31250;  // the rig's host rate
    int sine = -1;
};

// Each family's effect chosen in the popup and one field edited on its panel:
// the running effect, the stored state and a sine note's sound change (the
// same steps without the edit, on a second instance, give the reference).
TEST(EffectPanelsThroughThePlugin, ChoosingAndEditingChangesTheStateAndTheSound)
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
        std::vector<float> sound[2];
        for (int edited = 0; edited < 2; ++edited) {
            SoundRig rig;
            ASSERT_GE(rig.sine, 32) << "no sine in the wave data";
            EffectsOnly(rig);
            rig.SetCommon(1, 0);
            rig.Choose(rig.MainPoint(F::kEffect1), c.menu);
            ASSERT_EQ(rig.Common(1), c.effect);
            if (c.typed == nullptr)
                rig.SetParam(0, c.field, 0);
            Store(rig);
            const std::vector<unsigned char> before = StateChunk(rig);
            if (edited == 1) {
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
            sound[edited] = rig.Note(69, 8192);
            ASSERT_TRUE(CAudioMeasure::AllFinite(sound[edited]));
        }
        std::vector<float> difference(sound[0].size());
        for (std::size_t i = 0; i < difference.size(); ++i)
            difference[i] = sound[1][i] - sound[0][i];
        const double reference = CAudioMeasure::Rms(sound[0], 0, sound[0].size());
        const double changed = CAudioMeasure::Rms(difference, 0, difference.size());
        std::printf("effect %d: the edit changes the sound by %.1f dB of it\n", c.effect,
                    CAudioMeasure::Dbfs(changed) - CAudioMeasure::Dbfs(reference));
        EXPECT_GT(reference, 1e-4) << "effect " << c.effect << ": the note is heard";
        EXPECT_GT(changed, 0.05 * reference) << "effect " << c.effect << ": the edit is heard";
    }
}

// Energy of the DFT bins at and above a frequency (Hann window).
double EnergyAbove(const std::vector<float>& x, double hz, double rate)
{
    const std::size_t n = x.size();
    const double pi = std::acos(-1.0);
    std::vector<double> w(n);
    for (std::size_t t = 0; t < n; ++t)
        w[t] = x[t] * (0.5 - 0.5 * std::cos(2.0 * pi * static_cast<double>(t) / static_cast<double>(n)));
    double energy = 0.0;
    for (auto k = static_cast<std::size_t>(std::ceil(hz * static_cast<double>(n) / rate)); k < n / 2; ++k) {
        double re = 0.0, im = 0.0;
        for (std::size_t t = 0; t < n; ++t) {
            const double a = 2.0 * pi * static_cast<double>(k * t % n) / static_cast<double>(n);
            re += w[t] * std::cos(a);
            im -= w[t] * std::sin(a);
        }
        energy += re * re + im * im;
    }
    return energy;
}

// The Stereo Parametric EQ chosen in the popup and its High Level typed: +12
// on a 1 kHz shelf lifts a 4 kHz tone by more than 6 dB against 0, and the
// chunk's effect block holds the level.
TEST(EffectPanelsThroughThePlugin, TypedHighLevelRaisesTheRenderAboveTheHighFrequency)
{
    SoundRig rig;
    ASSERT_GE(rig.sine, 32) << "no sine in the wave data";
    EffectsOnly(rig);
    rig.Choose(rig.MainPoint(F::kEffect1), {15});
    ASSERT_EQ(rig.Common(1), 36);
    rig.TypeAt(rig.ControlPoint(0, 0), "1");  // in the unit shown, kHz
    ASSERT_EQ(rig.ControlText(0, 0), " 1.00k");
    const double corner = 1000.0;
    // C8 (4186 Hz): the shelf, of the first order, is half-way at its
    // corner and near its full lift two octaves above.
    const int key = 108;
    double energy[2] = {};
    std::vector<unsigned char> chunks[2];
    const char* levels[2] = {"0", "12"};
    for (int i = 0; i < 2; ++i) {
        rig.TypeAt(rig.ControlPoint(0, 1), levels[i]);
        ASSERT_EQ(rig.Param(0, 8), i == 0 ? 0 : 12);
        EXPECT_EQ(rig.Engine()->Effects().getParameterValue(0, CVpHost::MapEffectParamId(36, 8)), i == 0 ? 0 : 12);
        Store(rig);
        chunks[i] = StateChunk(rig);
        const std::vector<float> note = rig.Note(key, 4096);
        ASSERT_TRUE(CAudioMeasure::AllFinite(note));
        energy[i] = EnergyAbove(note, corner, SoundRig::kRate);
    }
    ASSERT_GT(energy[0], 0.0) << "the note is heard";
    const double gainDb = 10.0 * std::log10(energy[1] / energy[0]);
    std::printf("High Level 12 against 0 above %.0f Hz: %+.1f dB\n", corner, gainDb);
    EXPECT_GE(gainDb, 6.0);
    ASSERT_FALSE(chunks[0].empty());
    EXPECT_NE(chunks[0], chunks[1]) << "the state holds the level";
}

}  // namespace
