// The parameter model every effect shares, the timed queue, the fade-out,
// "No Effect" and the factory.
#include "EffectRig.h"
#include "effects/CVpfx000Dsp.h"
#include "effects/CVpfx024Dsp.h"
#include "effects/CVpfxDLYDsp.h"
#include "effects/CVpfx028Dsp.h"
#include "effects/CVpfx033Dsp.h"
#include "effects/CVpfx046Dsp.h"
#include "effects/CVpfx036Dsp.h"
#include "effects/CVpfx045Dsp.h"
#include "effects/CVpfxDST2Dsp.h"
#include "effects/CVpfxDSTDLYDsp.h"
#include "effects/CVpfxPHASERDsp.h"
#include "effects/CVpfx047Dsp.h"
#include "effects/CVpfx048Dsp.h"
#include "effects/CVpfx049Dsp.h"
#include "effects/CVpfxERDsp.h"
#include "effects/CVpfxFIXDLY1Dsp.h"
#include "effects/CVpfxFIXDLY2Dsp.h"
#include "effects/CVpfxKRDsp.h"
#include "effects/CVpfxMODDLYDsp.h"
#include "effects/CVpfxMTDDsp.h"
#include "effects/CVpfxPANDsp.h"
#include "effects/CVpfxREVDsp.h"
#include "effects/CVpfxRVBDLYDsp.h"
#include "effects/CVpfxVCDLYDsp.h"
#include "effects/CVpfxVCDRDsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

std::string Display(const CVpfxDsp& fx, int index, int value)
{
    char text[kFxTextLength];
    fx.getParameterDisplay(index, text, fx.valueToNormalized(index, value));
    return text;
}

TEST(CVpfxDsp, CommonParameterDisplays)
{
    CVpfx000Dsp fx(nullptr, 16);
    struct Case {
        int index;
        int value;
        const char* text;
    };
    const Case cases[] = {{3, 30, "70/30"}, {3, 0, "DRY"},    {3, 100, "WET"},      {2, 0, "OFF"},
                          {2, 1, "ON"},     {4, 7, "FSW"},    {8, 14, "JOY-Y"},     {5, -15, "    -15"},
                          {10, 127, "    127"}, {7, 3, ""},   {19, 0, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Display(fx, c.index, c.value), c.text) << c.index << " " << c.value;
    char text[kFxTextLength];
    FormatFxInt(100000000, text);
    EXPECT_STREQ(text, " Huge!  ");
    FormatLfoRate(0, text);
    EXPECT_STREQ(text, "FIXED");
    FormatLfoRate(1, text);
    EXPECT_STREQ(text, "0.03");
    FormatLfoRate(101, text);
    EXPECT_STREQ(text, " Huge!  ");
    fx.getParameterName(5, text);
    EXPECT_STREQ(text, "Dry/Wet Amt");
    fx.getParameterName(16, text);
    EXPECT_STREQ(text, "(DMod4 Src)");
    fx.getParameterDisplay(3, nullptr, 0.5f);  // a missing buffer gives nothing
}

TEST(CVpfxDsp, AmountFactors)
{
    const int amounts[] = {0, 1, 8, 9, 15, -8, -9, -15};
    const float factors[] = {0.0f, 1.0f / 16, 0.5f, 0.625f, 1.0f, -0.5f, -0.625f, -1.0f};
    CVpfx000Dsp fx(nullptr, 16);
    for (int i = 0; i < 8; ++i) {
        fx.setParameter(5, fx.valueToNormalized(5, amounts[i]), 0);
        EXPECT_FLOAT_EQ(fx.dmodAmountFactor(), factors[i]) << amounts[i];
        EXPECT_EQ(fx.normalizedToValue(5, fx.getParameter(5)), amounts[i]);
    }
}

TEST(CVpfxDsp, RouteWithoutSourceContributesNothing)
{
    CVpfx000Dsp fx(nullptr, 16);
    const FxCommonArea& c = fx.workBlock()->common;
    fx.setParameter(6, fx.valueToNormalized(6, 127), 0);
    EXPECT_EQ(c.dmodEffective[0], 0.0f);
    fx.setParameter(4, fx.valueToNormalized(4, 1), 0);
    EXPECT_EQ(c.dmodEffective[0], 1.0f);  // effective at once
    // Dry/Wet 0, full value and amount 15: wet target 127/128, below the clamp.
    fx.setParameter(3, 0.0f, 0);
    fx.setParameter(5, fx.valueToNormalized(5, 15), 0);
    EXPECT_EQ(c.target[0], FxSmoothTarget(0.9921875f));
    fx.setParameter(4, 0.0f, 0);
    EXPECT_EQ(c.target[0], FxSmoothTarget(0.0f));
}

TEST(CVpfxDsp, UnhandledIndicesChangeNothing)
{
    CVpfx000Dsp fx(nullptr, 16);
    for (int index : {-1, 0, 1, 7, 11, 15, 19, 20, 31, 80}) {
        EXPECT_EQ(fx.setParameter(index, 0.37f, 0), 0.37f) << index;
        EXPECT_EQ(fx.getParameter(index), 0.0f) << index;
        EXPECT_EQ(fx.normalizedToValue(index, 0.5f), 0) << index;
    }
}

TEST(CVpfxDsp, NewBlockEncodesTargetZero)
{
    // A literal 0 as premultiplied target would pull the level towards -2.
    CVpfx000Dsp fx(nullptr, 16);
    FxCommonArea& c = fx.workBlock()->common;
    for (int lane = 0; lane < 4; ++lane) {
        float y = 1.0f;
        for (int i = 0; i < 6000; ++i) {
            y = SmoothTowards(y, c.smoothCoef[lane], c.target[lane]);
            ASSERT_GE(y, 0.0f) << lane;
        }
        EXPECT_LT(y, 1e-6f) << lane;
    }
}

TEST(FxEventQueue, TimingAndCapacity)
{
    FxEventQueue q(8192);
    float a = 0.0f, b = 0.0f;
    q.push(20, &a, 1.0f);
    q.push(10, &b, 2.0f);
    for (int s = 0; s < 20; ++s)
        q.applyDue(s);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);  // waits behind the earlier-queued event
    q.applyDue(20);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    q.clear();
    q.push(0, &a, 5.0f);  // offset 0 writes at once
    EXPECT_EQ(a, 5.0f);
    EXPECT_EQ(q.count(), 0);
}

TEST(CVpfxDsp, TheEventBeyondCapacityIsDropped)
{
    CVpfx000Dsp fx(nullptr, CVpfxDsp::kSectionQueueCapacity);
    const FxCommonArea& c = fx.workBlock()->common;
    for (int i = 0; i < 8192; ++i)
        fx.setParameter(3, fx.valueToNormalized(3, 40), 1);
    fx.setParameter(3, fx.valueToNormalized(3, 90), 1);  // the 8,193rd
    float* ch[8];
    float buf[8][32] = {};
    for (int k = 0; k < 8; ++k)
        ch[k] = buf[k];
    fx.processReplacing(ch, ch, 32, 0);
    fx.clearEvents();
    EXPECT_EQ(c.target[0], FxSmoothTarget(FxDryWetLevel(0.4f)));
    // An event beyond the block is never applied.
    fx.setParameter(3, fx.valueToNormalized(3, 0), 40);
    fx.processReplacing(ch, ch, 32, 0);
    fx.clearEvents();
    EXPECT_EQ(c.target[0], FxSmoothTarget(FxDryWetLevel(0.4f)));
}

TEST(CVpfx000Dsp, PassesItsInputAndIsAlwaysWetSilent)
{
    CVpfx000Dsp fx(nullptr, 64);
    EffectRig rig(fx);
    rig.install();
    rig.run(4096, [](long i, float& l, float& r) {
        l = 0.8f * std::sin(0.01f * static_cast<float>(i));
        r = (i % 7 == 0) ? 1e-10f : -0.25f;
    });
    for (long i = 0; i < 4096; ++i) {
        EXPECT_NEAR(rig.left[i], 0.8f * std::sin(0.01f * static_cast<float>(i)), 3e-8f);
        EXPECT_EQ(rig.right[i], (i % 7 == 0) ? 0.0f : RoundDenormal(-0.25f));
    }
    EXPECT_EQ(rig.allocations, 0);
    fx.startFadeOut();
    EXPECT_TRUE(fx.isFadingOut());
    EXPECT_TRUE(fx.isFadeOutDone());
    fx.reinit();
    EXPECT_FALSE(fx.isFadingOut());
}

TEST(FxEffectFactory, EveryTypeWithItsName)
{
    FxWorkBlock* block = AllocFxWorkBlock();
    ASSERT_NE(block, nullptr);
    FxEventQueue queue(8192);
    for (int t = -1; t <= kFxEffectTypes; ++t) {
        std::unique_ptr<CVpfxDsp> fx(CreateFxEffectDsp(t, block, &queue));
        ASSERT_NE(fx, nullptr);
        const int expected = t >= 0 && t < kFxEffectTypes ? t : 0;
        EXPECT_EQ(fx->effectType(), expected);
        EXPECT_STREQ(fx->effectName(), FxEffectTypeNames[expected]);
        // The family class each type is built on; -1: a "No Effect" stand-in.
        const int family = dynamic_cast<CVpfxREVDsp*>(fx.get())       ? 1
                           : dynamic_cast<CVpfxERDsp*>(fx.get())      ? 10
                           : dynamic_cast<CVpfxKRDsp*>(fx.get())      ? 13
                           : dynamic_cast<CVpfxFIXDLY1Dsp*>(fx.get()) ? 15
                           : dynamic_cast<CVpfxMTDDsp*>(fx.get())     ? 18
                           : dynamic_cast<CVpfxRVBDLYDsp*>(fx.get())  ? 39
                           : dynamic_cast<CVpfxDLYDsp*>(fx.get())     ? 21
                           : dynamic_cast<CVpfx024Dsp*>(fx.get())     ? 24
                           : dynamic_cast<CVpfxFIXDLY2Dsp*>(fx.get()) ? 25
                           : dynamic_cast<CVpfxMODDLYDsp*>(fx.get())  ? 37
                           : dynamic_cast<CVpfx028Dsp*>(fx.get())     ? 28
                           : dynamic_cast<CVpfx033Dsp*>(fx.get())     ? 33
                           : dynamic_cast<CVpfx046Dsp*>(fx.get())     ? 46
                           : dynamic_cast<CVpfxDST2Dsp*>(fx.get())    ? 29
                           : dynamic_cast<CVpfxPHASERDsp*>(fx.get())  ? 31
                           : dynamic_cast<CVpfx036Dsp*>(fx.get())     ? 36
                           : dynamic_cast<CVpfxPANDsp*>(fx.get())     ? 34
                           : dynamic_cast<CVpfx045Dsp*>(fx.get())     ? 45
                           : dynamic_cast<CVpfxDSTDLYDsp*>(fx.get())  ? 43
                           : dynamic_cast<CVpfx047Dsp*>(fx.get())     ? 47
                           : dynamic_cast<CVpfx048Dsp*>(fx.get())     ? 48
                           : dynamic_cast<CVpfx049Dsp*>(fx.get())     ? 49
                           : dynamic_cast<CVpfxVCDRDsp*>(fx.get())    ? 50
                           : dynamic_cast<CVpfxVCDLYDsp*>(fx.get())   ? 54
                                                                      : -1;
        const int expectedFamily = expected >= 1 && expected <= 9     ? 1
                                   : expected >= 10 && expected <= 12 ? 10
                                   : expected >= 13 && expected <= 14 ? 13
                                   : expected >= 15 && expected <= 17 ? 15
                                   : expected >= 18 && expected <= 20 ? 18
                                   : expected == 39 || expected == 40 ? 39
                                   : expected >= 21 && expected <= 23 ? 21
                                   : expected == 41 || expected == 42 ? 21
                                   : expected == 24                   ? 24
                                   : expected >= 25 && expected <= 27 ? 25
                                   : expected == 37 || expected == 38 ? 37
                                   : expected == 28                   ? 28
                                   : expected == 33 || expected == 46 ? expected
                                   : expected == 29 || expected == 30 ? 29
                                   : expected == 31 || expected == 32 ? 31
                                   : expected == 36                   ? 36
                                   : expected == 34 || expected == 35 ? 34
                                   : expected == 45                   ? 45
                                   : expected == 43 || expected == 44 ? 43
                                   : expected >= 47 && expected <= 49 ? expected
                                   : expected >= 50 && expected <= 53 ? 50
                                   : expected >= 54 && expected <= 55 ? 54
                                                                      : -1;
        EXPECT_EQ(family, expectedFamily) << t;
        EXPECT_EQ(fx->workBlock(), block);
    }
    FreeFxWorkBlock(block);
}

}  // namespace

namespace {

// The rig's counter sees an allocation made while an effect processes, so
// its zero counts elsewhere mean something.
class AllocatingEffect : public CVpfx000Dsp {
public:
    AllocatingEffect() : CVpfx000Dsp(nullptr, 4) {}
    void processReplacing(float** in, float** out, int n, int channel) override
    {
        sink_ = new int(n);  // through a volatile pointer, so it is not elided
        delete sink_;
        CVpfx000Dsp::processReplacing(in, out, n, channel);
    }

private:
    int* volatile sink_ = nullptr;
};

// AddressSanitizer keeps its own operator new, so there is nothing to count.
#if !defined(__SANITIZE_ADDRESS__)
TEST(EffectRig, CountsAllocationsInProcess)
{
    AllocatingEffect fx;
    EffectRig rig(fx);
    rig.install();
    rig.runSilence(3 * EffectRig::kBlock);
    EXPECT_EQ(rig.allocations, 3);
}
#endif

}  // namespace
