// The multi-tap delays measured at their outputs: an impulse on the left
// input is heard at the second tap and at the feedback tap, then again one
// feedback pass later, on the sides the type's routing gives.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfxMTDDsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr long kSettle = 6016;

struct MultiTap {
    explicit MultiTap(int type) : fx(static_cast<CVpfxMTDDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxMTDDsp> fx;
    EffectRig rig;
};

TEST(CVpfxMTDDsp, EchoesAndTheirSecondPassOnTheRoutedSides)
{
    struct Echo {
        long at;
        int side;       // 0 left, 1 right
        double factor;  // feedback passes: 1, 0.5, 0.25
    };
    struct Case {
        int type;
        int second;  // Delay Time 1
        std::vector<Echo> echoes;
    };
    // Default times: second tap 1 + trunc(31.25 x 300) = 9376 (267 ms: 8344),
    // feedback tap 1 + trunc(31.25 x 400) = 12501, feedback 50: 0.5 a pass.
    const Case cases[] = {
        {18, 300, {{9376, 0, 1}, {12501, 0, 1}, {21877, 0, 0.5}, {25002, 0, 0.5}, {34378, 0, 0.25}, {37503, 0, 0.25}}},
        {19, 267, {{8344, 1, 1}, {12501, 0, 1}, {20845, 1, 0.5}, {25002, 0, 0.5}, {33346, 1, 0.25}, {37503, 0, 0.25}}},
        {20, 300, {{9376, 1, 1}, {12501, 1, 1}, {21877, 0, 0.5}, {25002, 0, 0.5}, {34378, 1, 0.25}, {37503, 1, 0.25}}},
    };
    for (const Case& c : cases) {
        MultiTap m(c.type);
        m.rig.install();
        EXPECT_EQ(m.fx->state().secondTap, 1 + static_cast<int>(31.25f * static_cast<float>(c.second)));
        EXPECT_EQ(m.fx->state().feedbackTap, 12501);
        const long length = 40000;
        m.rig.run(kSettle + length, [](long i, float& l, float& r) {
            l = i == kSettle ? 1.0f : 0.0f;
            r = 0.0f;
        });
        // W x output gain 4 x mix level S(5) = 1/2 x the line's input, a
        // quarter of the impulse (two flat shelves) times the input level.
        const double w = m.fx->wetLevel();
        const double echo = w * 4.0 * 0.5 * 0.25 * (511.0 / 512.0);
        std::vector<double> expected[2] = {std::vector<double>(length, 0.0), std::vector<double>(length, 0.0)};
        for (const Echo& e : c.echoes)
            expected[e.side][e.at] += echo * e.factor;
        for (long k = 4; k < length; ++k)
            for (int side = 0; side < 2; ++side) {
                const float got = (side == 0 ? m.rig.left : m.rig.right)[kSettle + k];
                ASSERT_NEAR(got, expected[side][k], 2e-4) << c.type << " side " << side << " at " << k;
            }
    }
}

// Mix 0: only the equalised input, restored to full scale by the output gain.
TEST(CVpfxMTDDsp, DryMixLeavesTheEqualisedInput)
{
    MultiTap m(18);
    m.rig.install();
    m.rig.set(20, 0);
    m.rig.run(20000, [](long, float& l, float& r) {
        l = 0.5f;
        r = -0.25f;
    });
    const double w = m.fx->wetLevel();
    const double dry = 511.0 / 512.0;
    // e = input level x x / 4; y = (511/512) x 4 e.
    auto out = [&](double x) { return x * dry + w * (dry * 4.0 * (dry * x / 4.0) - x); };
    EXPECT_NEAR(m.rig.left.back(), out(0.5), 1e-4);
    EXPECT_NEAR(m.rig.right.back(), out(-0.25), 1e-4);
}

TEST(CVpfxMTDDsp, ParameterTexts)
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
        {"Dry/Wet Mix Src", "", "NONE"},
        {"Dry/Wet Mix Amt", "", "      0"},
        {"Dry/Wet Mix Value", "", "      0"},
        {"", "", ""},
        {"Input Level Src", "", "NONE"},
        {"Input Level Amt", "", "      0"},
        {"Input Level Value", "", "      0"},
        {"", "", ""},
        {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"},
        {"(DMod4 Val)", "", "      0"},
        {"", "", ""},
        {"Dry/Wet Mix", "", "     50"},
        {"Delay Time 1", "mS", "    300"},
        {"Delay Time 2", "mS", "    400"},
        {"Feedback", "", "     50"},
        {"Low EQ", "dB", "      0"},
        {"High EQ", "dB", "      0"},
        {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""}, {"", "", ""},
    };
    MultiTap m18(18), m20(20);
    ExpectParamTexts(*m18.fx, rows);
    ExpectParamTexts(*m20.fx, rows);
    rows[21].display = "    267";
    MultiTap m19(19);
    ExpectParamTexts(*m19.fx, rows);
    EXPECT_EQ(ParamDisplay(*m19.fx, 23, -100), "   -100");
    EXPECT_EQ(m19.fx->normalizedToValue(3, m19.fx->getParameterDefault(3)), 100);
    EXPECT_EQ(m19.fx->setParameter(26, 0.3f, 0), 0.3f);
    EXPECT_EQ(m19.fx->getParameter(26), 0.0f);
}

}  // namespace
