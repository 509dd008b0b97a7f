// An instance that skips the rate converter's filter, the voice render with
// no sounding lane and the effect section while they rest on silence renders
// exactly what one that runs them all the time renders: every output sample
// compared bit for bit, over notes with tails, silences of many lengths, and
// program and parameter changes made during silence.
#include "SinePatchRig.h"

#include "effects/CVpfx.h"
#include "effects/FxSettings.h"
#include "engine/CVpHost.h"
#include "plugin/CFsConverter.h"
#include "plugin/CVPCore.h"
#include "plugin/CVPVst.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::uint32_t Bits(float x)
{
    std::uint32_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// What happens before a stretch of rendering.
enum class Act { Note, Release, Program, FactoryProgram, Volume, Nothing };

struct Step {
    Act act;
    int value;   // key, program or volume in percent
    int frames;  // rendered after the act
};

// Two rigs driven alike; the reference runs everything all the time.
class Pair {
public:
    Pair()
    {
        reference_.Vst().Converter()->SetIdleSkipping(false);
        reference_.Instrument().Effects().setIdleSkipping(false);
        reference_.Instrument().Engine().idleSkipping = false;
    }
    bool Ready() const { return skipping_.Ready() && reference_.Ready(); }
    SinePatchRig& Skipping() { return skipping_; }

    void ForBoth(const std::function<void(SinePatchRig&)>& f)
    {
        f(skipping_);
        f(reference_);
    }

    // Renders in host blocks of `block` and compares all four outputs; counts
    // the blocks in which the skipping instance's effect section rested.
    void RenderAndCompare(int frames, int block, const std::string& where)
    {
        std::vector<float> a(4 * static_cast<std::size_t>(block));
        std::vector<float> b(a.size());
        for (int done = 0; done < frames; done += block) {
            const int n = std::min(block, frames - done);
            float* outsA[4];
            float* outsB[4];
            for (int c = 0; c < 4; ++c) {
                outsA[c] = a.data() + c * block;
                outsB[c] = b.data() + c * block;
            }
            skipping_.Vst().processReplacing(nullptr, outsA, n);
            reference_.Vst().processReplacing(nullptr, outsB, n);
            if (skipping_.Instrument().Effects().isResting())
                ++restingBlocks_;
            for (int i = 0; i < n; ++i)
                soundingFrames_ += outsB[0][i] != 0.0f ? 1 : 0;
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < n; ++i)
                    if (Bits(outsA[c][i]) != Bits(outsB[c][i])) {
                        ADD_FAILURE() << where << ": output " << c << " frame " << done + i << " is " << outsA[c][i]
                                      << ", the reference " << outsB[c][i];
                        return;
                    }
        }
    }
    long RestingBlocks() const { return restingBlocks_; }
    long SoundingFrames() const { return soundingFrames_; }

private:
    SinePatchRig skipping_;
    SinePatchRig reference_;
    long restingBlocks_ = 0;
    long soundingFrames_ = 0;
};

FxSettings Effects(int fx1Type, int fx2Type, int routing)
{
    FxSettings s{};
    s.routing = routing;
    s.fx1Code = fx1Type + 2;
    s.fx2Code = fx2Type + 2;
    s.mix3Level = 6;
    s.mix4Level = 11;
    return s;
}

void RunScript(Pair& pair, const std::vector<Step>& steps, int block, const std::string& name)
{
    for (std::size_t k = 0; k < steps.size() && !::testing::Test::HasFailure(); ++k) {
        const Step& s = steps[k];
        pair.ForBoth([&](SinePatchRig& rig) {
            switch (s.act) {
            case Act::Note: rig.Note(0x90, s.value, 100, 17); break;
            case Act::Release: rig.Note(0x80, s.value, 0, 5); break;
            case Act::Program: rig.Note(0xC0, s.value, 0, 3); break;
            case Act::FactoryProgram:
                rig.Core().setBank(s.value / 50);
                rig.Core().setProgram(s.value % 50);
                break;
            case Act::Volume: rig.Core().setParameter(0, 0, static_cast<float>(s.value) / 100.0f, 0); break;
            case Act::Nothing: break;
            }
        });
        pair.RenderAndCompare(s.frames, block, name + " step " + std::to_string(k));
    }
}

// Notes with tails, then silences of many lengths (some far longer than any
// tail), with a program change and a volume change landing in silence.
std::vector<Step> Script(int programA, int programB, bool factory)
{
    const Act program = factory ? Act::FactoryProgram : Act::Program;
    std::vector<Step> steps = {
        {Act::Nothing, 0, 3000},      {Act::Note, 60, 9000},   {Act::Release, 60, 150000},
        {Act::Note, 67, 1},           {Act::Release, 67, 40000}, {Act::Nothing, 0, 7},
        {Act::Note, 64, 31},          {Act::Release, 64, 220000}, {program, programB, 60000},
        {Act::Note, 62, 4000},        {Act::Release, 62, 250000}, {Act::Volume, 40, 5000},
        {Act::Note, 69, 2500},        {Act::Release, 69, 1000},   {program, programA, 90000},
        {Act::Note, 72, 800},         {Act::Release, 72, 300000},
    };
    return steps;
}

struct EffectCase {
    int fx1;
    int fx2;
    int routing;
    // Host blocks in which the section must have rested: every tail,
    // the reverbs' too, rings out to exact zero in the long silences.
    long minimumRestingBlocks;
};

class IdleSkippingEffects : public ::testing::TestWithParam<EffectCase> {};

// Program 0 carries the types under test, program 1 plain reverb: the
// program changes switch effects during silence.
TEST_P(IdleSkippingEffects, RendersWhatRunningAlwaysRenders)
{
    Pair pair;
    ASSERT_TRUE(pair.Ready());
    const EffectCase c = GetParam();
    pair.ForBoth([&](SinePatchRig& rig) {
        rig.SetEffects(0, Effects(c.fx1, c.fx2, c.routing));
        rig.SetEffects(1, Effects(2, 0, 1));
        rig.Start(0, 44100.0f);
    });
    RunScript(pair, Script(0, 1, false), 256, "types " + std::to_string(c.fx1) + "/" + std::to_string(c.fx2));
    EXPECT_GE(pair.RestingBlocks(), c.minimumRestingBlocks);
    EXPECT_GT(pair.SoundingFrames(), 20000);
}

INSTANTIATE_TEST_SUITE_P(Types, IdleSkippingEffects,
                         ::testing::Values(EffectCase{21, 3, 1, 1500}, EffectCase{22, 1, 0, 1500},
                                           EffectCase{0, 0, 1, 2500}, EffectCase{7, 23, 0, 1500},
                                           EffectCase{16, 0, 1, 1500}, EffectCase{17, 22, 0, 1500},
                                           EffectCase{19, 11, 1, 1500}, EffectCase{43, 0, 0, 1500},
                                           EffectCase{10, 44, 1, 1500}));

// Factory programs from several banks at the high rates and odd block sizes.
TEST(IdleSkipping, FactoryProgramsAtEveryRateMatchTheAlwaysRunningRender)
{
    struct Case {
        float rate;
        int block;
        int programA;
        int programB;
    };
    const Case cases[] = {{44100.0f, 512, 2 * 50 + 0, 5 * 50 + 7},
                          {96000.0f, 77, 3 * 50 + 11, 9 * 50 + 20},
                          {192000.0f, 1000, 12 * 50 + 33, 16 * 50 + 49}};
    for (const Case& c : cases) {
        Pair pair;
        ASSERT_TRUE(pair.Ready());
        pair.ForBoth([&](SinePatchRig& rig) {
            rig.Start(0, c.rate);
            rig.Core().setBank(c.programA / 50);
            rig.Core().setProgram(c.programA % 50);
        });
        RunScript(pair, Script(c.programA, c.programB, true), c.block, "rate " + std::to_string(c.rate));
        EXPECT_GT(pair.SoundingFrames(), 20000) << c.rate;
    }
}

}  // namespace
