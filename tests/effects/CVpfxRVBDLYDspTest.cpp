// Delay/hall and delay/room: the left channel's echoes, the right channel's
// early reflections worked out from its input filters and taps, and the two
// channels kept apart.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfxRVBDLYDsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr long kSettle = 6016;

struct DelayReverb {
    explicit DelayReverb(int type) : fx(static_cast<CVpfxRVBDLYDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxRVBDLYDsp> fx;
    EffectRig rig;
    void impulse(bool a, bool b, long length)
    {
        rig.run(kSettle + length, [=](long i, float& l, float& r) {
            l = a && i == kSettle ? 1.0f : 0.0f;
            r = b && i == kSettle ? 1.0f : 0.0f;
        });
    }
};

TEST(CVpfxRVBDLYDsp, DelayChannelEchoes)
{
    struct Case {
        int type, time, feedback;
        long at;
    };
    const Case cases[] = {{39, 250, 40, 7813}, {40, 250, -40, 7813}, {39, 500, 100, 15626}, {40, 17, -100, 532}};
    for (const Case& c : cases) {
        DelayReverb d(c.type);
        d.rig.install();
        d.rig.set(21, c.time);
        d.rig.set(22, c.feedback);
        EXPECT_EQ(d.fx->state().delaySamples, c.at);
        d.impulse(true, false, 3 * c.at + 10);
        const double w = d.fx->wetLevel();
        const double echo = w * 142.0 / 512.0;  // Dry/Wet Mix 5: S[4]
        const double fb = std::clamp(c.feedback / 100.0, -511.0 / 512.0, 511.0 / 512.0) * 495.0 / 512.0;
        std::vector<double> expected(3 * c.at + 10, 0.0);
        for (int pass = 1; pass <= 3; ++pass)
            expected[pass * c.at] = echo * std::pow(fb, pass - 1);
        for (long k = 1; k < static_cast<long>(expected.size()); ++k) {
            ASSERT_NEAR(d.rig.left[kSettle + k], expected[k], 1e-6) << c.type << " at " << k;
            ASSERT_EQ(d.rig.right[kSettle + k], 0.0f) << c.type << " at " << k;  // nothing crosses over
        }
    }
    DelayReverb shortest(39);
    shortest.rig.install();
    shortest.rig.set(21, 0);
    EXPECT_EQ(shortest.fx->state().delaySamples, 1);
}

// Until the late sound arrives, the right output is the two reflections of
// the filtered input: l[n] = ((m[n] + z2 m[n-1]) g2 + p2 l[n-1]) with
// m[n] = ((x[n] + z1 x[n-1]) g1 + p1 m[n-1]).
TEST(CVpfxRVBDLYDsp, EarlyReflectionsOfTheFilteredInput)
{
    struct Case {
        int type, preDelay;
        long first, second, late;  // reflection taps; the first late sound
        double mix;                // Dry/Wet Mix default of the reverb
    };
    // Taps p + 1 and p + e, the reverb input p + 469, p = trunc(31.25 x Pre Delay);
    // the late sound needs the shortest comb output tap more.
    const Case cases[] = {
        {39, 150, 4688, 4687 + 354, 4687 + 469 + 453, 57.0 / 512.0},
        {40, 0, 1, 433, 469 + 49, 142.0 / 512.0},
        {40, 250, 7812 + 1, 7812 + 433, 7812 + 469 + 49, 142.0 / 512.0},
    };
    for (const Case& c : cases) {
        DelayReverb d(c.type);
        d.rig.install();
        d.rig.set(24, c.preDelay);
        EXPECT_EQ(d.fx->state().preTap[1], c.first);
        EXPECT_EQ(d.fx->state().preTap[2], c.second);
        d.impulse(false, true, c.late + 200);
        const FxDelayReverbTypeData& t = FxDelayReverbTypes[c.type - 39];
        const double z1 = FxDelayReverbShared[3], p1 = FxDelayReverbShared[4], g1 = FxDelayReverbShared[5];
        std::vector<double> m(c.late + 200, 0.0), l(c.late + 200, 0.0);
        for (std::size_t n = 0; n < m.size(); ++n) {
            const double x = n == 0 ? 1.0 : 0.0;
            m[n] = x * g1 + (n ? p1 * m[n - 1] : 0.0);
            if (n == 1)
                m[n] += z1 * g1;
            l[n] = (m[n] + (n ? t.filter2[0] * m[n - 1] : 0.0)) * t.filter2[2] + (n ? t.filter2[1] * l[n - 1] : 0.0);
        }
        const double w = d.fx->wetLevel();
        bool heard = false;
        for (long n = 1; n < c.late; ++n) {
            double er = 0.0;
            if (n >= c.first)
                er += t.erGain[0] * l[n - c.first];
            if (n >= c.second)
                er += t.erGain[1] * l[n - c.second];
            ASSERT_NEAR(d.rig.right[kSettle + n], w * c.mix * er, 1e-6) << c.type << " at " << n;
            heard = heard || std::fabs(er) > 1e-3;
            ASSERT_EQ(d.rig.left[kSettle + n], 0.0f);
        }
        EXPECT_TRUE(heard);
        // The late sound follows.
        double late = 0.0;
        for (long n = c.late; n < c.late + 200; ++n)
            late = std::max(late, std::fabs(d.rig.right[kSettle + n] - w * c.mix * (t.erGain[0] * l[n - c.first] + t.erGain[1] * l[n - c.second])));
        EXPECT_GT(late, 1e-6) << c.type;
    }
}

TEST(CVpfxRVBDLYDsp, DampingAndDecayRows)
{
    DelayReverb d(40);
    d.rig.install();
    d.rig.set(26, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(d.fx->state().damp[k], 0.0f);
        EXPECT_FLOAT_EQ(d.fx->state().combInGain[k], -(495.0f / 512) * (511.0f / 512));
    }
    d.rig.set(25, 99);  // (99 x 164) >> 10 = 15
    EXPECT_EQ(d.fx->state().decay[0], 0.99609375f);
    d.rig.set(25, 6);   // column 0
    EXPECT_EQ(d.fx->state().decay[1], -0.53125f);
}

TEST(CVpfxRVBDLYDsp, ParameterTexts)
{
    ParamText rows[32] = {
        {"", "", ""},
        {"", "", ""},
        {"(footswitch)", "", "OFF"},
        {"(Reserved)", "", "WET"},
        {"(Reserved)", "", "NONE"},
        {"(Reserved)", "", "      0"},
        {"(Reserved)", "", "      0"},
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
        {"Dry/Wet Mix", "", "6/4"},
        {"Delay Time", "mS", "    250"},
        {"Feedback", "", "     40"},
        {"Dry/Wet Mix", "", "80/20"},
        {"Pre Delay", "mS", "    150"},
        {"Decay Time", "", "     99"},
        {"HF Damping", "", "     30"},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    DelayReverb hall(39);
    ExpectParamTexts(*hall.fx, rows);
    rows[23].display = "60/40";
    rows[24].display = "      0";
    rows[25].display = "     30";
    DelayReverb room(40);
    ExpectParamTexts(*room.fx, rows);
    EXPECT_EQ(ParamDisplay(*room.fx, 20, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*room.fx, 20, 11), "WET");
    EXPECT_EQ(ParamDisplay(*room.fx, 23, 0), "DRY");
    EXPECT_EQ(ParamDisplay(*room.fx, 23, 100), "WET");
    EXPECT_EQ(room.fx->normalizedToValue(24, 1.0f), 250);
    EXPECT_EQ(hall.fx->normalizedToValue(24, 1.0f), 150);
    EXPECT_EQ(room.fx->setParameter(27, 0.3f, 0), 0.3f);
}

}  // namespace
