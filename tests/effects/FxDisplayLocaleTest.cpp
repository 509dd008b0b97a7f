// Display texts with decimals keep their decimal point whatever numeric
// locale the host has set. The tests run under a decimal-comma locale where
// one is installed or (on Linux) can be compiled; either way every decimal
// text is compared with the text built here from the tables with integer
// arithmetic only, and no text of any effect type shows a comma.
#include "DecimalCommaLocale.h"
#include "effects/CVpfxDsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

// x with `decimals` decimals (1 or 2) and a point, from integers only.
std::string Fixed(float x, int decimals)
{
    const long scale = decimals == 1 ? 10 : 100;
    const long n = std::lround(static_cast<double>(x) * static_cast<double>(scale));
    char text[32];
    if (decimals == 1)
        std::snprintf(text, sizeof text, "%ld.%01ld", n / scale, n % scale);
    else
        std::snprintf(text, sizeof text, "%ld.%02ld", n / scale, n % scale);
    return text;
}

std::string Display(const CVpfxDsp& fx, int index, int value)
{
    char text[kFxTextLength];
    fx.getParameterDisplay(index, text, fx.valueToNormalized(index, value));
    return text;
}

// The locale is set up once for the suite (compiling one takes a second).
class DecimalCommaHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        locale_ = new DecimalCommaLocale;
        comma_ = locale_->Active();
    }
    static void TearDownTestSuite()
    {
        delete locale_;
        locale_ = nullptr;
    }
    static inline DecimalCommaLocale* locale_ = nullptr;
    static inline bool comma_ = false;
};

TEST_F(DecimalCommaHost, DecimalTextsMatchTheTables)
{
    RecordProperty("decimal_comma_locale", comma_ ? "yes" : "no");
    char text[kFxTextLength];
    for (int v = 1; v <= 100; ++v) {
        FormatLfoRate(v, text);
        EXPECT_EQ(std::string(text), Fixed(FxLfoRates[v - 1], 2)) << "rate " << v;
    }
    FormatFxFixed(12.345f, 1, "K", text);
    EXPECT_STREQ(text, "12.3K");

    // The harmonic chorus's split point and the equalizer's corners: Hz with
    // one decimal below 1 kHz, kHz with two and "K" above.
    std::unique_ptr<CVpfxDsp> chorus(CreateFxEffectDsp(24, nullptr, nullptr));
    for (int v = 0; v < 19; ++v) {
        const float hz = FxHarmonicSplitHz[v];
        EXPECT_EQ(Display(*chorus, 25, v), v < 8 ? Fixed(hz, 1) : Fixed(hz / 1000.0f, 2) + "K") << "split " << v;
    }
    std::unique_ptr<CVpfxDsp> eq(CreateFxEffectDsp(36, nullptr, nullptr));
    for (int v = 0; v < 30; ++v) {
        const float hz = FxEqCornerHz[v];
        const std::string expected = hz < 1000.0f ? Fixed(hz, 1) : Fixed(hz / 1000.0f, 2) + "K";
        EXPECT_EQ(Display(*eq, 20, v), expected) << "corner " << v;
    }
}

// Every value of every parameter of every type: no decimal comma anywhere.
TEST_F(DecimalCommaHost, NoEffectTextShowsAComma)
{
    for (int type = 0; type < kFxEffectTypes; ++type) {
        std::unique_ptr<CVpfxDsp> fx(CreateFxEffectDsp(type, nullptr, nullptr));
        for (int i = 2; i < CVpfxDsp::kParamCount; ++i) {
            const int lo = fx->normalizedToValue(i, 0.0f);
            const int hi = fx->normalizedToValue(i, 1.0f);
            for (int v = lo; v <= hi; ++v) {
                const std::string text = Display(*fx, i, v);
                ASSERT_EQ(text.find(','), std::string::npos) << "type " << type << " parameter " << i << ": " << text;
            }
        }
    }
}

}  // namespace
