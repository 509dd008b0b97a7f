// The rotary speakers measured at their outputs and at their rotor: the
// rotor's slew to the fast speed and back after the counted steps, its words
// across the 32-bit wrap, both types' whole chains against sample-by-sample
// models worked out from the crossover, horn ring, Doppler reads and sums,
// the stereo type's footswitch rule (also while the section switches type),
// the delay type's dual-mono channels and echo times, and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "SectionRig.h"
#include "effects/CVpfx033Dsp.h"
#include "effects/CVpfx046Dsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxRotor.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr double k511 = 511.0 / 512.0;
constexpr double kTrack = 495.0 / 512.0;

double RoundD(double x) { return x < 0 ? (x - 0.01) + 0.01 : (0.01 + x) - 0.01; }

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The rotary object of `type` (33 or 46) on a rig.
template <class Fx>
struct Rotary {
    explicit Rotary(int type) : fx(static_cast<Fx*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<Fx> fx;
    EffectRig rig;
};

// The rotor's speed word as a signed number.
std::int64_t Speed(const FxRotor::State& s) { return static_cast<std::int32_t>(s.speed); }

// From the defaults (Slow Speed 25 = increment 26, Fast Speed 70 = 232,
// Acceleration 4 = 16,384 a step) the rotor needs (232 - 26) x 65536 /
// 16384 = 824 steps, one every 95th sample, to turn at the fast speed; with
// the modulation back at 0 it takes as many to slow down. The speed after n
// samples is read at every block end, and once there the phase advances by
// the fast increment each sample.
template <class Fx>
void ExpectSlewToFastAndBack(int type)
{
    Rotary<Fx> r(type);
    r.rig.install();
    const FxRotor::State& rotor = r.fx->state().rotor;
    const int slow = FxLfoIncrements[25 - 1];
    const int fast = FxLfoIncrements[70 - 1];
    ASSERT_EQ(slow, 26);
    ASSERT_EQ(fast, 232);
    const std::int64_t step = 4 * 4096;
    const std::int64_t steps = (fast - slow) * 65536 / step;
    ASSERT_EQ(steps, 824);
    EXPECT_EQ(r.fx->getParameter(8), 12.0f / 14.0f);  // "WH+AT" drives the rotor
    r.rig.set(10, 127);
    long bad = 0;
    r.rig.run(steps * 95 + 3200, [](long, float& l, float& rr) { l = rr = 0.0f; }, [&](long first) {
        const long n = first + EffectRig::kBlock;
        bad += Speed(rotor) != std::min<std::int64_t>(n / 95, steps) * step;
    });
    EXPECT_EQ(bad, 0) << type;
    // Fast from sample 824 x 95 - 1 on: a whole turn every 2^20 / 232 samples.
    const std::uint32_t before = rotor.phase;
    r.rig.runSilence(3200);
    EXPECT_EQ(rotor.phase - before, static_cast<std::uint32_t>(fast * 3200)) << type;

    // Back to 0 on the modulation: as many steps down, counted from here.
    const long from = r.rig.sample;
    r.rig.set(10, 0);
    bad = 0;
    r.rig.run(steps * 95 + 3200, [](long, float& l, float& rr) { l = rr = 0.0f; }, [&](long first) {
        const long n = first + EffectRig::kBlock;
        const std::int64_t down = n / 95 - from / 95;
        bad += Speed(rotor) != std::max<std::int64_t>(steps - down, 0) * step;
    });
    EXPECT_EQ(bad, 0) << type;
    const std::uint32_t settled = rotor.phase;
    r.rig.runSilence(3200);
    EXPECT_EQ(rotor.phase - settled, static_cast<std::uint32_t>(slow * 3200)) << type;
}

TEST(FxRotor, ReachesTheFastSpeedAfterTheCountedStepsAndSlowsAgain)
{
    ExpectSlewToFastAndBack<CVpfx033Dsp>(33);
    ExpectSlewToFastAndBack<CVpfx046Dsp>(46);
}

// Settled speeds for other settings: the source "NONE" keeps the slow speed
// whatever the value; a Fast below the Slow gives a negative target, so the
// rotor slows when the modulation rises; a distance that is not a whole
// number of steps ends alternating within one step of the target.
TEST(FxRotor, SettledSpeeds)
{
    struct Case {
        int source;
        int value;
        int accel;
        int slow;
        int fast;
    };
    for (const Case& c : {Case{0, 127, 4, 25, 70}, Case{12, 127, 15, 25, 1}, Case{12, 127, 3, 25, 70},
                          Case{12, 64, 4, 10, 100}, Case{1, 127, 1, 100, 1}}) {
        Rotary<CVpfx033Dsp> r(33);
        r.rig.install();
        r.rig.set(23, c.accel);
        r.rig.set(24, c.slow);
        r.rig.set(25, c.fast);
        r.rig.set(8, c.source);
        r.rig.set(10, c.value);
        const std::int64_t slow = FxLfoIncrements[c.slow - 1];
        const std::int64_t fast = FxLfoIncrements[c.fast - 1];
        const double m2 = c.source == 0 ? 0.0 : c.value / 127.0;
        const std::int64_t target = static_cast<std::int64_t>(std::trunc(static_cast<double>(fast - slow) * m2)) * 65536;
        const std::int64_t step = c.accel * 4096;
        const std::int64_t samples = (std::llabs(target) / step + 2) * 95;
        r.rig.runSilence(samples);
        const FxRotor::State& rotor = r.fx->state().rotor;
        EXPECT_LT(std::llabs(Speed(rotor) - target), step) << c.source << " " << c.accel << " " << c.fast;
        if (target % step == 0) {
            EXPECT_EQ(Speed(rotor), target) << c.source << " " << c.accel << " " << c.fast;
            const std::uint32_t before = rotor.phase;
            r.rig.runSilence(320);
            EXPECT_EQ(rotor.phase - before, static_cast<std::uint32_t>((slow + target / 65536) * 320));
        }
    }
}

// The phase and speed words wrap by design: the whole part of a negative
// speed is floor(speed / 65536), and the phase runs through 2^32.
TEST(FxRotor, WordsWrapWithTheWholeStepsOfTheSpeed)
{
    for (std::int64_t speed : {0LL, 1LL, 65535LL, 65536LL, -1LL, -65536LL, -65537LL, -25LL * 65536, 2147483647LL,
                               -2147483648LL}) {
        const std::uint32_t word = static_cast<std::uint32_t>(speed);
        EXPECT_EQ(FxRotor::WholeSteps(word), static_cast<std::uint32_t>(FloorDiv(speed, 65536))) << speed;
    }
    FxRotor::State s{};
    s.accelPeriod = 94;
    s.phase = 0xFFFFFFF0u;
    s.slowInc = 26;
    s.speed = static_cast<std::uint32_t>(-25 * 65536);
    s.speedTarget = s.speed;
    std::int64_t phase = 0xFFFFFFF0LL;
    for (int i = 0; i < 40; ++i) {
        FxRotor::Advance(s);
        phase += 26 - 25;
        ASSERT_EQ(s.phase, static_cast<std::uint32_t>(phase & 0xFFFFFFFFLL)) << i;
    }
    EXPECT_EQ(s.phase, 0x00000018u);
    // A target above and below the speed, across the sign.
    s.speed = static_cast<std::uint32_t>(-8192);
    s.speedTarget = 16384;
    s.accelStep = 16384;
    s.accelCount = 94;
    FxRotor::Advance(s);
    EXPECT_EQ(static_cast<std::int32_t>(s.speed), 8192);
    s.speedTarget = static_cast<std::uint32_t>(-100000);
    s.accelCount = 94;
    FxRotor::Advance(s);
    EXPECT_EQ(static_cast<std::int32_t>(s.speed), 8192 - 16384);
}

// The rotor and LFO of either type worked out with 64-bit integers and
// doubles from the counted slew, the 2^20 turn and the bump table.
struct RotorModel {
    std::int64_t speed = 0;
    std::int64_t target = 0;
    std::int64_t step = 0;
    std::int64_t slow = 0;
    int count = 0;
    std::uint32_t phase = 0;
    double lfoL = 0;
    double lfoR = 0;

    static double Bump(std::uint32_t k, double f)
    {
        const double a = FxWaveTables[0][k];
        return (a + (FxWaveTables[0][k + 1] - a) * f) / 512.0;
    }
    void advance()
    {
        if (count == 94) {
            count = 0;
            if (speed > target)
                speed -= step;
            else if (speed < target)
                speed += step;
        } else {
            ++count;
        }
        phase = static_cast<std::uint32_t>((phase + slow + FloorDiv(speed, 65536)) & 0xFFFFFFFFLL);
        const std::uint32_t k = (phase >> 13) & 127;
        const double f = (phase & 8191) / 8192.0;
        lfoR = Bump(k, f);
        lfoL = Bump((k - 32) & 127, f);
    }
};

// The crossover, horn ring and Doppler reads shared by both models.
struct HornModel {
    double ring[128] = {};
    double xPrev = 0, hi = 0, lo = 0, readL = 0, readR = 0, hornL = 0, hornR = 0;

    void split(double x, std::uint32_t p)
    {
        const double hiPrev = hi;
        hi = RoundD(((x - k511 * xPrev) * 0.975 - 0.96679348 * hiPrev) * -kTrack);
        lo = RoundD((x + k511 * xPrev) * 0.045 + 0.90799701 * lo);
        xPrev = x;
        ring[p & 127] = RoundD((ring[(p + 1) & 127] * -0.96679348 - hiPrev * k511 + hi) * -kTrack);
    }
    double read(std::uint32_t p, int base, double depth, double lfo) const
    {
        const double d = lfo * depth;
        const double n = std::floor(d);
        const std::uint32_t i = p + static_cast<std::uint32_t>(base + static_cast<int>(n));
        return ring[i & 127] + (ring[(i + 1) & 127] - ring[i & 127]) * (d - n);
    }
    static double tone(double read, double previous, double lfo, double depth)
    {
        return RoundD(read + (read - kTrack * previous) * (lfo * depth));
    }
};

// Stereo rotary speaker at Depth 15 (Doppler 8 to 72 samples), the rotor
// speeding up under the modulation, against the model.
TEST(CVpfx033Dsp, ChainFollowsTheModel)
{
    Rotary<CVpfx033Dsp> r(33);
    r.rig.install();
    r.rig.set(22, 15);
    r.rig.set(10, 127);
    EXPECT_FLOAT_EQ(r.fx->state().doppler[0], 64.0f);
    std::mt19937 rng(33);
    std::uniform_real_distribution<float> u(-0.4f, 0.4f);
    std::vector<float> inL, inR;
    constexpr long kSamples = 940 * EffectRig::kBlock;
    r.rig.run(kSamples, [&](long, float& l, float& rr) {
        l = u(rng);
        rr = u(rng);
        inL.push_back(l);
        inR.push_back(rr);
    });
    RotorModel rotor;
    rotor.slow = 26;
    rotor.step = 4 * 4096;
    rotor.target = (232 - 26) * 65536;
    HornModel h;
    std::uint32_t p = 0;
    double w = 0;
    const double mix = k511;  // Dry/Wet Mix 10: S(10)
    for (long i = 0; i < kSamples; ++i) {
        rotor.advance();
        const double x = (static_cast<double>(inL[i]) + inR[i]) * 0.707;
        h.split(x, p);
        const double readL = h.read(p, 8, 64.0, rotor.lfoL);
        const double readR = h.read(p, 8, 64.0, rotor.lfoR);
        const double sL = (h.ring[(p + 62) & 127] * 0.5 - 0.5 * h.readL) * (rotor.lfoL * 0.38885) + h.lo * 0.707;
        const double sR = (h.ring[(p + 71) & 127] * 0.5 + 0.5 * h.readR) * (rotor.lfoR * 0.38885) + h.lo * 0.707;
        h.readL = readL;
        h.readR = readR;
        h.hornL = HornModel::tone(readL, h.hornL, rotor.lfoL, -465.0 / 512.0);
        h.hornR = HornModel::tone(readR, h.hornR, rotor.lfoR, -465.0 / 512.0);
        w = w * 0.995 + 0.005 * k511;
        const double l = std::clamp((h.hornL + sL - inL[i]) * (w * mix) + inL[i] * k511, -1.0, 1.0);
        const double rr = std::clamp((h.hornR + sR - inR[i]) * (w * mix) + inR[i] * k511, -1.0, 1.0);
        p -= 1;
        ASSERT_NEAR(r.rig.left[i], l, 1e-4) << i;
        ASSERT_NEAR(r.rig.right[i], rr, 1e-4) << i;
    }
    EXPECT_EQ(r.fx->state().rotor.phase, rotor.phase);
    EXPECT_EQ(Speed(r.fx->state().rotor), rotor.speed);
}

// The delay/rotary against the model: the left channel a 250 ms delay with
// feedback 40 and Mix 5, the right a mono rotary speaker (Doppler 9 to 41
// samples, one reflection tap, a mono sum).
TEST(CVpfx046Dsp, ChainFollowsTheModel)
{
    Rotary<CVpfx046Dsp> r(46);
    r.rig.install();
    r.rig.set(10, 100);
    std::mt19937 rng(46);
    std::uniform_real_distribution<float> u(-0.4f, 0.4f);
    std::vector<float> inL, inR;
    constexpr long kSamples = 940 * EffectRig::kBlock;
    r.rig.run(kSamples, [&](long, float& l, float& rr) {
        l = u(rng);
        rr = u(rng);
        inL.push_back(l);
        inR.push_back(rr);
    });
    RotorModel rotor;
    rotor.slow = 26;
    rotor.step = 4 * 4096;
    rotor.target = static_cast<std::int64_t>(std::trunc(206.0 * (100.0 / 127.0))) * 65536;
    HornModel h;
    std::vector<double> delay(16384, 0.0);
    const int delaySamples = static_cast<int>(250 * 31.25) + 1;
    const double feedback = kTrack * 0.4;
    const double mixA = 142.0 / 512.0;  // Mix 5: S(4)
    std::uint32_t p = 0;
    double w = 0;
    for (long i = 0; i < kSamples; ++i) {
        rotor.advance();
        h.split(inR[i], p);
        const double readL = h.read(p, 9, 32.0, rotor.lfoL);
        const double readR = h.read(p, 9, 32.0, rotor.lfoR);
        const double s = (h.ring[(p + 64) & 127] * 0.5 + 0.5 * h.readL + 0.5 * h.readR) * (rotor.lfoL * 0.70561916) +
                         h.lo * 0.707;
        h.readL = readL;
        h.readR = readR;
        h.hornL = HornModel::tone(readL, h.hornL, rotor.lfoL, -0.898);
        h.hornR = HornModel::tone(readR, h.hornR, rotor.lfoR, -0.898);
        const double rot = 0.707 * h.hornL + 0.707 * h.hornR + s;
        const double d = delay[(p + delaySamples) & 16383];
        delay[p & 16383] = std::clamp(RoundD(inL[i] + feedback * d), -1.0, 1.0 - std::ldexp(1.0, -19));
        w = w * 0.995 + 0.005 * k511;
        const double l = std::clamp((d - inL[i]) * w * mixA + inL[i] * k511, -1.0, 1.0);
        const double rr = std::clamp((rot - inR[i]) * w + inR[i] * k511, -1.0, 1.0);
        p -= 1;
        ASSERT_NEAR(r.rig.left[i], l, 1e-4) << i;
        ASSERT_NEAR(r.rig.right[i], rr, 1e-4) << i;
    }
    EXPECT_EQ(r.fx->state().rotor.phase, rotor.phase);
}

// Footswitch enable 1 with the footswitch off: fully dry, each side 511/512
// of its own input; enable 0 stays wet whatever the footswitch does; Dry/Wet
// Mix 0 is dry while W is up.
TEST(CVpfx033Dsp, FootswitchRuleAndDryMix)
{
    struct Case {
        int enable;
        int footswitch;
        int mix;
        bool dry;
    };
    for (const Case& c : {Case{1, 0, 10, true}, Case{1, 1, 10, false}, Case{0, 0, 10, false}, Case{0, 1, 10, false},
                          Case{0, 0, 0, true}}) {
        Rotary<CVpfx033Dsp> s(33);
        s.rig.install();
        s.rig.set(21, c.enable);
        s.rig.set(2, c.footswitch);
        s.rig.set(20, c.mix);
        auto in = [](long i, float& l, float& r) {
            l = 0.25f * std::sin(0.01f * static_cast<float>(i));
            r = -0.5f + 0.1f * std::sin(0.003f * static_cast<float>(i));
        };
        s.rig.run(30000, in);
        bool allDry = true;
        for (long i = 29000; i < 30000; ++i) {
            float l, r;
            in(i, l, r);
            allDry = allDry && std::fabs(s.rig.left[i] - l * kFxDryGain) < 1e-6f &&
                     std::fabs(s.rig.right[i] - r * kFxDryGain) < 1e-6f;
        }
        EXPECT_EQ(allDry, c.dry) << c.enable << c.footswitch << c.mix;
        EXPECT_FLOAT_EQ(s.fx->getParameter(3), c.enable == 1 && c.footswitch == 0 ? 0.0f : 1.0f);
    }
}

// Through the section: footswitch changes while a slot switches from, to or
// between footswitch types never hold up the switch, and the new type then
// follows the rule.
TEST(CVpfx033Dsp, FootswitchChangeDuringATypeSwitch)
{
    struct Case {
        int from;
        int to;
    };
    for (const Case& c : {Case{33, 46}, Case{29, 33}, Case{33, 31}, Case{33, 0}})
        for (int footswitchAt : {0, 1, 3, 10}) {
            SectionRig r;
            r.section(0, c.from);
            r.settle();
            if (c.from != 0)
                r.fx.setParameterValue(0, 21, 1, 0);  // Footswitch ENABLE
            r.section(12, 1);
            r.constant(50, 0.3f, 0.3f, 0.0f, 0.0f);
            r.section(0, c.to);
            long blocks = 0;
            for (; blocks < 4000 && r.fx.isSwitching(0); ++blocks) {
                if (blocks == footswitchAt)
                    r.section(12, 0);
                if (blocks == footswitchAt + 1)
                    r.section(12, 1);
                r.constant(1, 0.3f, 0.3f, 0.0f, 0.0f);
            }
            ASSERT_FALSE(r.fx.isSwitching(0)) << c.from << " to " << c.to << " at " << footswitchAt;
            ASSERT_EQ(r.fx.currentEffect(0).effectType(), c.to);
            if (c.to == 33) {
                r.fx.setParameterValue(0, 21, 1, 0);
                r.section(12, 0);
                r.constant(1000, 0.3f, 0.3f, 0.0f, 0.0f);
                EXPECT_FLOAT_EQ(r.fx.currentEffect(0).getParameter(3), 0.0f);
            }
        }
}

// The left input never reaches the rotor and the right input never reaches
// the delay: each output is the same, bit for bit, whatever the other side
// plays.
TEST(CVpfx046Dsp, ChannelsAreIndependent)
{
    std::vector<float> out[2][2];  // [run][side]
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < 2; ++k) {
            Rotary<CVpfx046Dsp> r(46);
            r.rig.install();
            r.rig.set(20, 8);
            r.rig.set(22, 70);
            r.rig.set(10, 127);
            std::mt19937 shared(7);
            std::mt19937 other(100 + k);
            std::uniform_real_distribution<float> u(-1.0f, 1.0f);
            r.rig.run(40000, [&](long, float& l, float& rr) {
                const float a = u(shared);
                const float b = u(other);
                l = side == 0 ? a : b;
                rr = side == 0 ? b : a;
            });
            out[k][side] = side == 0 ? r.rig.left : r.rig.right;
        }
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(out[0][side], out[1][side]) << side;
    }
}

// Delay Time v delays the left side by trunc(31.25 v) + 1 samples: 0 gives
// one sample, 500 gives 15,626 in the 16,384-sample ring.
TEST(CVpfx046Dsp, EchoTimes)
{
    for (int v : {0, 1, 250, 499, 500}) {
        Rotary<CVpfx046Dsp> r(46);
        r.rig.install();
        r.rig.set(20, 11);
        r.rig.set(21, v);
        r.rig.set(22, 0);
        const long delay = static_cast<long>(std::trunc(31.25 * v)) + 1;
        constexpr long kAt = 5000;
        r.rig.run(kAt + delay + 100, [](long i, float& l, float& rr) {
            l = i == kAt ? 1.0f : 0.0f;
            rr = 0.0f;
        });
        const double w = r.fx->wetLevel();
        long echo = -1;
        for (long i = kAt + 1; i < static_cast<long>(r.rig.left.size()); ++i)
            if (std::fabs(r.rig.left[i]) > 0.5) {
                echo = i - kAt;
                break;
            }
        EXPECT_EQ(echo, delay) << v;
        EXPECT_NEAR(r.rig.left[kAt + delay], w * k511, 1e-5) << v;
    }
}

// Dry/Wet Mix 1 ("DRY") leaves the left side dry at 511/512 while the right
// side keeps rotating.
TEST(CVpfx046Dsp, DryMixLeavesTheLeftSideDry)
{
    Rotary<CVpfx046Dsp> r(46);
    r.rig.install();
    r.rig.set(20, 1);
    auto in = [](long i, float& l, float& rr) {
        l = 0.3f * std::sin(0.02f * static_cast<float>(i));
        rr = 0.3f * std::sin(0.05f * static_cast<float>(i));
    };
    r.rig.run(20000, in);
    double leftOff = 0, rightOff = 0;
    for (long i = 10000; i < 20000; ++i) {
        float l, rr;
        in(i, l, rr);
        leftOff = std::max(leftOff, std::fabs(static_cast<double>(r.rig.left[i]) - l * k511));
        rightOff = std::max(rightOff, std::fabs(static_cast<double>(r.rig.right[i]) - rr * k511));
    }
    EXPECT_LT(leftOff, 1e-6);
    EXPECT_GT(rightOff, 0.05);
}

// reset clears the rings and the filters; the rotor runs on.
TEST(CVpfx046Dsp, ResetKeepsTheRotorRunning)
{
    Rotary<CVpfx046Dsp> r(46);
    r.rig.install();
    r.rig.set(10, 127);
    r.rig.run(10000, [](long i, float& l, float& rr) { l = rr = 0.5f * std::sin(0.03f * static_cast<float>(i)); });
    const FxRotor::State before = r.fx->state().rotor;
    r.fx->reset();
    const FxRotor::State& after = r.fx->state().rotor;
    EXPECT_EQ(after.phase, before.phase);
    EXPECT_EQ(after.speed, before.speed);
    EXPECT_EQ(after.writePos, before.writePos);
    const long from = static_cast<long>(r.rig.left.size());
    r.rig.runSilence(64);
    for (long i = from; i < from + 64; ++i) {
        EXPECT_EQ(r.rig.left[i], 0.0f);
        EXPECT_EQ(r.rig.right[i], 0.0f);
    }
}

TEST(CVpfx033Dsp, Texts)
{
    Rotary<CVpfx033Dsp> s(33);
    const ParamText rows[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""}, {"Rotor Speed Src", "", "WH+AT"},
        {"(Reserved)", "", "N/A"}, {"Rotor Speed Value", "", "      0"}, {"", "", ""}, {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"Dry/Wet Mix", "", "WET"},
        {"Footswitch", "", "DISABLE"}, {"Depth", "", "      9"}, {"Acceleration", "", "      4"},
        {"Slow Speed", "", "0.76"}, {"Fast Speed", "", "6.90"}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
        {"", "", ""}, {"", "", ""}};
    ExpectParamTexts(*s.fx, rows);
    EXPECT_EQ(ParamDisplay(*s.fx, 20, 0), "DRY");
    EXPECT_EQ(ParamDisplay(*s.fx, 20, 3), "7/3");
    EXPECT_EQ(ParamDisplay(*s.fx, 21, 1), "ENABLE");
    EXPECT_EQ(ParamDisplay(*s.fx, 24, 1), "0.03");
    EXPECT_EQ(ParamDisplay(*s.fx, 25, 100), "30.00");
    EXPECT_FLOAT_EQ(s.fx->getParameterDefault(3), 1.0f);
}

TEST(CVpfx046Dsp, Texts)
{
    Rotary<CVpfx046Dsp> s(46);
    const ParamText rows[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"}, {"(Reserved)", "", "N/A"}, {"", "", ""}, {"Rotor Speed Src", "", "WH+AT"},
        {"(Reserved)", "", "N/A"}, {"Rotor Speed Value", "", "      0"}, {"", "", ""}, {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"Dry/Wet Mix", "", "6/4"},
        {"Delay Time", "mS", "    250"}, {"Feedback", "", "     40"}, {"Acceleration", "", "      4"},
        {"Slow", "", "0.76"}, {"Fast", "", "6.90"}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
        {"", "", ""}, {"", "", ""}};
    ExpectParamTexts(*s.fx, rows);
    EXPECT_EQ(ParamDisplay(*s.fx, 20, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*s.fx, 20, 11), "WET");
    EXPECT_EQ(ParamDisplay(*s.fx, 22, -100), "   -100");
}

}  // namespace
