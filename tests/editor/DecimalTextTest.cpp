// Typed decimal fractions: what a user may type, read the same under any locale.
#include "DecimalCommaLocale.h"
#include "editor/core/DecimalText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

TEST(DecimalText, ReadsWhatAUserTypesWithAPointUnderAnyLocale)
{
    DecimalCommaLocale comma;
    RecordProperty("decimal_comma_locale", comma.Active() ? "yes" : "no");
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"442.5", 442.5},   {"  440.05", 440.05}, {"-1", -1.0},      {"+.25", 0.25},   {"12.", 12.0},
        {"7x", 7.0},        {"445,5", 445.0},     {"1e3", 1.0},      {"", 0.0},        {"word", 0.0},
        {"--5", 0.0},       {"+-5", 0.0},         {"-", 0.0},        {".", 0.0},       {" - 3", 0.0},
        {"0.000001", 1e-6}, {"-0", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecimalFromText(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(DecimalFromText(nullptr), 0.0);
    // More digits than a double holds: as large as it goes, or nothing.
    EXPECT_EQ(DecimalFromText(std::string(400, '9').c_str()), std::numeric_limits<double>::max());
    EXPECT_EQ(DecimalFromText(("-" + std::string(400, '9')).c_str()), -std::numeric_limits<double>::max());
    EXPECT_EQ(DecimalFromText(("0." + std::string(400, '0') + "1").c_str()), 0.0);
}
