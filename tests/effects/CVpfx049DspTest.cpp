// The compressor/limiter measured on its state and its output: what the
// detector hears for each Control Source, the gate's threshold and its
// resting value, the steady gain on a loud chord against the gain
// computer's fixed point, and a detection signal far above full scale.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfx049Dsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double kMax = 511.0 / 512.0;
constexpr double kPi = 3.14159265358979323846;

struct Compressor {
    Compressor() : fx(static_cast<CVpfx049Dsp*>(CreateFxEffectDsp(49, nullptr, nullptr))), rig(*fx) { rig.install(); }
    // gen(sample, ch) fills the eight channels: the slot's pair, two unused, buses A to D.
    template <class Gen>
    void run(long samples, Gen&& gen)
    {
        float* ch[8];
        for (int c = 0; c < 8; ++c)
            ch[c] = buffers[c];
        for (long done = 0; done < samples; done += EffectRig::kBlock) {
            float x[EffectRig::kBlock][2];
            for (int i = 0; i < EffectRig::kBlock; ++i) {
                float v[8] = {};
                gen(sample + i, v);
                for (int c = 0; c < 8; ++c)
                    buffers[c][i] = v[c];
                x[i][0] = v[0];
                x[i][1] = v[1];
            }
            fx->processReplacing(ch, ch, EffectRig::kBlock, 0);
            fx->clearEvents();
            for (int i = 0; i < EffectRig::kBlock; ++i) {
                in.push_back(x[i][0]);
                out.push_back(buffers[0][i]);
                outR.push_back(buffers[1][i]);
            }
            sample += EffectRig::kBlock;
        }
    }
    std::unique_ptr<CVpfx049Dsp> fx;
    EffectRig rig;
    float buffers[8][EffectRig::kBlock] = {};
    std::vector<float> in, out, outR;
    long sample = 0;
};

// Steady detector on a constant sum S: d = |S| / 512 x sens / (1 - 510/512).
double SteadyEnvelope(double sum, double sens) { return std::fabs(sum) / 512.0 * sens / (1.0 - 510.0 / 512.0); }

TEST(CVpfx049Dsp, EachControlSourceDetectsItsSumAndABusAloneCountsTwice)
{
    const float level[6] = {0.01f, 0.02f, 0.04f, 0.08f, 0.16f, 0.32f};  // L, R, A, B, C, D
    struct Case {
        int source;
        double sum;
    };
    const Case cases[] = {{0, 0.01 + 0.02}, {1, 0.04 + 0.08}, {2, 0.16 + 0.32}, {3, 2 * 0.04},
                          {4, 2 * 0.08},    {5, 2 * 0.16},    {6, 2 * 0.32}};
    for (const Case& c : cases) {
        Compressor k;
        k.rig.set(20, c.source);
        k.run(20000, [&](long, float* v) {
            v[0] = level[0];
            v[1] = level[1];
            for (int b = 0; b < 4; ++b)
                v[4 + b] = level[2 + b];
        });
        const double expected = SteadyEnvelope(c.sum, kMax);
        EXPECT_NEAR(k.fx->state().envelope, expected, 2e-3 * expected + 1e-5) << "source " << c.source;
    }
}

TEST(CVpfx049Dsp, TinyBusSamplesAreClearedInTheBusBuffers)
{
    Compressor k;
    k.run(32, [](long, float* v) {
        v[4] = 1e-10f;
        v[5] = -4e-10f;
        v[6] = 0.5f;
        v[7] = 3e-9f;
    });
    EXPECT_EQ(k.buffers[4][31], 0.0f);
    EXPECT_EQ(k.buffers[5][31], 0.0f);
    EXPECT_EQ(k.buffers[6][31], 0.5f);
    EXPECT_EQ(k.buffers[7][31], 3e-9f);
}

TEST(CVpfx049Dsp, GateOpensOneStepAboveItsThresholdAndRestsAtFourSeventeenthsAtZero)
{
    // Gate Thresh t opens above an envelope of (t - 1) / 512.
    for (int t : {11, 40}) {
        for (double side : {0.9, 1.1}) {
            Compressor k;
            k.rig.set(20, 3);  // BUS A, counted twice
            k.rig.set(24, t);
            const double e = side * (t - 1) / 512.0;
            const float a = static_cast<float>(e / SteadyEnvelope(2.0, kMax));
            k.run(30000, [&](long, float* v) { v[4] = a; });
            // Charged by 4 x the excess, decaying by 495/512: 4 x / (17/512).
            const double excess = k.fx->state().envelope - (t - 1) / 512.0;
            if (side < 1.0)
                EXPECT_EQ(k.fx->state().gate, 0.0f) << t;
            else
                EXPECT_NEAR(k.fx->state().gate, 4.0 * excess / (17.0 / 512.0), 1e-3) << t;
        }
    }
    Compressor k;
    k.rig.set(24, 0);
    k.run(30000, [](long, float*) {});
    // q = 4/512 + 495/512 q
    EXPECT_NEAR(k.fx->state().gate, 4.0 / 17.0, 1e-5);
}

// The gain computer's fixed point: g = (thr + e r) / (1 - k (k - e)), with
// the gate open (at its ceiling) and the output level 14 x v / 100.
double SteadyGain(double e, double threshold, double ratio, double outputLevel)
{
    const double g = (threshold + e * ratio) / (1.0 - kMax * (kMax - e));
    return std::min(g, 1.0) * 1.0 * outputLevel;
}

TEST(CVpfx049Dsp, ALoudChordIsReducedToTheGainComputersFixedPoint)
{
    // C major at two levels on both channels; detection = L + R.
    auto chord = [](double amp, long i) {
        const double t = static_cast<double>(i) / 31250.0;
        return static_cast<float>(amp / 3.0 *
                                  (std::sin(2 * kPi * 261.63 * t) + std::sin(2 * kPi * 329.63 * t) + std::sin(2 * kPi * 392.0 * t)));
    };
    double outRms[2];
    double inRms[2];
    const double amps[2] = {0.45, 0.9};
    for (int n = 0; n < 2; ++n) {
        Compressor k;
        k.run(3 * 31250, [&](long i, float* v) { v[0] = v[1] = chord(amps[n], i); });
        double meanAbs = 0.0, si = 0.0, so = 0.0;
        const std::size_t from = 31250;
        for (std::size_t i = from; i < k.in.size(); ++i) {
            meanAbs += std::fabs(2.0 * k.in[i]);
            si += static_cast<double>(k.in[i]) * k.in[i];
            so += static_cast<double>(k.out[i]) * k.out[i];
        }
        const double count = static_cast<double>(k.in.size() - from);
        meanAbs /= count;
        inRms[n] = std::sqrt(si / count);
        outRms[n] = std::sqrt(so / count);
        // Defaults: ratio (100 - 95) / 100, threshold 1/100, output 20/100 x 14.
        const double e = SteadyEnvelope(meanAbs, kMax);
        const double w = k.fx->wetLevel();
        const double expected = SteadyGain(e, 0.01, 0.05, 0.2 * 14.0) * w + (kMax - w);
        EXPECT_NEAR(outRms[n] / inRms[n], expected, 0.04 * expected) << "amplitude " << amps[n];
        EXPECT_EQ(k.out, k.outR);
    }
    // Doubling the input raises the output by less than 3.2 dB.
    EXPECT_LT(outRms[1] / outRms[0], 1.45);
}

TEST(CVpfx049Dsp, ABusFarAboveFullScaleGivesASteadyGainNotABuzz)
{
    for (float hot : {3.0f, 40.0f, 1e6f}) {
        Compressor k;
        k.rig.set(20, 3);
        k.rig.set(22, 0);    // ratio 511/512: the strongest pull on the gain
        k.run(2 * 31250, [&](long i, float* v) {
            v[0] = v[1] = 0.25f;
            v[4] = hot * (i % 2 == 0 ? 1.0f : -1.0f);
        });
        double largestStep = 0.0;
        for (std::size_t i = 31250; i < k.out.size(); ++i) {
            ASSERT_TRUE(std::isfinite(k.out[i]) && std::fabs(k.out[i]) <= 1.0f);
            ASSERT_GE(k.fx->state().gain, 0.0f);
            if (i > 31250)
                largestStep = std::max(largestStep, std::fabs(static_cast<double>(k.out[i]) - k.out[i - 1]));
        }
        EXPECT_LT(largestStep, 1e-4) << hot;
        EXPECT_LE(k.fx->state().gain, CVpfx049Dsp::kGainCeiling);
    }
}

TEST(CVpfx049Dsp, SilenceClosesTheGateAndTheOutputFollows)
{
    Compressor k;
    k.run(31250, [](long i, float* v) { v[0] = v[1] = static_cast<float>(0.5 * std::sin(i * 0.05)); });
    k.run(31250, [](long, float*) {});
    // The detector rests a few rounding steps above 0, the gate near -100 dB.
    EXPECT_LT(k.fx->state().gate, 1e-4f);
    EXPECT_EQ(k.out.back(), 0.0f);
    // A loud input while the detector (bus A) stays silent is gated away.
    k.rig.set(20, 3);
    k.run(31250, [](long i, float* v) { v[0] = v[1] = static_cast<float>(0.9 * std::sin(i * 0.05)); });
    double peak = 0.0;
    for (std::size_t i = k.out.size() - 3125; i < k.out.size(); ++i)
        peak = std::max(peak, std::fabs(static_cast<double>(k.out[i])));
    EXPECT_LT(peak, 1e-3);
}

TEST(CVpfx049Dsp, ParameterTexts)
{
    ParamText rows[32] = {
        {"", "", ""},
        {"", "", ""},
        {"(footswitch)", "", "OFF"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"", "", ""},
        {"(DMod2 Src)", "", "NONE"},
        {"(DMod2 Amt)", "", "      0"},
        {"(DMod2 Val)", "", "      0"},
        {"", "", ""},
        {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"},
        {"(DMod3 Val)", "", "      0"},
        {"", "", ""},
        {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"},
        {"(DMod4 Val)", "", "      0"},
        {"", "", ""},
        {"Control Source", "", "NORMAL"},
        {"Sensitivity", "", "    100"},
        {"Comp Ratio", "", "     95"},
        {"Comp Thresh", "", "      1"},
        {"Gate Thresh", "", "      1"},
        {"Output Level", "", "     20"},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    Compressor k;
    ExpectParamTexts(*k.fx, rows);
    const char* sources[7] = {"NORMAL", "BUS A+B", "BUS C+D", "BUS A", "BUS B", "BUS C", "BUS D"};
    for (int v = 0; v < 7; ++v)
        EXPECT_EQ(ParamDisplay(*k.fx, 20, v), sources[v]);
    EXPECT_EQ(k.fx->normalizedToValue(3, k.fx->getParameterDefault(3)), 100);
    EXPECT_EQ(k.fx->setParameter(26, 0.3f, 0), 0.3f);
    EXPECT_EQ(k.fx->getParameter(26), 0.0f);
    // The coefficients each value writes.
    k.rig.set(21, 40);
    k.rig.set(22, 30);
    k.rig.set(23, 60);
    k.rig.set(24, 9);
    k.rig.set(25, 100);
    const CVpfx049Dsp::State& s = k.fx->state();
    EXPECT_FLOAT_EQ(s.sensitivity, 0.4f);
    EXPECT_FLOAT_EQ(s.ratio, 0.7f);
    EXPECT_FLOAT_EQ(s.threshold, 0.6f);
    EXPECT_FLOAT_EQ(s.gateOffset, -8.0f / 512.0f);
    EXPECT_FLOAT_EQ(s.outputLevel, static_cast<float>(kMax * 14.0));
}

}  // namespace
