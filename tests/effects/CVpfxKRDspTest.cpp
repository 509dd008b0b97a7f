// The gated reverbs: the impulse response through an open gate against the
// reflection structure, and the gate's timing to the sample. With a steady
// input of 0.5 on both sides the reflection line holds the gate gain of
// every sample (the line's input is g x (left + right)), so the gate's
// history is read straight from the line.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "ReflectionModel.h"
#include "effects/CVpfxKRDsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr long kSettle = 6016;

struct Gated {
    explicit Gated(int type) : fx(static_cast<CVpfxKRDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxKRDsp> fx;
    EffectRig rig;

    void steady(long samples)
    {
        rig.run(samples, [](long, float& l, float& r) { l = r = 0.5f; });
    }
    // Gate gain at absolute sample n (within the line's 32,768 samples of history).
    float gateAt(long n) const
    {
        const long back = rig.sample - n;  // 1 = the last sample run
        return fx->reflectionRing()[(fx->state().writeIndex + static_cast<std::uint32_t>(back)) & 32767u];
    }
    // Opens the gate and lets the gain settle at 0.5.
    void openAndSettle(int hold)
    {
        rig.install(100);
        rig.set(22, hold);
        rig.set(10, 127);  // key source KEYDN, key 1.0: at or above the threshold
        steady(2048);
        ASSERT_TRUE(fx->gateOpen());
        ASSERT_NEAR(gateAt(rig.sample - 1), 0.5f, 1e-6f);
    }
};

// Expected gate gains, sample by sample, from a start value and the target of each sample.
std::vector<double> GateCurve(double start, const std::vector<double>& targets)
{
    std::vector<double> g;
    double x = start;
    for (double t : targets) {
        x = 0.9375 * x + t;
        g.push_back(x);
    }
    return g;
}

TEST(CVpfxKRDsp, ImpulseResponseThroughTheOpenGate)
{
    struct Case {
        int type, preDelay, decayTime;
    };
    const Case cases[] = {{13, 0, 1}, {14, 0, 1}, {13, 200, 80}, {14, 200, 80}, {13, 0, 30}, {14, 20, 35}};
    for (const Case& c : cases) {
        Gated r(c.type);
        r.rig.install(100);
        r.rig.set(20, c.preDelay);
        r.rig.set(21, c.decayTime);
        r.rig.set(23, 0);  // threshold 0: open whatever the key
        ASSERT_TRUE(r.fx->gateOpen());
        const long length = 33000;
        r.rig.run(kSettle + length, [](long i, float& l, float& rr) { l = rr = i == kSettle ? 1.0f : 0.0f; });
        EXPECT_NEAR(r.fx->state().gate, 0.5f, 1e-6f);
        const ReflectionModel model(c.preDelay, c.decayTime);
        std::vector<double> h(length, 0.0), left, right;
        h[0] = 0.5 * 2.0;  // gate gain x (left + right)
        model.respond(h, FxReflectionTypes[c.type - 10].gains, 0.5, left, right);
        const double w = r.fx->wetLevel();
        for (long k = 1; k < length; ++k) {
            ASSERT_NEAR(r.rig.left[kSettle + k], w * left[k], 1e-5) << c.type << "/" << c.preDelay << "/" << c.decayTime << " at " << k;
            ASSERT_NEAR(r.rig.right[kSettle + k], w * right[k], 1e-5) << c.type << "/" << c.preDelay << "/" << c.decayTime << " at " << k;
        }
    }
}

// The key falls at offset 5 of a block: with Hold 0 the gain decays from that
// very sample, with Hold 80 from 25,000 samples later, counted down across
// the blocks in between.
TEST(CVpfxKRDsp, GateClosesAfterItsHoldTime)
{
    for (int hold : {0, 80, 37}) {
        Gated r(13);
        r.openAndSettle(hold);
        const long fall = r.rig.sample + 5;
        r.rig.set(10, 0, 5);
        EXPECT_FALSE(r.fx->gateOpen());
        const long close = fall + static_cast<long>(312.5 * hold);
        r.steady(close - r.rig.sample + 300);
        for (long n = fall - 100; n < close; ++n)
            ASSERT_NEAR(r.gateAt(n), 0.5f, 1e-6f) << "hold " << hold << " at " << n - fall;
        const std::vector<double> g = GateCurve(0.5, std::vector<double>(300, 0.0));
        for (long k = 0; k < 250; ++k)
            ASSERT_NEAR(r.gateAt(close + k), g[k], 1e-6) << "hold " << hold << " at " << k;
        EXPECT_EQ(r.fx->pendingClose(), -1);
    }
}

TEST(CVpfxKRDsp, KeyRisingBeforeTheCloseKeepsTheGateOpen)
{
    Gated r(14);
    r.openAndSettle(80);
    const long fall = r.rig.sample + 5;
    r.rig.set(10, 0, 5);
    r.steady(9600);
    EXPECT_GT(r.fx->pendingClose(), 0);
    r.rig.set(10, 127, 3);  // rises long before the close would come
    EXPECT_EQ(r.fx->pendingClose(), -1);
    r.steady(20000);
    for (long n = fall - 100; n < r.rig.sample; ++n)
        ASSERT_NEAR(r.gateAt(n), 0.5f, 1e-6f) << n - fall;
}

// Within one block: the key falls at 5 (Hold 0) and rises at 20. The close
// still takes effect and the opening follows at its own sample.
TEST(CVpfxKRDsp, CloseEarlierInTheBlockStillDips)
{
    Gated r(13);
    r.openAndSettle(0);
    const long start = r.rig.sample;
    r.rig.set(10, 0, 5);
    r.rig.set(10, 127, 20);
    r.steady(200);
    std::vector<double> targets(195, 0.03125);
    std::fill(targets.begin(), targets.begin() + 15, 0.0);
    const std::vector<double> g = GateCurve(0.5, targets);
    for (long n = start; n < start + 5; ++n)
        EXPECT_NEAR(r.gateAt(n), 0.5f, 1e-6f);
    for (long k = 0; k < 195; ++k)
        ASSERT_NEAR(r.gateAt(start + 5 + k), g[k], 1e-6) << k;
}

// The shared queue full: the close is applied by the loop, so the last queued
// change is not displaced, and an opening the queue cannot take still opens
// the gate at its sample. Neither leaves the gate stuck.
TEST(CVpfxKRDsp, FullEventQueueNeitherDropsAChangeNorSticksTheGate)
{
    Gated r(13);
    r.openAndSettle(0);
    r.rig.set(10, 0, 5);  // close at 5 of the next block
    const long start = r.rig.sample;
    for (int i = 0; i < CVpfxDsp::kSectionQueueCapacity - 1; ++i)
        r.rig.set(3, 100, 31);
    r.rig.set(3, 0, 31);  // the last event the queue holds
    r.steady(32);
    EXPECT_NEAR(r.gateAt(start + 4), 0.5f, 1e-6f);
    EXPECT_NEAR(r.gateAt(start + 5), 0.9375 * 0.5, 1e-6);
    r.steady(64 * 32);
    EXPECT_LT(r.fx->wetLevel(), 0.01f);  // the last event was applied: the wet level fell

    // Opening into a full queue.
    r.rig.set(3, 100);
    r.steady(64 * 32);
    ASSERT_FALSE(r.fx->gateOpen());
    const long open = r.rig.sample + 10;
    for (int i = 0; i < CVpfxDsp::kSectionQueueCapacity; ++i)
        r.rig.set(3, 100, 31);
    r.rig.set(10, 127, 10);
    EXPECT_TRUE(r.fx->gateOpen());
    r.steady(400);
    EXPECT_LT(r.gateAt(open - 1), 1e-8f);  // the decayed gain parks far below audibility
    const std::vector<double> g = GateCurve(0.0, std::vector<double>(300, 0.03125));
    for (long k = 0; k < 300; ++k)
        ASSERT_NEAR(r.gateAt(open + k), g[k], 1e-6) << k;
    // And it closes again as usual.
    r.rig.set(10, 0, 7);
    r.steady(300);
    EXPECT_LT(r.gateAt(r.rig.sample - 1), 1e-3f);
}

TEST(CVpfxKRDsp, ThresholdAndKeySourceEdges)
{
    // Threshold 0: opens at once whatever the key, and never closes.
    Gated open(13);
    open.rig.install(100);
    open.rig.set(23, 0);
    EXPECT_TRUE(open.fx->gateOpen());
    open.rig.set(10, 0);
    EXPECT_TRUE(open.fx->gateOpen());
    EXPECT_EQ(open.fx->pendingClose(), -1);
    // Key Source "NONE" with a threshold: never opens; the output is the
    // input times (511/512 - W).
    Gated shut(14);
    shut.rig.install(100);
    shut.rig.set(8, 0);
    shut.rig.set(10, 127);
    EXPECT_FALSE(shut.fx->gateOpen());
    shut.steady(20000);
    const float w = shut.fx->wetLevel();
    EXPECT_NEAR(shut.rig.left.back(), 0.5f * (kFxDryGain - w), 1e-6f);
    EXPECT_EQ(shut.fx->state().gate, 0.0f);
}

TEST(CVpfxKRDsp, ParameterTexts)
{
    ParamText rows[32] = {
        {"", "", ""},
        {"", "", ""},
        {"(footswitch)", "", "OFF"},
        {"Dry/Wet", "", "50/50"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"(Reserved)", "", "N/A"},
        {"", "", ""},
        {"Key Source", "", "KEYDN"},
        {"(No Amt)", "", "N/A"},
        {"Key Value", "", "      0"},
        {"", "", ""},
        {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"},
        {"(DMod3 Val)", "", "      0"},
        {"", "", ""},
        {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"},
        {"(DMod4 Val)", "", "      0"},
        {"", "", ""},
        {"Pre Delay", "mS", "      0"},
        {"Decay Time", "mS x 10", "     30"},
        {"Gate Hold Time", "mS x 10", "     10"},
        {"Threshold", "", "     50"},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    Gated forward(13);
    ExpectParamTexts(*forward.fx, rows);
    rows[20].display = "     20";
    rows[21].display = "     35";
    rows[22].display = "     30";
    Gated reverse(14);
    ExpectParamTexts(*reverse.fx, rows);
    EXPECT_EQ(reverse.fx->normalizedToValue(22, 1.0f), 80);
    EXPECT_EQ(reverse.fx->normalizedToValue(23, 1.0f), 100);
}

}  // namespace
