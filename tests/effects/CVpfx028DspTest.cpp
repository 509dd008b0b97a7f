// The stereo enhancer's paths measured at its outputs: the equalised signal
// alone at "DRY", the comb difference against the Hot Spot delay with its
// Harmonic Density, and the other side's delayed signal subtracted by the
// Stereo Width; and the texts.
#include "EffectRig.h"
#include "ParamTextTable.h"
#include "effects/CVpfx028Dsp.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr double k511 = 511.0 / 512.0;

struct Enhancer {
    Enhancer() : fx(static_cast<CVpfx028Dsp*>(CreateFxEffectDsp(28, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfx028Dsp> fx;
    EffectRig rig;
};

// Flat shelves (0 dB) pass an impulse at a quarter; e = ((hd - g dd + g d - h)
// x mix + 511/512 h) x 4 with d = h - hd, hd and dd Hot Spot samples back;
// out = (e + width x other side's e Delay samples back - in) x W + 511/512 in.
TEST(CVpfx028Dsp, CombAndCrossFeedPaths)
{
    struct Case {
        int mix;  // 1..11
        int density, hotSpot, width, delay;
    };
    static const int kCurve[11] = {0, 27, 57, 94, 142, 256, 370, 418, 454, 485, 511};
    for (const Case& c : {Case{11, 80, 1, 0, 0}, Case{11, 50, 7, 0, 0}, Case{6, 100, 20, 0, 0}, Case{1, 80, 5, 100, 0},
                          Case{11, 30, 3, 100, 25}, Case{8, 60, 12, 40, 100}}) {
        Enhancer e;
        e.rig.install();
        e.rig.set(25, 0);
        e.rig.set(26, 0);
        e.rig.set(20, c.mix);
        e.rig.set(21, c.density);
        e.rig.set(22, c.hotSpot);
        e.rig.set(23, c.width);
        e.rig.set(24, c.delay);
        constexpr long kAt = 20000, kLength = 200;
        e.rig.run(kAt + kLength, [](long i, float& l, float& r) {
            l = i == kAt ? 1.0f : 0.0f;
            r = 0.0f;
        });
        const double w = e.fx->wetLevel();
        const double mix = kCurve[c.mix - 1] / 512.0;
        const double g = std::min(c.density * 0.01, k511);
        const double width = std::min(c.width * 0.01, k511);
        std::vector<double> h(kLength, 0.0), d(kLength, 0.0), el(kLength, 0.0);
        h[0] = 0.25;
        for (long n = 0; n < kLength; ++n) {
            const double hd = n >= c.hotSpot ? h[n - c.hotSpot] : 0.0;
            const double dd = n >= c.hotSpot ? d[n - c.hotSpot] : 0.0;
            d[n] = h[n] - hd;
            el[n] = ((hd - g * dd + g * d[n] - h[n]) * mix + k511 * h[n]) * 4.0;
        }
        for (long n = 0; n < kLength; ++n) {
            const double in = n == 0 ? 1.0 : 0.0;
            const double left = (el[n] - in) * w + k511 * in;
            const double right = n >= c.delay ? -width * el[n - c.delay] * w : 0.0;
            ASSERT_NEAR(e.rig.left[kAt + n], left, 2e-4) << c.mix << "/" << c.hotSpot << " at " << n;
            ASSERT_NEAR(e.rig.right[kAt + n], right, 2e-4) << c.mix << "/" << c.width << "/" << c.delay << " at " << n;
        }
    }
}

TEST(CVpfx028Dsp, Texts)
{
    Enhancer e;
    const ParamText rows[CVpfxDsp::kParamCount] = {
        {"", "", ""}, {"", "", ""}, {"(footswitch)", "", "OFF"}, {"(Reserved)", "", "WET"}, {"(Reserved)", "", "NONE"},
        {"(Reserved)", "", "      0"}, {"(Reserved)", "", "      0"}, {"", "", ""}, {"(DMod2 Src)", "", "NONE"},
        {"(DMod2 Amt)", "", "      0"}, {"(DMod2 Val)", "", "      0"}, {"", "", ""}, {"(DMod3 Src)", "", "NONE"},
        {"(DMod3 Amt)", "", "      0"}, {"(DMod3 Val)", "", "      0"}, {"", "", ""}, {"(DMod4 Src)", "", "NONE"},
        {"(DMod4 Amt)", "", "      0"}, {"(DMod4 Val)", "", "      0"}, {"", "", ""}, {"Dry/Wet Mix", "", "WET"},
        {"Harmonic Density", "", "     80"}, {"Hot Spot", "", "      1"}, {"Stereo Width", "", "     50"},
        {"Delay", "", "     25"}, {"Low EQ", "dB", "      1"}, {"High EQ", "dB", "      1"}, {"", "", ""}, {"", "", ""},
        {"", "", ""}, {"", "", ""}, {"", "", ""}};
    ExpectParamTexts(*e.fx, rows);
    EXPECT_EQ(ParamDisplay(*e.fx, 20, 1), "DRY");
    EXPECT_EQ(ParamDisplay(*e.fx, 20, 4), "7/3");
}

}  // namespace
