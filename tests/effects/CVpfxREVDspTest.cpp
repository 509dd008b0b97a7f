// The reverbs measured as a listener would: where the taps sit, when the
// reflections and the late sound of an impulse arrive, how the decay and
// damping rows shape the tail, and that the lines stay in their clamp, the
// tail ends in exact zeros and nothing allocates.
#include "EffectRig.h"
#include "effects/CVpfxREVDsp.h"
#include "effects/FxDspBlocks.h"
#include "effects/FxEffectFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <random>
#include <vector>

namespace {

constexpr long kRate = 31250;

struct Reverb {
    explicit Reverb(int type) : fx(static_cast<CVpfxREVDsp*>(CreateFxEffectDsp(type, nullptr, nullptr))), rig(*fx) {}
    std::unique_ptr<CVpfxREVDsp> fx;
    EffectRig rig;
};

bool IsSubnormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }

TEST(CVpfxREVDsp, PreDelayTaps)
{
    struct Case {
        int type;
        int preDelay;
        int tN, tC, tL, tR;
    };
    const Case cases[] = {
        {1, 0, 469, 1, 354, 446},
        {1, 400, 12969, 12501, 12854, 12946},
        {3, 0, 1, 3862, 2759, 2915},
        {3, 190, 5938, 9799, 8696, 8852},
        {9, 0, 313, 1, 213, 268},
    };
    for (const Case& c : cases) {
        Reverb r(c.type);
        r.rig.install();
        r.rig.set(20, c.preDelay);
        const auto& s = r.fx->state();
        EXPECT_EQ(s.preTap[0], c.tN) << c.type << "/" << c.preDelay;
        EXPECT_EQ(s.preTap[1], c.tC) << c.type << "/" << c.preDelay;
        EXPECT_EQ(s.preTap[2], c.tL) << c.type << "/" << c.preDelay;
        EXPECT_EQ(s.preTap[3], c.tR) << c.type << "/" << c.preDelay;
        EXPECT_LT(s.preTap[0], CVpfxREVDsp::kPreRingFloats);
    }
}

// Impulse after the wet level has settled; EQ flat so each reflection is a
// short burst. Every sample before the first late sound is silent except
// right after a reflection's arrival, and each arrival is audible.
TEST(CVpfxREVDsp, ImpulseArrivalTimes)
{
    struct Case {
        int type;
        int preDelay;
        std::vector<long> left;   // reflection arrivals before the late sound
        std::vector<long> right;
        long lateLeft;
        long lateRight;
    };
    const Case cases[] = {
        {1, 55, {1719, 2072}, {1719, 2164}, 2933, 2933},
        {3, 170, {}, {}, 6059, 5786},
        {4, 22, {688, 706}, {688, 728}, 1220, 1220},
        {6, 25, {782, 938}, {782, 1032}, 1167, 1115},
        {9, 0, {1, 213}, {1, 268}, 839, 686},
    };
    constexpr long kSettle = 6016;
    constexpr float kAudible = 1e-4f;
    constexpr long kBurst = 64;
    for (const Case& c : cases) {
        Reverb r(c.type);
        r.rig.install(100);
        r.rig.set(20, c.preDelay);
        r.rig.set(24, 0);
        r.rig.set(25, 0);
        r.rig.run(kSettle + 7000, [](long i, float& l, float& rr) { l = rr = (i == kSettle) ? 1.0f : 0.0f; });
        for (int ch = 0; ch < 2; ++ch) {
            const std::vector<float>& out = ch == 0 ? r.rig.left : r.rig.right;
            const std::vector<long>& onsets = ch == 0 ? c.left : c.right;
            const long late = ch == 0 ? c.lateLeft : c.lateRight;
            for (long t = 1; t < late; ++t) {
                const bool inBurst = std::any_of(onsets.begin(), onsets.end(), [t](long o) { return t >= o && t < o + kBurst; });
                if (!inBurst) {
                    ASSERT_LE(std::fabs(out[kSettle + t]), kAudible) << "type " << c.type << " ch " << ch << " t " << t;
                }
            }
            for (long o : onsets)
                EXPECT_GT(std::fabs(out[kSettle + o]), kAudible) << "type " << c.type << " ch " << ch << " reflection " << o;
            EXPECT_GT(std::fabs(out[kSettle + late]), kAudible) << "type " << c.type << " ch " << ch << " late";
        }
    }
}

TEST(CVpfxREVDsp, DecayAndDampingRows)
{
    struct Case {
        int decay;
        float g0;  // type 1, line 0
    };
    const Case cases[] = {{94, -466}, {99, -466}, {93, -453}, {6, -42}, {7, -69}, {0, -42}};
    for (const Case& c : cases) {
        Reverb r(1);
        r.rig.install();
        r.rig.set(21, c.decay);
        EXPECT_EQ(r.fx->state().feedback[0], c.g0 / 512.0f) << c.decay;
    }
    Reverb r(9);
    r.rig.install();
    r.rig.set(23, 0);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r.fx->state().dampA[k], 0.0f);
        EXPECT_FLOAT_EQ(r.fx->state().dampB[k], -(511.0f / 512) * (495.0f / 512));
    }
    r.rig.set(23, 99);
    EXPECT_EQ(r.fx->state().dampA[3], 277.0f / 512.0f);
}

TEST(CVpfxREVDsp, EarlyReflectionLevels)
{
    for (int level : {1, 10}) {
        Reverb r(1);
        r.rig.install();
        r.rig.set(22, level);
        const float f = level == 1 ? 5.0f : 511.0f;
        const float gains[3] = {460, 385, 376};
        EXPECT_NEAR(r.fx->state().erGain[0], (511 * gains[0] + 1000) * f / 512 / 512000, 1e-7);
        EXPECT_EQ(r.fx->state().erGain[1], r.fx->state().erGain[0]);
        EXPECT_NEAR(r.fx->state().erGain[2], (511 * gains[1] + 1000) * f / 512 / 512000, 1e-7);
        EXPECT_NEAR(r.fx->state().erGain[3], (511 * gains[2] + 1000) * f / 512 / 512000, 1e-7);
    }
}

// Time for the 32 ms energy envelope of an impulse response to fall 60 dB.
double DecaySeconds(int type, int decay, int damping)
{
    Reverb r(type);
    r.rig.install(100);
    r.rig.set(21, decay);
    r.rig.set(23, damping);
    r.rig.run(30 * kRate, [](long i, float& l, float& rr) { l = rr = (i == 6016) ? 1.0f : 0.0f; });
    const long win = 1000;
    std::vector<double> env;
    for (long s = 6016; s + win <= static_cast<long>(r.rig.left.size()); s += win) {
        double e = 0;
        for (long i = s; i < s + win; ++i)
            e += r.rig.left[i] * r.rig.left[i] + r.rig.right[i] * r.rig.right[i];
        env.push_back(e);
    }
    const double peak = *std::max_element(env.begin(), env.end());
    long last = 0;
    for (long k = 0; k < static_cast<long>(env.size()); ++k)
        if (env[k] > peak * 1e-6)
            last = k;
    return static_cast<double>((last + 1) * win) / kRate;
}

TEST(CVpfxREVDsp, LongerDecayRowsRingLonger)
{
    for (int type : {1, 4, 9}) {
        const double shortT = DecaySeconds(type, 0, 40);
        const double midT = DecaySeconds(type, 50, 40);
        const double longT = DecaySeconds(type, 99, 40);
        EXPECT_LT(shortT, midT) << type;
        EXPECT_LT(midT, longT) << type;
        EXPECT_GT(longT, 1.5 * midT) << type;
    }
}

TEST(CVpfxREVDsp, DampingDarkensTheTail)
{
    auto brightness = [](int damping) {
        Reverb r(2);
        r.rig.install(100);
        r.rig.set(21, 80);
        r.rig.set(23, damping);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        r.rig.run(kRate, [&](long i, float& l, float& rr) { l = rr = i < 3000 ? u(rng) : 0.0f; });
        double e = 0, d = 0;
        for (long i = kRate / 3; i < 2 * kRate / 3; ++i) {
            e += r.rig.left[i] * r.rig.left[i];
            const double diff = r.rig.left[i] - r.rig.left[i - 1];
            d += diff * diff;
        }
        return d / e;
    };
    const double open = brightness(0);
    const double mid = brightness(50);
    const double dark = brightness(99);
    EXPECT_GT(open, mid);
    EXPECT_GT(mid, dark);
}

// Worst case for the loops: full-scale noise, longest decay, no damping,
// both shelves at +12 dB, for 10 s. Every value written into a feedback
// line stays within [-1, 1 - 2^-19]; nothing allocates.
TEST(CVpfxREVDsp, FullScaleNoiseStaysInTheLineClamp)
{
    for (int type = 1; type <= 9; ++type) {
        Reverb r(type);
        r.rig.install(100);
        r.rig.set(21, 99);
        r.rig.set(23, 0);
        r.rig.set(24, 12);
        r.rig.set(25, 12);
        std::mt19937 rng(static_cast<unsigned>(type));
        std::bernoulli_distribution coin(0.5);
        const float* lines = r.fx->feedbackRing();
        float lo = 0.0f, hi = 0.0f;
        r.rig.run(
            10 * kRate, [&](long, float& l, float& rr) { l = rr = coin(rng) ? 1.0f : -1.0f; },
            [&](long) {
                // The block wrote frames w + 1 .. w + 32 of each line.
                const auto& s = r.fx->state();
                for (std::uint32_t d = 1; d <= 32; ++d)
                    for (int k = 0; k < 4; ++k) {
                        const float v = lines[4u * ((s.writeIndex + d) & s.lineMask[k]) + k];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
            });
        EXPECT_GE(lo, -1.0f) << type;
        EXPECT_LE(hi, kFxFeedbackMax) << type;
        EXPECT_GT(hi - lo, 0.5f) << type;  // the lines were really driven
        EXPECT_EQ(r.rig.allocations, 0) << type;
        r.rig.left.clear();
        r.rig.right.clear();
    }
}

// After the input stops the tail falls below -120 dBFS and every output and
// every stored value on the way is a normal number or an exact zero.
TEST(CVpfxREVDsp, TailEndsWithoutDenormals)
{
    for (int type = 1; type <= 9; ++type) {
        Reverb r(type);
        r.rig.install(100);
        r.rig.set(21, 99);
        r.rig.set(23, 0);
        std::mt19937 rng(static_cast<unsigned>(100 + type));
        std::uniform_real_distribution<float> u(-1.0f, 1.0f);
        long subnormals = 0;
        const float* mem = r.fx->preDelayRing();
        constexpr long kRings = CVpfxREVDsp::kPreRingFloats + CVpfxREVDsp::kAllpassRingFloats + CVpfxREVDsp::kLineRingFloats;
        r.rig.run(
            60 * kRate, [&](long i, float& l, float& rr) { l = rr = i < kRate ? u(rng) : 0.0f; },
            [&](long first) {
                if (first % (5 * kRate) < EffectRig::kBlock)
                    for (long i = 0; i < kRings; ++i)
                        subnormals += IsSubnormal(mem[i]);
            });
        for (long i = 0; i < kRings; ++i)
            subnormals += IsSubnormal(mem[i]);
        for (std::size_t i = 0; i < r.rig.left.size(); ++i)
            subnormals += IsSubnormal(r.rig.left[i]) + IsSubnormal(r.rig.right[i]);
        EXPECT_EQ(subnormals, 0) << type;
        float lastSecond = 0.0f;
        for (std::size_t i = r.rig.left.size() - kRate; i < r.rig.left.size(); ++i)
            lastSecond = std::max({lastSecond, std::fabs(r.rig.left[i]), std::fabs(r.rig.right[i])});
        EXPECT_LT(lastSecond, 1e-6f) << type;  // -120 dBFS
    }
}

TEST(CVpfxREVDsp, HotInputStaysFiniteAndBounded)
{
    for (int type = 1; type <= 9; ++type) {
        Reverb r(type);
        r.rig.install(100);
        r.rig.set(24, 12);
        r.rig.set(25, 12);
        r.rig.run(2 * kRate, [](long i, float& l, float& rr) {
            l = (i / 37) % 2 ? 10.0f : -10.0f;
            rr = (i / 53) % 2 ? -10.0f : 10.0f;
        });
        for (std::size_t i = 0; i < r.rig.left.size(); ++i) {
            ASSERT_TRUE(std::isfinite(r.rig.left[i]) && std::isfinite(r.rig.right[i])) << type;
            ASSERT_LE(std::fabs(r.rig.left[i]), 1.0f) << type;
            ASSERT_LE(std::fabs(r.rig.right[i]), 1.0f) << type;
        }
        const float* mem = r.fx->preDelayRing();
        for (long i = 0; i < 65536; ++i)
            ASSERT_TRUE(std::isfinite(mem[i])) << type;
    }
}

TEST(CVpfxREVDsp, DryMixPassesTheInputWhileTheReverbRunsOn)
{
    Reverb r(5);
    r.rig.install(0);
    r.rig.run(20000, [](long i, float& l, float& rr) {
        l = 0.5f * std::sin(0.02f * static_cast<float>(i));
        rr = 0.5f * l;
    });
    for (long i = 0; i < 20000; ++i)
        ASSERT_EQ(r.rig.left[i], RoundDenormal(ClipUnit(0.5f * std::sin(0.02f * static_cast<float>(i)) * kFxDryGain)));
    float energy = 0.0f;
    for (long i = 0; i < 65536; ++i)
        energy += std::fabs(r.fx->preDelayRing()[i]);
    EXPECT_GT(energy, 0.0f);
}

TEST(CVpfxREVDsp, FadeOutEndsAfterAbout919Samples)
{
    Reverb r(1);
    r.rig.install(100);
    r.rig.runSilence(8000);
    r.fx->startFadeOut();
    r.rig.runSilence(28 * EffectRig::kBlock);
    EXPECT_FALSE(r.fx->isFadeOutDone());
    r.rig.runSilence(EffectRig::kBlock);
    EXPECT_TRUE(r.fx->isFadeOutDone());
    EXPECT_TRUE(r.fx->isWetSilent());
}

// The write index runs down from 0 through every 32-bit value; crossing 0
// or 2^31 (hours into a session) changes nothing in the sound.
TEST(CVpfxREVDsp, RingIndexWrapsWithoutChangingTheSound)
{
    std::vector<float> reference[2];
    for (std::uint32_t start : {0u, 0x80000000u + 777u, 777u, 0xFFFFFFFFu}) {
        Reverb r(2);
        r.rig.install(100);
        r.rig.set(21, 99);
        auto* state = std::launder(reinterpret_cast<CVpfxREVDsp::State*>(r.fx->workBlock()->familyState));
        state->writeIndex = start;
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(-0.5f, 0.5f);
        r.rig.run(3 * kRate, [&](long i, float& l, float& rr) { l = rr = i < 2000 ? u(rng) : 0.0f; });
        EXPECT_EQ(state->writeIndex, start - static_cast<std::uint32_t>(r.rig.sample)) << start;
        if (reference[0].empty()) {
            reference[0] = r.rig.left;
            reference[1] = r.rig.right;
            continue;
        }
        EXPECT_EQ(r.rig.left, reference[0]) << start;
        EXPECT_EQ(r.rig.right, reference[1]) << start;
    }
}

TEST(CVpfxREVDsp, AccumulatingFormAddsTheSameSignal)
{
    std::unique_ptr<CVpfxDsp> a(CreateFxEffectDsp(7, nullptr, nullptr));
    std::unique_ptr<CVpfxDsp> b(CreateFxEffectDsp(7, nullptr, nullptr));
    EffectRig ra(*a), rb(*b);
    ra.install(60);
    rb.install(60);
    float in[8][32], outA[8][32], outB[8][32];
    float *pin[8], *pa[8], *pb[8];
    for (int c = 0; c < 8; ++c) {
        pin[c] = in[c];
        pa[c] = outA[c];
        pb[c] = outB[c];
    }
    for (int blk = 0; blk < 400; ++blk) {
        float copy[8][32];
        for (int i = 0; i < 32; ++i)
            for (int c = 0; c < 8; ++c)
                in[c][i] = std::sin(0.05f * static_cast<float>(blk * 32 + i + c));
        std::memcpy(copy, in, sizeof in);
        for (int c = 0; c < 8; ++c)
            for (int i = 0; i < 32; ++i)
                outB[c][i] = 0.25f;
        a->processReplacing(pin, pa, 32, 0);
        std::memcpy(in, copy, sizeof in);
        b->process(pin, pb, 32, 0);
        for (int i = 0; i < 32; ++i) {
            ASSERT_EQ(outB[0][i], 0.25f + outA[0][i]);
            ASSERT_EQ(outB[1][i], 0.25f + outA[1][i]);
        }
    }
}

TEST(CVpfxREVDsp, ParametersNamesAndDefaults)
{
    Reverb r(3);
    char text[32];
    const char* names[6] = {"Pre Delay", "Decay Time", "E/R Level", "HF Damping", "Low EQ", "High EQ"};
    const char* labels[6] = {"mS", "", "", "", "dB", "dB"};
    const int defaults[6] = {170, 70, 5, 40, 0, -2};
    for (int i = 0; i < 6; ++i) {
        r.fx->getParameterName(20 + i, text);
        EXPECT_STREQ(text, names[i]);
        r.fx->getParameterLabel(20 + i, text);
        EXPECT_STREQ(text, labels[i]);
        EXPECT_EQ(r.fx->normalizedToValue(20 + i, r.fx->getParameterDefault(20 + i)), defaults[i]);
    }
    EXPECT_EQ(r.fx->normalizedToValue(3, r.fx->getParameterDefault(3)), 30);
    EXPECT_EQ(r.fx->normalizedToValue(20, 1.0f), 190);  // Large hall's shorter range
    r.fx->getParameterDisplay(24, text, r.fx->valueToNormalized(24, -12));
    EXPECT_STREQ(text, "    -12");
    r.fx->getParameterName(26, text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(r.fx->setParameter(26, 0.3f, 0), 0.3f);
    EXPECT_EQ(r.fx->getParameter(26), 0.0f);
    // Stored values are the representable steps.
    const float set = r.fx->setParameter(21, 0.5051f, 0);
    EXPECT_EQ(set, r.fx->getParameter(21));
    EXPECT_EQ(r.fx->valueToNormalized(21, r.fx->normalizedToValue(21, set)), set);
}

}  // namespace
