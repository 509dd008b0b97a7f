// Display texts with decimals keep their decimal point whatever numeric
// locale the host has set. The tests run under a decimal-comma locale where
// one is installed or (on Linux) can be compiled; either way every decimal
// text is compared with the text built here from the tables with integer
// arithmetic only, and no text of any effect type shows a comma.
#include "effects/CVpfxDsp.h"
#include "effects/FxDisplay.h"
#include "effects/FxEffectFactory.h"
#include "effects/FxTables.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace {

// Tries the usual names of decimal-comma locales (glibc, then Windows).
bool TryDecimalCommaLocale()
{
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR", "nl_NL.UTF-8",
                             "German_Germany.1252", "German", "de-DE", "French_France.1252", "fr-FR"}) {
        if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
            return true;
    }
    std::setlocale(LC_ALL, "C");
    return false;
}

#if defined(__linux__)
// Where none is installed but the system has localedef and the locale
// sources, a German locale is compiled into a private folder; glibc reads
// LOCPATH on every setlocale.
std::filesystem::path CompileDecimalCommaLocale()
{
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / ("fx-locale-" + std::to_string(getpid()));
    if (ec || !std::filesystem::create_directories(dir, ec))
        return {};
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == -1 || !std::filesystem::exists(dir / "de_DE.UTF-8" / "LC_NUMERIC", ec)) {
        std::filesystem::remove_all(dir, ec);
        return {};
    }
    setenv("LOCPATH", dir.c_str(), 1);
    return dir;
}
#endif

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
        comma_ = TryDecimalCommaLocale();
#if defined(__linux__)
        if (!comma_) {
            compiled_ = CompileDecimalCommaLocale();
            comma_ = !compiled_.empty() && TryDecimalCommaLocale();
        }
#endif
    }
    static void TearDownTestSuite()
    {
        std::setlocale(LC_ALL, "C");
#if defined(__linux__)
        if (!compiled_.empty()) {
            unsetenv("LOCPATH");
            std::error_code ec;
            std::filesystem::remove_all(compiled_, ec);
        }
#endif
    }
    static inline bool comma_ = false;
#if defined(__linux__)
    static inline std::filesystem::path compiled_;
#endif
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
