// The vocoders measured at their outputs and followers: each band answers
// most to its own centre (the pole angle of its feedback coefficients), the
// sibilance path brings the modulator's difference back exactly 64 samples
// late with negative sign, the stereo vocoder - delay's echoes change side
// on every repeat, and neither type runs in FX2.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "SectionRig.h"
#include "effects/CVpfxVCDLYDsp.h"
#include "effects/CVpfxVCDRDsp.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 31250.0;

// Drives an effect with silent slot inputs and buses A to D from gen.
template <class Dsp>
struct BusRig {
    explicit BusRig(int type) : fx(static_cast<Dsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) { rig.install(); }
    template <class Gen>
    void run(long samples, Gen&& gen)
    {
        float* ch[8];
        for (int c = 0; c < 8; ++c)
            ch[c] = buffers[c];
        for (long done = 0; done < samples; done += EffectRig::kBlock) {
            for (int i = 0; i < EffectRig::kBlock; ++i) {
                float bus[4] = {};
                gen(sample + i, bus);
                buffers[0][i] = buffers[1][i] = buffers[2][i] = buffers[3][i] = 0.0f;
                for (int b = 0; b < 4; ++b)
                    buffers[4 + b][i] = bus[b];
            }
            fx->processReplacing(ch, ch, EffectRig::kBlock, 0);
            fx->clearEvents();
            for (int i = 0; i < EffectRig::kBlock; ++i) {
                left.push_back(buffers[0][i]);
                right.push_back(buffers[1][i]);
            }
            sample += EffectRig::kBlock;
        }
    }
    std::unique_ptr<Dsp> fx;
    EffectRig rig;
    float buffers[8][EffectRig::kBlock] = {};
    std::vector<float> left, right;
    long sample = 0;
};

double CentreHz(float a1, float a2) { return std::acos(a1 / (2.0 * std::sqrt(-a2))) * kRate / (2.0 * kPi); }

TEST(CVpfxVCDRDsp, EachBandAnswersMostToItsOwnCentre)
{
    const double aboutHz[4][4] = {{218, 731, 1555, 3417}, {492, 1061, 2318, 7494}, {220, 583, 1652, 4524}, {311, 989, 2731, 7497}};
    for (int type = 50; type <= 53; ++type)
        for (int band = 0; band < 4; ++band) {
            const FxVocoderBands& b = FxVocoderBandSets[type - 50];
            const double hz = CentreHz(b.a1[band], b.a2[band]);
            EXPECT_NEAR(hz, aboutHz[type - 50][band], 0.01 * hz) << type << " band " << band;
            BusRig<CVpfxVCDRDsp> v(type);
            v.rig.set(22, 0);  // carrier = modulator = bus A
            v.run(8000, [&](long i, float* bus) { bus[0] = static_cast<float>(0.5 * std::sin(2 * kPi * hz * i / kRate)); });
            const auto& s = v.fx->state();
            EXPECT_EQ(s.carB[band], b.gain[band]);
            EXPECT_EQ(s.modB[band], b.gain[band]);
            for (int other = 0; other < 4; ++other) {
                if (other != band) {
                    EXPECT_GT(s.env[band], s.env[other]) << type << " band " << band << " against " << other;
                }
            }
            EXPECT_EQ(v.left, v.right);
        }
}

TEST(CVpfxVCDRDsp, SibilanceBringsTheModulatorDifferenceBack64SamplesLate)
{
    BusRig<CVpfxVCDRDsp> v(50);
    v.rig.set(22, 2);   // carrier on silent bus C
    v.rig.set(24, 10);  // sibilance L[10]
    v.run(6400, [](long, float*) {});
    const long at = v.sample + 5;
    v.run(256, [at](long i, float* bus) { bus[0] = i == at ? 1.0f : 0.0f; });
    // m = 1 x 0.5; the difference 0.25 m, then -0.25 m two samples later;
    // output 4 x (-ds x s) x w, s = L[10] / 16.
    const double w = v.fx->wetLevel();
    const double s = 0.0625 * FxLinearLevelTable[10] / 512.0;
    const double pulse = 4.0 * 0.25 * 0.5 * s * w;
    for (long k = 0; k < 200; ++k) {
        const double expected = k == 64 ? -pulse : (k == 66 ? pulse : 0.0);
        ASSERT_NEAR(v.left[at + k], expected, 1e-4 * pulse) << k;
    }
    EXPECT_NEAR(v.left[at + 64], -pulse, 1e-3 * pulse);
}

TEST(CVpfxVCDLYDsp, EchoesChangeSideOnEveryRepeat)
{
    for (int type : {54, 55}) {
        BusRig<CVpfxVCDLYDsp> v(type);
        v.rig.set(22, 0);    // carrier = modulator = bus A
        v.rig.set(26, 500);  // 15,626 samples
        v.rig.set(27, 80);
        v.rig.set(28, 100);
        v.run(6400, [](long, float*) {});
        const long at = v.sample;
        const long d = 1 + static_cast<long>(31.25f * 500.0f);
        EXPECT_EQ(v.fx->state().delaySamples, d);
        v.run(3 * d + 2000, [at](long i, float* bus) {
            bus[0] = i >= at && i < at + 300 ? static_cast<float>(0.2 * std::sin(0.2 * static_cast<double>(i - at))) : 0.0f;
        });
        const double level = 511.0 / 512.0;  // Delay Level 100 through Coef9
        const double feedback = 0.8;
        double direct = 0.0, apart = 0.0;
        for (long j = 0; j < 2000; ++j) {
            const double l0 = v.left[at + j], r0 = v.right[at + j];
            direct = std::max(direct, std::fabs(l0) + std::fabs(r0));
            apart = std::max(apart, std::fabs(l0 - r0));
            // First repeat on the other side, second back on its own side.
            ASSERT_NEAR(v.left[at + d + j], level * r0, 1e-4) << type << " at " << j;
            ASSERT_NEAR(v.right[at + d + j], level * l0, 1e-4) << type << " at " << j;
            ASSERT_NEAR(v.left[at + 2 * d + j], level * feedback * l0, 1e-4) << type << " at " << j;
            ASSERT_NEAR(v.right[at + 2 * d + j], level * feedback * r0, 1e-4) << type << " at " << j;
        }
        EXPECT_GT(direct, 0.01) << type;
        EXPECT_LT(direct, 0.9) << type << ": nothing clipped";
        EXPECT_GT(apart, 0.1 * direct) << type << ": the two vocoders sound different";
    }
}

TEST(CVpfxVCDLYDsp, RingsLieAfterTheStateInTheWorkBlock)
{
    BusRig<CVpfxVCDLYDsp> v(54);
    const auto* state = reinterpret_cast<const char*>(&v.fx->state());
    const auto* ring = reinterpret_cast<const char*>(v.fx->state().ring);
    const auto* line = reinterpret_cast<const char*>(v.fx->state().delayRing);
    EXPECT_GE(ring, state + sizeof(CVpfxVCDLYDsp::State));
    EXPECT_EQ(line, ring + 2 * CVpfxVCDLYDsp::kDiffPairs * sizeof(float));
    EXPECT_LE(line + 2 * CVpfxVCDLYDsp::kDelayPairs * sizeof(float),
              reinterpret_cast<const char*>(v.fx->workBlock()->delay + kFxDelayFloats));
    // A long run with the longest delay leaves the state's words alone.
    v.rig.set(26, 1000);
    v.rig.set(27, 100);
    const CVpfxVCDLYDsp::State before = v.fx->state();
    v.run(70000, [](long i, float* bus) { bus[0] = bus[1] = static_cast<float>(std::sin(0.1 * static_cast<double>(i))); });
    EXPECT_EQ(v.fx->state().delaySamples, 31251);
    EXPECT_EQ(0, std::memcmp(before.carB1, v.fx->state().carB1, sizeof before.carB1 * 8));
    EXPECT_EQ(v.fx->state().ring, before.ring);
    EXPECT_EQ(v.fx->state().delayRing, before.delayRing);
}

// FX2 Select 54 or 55 runs a stand-in that passes FX2's input through, the
// same as "No Effect".
TEST(CVpfxVCDLYDsp, NeverRunsInFx2)
{
    std::vector<float> outputs[3];
    const int types[3] = {0, 54, 55};
    for (int k = 0; k < 3; ++k) {
        SectionRig r;
        r.section(1, types[k]);
        r.settle();
        EXPECT_EQ(r.fx.currentEffect(1).effectType(), 0);
        EXPECT_EQ(r.display(1), FxEffectTypeNames[types[k]]);
        r.run(400, [](long i, float& a, float& b, float& c, float& d) {
            a = static_cast<float>(std::sin(0.01 * i));
            b = c = d = static_cast<float>(std::sin(0.03 * i));
        });
        for (int ch = 0; ch < 4; ++ch)
            outputs[k].insert(outputs[k].end(), r.out[ch].end() - 6400, r.out[ch].end());
    }
    EXPECT_EQ(outputs[1], outputs[0]);
    EXPECT_EQ(outputs[2], outputs[0]);
}

TEST(CVpfxVCDRDsp, ParameterTexts)
{
    ParamText rows[32] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""},
        {"Sibilance Src", "", "KEYDN"}, {"Sibilance Amt", "", "      8"}, {"Sibilance Value", "", "      0"}, {"", "", ""},
        {"(DMod3 Src)", "", "NONE"}, {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""},
        {"(DMod4 Src)", "", "NONE"}, {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""},
        {"Modulator Bus", "", "A"}, {"Sensitivity", "", "     50"}, {"Carrier Bus", "", "B"}, {"Sensitivity", "", "     50"},
        {"Sibilance", "", "      0"}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    for (int type = 50; type <= 53; ++type) {
        BusRig<CVpfxVCDRDsp> v(type);
        ExpectParamTexts(*v.fx, rows);
        EXPECT_EQ(ParamDisplay(*v.fx, 20, 3), "D");
    }
    rows[25] = {"Stereo Width", "", "     10"};
    rows[26] = {"Delay Time", "", "     50"};
    rows[27] = {"Feedback", "", "     30"};
    rows[28] = {"Delay Level", "", "     70"};
    for (int type = 54; type <= 55; ++type) {
        BusRig<CVpfxVCDLYDsp> v(type);
        ExpectParamTexts(*v.fx, rows);
        EXPECT_EQ(v.fx->setParameter(29, 0.3f, 0), 0.3f);
        EXPECT_EQ(v.fx->getParameter(29), 0.0f);
    }
}

}  // namespace
