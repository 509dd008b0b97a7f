// The stereo and quadrature modulation measured at their outputs: the
// cross-fade at a known LFO position (the quarter-cycle lead of type 35),
// the shelving equaliser's gains against the shelf formulas, no panning
// without depth, the swap rate from the increment table, and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfxPANDsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double k511 = 511.0 / 512.0;

struct Pan {
    explicit Pan(int type) : fx(static_cast<CVpfxPANDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    CVpfxPANDsp::State& state() { return const_cast<CVpfxPANDsp::State&>(fx->state()); }
    std::unique_ptr<CVpfxPANDsp> fx;
    EffectRig rig;
};

// One output of the cross-fade: own and other are the equalised channels
// (a quarter of the input at 0 dB), k the LFO value times the depth D, P the
// pan amount, W the wet level.
double Output(double in, double own, double other, double k, double p, double w)
{
    const double e = (((1.0 - k) * own + k * other - own) * p + k511 * own) * 4.0;
    return (e - in) * w + k511 * in;
}

// The left LFO at its peak (index 64, bump 511/512): in type 34 the right
// one reads the same index, in type 35 a quarter cycle further on, index 96,
// bump 249/512. Mix 11 and Lfo Depth 10 bring P and D to 511/512.
TEST(CVpfxPANDsp, QuadratureReadsAQuarterCycleAhead)
{
    for (int type : {34, 35}) {
        Pan p(type);
        p.rig.install();
        p.rig.set(21, 1);  // increment 1: the phase moves 32 units a block
        constexpr float kL = 0.5f, kR = -0.25f;
        p.rig.run(30016, [=](long, float& l, float& r) { l = kL, r = kR; });
        const FxCommonArea& c = p.fx->workBlock()->common;
        ASSERT_NEAR(c.smoothed[1], k511, 1e-5);
        ASSERT_NEAR(c.smoothed[2], k511, 1e-5);
        // The block's first sample lands exactly on index 64.
        p.state().phase = (64u << 13) - 1u;
        p.rig.run(32, [=](long, float& l, float& r) { l = kL, r = kR; });
        const double w = p.fx->wetLevel();
        const double own[2] = {kL / 4.0, kR / 4.0};
        const double bL = 511.0 / 512.0;
        const double bR = type == 34 ? 511.0 / 512.0 : 249.0 / 512.0;
        const std::size_t at = p.rig.left.size() - 32;
        EXPECT_NEAR(p.rig.left[at], Output(kL, own[0], own[1], bL * k511, k511, w), 1e-4) << type;
        EXPECT_NEAR(p.rig.right[at], Output(kR, own[1], own[0], bR * k511, k511, w), 1e-4) << type;
    }
    EXPECT_EQ(FxWaveTables[0][96], 249);
}

// A shelf section passes 1/2 on its flat side and G/2 (cut) or 1/(2G)
// (boost) on its shelf side, G = 10^(-|dB|/20); the two sections and the
// output gain 4 make the whole gain. Measured at DC (the low shelf's side)
// and at half the sample rate (the high shelf's side), unpanned (Mix 1).
TEST(CVpfxPANDsp, ShelvesFollowTheShelfGains)
{
    auto side = [](int db) {
        const double g = std::pow(10.0, -std::abs(db) / 20.0);
        return db < 0 ? g / 2.0 : 1.0 / (2.0 * g);
    };
    for (int low : {-12, -5, 0, 7, 12})
        for (int high : {-12, 0, 3, 12}) {
            Pan p(34);
            p.rig.install();
            p.rig.set(20, 1);
            p.rig.set(23, low);
            p.rig.set(24, high);
            constexpr float kIn = 0.05f;
            p.rig.run(20000, [=](long i, float& l, float& r) {
                l = kIn;
                r = i % 2 == 0 ? kIn : -kIn;
            });
            const double w = p.fx->wetLevel();
            // Unpanned, the wet signal is 511/512 x 4 x the equalised channel.
            const double dcOut = (k511 * 4.0 * side(low) * 0.5 * kIn - kIn) * w + k511 * kIn;
            const double nyOut = (k511 * 4.0 * 0.5 * side(high) * kIn - kIn) * w + k511 * kIn;
            EXPECT_NEAR(p.rig.left.back(), dcOut, 2e-4 * dcOut) << low << " " << high;
            // Sample 19999 is odd: the input there is -kIn.
            EXPECT_NEAR(-p.rig.right.back(), nyOut, 2e-4 * nyOut) << low << " " << high;
        }
}

// Lfo Depth 0 (no DMod3): D stays 0, nothing crosses whatever the Mix.
TEST(CVpfxPANDsp, NoDepthNoPanning)
{
    for (int depth : {0, 10}) {
        Pan p(35);
        p.rig.install();
        p.rig.set(21, 100);
        p.rig.set(22, depth);
        p.rig.run(20000, [](long i, float& l, float& r) {
            l = 0.5f * static_cast<float>(std::sin(0.01 * static_cast<double>(i)));
            r = 0.0f;
        });
        const double peak = std::fabs(*std::max_element(p.rig.right.begin(), p.rig.right.end(),
                                                        [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        if (depth == 0)
            EXPECT_EQ(peak, 0.0);
        else
            EXPECT_GT(peak, 0.3);
    }
}

// The left input crosses to the right output once per LFO cycle of
// 2^20 / increment samples (type 34, Rate 100: 1041.3 samples).
TEST(CVpfxPANDsp, SwapRateFromTheIncrementTable)
{
    Pan p(34);
    p.rig.install();
    p.rig.set(21, 100);
    p.rig.run(40000, [](long, float& l, float& r) { l = 0.5f, r = 0.0f; });
    std::vector<long> peaks;
    const auto& r = p.rig.right;
    for (long i = 10001; i + 1 < static_cast<long>(r.size()); ++i)
        if (r[i] > 0.3f && r[i] >= r[i - 1] && r[i] > r[i + 1])
            peaks.push_back(i);
    ASSERT_GE(peaks.size(), 10u);
    const double period = static_cast<double>(peaks.back() - peaks.front()) / static_cast<double>(peaks.size() - 1);
    EXPECT_NEAR(period, 1048576.0 / FxLfoIncrements[99], 1.0);
}

TEST(CVpfxPANDsp, Texts)
{
    for (int type : {34, 35}) {
        Pan p(type);
        char rate20[32];
        FormatLfoRate(20, rate20);
        const ParamText rows[CVpfxDsp::kParamCount] = {
            {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"},
            {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""},
            {"Dry/Wet Mix Src", "", "NONE"}, {"Dry/Wet Mix Amt", "", "      0"}, {"Dry/Wet Mix Value", "", "      0"},
            {"", "", ""}, {"Depth Src", "", "NONE"}, {"Depth Amt", "", "      0"}, {"Depth Value", "", "      0"},
            {"", "", ""}, {"(DMod4 Src)", "", "NONE"}, {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"},
            {"", "", ""}, {"Dry/Wet Mix", "", "WET"}, {"Lfo Rate", "Hz", rate20}, {"Lfo Depth", "", "     10"},
            {"Low EQ", "dB", "      0"}, {"High EQ", "dB", "      0"}, {"", "", ""}, {"", "", ""}, {"", "", ""},
            {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}};
        ExpectParamTexts(*p.fx, rows);
        EXPECT_EQ(std::string(rate20), "0.60");
        EXPECT_EQ(ParamDisplay(*p.fx, 20, 1), "DRY");
        EXPECT_EQ(ParamDisplay(*p.fx, 20, 4), "7/3");
        EXPECT_EQ(ParamDisplay(*p.fx, 23, -12), "    -12");
    }
}

}  // namespace
