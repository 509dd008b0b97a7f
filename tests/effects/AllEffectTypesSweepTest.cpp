// Every effect type number 0 to 55 driven through the whole section, in FX1
// and in FX2, in PARALLEL and in SERIES, with every own parameter at its
// top: noise at +-4 on all four buses (far above full scale, so the slot's
// inputs and the raw buses the compressor and vocoders hear are hot), then
// a long silence. The outputs stay finite and in [-1, 1], nothing
// allocates, neither the outputs of the silence nor the delay memory (the
// family state also holds integers and pointers) hold a denormal number, and every text the type shows is a whole string of its
// own, within the text length.
#include "EffectRig.h"
#include "SectionRig.h"
#include "effects/CVpfxVCDLYDsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxTables.h"
#include "effects/FxWorkBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

constexpr long kSecondBlocks = 31250 / SectionRig::kBlock + 1;
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer run keeps the shape at a fraction of the length.
constexpr long kNoiseSeconds = 2;
constexpr long kSilenceSeconds = 6;
#else
constexpr long kNoiseSeconds = 10;
constexpr long kSilenceSeconds = 60;
#endif

bool IsSubnormal(float x) { return std::fpclassify(x) == FP_SUBNORMAL; }

// One text call into a guarded buffer: a NUL within the text length,
// printable characters before it, nothing written past the length.
template <class Call>
::testing::AssertionResult WholeText(Call&& call, std::string& text)
{
    char buffer[kFxTextLength + 32];
    std::memset(buffer, 0x5A, sizeof buffer);
    call(buffer);
    const void* nul = std::memchr(buffer, 0, kFxTextLength);
    if (nul == nullptr)
        return ::testing::AssertionFailure() << "no end within the text length";
    for (std::size_t i = kFxTextLength; i < sizeof buffer; ++i)
        if (buffer[i] != 0x5A)
            return ::testing::AssertionFailure() << "written past the text length";
    text = buffer;
    for (char c : text)
        if (c < 0x20 || c > 0x7E)
            return ::testing::AssertionFailure() << "unprintable character in \"" << text << "\"";
    return ::testing::AssertionSuccess();
}

// The slot's select shows the selected type even where a stand-in plays it.
void ExpectWholeTexts(const CVpfx& fx, int slot, int type, const std::string& where)
{
    const CVpfxDsp& effect = fx.currentEffect(slot);
    std::string text;
    EXPECT_TRUE(WholeText([&](char* t) { fx.getParameterDisplay(slot, t); }, text)) << where;
    EXPECT_EQ(text, FxEffectTypeNames[type]) << where;
    for (int i = 0; i < CVpfxDsp::kParamCount; ++i) {
        const std::string at = where + " parameter " + std::to_string(i);
        EXPECT_TRUE(WholeText([&](char* t) { effect.getParameterName(i, t); }, text)) << at;
        EXPECT_TRUE(WholeText([&](char* t) { effect.getParameterLabel(i, t); }, text)) << at;
        for (float x : {0.0f, effect.getParameterDefault(i), 0.5f, 1.0f})
            EXPECT_TRUE(WholeText([&](char* t) { effect.getParameterDisplay(i, t, x); }, text)) << at << " at " << x;
    }
}

class EveryEffectType : public ::testing::TestWithParam<int> {};

TEST_P(EveryEffectType, HotNoiseThenSilenceInEverySlotAndRouting)
{
    const int type = GetParam();
    for (int routing = 0; routing < 2; ++routing)
        for (int slot = 0; slot < 2; ++slot) {
            SectionRig r;
            // The delay memory starts as whatever the heap held (a type only
            // clears what it uses): start from zeros, so what is checked below
            // is what this section wrote.
            for (int k = 0; k < 2; ++k) {
                FxWorkBlock& w = *r.fx.currentEffect(k).workBlock();
                const std::size_t from = k == 0 ? CVpfxVCDLYDsp::kDiffRingOffset : 0;
                std::memset(w.delay + from, 0, (kFxDelayFloats - from) * sizeof(float));
            }
            r.section(2, routing);
            r.settle();
            r.section(slot, type);
            r.settle();
            const std::string where = "type " + std::to_string(type) + " routing " + std::to_string(routing) + " slot " + std::to_string(slot);
            const CVpfxDsp& fx = r.fx.currentEffect(slot);
            for (int i = 20; i < CVpfxDsp::kParamCount; ++i)
                r.fx.setParameterValue(slot, i, fx.normalizedToValue(i, 1.0f), 0);
            ExpectWholeTexts(r.fx, slot, type, where);

            std::mt19937 rng(static_cast<unsigned>(type * 4 + routing * 2 + slot));
            std::uniform_real_distribution<float> noise(-4.0f, 4.0f);
            float* in[4] = {r.bus[0], r.bus[1], r.bus[2], r.bus[3]};
            float* out[4] = {r.dst[0], r.dst[1], r.dst[2], r.dst[3]};
            long allocations = 0, subnormals = 0, bad = 0;
            const long blocks = (kNoiseSeconds + kSilenceSeconds) * kSecondBlocks;
            for (long b = 0; b < blocks; ++b) {
                const bool loud = b < kNoiseSeconds * kSecondBlocks;
                for (int c = 0; c < 4; ++c)
                    for (int i = 0; i < SectionRig::kBlock; ++i)
                        r.bus[c][i] = loud ? noise(rng) : 0.0f;
                const long before = EffectRig::Count();
                EffectRig::Arm(true);
                r.fx.processReplacing(in, out, SectionRig::kBlock);
                EffectRig::Arm(false);
                allocations += EffectRig::Count() - before;
                for (int c = 0; c < 4; ++c)
                    for (int i = 0; i < SectionRig::kBlock; ++i) {
                        const float v = r.dst[c][i];
                        bad += !(std::isfinite(v) && std::fabs(v) <= 1.0f);
                        subnormals += !loud && IsSubnormal(v);
                    }
            }
            EXPECT_EQ(bad, 0) << where;
            EXPECT_EQ(subnormals, 0) << where;
            EXPECT_EQ(allocations, 0) << where;
            const FxWorkBlock& work = *fx.workBlock();
            long memory = 0;
            // In FX1 the stereo vocoder - delay's state (integers and pointers
            // too) runs on into the start of the delay memory.
            const long from = slot == 0 ? static_cast<long>(CVpfxVCDLYDsp::kDiffRingOffset) : 0;
            for (long i = from; i < kFxDelayFloats; ++i)
                memory += IsSubnormal(work.delay[i]);
            EXPECT_EQ(memory, 0) << where;
        }
}

INSTANTIATE_TEST_SUITE_P(Types, EveryEffectType, ::testing::Range(0, kFxEffectTypes),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

}  // namespace
