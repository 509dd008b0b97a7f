// The fixed delays measured at their outputs: where the echoes of an impulse
// fall and how loud they are, how the ping-pong delay moves them from side
// to side, that full feedback stays bounded, and how the fourth modulation
// route glides the delay.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfxFIXDLY1Dsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

constexpr long kRate = 31250;
constexpr long kSettle = 6016;
constexpr double kFeedbackScale = (495.0 / 512.0) * (495.0 / 512.0);

struct Delay {
    explicit Delay(int type) : fx(static_cast<CVpfxFIXDLY1Dsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxFIXDLY1Dsp> fx;
    EffectRig rig;

    // An impulse of 1 on the chosen inputs after the levels have settled.
    void impulse(bool left, bool right, long length)
    {
        rig.run(kSettle + length, [=](long i, float& l, float& r) {
            l = left && i == kSettle ? 1.0f : 0.0f;
            r = right && i == kSettle ? 1.0f : 0.0f;
        });
    }
    // Echo energy around `at` samples after the impulse: the interpolating
    // tap spreads an echo over its sample and the next on every pass.
    double echo(const std::vector<float>& out, long at) const
    {
        double sum = 0.0;
        for (long k = at - 2; k <= at + 4; ++k)
            sum += out.at(static_cast<std::size_t>(kSettle + k));
        return sum;
    }
    double quiet(const std::vector<float>& out, long from, long to) const
    {
        double m = 0.0;
        for (long k = from; k < to; ++k)
            m = std::max(m, std::fabs(static_cast<double>(out[kSettle + k])));
        return m;
    }
};

// The wet path: W x 4 x mix level x mix coefficient x the line's input, the
// line's input being a quarter of the input (two flat shelves) times the
// input level 511/512.
double EchoGain(double mixLevel, double mixCoef) { return (511.0 / 512.0) * 4.0 * mixLevel * mixCoef * 0.25 * (511.0 / 512.0); }

TEST(CVpfxFIXDLY1Dsp, EchoesAtTheDefaultTimesAndFactors)
{
    struct Case {
        int type;
        long left, right;       // first echo, samples
        double fbLeft, fbRight; // feedback
        double mixLevel, mixLeft, mixRight;
    };
    const Case cases[] = {
        // 256 ms through 1:2: left 1 + trunc(31.25 x 256), right 1 + trunc(31.25 x 128).
        {15, 8001, 4001, 0.40, 0.40, 142.0 / 512, 485.0 / 512, 485.0 / 512},
        // Dual mono: 200 and 400 ms, feedback 55 and 45, mixes 5 of the mix table.
        {17, 6251, 12501, 0.55, 0.45, 511.0 / 512, 142.0 / 512, 142.0 / 512},
    };
    for (const Case& c : cases) {
        Delay d(c.type);
        d.rig.install();
        d.impulse(true, true, 3 * std::max(c.left, c.right) + 10);
        const double gl = EchoGain(c.mixLevel, c.mixLeft), gr = EchoGain(c.mixLevel, c.mixRight);
        EXPECT_NEAR(d.echo(d.rig.left, c.left), gl, 0.01 * gl) << c.type;
        EXPECT_NEAR(d.echo(d.rig.right, c.right), gr, 0.01 * gr) << c.type;
        EXPECT_NEAR(d.echo(d.rig.left, 2 * c.left), gl * c.fbLeft * kFeedbackScale, 0.01 * gl) << c.type;
        EXPECT_NEAR(d.echo(d.rig.right, 2 * c.right), gr * c.fbRight * kFeedbackScale, 0.01 * gr) << c.type;
        EXPECT_LT(d.quiet(d.rig.left, 4, c.left), 1e-6) << c.type;
        EXPECT_LT(d.quiet(d.rig.left, c.left + 2, 2 * c.left - 2), 1e-6) << c.type;
        EXPECT_LT(d.quiet(d.rig.right, 4, c.right), 1e-6) << c.type;
    }
}

TEST(CVpfxFIXDLY1Dsp, TapOffsetsAtTheExtremes)
{
    struct Case {
        int type, time, factor;
        int left, right;
    };
    const Case cases[] = {
        {15, 500, 22, 1 + 7812, 1 + 15625},  // 2:1 halves the left time
        {15, 500, 0, 15626, 15626},
        {16, 0, 0, 1, 1},                    // delay 0 still delays one frame
        {16, 300, 13, 1 + 9375, 1 + static_cast<int>(31.25f * 128.0f)},  // 3:7 gives 300 x 3/7 = 128.57 ms on the right
    };
    for (const Case& c : cases) {
        Delay d(c.type);
        d.rig.install();
        d.rig.set(25, c.factor);
        d.rig.set(23, c.time);
        EXPECT_EQ(d.fx->state().tapOffset[0], c.left) << c.type << "/" << c.time << "/" << c.factor;
        EXPECT_EQ(d.fx->state().tapOffset[1], c.right) << c.type << "/" << c.time << "/" << c.factor;
    }
    Delay dual(17);
    dual.rig.install();
    dual.rig.set(23, 500);
    dual.rig.set(24, 0);
    EXPECT_EQ(dual.fx->state().tapOffset[0], 15626);
    EXPECT_EQ(dual.fx->state().tapOffset[1], 1);
    EXPECT_EQ(dual.fx->setParameter(25, 0.7f, 0), 0.0f);  // no factor in the dual mono delay
    EXPECT_EQ(dual.fx->state().tapOffset[1], 1);
}

// Ping-pong: a left impulse is first heard on the right, then on the left,
// alternating with every pass through the feedback.
TEST(CVpfxFIXDLY1Dsp, PingPongAlternatesSides)
{
    Delay d(16);
    d.rig.install();
    const long t = 8001;  // 256 ms through 1:1
    d.impulse(true, false, 4 * t + 10);
    const double g = EchoGain(142.0 / 512, 485.0 / 512);
    const double fb = 0.40 * kFeedbackScale;
    for (int pass = 1; pass <= 3; ++pass) {
        const std::vector<float>& heard = pass % 2 ? d.rig.right : d.rig.left;
        const std::vector<float>& silent = pass % 2 ? d.rig.left : d.rig.right;
        EXPECT_NEAR(d.echo(heard, pass * t), g * std::pow(fb, pass - 1), 0.01 * g) << pass;
        EXPECT_LT(std::fabs(d.echo(silent, pass * t)), 1e-6) << pass;
    }
    // Feedback 0: the left output holds only the right input's echo.
    Delay dry(16);
    dry.rig.install();
    dry.rig.set(26, 0);
    dry.impulse(false, true, 2 * t + 10);
    EXPECT_NEAR(dry.echo(dry.rig.left, t), g, 0.01 * g);
    EXPECT_LT(dry.quiet(dry.rig.left, t + 2, 2 * t + 4), 1e-6);  // no feedback: one echo only
    EXPECT_LT(dry.quiet(dry.rig.right, 4, 2 * t + 4), 1e-6);
}

// Feedback 100 and -100 on full-scale noise for ten seconds: the line stays
// in its clamp, the outputs in [-1, 1].
TEST(CVpfxFIXDLY1Dsp, FullFeedbackStaysBounded)
{
    for (int type = 15; type <= 17; ++type)
        for (int fb : {100, -100}) {
            Delay d(type);
            d.rig.install();
            d.rig.set(26, fb);
            d.rig.set(27, fb);
            d.rig.set(28, 12);
            d.rig.set(29, 12);
            d.rig.set(23, 20);
            std::mt19937 rng(static_cast<unsigned>(type * 7 + fb));
            std::bernoulli_distribution coin(0.5);
            d.rig.run(10 * kRate, [&](long, float& l, float& r) {
                l = coin(rng) ? 1.0f : -1.0f;
                r = coin(rng) ? 1.0f : -1.0f;
            });
            const auto [lo, hi] = std::minmax_element(d.fx->line(), d.fx->line() + 2 * CVpfxFIXDLY1Dsp::kFrames);
            EXPECT_GE(*lo, -1.0f) << type;
            EXPECT_LE(*hi, kFxFeedbackMax) << type;
            EXPECT_GT(*hi - *lo, 1.0f) << type;
            for (std::size_t i = 0; i < d.rig.left.size(); ++i) {
                ASSERT_TRUE(std::fabs(d.rig.left[i]) <= 1.0f && std::fabs(d.rig.right[i]) <= 1.0f) << type << " " << i;
            }
            EXPECT_EQ(d.rig.allocations, 0);
        }
}

// Route 4 at full depth sets the modulation target trunc(512 x 0.9921875) =
// 508; the position steps toward it by at most 7 every 95 samples, the
// smoothed position follows by 1/128 a sample, and once there the position
// alternates between 508 and 509. The echo then comes 0.82 x 508 frames later.
TEST(CVpfxFIXDLY1Dsp, GlideFollowsTheModulationTarget)
{
    Delay d(15);
    d.rig.install();
    d.rig.set(16, 10);   // "MIDI 1"
    d.rig.set(17, 15);   // amount 15: factor 1
    d.rig.set(18, 127);  // value 1.0
    EXPECT_EQ(d.fx->state().modTarget, 508);
    // The glide worked out from the state it starts from.
    int counter = d.fx->state().glideCounter;
    int position = d.fx->state().modPosition;
    double smoothed = d.fx->state().modSmoothed;
    std::vector<int> positions;
    std::vector<double> smooth;
    for (long i = 0; i < 1954 * EffectRig::kBlock; ++i) {
        if (counter == 94) {
            counter = 0;
            int step = static_cast<int>(std::floor((508 - position) / 8.0));
            if (step >= 0)
                step += 1;
            position += std::clamp(step, -7, 7);
        } else {
            ++counter;
        }
        smoothed += (position - smoothed) / 128.0;
        positions.push_back(position);
        smooth.push_back(smoothed);
    }
    int last = d.fx->state().modPosition;
    d.rig.run(static_cast<long>(positions.size()), [](long, float& l, float& r) { l = r = 0.0f; }, [&](long first) {
        const long end = first + EffectRig::kBlock - 1;
        ASSERT_EQ(d.fx->state().modPosition, positions[end]) << end;
        ASSERT_NEAR(d.fx->state().modSmoothed, smooth[end], 1e-3) << end;
        ASSERT_LE(std::abs(d.fx->state().modPosition - last), 7);
        last = d.fx->state().modPosition;
    });
    EXPECT_GE(d.fx->state().modPosition, 508);
    EXPECT_LE(d.fx->state().modPosition, 509);

    // An impulse now: the left echo is 8001 + 416 or 417 frames late.
    d.rig.left.clear();
    d.rig.right.clear();
    const long at = d.rig.sample;
    d.rig.run(9000, [&](long i, float& l, float& r) { l = r = i == at ? 1.0f : 0.0f; });
    long peak = 0;
    for (long k = 1; k < 9000; ++k)
        if (std::fabs(d.rig.left[k]) > std::fabs(d.rig.left[peak == 0 ? 1 : peak]))
            peak = k;
    EXPECT_GE(peak, 8001 + 416);
    EXPECT_LE(peak, 8001 + 418);
}

TEST(CVpfxFIXDLY1Dsp, ParameterTexts)
{
    ParamText stereo[32] = {
        {"", "", ""},
        {"", "", ""},
        {"(footswitch)", "", "OFF"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"", "", ""},
        {"Dry/Wet Mix Src", "", "NONE"},
        {"Dry/Wet Mix Amt", "", "      0"},
        {"Dry/Wet Mix Value", "", "      0"},
        {"", "", ""},
        {"Input Level Src", "", "NONE"},
        {"Input Level Amt", "", "      0"},
        {"Input Level Value", "", "      0"},
        {"", "", ""},
        {"Delay Time Src", "", "NONE"},
        {"Delay Time Amt", "", "      0"},
        {"Delay Time Value", "", "      0"},
        {"", "", ""},
        {"Dry/Wet Mix", "", "60/40"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"Delay Time", "mS", "    256"},
        {"(Reserved)", "mS", "N/A"},
        {"L/R Delay Factor", "", "1:2"},
        {"Feedback", "", "     40"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "dB", "N/A"},
        {"(Reserved)", "dB", "N/A"},
        {"", "", ""},
        {"", "", ""},
    };
    Delay d15(15);
    ExpectParamTexts(*d15.fx, stereo);
    stereo[25].display = "1:1";
    Delay d16(16);
    ExpectParamTexts(*d16.fx, stereo);

    ParamText dual[32];
    std::copy(std::begin(stereo), std::end(stereo), dual);
    for (int i : {8, 9, 10, 12, 13, 14, 16, 17, 18})
        dual[i] = {"(Reserved)", "", "N/A"};
    dual[20] = {"(Reserved)", "", "N/A"};
    dual[21] = {"[A]Dry/Wet Mix", "", "6/4"};
    dual[22] = {"[B]Dry/Wet Mix", "", "6/4"};
    dual[23] = {"[A]Delay Time", "mS", "    200"};
    dual[24] = {"[B]Delay Time", "mS", "    400"};
    dual[25] = {"(Reserved)", "", "N/A"};
    dual[26] = {"[A]Feedback", "", "     55"};
    dual[27] = {"[B]Feedback", "", "     45"};
    Delay d17(17);
    ExpectParamTexts(*d17.fx, dual);

    EXPECT_EQ(ParamDisplay(*d15.fx, 20, 0), "DRY");
    EXPECT_EQ(ParamDisplay(*d15.fx, 20, 100), "WET");
    EXPECT_EQ(ParamDisplay(*d15.fx, 25, 22), "2:1");
    EXPECT_EQ(ParamDisplay(*d15.fx, 25, 42), "8:7");
    EXPECT_EQ(ParamDisplay(*d17.fx, 21, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*d17.fx, 22, 11), "WET");
    EXPECT_EQ(ParamDisplay(*d17.fx, 26, -100), "   -100");
    EXPECT_EQ(d15.fx->normalizedToValue(3, d15.fx->getParameterDefault(3)), 100);
    // The hidden second time and feedback of the linked delays are ignored.
    EXPECT_EQ(d15.fx->setParameter(24, 0.8f, 0), 0.0f);
    EXPECT_EQ(d15.fx->getParameter(24), 0.0f);
    EXPECT_EQ(d16.fx->setParameter(27, 0.8f, 0), 0.0f);
}

}  // namespace
