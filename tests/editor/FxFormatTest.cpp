// The effect page's pure parts: typed text to values (integers, rates and
// frequencies without the process locale), the panel-type grouping and the
// effect popup's command ids, each against the figures a user sees.
#include "editor/fx/CVPLayerEditFx.h"
#include "editor/fx/FxFormat.h"
#include "editor/fx/FxPageTexts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

std::string Entry(int index)
{
    char text[kFxTextSize];
    FormatFxEntry(fxtexts::kLfoRateTexts, index, text, sizeof text);
    return text;
}

TEST(FxFormat, TypedIntegersReadAsAUserMeansThem)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"5", 5},   {"+5", 5},   {"  5", 5},  {"5abc", 5}, {"-20", -20}, {"1:2", 1},
                 {"", 0},    {"abc", 0},  {"-", 0},    {" -7x", -7}, {"99999999999999", 2147483647}};
    for (const auto& c : cases)
        EXPECT_EQ(FxIntegerFromText(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(FxIntegerFromText(nullptr), 0);
}

TEST(FxFormat, LfoRateFromTextTakesTheLastRateNotAbove)
{
    const struct {
        double x;
        int index;
    } cases[] = {{0.0, 0}, {0.03, 1}, {0.05, 1}, {1.0, 31}, {30.0, 101}, {-1.0, -1}, {29.99, 99}, {10.21, 78}};
    for (const auto& c : cases)
        EXPECT_EQ(LfoRateFromText(c.x), c.index) << c.x;
    EXPECT_EQ(Entry(1), " 0.03");
    EXPECT_EQ(Entry(31), " 1.00");
    EXPECT_EQ(Entry(100), "30.00");
    EXPECT_EQ(Entry(101), "err");
    EXPECT_EQ(Entry(-1), "err");
}

TEST(FxFormat, EqFrequencyIndexReadsTheUnitTheFieldShows)
{
    const struct {
        double x;
        int shown;
        bool upper;
        int index;
    } cases[] = {
        {1000, 16, false, 17},  // " 800.0": Hz
        {2.5, 17, false, 21},   // " 1.00k": kHz
        {100, 17, false, 29},   // past the table: the last entry
        {1.6, 18, true, 19},    // split point " 1.25k"
        {1600, 14, true, 19},   // split point " 500.0"
        {50, 14, true, 9},      // below the band: its first entry
        {20, 27, true, 27},     // split point "10.00k": the band's last entry
        {5, 40, false, 0},      // a shown entry outside the table
        {5, -1, true, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EqFrequencyIndex(c.x, c.shown, c.upper), c.index) << c.x << " on entry " << c.shown;
}

TEST(FxFormat, DecimalsIgnoreTheProcessLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // A comma locale where one exists; the reading must not change either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(FxDecimalFromText("1.6"), 1.6);
    EXPECT_DOUBLE_EQ(FxDecimalFromText(" 2.5k"), 2.5);
    EXPECT_DOUBLE_EQ(FxDecimalFromText("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(FxDecimalFromText("1,6"), 1.0);
    EXPECT_DOUBLE_EQ(FxDecimalFromText("."), 0.0);
    EXPECT_EQ(LfoRateFromText(FxDecimalFromText("1.0")), 31);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(FxFormat, SharedFormattersBoundTheirTables)
{
    char text[kFxTextSize];
    const struct {
        void (*format)(int, char*, std::size_t);
        int value;
        const char* shown;
    } cases[] = {{FormatFxMix, 0, "DRY"},      {FormatFxMix, 10, "WET"},       {FormatFxMix, 11, "err"},
                 {FormatFxMix, -1, "err"},     {FormatFxEnable, 1, " ENABLE"}, {FormatFxEnable, 2, "err"},
                 {FormatFxBus, 3, "D"},        {FormatFxBus, 4, "err"}};
    for (const auto& c : cases) {
        c.format(c.value, text, sizeof text);
        EXPECT_STREQ(text, c.shown) << c.value;
    }
    FormatFxModSource(9, text, sizeof text, true);
    EXPECT_STREQ(text, "PEDAL ");
    FormatFxModSource(0, text, sizeof text, true);
    EXPECT_STREQ(text, "  NONE");
    FormatFxModSource(0xFFFF, text, sizeof text, false);
    EXPECT_STREQ(text, "err");
    char tiny[3];
    FormatFxModSource(1, tiny, sizeof tiny, false);
    EXPECT_STREQ(tiny, "WH");
}

TEST(FxPanelTypes, EveryEffectHasTheGroupOfItsMenu)
{
    // The panel type of each effect is the menu group whose title names it.
    for (int e = 0; e <= 55; ++e) {
        const int type = CVPLayerEditFx::GetFxPanelType(e);
        ASSERT_GE(type, 0) << e;
        const std::string title = fxtexts::kTopTitles[static_cast<std::size_t>(type)];
        const int first = fxtexts::kSubMenuFirst[static_cast<std::size_t>(type)];
        const int count = fxtexts::kSubMenuCount[static_cast<std::size_t>(type)];
        bool named = false;
        char number[8];
        std::snprintf(number, sizeof number, "(%02d)", e);
        for (int i = 0; i < count; ++i)
            named = named || std::string(fxtexts::kSubTitles[static_cast<std::size_t>(first + i)]).find(number) !=
                                 std::string::npos;
        if (count == 0)
            named = title.find(std::to_string(e) + ")") != std::string::npos;
        EXPECT_TRUE(named) << "effect " << e << " in group " << type;
    }
    for (int e : {-2, -1, 56, 0xFFFF - 2, 200})
        EXPECT_EQ(CVPLayerEditFx::GetFxPanelType(e), -1) << e;
}

TEST(FxPanelTypes, MenuIdsDecodeToEffects)
{
    const struct {
        int id, effect;
    } cases[] = {{1, 0},   {6, 17},  {9, 24},  {11, 28}, {14, 33}, {16, 36},       {21, 45},      {22, 46},
                 {23, 47}, {24, 48}, {25, 49}, {0, -1},  {2, -1},  {2 * 256 + 3, 12}, {2 * 256 + 4, -1},
                 {1 * 256 + 9, 9},   {26 * 256 + 2, 55}, {27 * 256 + 1, -1}, {28, -1}, {-5, -1}, {5 * 256 + 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CVPLayerEditFx::MenuIdToEffect(c.id), c.effect) << c.id;
    // Every item of every sub-menu chooses the effect its title names.
    for (int g = 1; g <= 26; ++g)
        for (int i = 0; i < fxtexts::kSubMenuCount[static_cast<std::size_t>(g)]; ++i) {
            const int e = CVPLayerEditFx::MenuIdToEffect(g * 256 + i + 1);
            char number[8];
            std::snprintf(number, sizeof number, "(%02d)", e);
            EXPECT_NE(std::string(fxtexts::kSubTitles[static_cast<std::size_t>(fxtexts::kSubMenuFirst[static_cast<std::size_t>(g)] + i)]).find(number),
                      std::string::npos)
                << g << "/" << i;
        }
}

}  // namespace
