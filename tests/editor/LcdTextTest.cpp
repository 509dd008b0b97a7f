// The LCD's formatters and text tables, each against its edge values. The
// expected texts are written out from how the LCD shows each value.
#include "editor/core/LcdText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(LcdText, FormatNumberRightAlignsToTheSupportedWidths)
{
    struct Case {
        int value, width;
        const char* text;
    };
    const Case cases[] = {
        {7, 3, "  7"},        {7, 10, "7"},          {7, 2, " 7"},          {7, 1, "7"},
        {7, 0, "7"},          {7, -1, "7"},          {7, 11, "7"},          {7, 13, "7"},
        {7, 9, "        7"},  {7, 12, "           7"}, {-5, 4, "  -5"},     {0, 2, " 0"},
        {1234, 2, "1234"},    {123456789, 9, "123456789"}, {INT_MIN, 5, "-2147483648"},
        {INT_MAX, 12, "  2147483647"},
    };
    for (const Case& c : cases) {
        char text[kLcdTextSize];
        FormatNumber(text, c.width, c.value);
        EXPECT_STREQ(text, c.text) << c.value << " width " << c.width;
    }
}

TEST(LcdText, FormatSignedValueSignsPositivesAndPadsUnlessWidthIsMinusOne)
{
    struct Case {
        int value, width;
        const char* text;
    };
    const Case cases[] = {
        {5, 3, " +5"},    {0, 3, "  0"},    {-12, -1, "-12"}, {123, 2, "+123"}, {5, -1, "+5"},
        {0, -1, "0"},     {-1, 2, "-1"},    {-1, 3, " -1"},   {99, 0, "+99"},   {7, 5, "   +7"},
        {1, 1, "+1"},     {0, 1, "0"},      {-99, 4, " -99"}, {INT_MAX, -1, "+2147483647"},
        {INT_MIN, -1, "-2147483648"},       {INT_MIN, 12, " -2147483648"},
    };
    for (const Case& c : cases) {
        char text[kLcdTextSize];
        FormatSignedValue(c.value, text, c.width);
        EXPECT_STREQ(text, c.text) << c.value << " width " << c.width;
    }
}

TEST(LcdText, PadLeftPutsBlanksBeforeTheTextUpToThirtyOneCharacters)
{
    struct Case {
        const char* before;
        int count;
        std::string after;
    };
    const Case cases[] = {
        {"ab", 3, "   ab"},
        {"ab", 0, "ab"},
        {"ab", -2, "ab"},
        {"", 2, "  "},
        {"ab", 29, std::string(29, ' ') + "ab"},
        {"ab", 30, std::string(30, ' ') + "a"},
        {"ab", 100, std::string(31, ' ')},
    };
    for (const Case& c : cases) {
        char text[64] = {};
        std::strcpy(text, c.before);
        PadLeft(text, c.count);
        EXPECT_EQ(std::string(text), c.after) << c.before << " count " << c.count;
    }
}

TEST(LcdText, BankNamesAndKinds)
{
    const std::map<int, std::pair<const char*, const char*>> cases = {
        {-1, {"err", "err"}},   {0, {"RAM1 ", "RAM1"}},  {1, {"RAM2 ", "RAM2"}},  {2, {"RAM3 ", "RAM3"}},
        {3, {"ROM4 ", "ROM"}},  {9, {"ROM10", "ROM"}},   {10, {"ROM11", "ROM"}},  {11, {"CARD1", "err"}},
        {16, {"CARD6", "err"}}, {17, {"LYX  ", "err"}},  {18, {"err", "err"}},    {0xFFFF, {"err", "err"}},
    };
    for (const auto& [bank, texts] : cases) {
        char name[kLcdTextSize];
        char kind[kLcdTextSize];
        FormatBankName(bank, name);
        FormatBankKind(bank, kind);
        EXPECT_STREQ(name, texts.first) << bank;
        EXPECT_STREQ(kind, texts.second) << bank;
    }
    const char* all[] = {"RAM1 ", "RAM2 ", "RAM3 ", "ROM4 ", "ROM5 ", "ROM6 ", "ROM7 ", "ROM8 ", "ROM9 ",
                         "ROM10", "ROM11", "CARD1", "CARD2", "CARD3", "CARD4", "CARD5", "CARD6", "LYX  "};
    for (int bank = 0; bank < 18; ++bank) {
        char name[kLcdTextSize];
        FormatBankName(bank, name);
        EXPECT_STREQ(name, all[bank]) << bank;
    }
}

TEST(LcdText, ModulationSourceNamesInBothFormsAndErrOutsideTheTable)
{
    const char* names[] = {"LINEAR KEYBOARD", "CENTERED KBD", "LINEAR VELOCITY", "EXP VELOCITY", "LFO 1",
                           "LFO 2", "ENV 1", "AFTERTOUCH", "AFT + MODWHEEL", "MOD WHEEL", "MIDI 1", "MIDI 2",
                           "MOD PEDAL"};
    for (int source = 0; source < 13; ++source) {
        char left[kLcdTextSize];
        char right[kLcdTextSize];
        FormatModSourceName(source, left, false);
        FormatModSourceName(source, right, true);
        EXPECT_STREQ(left, names[source]);
        const std::string padded = std::string(15 - std::strlen(names[source]), ' ') + names[source];
        EXPECT_EQ(std::string(right), padded);
    }
    char text[kLcdTextSize];
    FormatModSourceName(1, text, true);
    EXPECT_STREQ(text, "   CENTERED KBD");
    // The instrument answers 0xFFFF for a parameter it does not have; a stored
    // byte may hold anything.
    for (int source : {-1, 13, 14, 127, 255, 0xFFFF, INT_MIN, INT_MAX})
        for (bool rightAligned : {false, true}) {
            FormatModSourceName(source, text, rightAligned);
            EXPECT_STREQ(text, "err") << source;
        }
}

TEST(LcdText, RepeatsAndOnOff)
{
    const std::map<int, const char*> repeats = {{-1, "err"},  {0, "OFF"},   {1, "  1"},   {9, "  9"},   {10, " 10"},
                                                {126, "126"}, {127, "INF"}, {128, "err"}, {255, "err"}};
    for (const auto& [value, expected] : repeats) {
        char text[kLcdTextSize];
        FormatRepeats(value, text);
        EXPECT_STREQ(text, expected) << value;
    }
    const std::map<int, const char*> onOff = {{-1, "err"}, {0, "OFF"}, {1, "ON"}, {2, "err"}, {0xFFFF, "err"}};
    for (const auto& [value, expected] : onOff) {
        char text[kLcdTextSize];
        FormatOnOff(value, text);
        EXPECT_STREQ(text, expected) << value;
    }
}

TEST(LcdText, TrimWaveSeqNameKeepsTheSevenCharactersAfterTheMarker)
{
    struct Case {
        const char* name;
        int wave;
        const char* after;
    };
    const Case cases[] = {
        {"*ABCDEFGH", 5, "ABCDEFG"},   {"*ABCDEFGH", 0, "ABCDEFG"},       {"*ABCDEFGH", 31, "ABCDEFG"},
        {"*ABCDEFGH", 32, "*ABCDEFGH"}, {"Sine Wave ", 200, "Sine Wave "}, {"*AB", 3, "AB"},
        {"*", 3, ""},                    {"", 3, ""},
    };
    for (const Case& c : cases) {
        char name[16] = {};
        std::strcpy(name, c.name);
        TrimWaveSeqName(name, c.wave);
        EXPECT_STREQ(name, c.after) << c.name << " wave " << c.wave;
    }
    // A buffer exactly as long as a short name.
    char tight[4] = {'*', 'A', 'B', '\0'};
    TrimWaveSeqName(tight, 1);
    EXPECT_STREQ(tight, "AB");
}

// Controller names: "CC", the number right-aligned in two characters, and for
// the named controllers a colon and the name; the last entry "No Assign".
TEST(LcdText, ControllerNamesLongAndShortForEveryEntry)
{
    struct Named {
        const char* longName;
        const char* shortName;
    };
    const std::map<int, Named> named = {
        {1, {"Modulation Wheel", "Modulation"}},
        {2, {"Breath Controller", "Breath Ctrl"}},
        {4, {"Foot Controller", "Foot Ctrl"}},
        {5, {"Portamento time", "Porta time"}},
        {7, {"Main Volume", "Main Volume"}},
        {8, {"Balance", "Balance"}},
        {10, {"Pan", "Pan"}},
        {11, {"Expression Controller", "Exp Ctrl"}},
        {12, {"Effects Controller", "Effects Ctrl"}},
        {64, {"Damper Pedal", "Damper Pedal"}},
        {65, {"Portamento", "Portamento"}},
        {66, {"Sostenuto", "Sostenuto"}},
        {67, {"Soft Pedal", "Soft Pedal"}},
        {69, {"Hold 2", "Hold 2"}},
        {91, {"Ext Effects Depth", "Ext FX Depth"}},
        {92, {"Tremolo Depth", "Tremolo Depth"}},
        {93, {"Chorus Depth", "Chorus Depth"}},
        {94, {"Celeste Depth", "Celeste Depth"}},
        {95, {"Phaser Depth", "Phaser Depth"}},
    };
    for (int index = 0; index < 127; ++index)
        for (bool shortForm : {false, true}) {
            std::string expected = "No Assign";
            if (index < 126) {
                char head[8];
                std::snprintf(head, sizeof head, "CC%2d", index + 1);
                expected = head;
                const auto it = named.find(index + 1);
                if (it != named.end())
                    expected += std::string(":") + (shortForm ? it->second.shortName : it->second.longName);
            }
            char text[kLcdTextSize];
            GetControllerName(index, text, 31, shortForm);
            EXPECT_EQ(std::string(text), expected) << index << (shortForm ? " short" : " long");
        }

    char text[kLcdTextSize];
    GetControllerName(0, text, 31, false);
    EXPECT_STREQ(text, "CC 1:Modulation Wheel");
    GetControllerName(0, text, 31, true);
    EXPECT_STREQ(text, "CC 1:Modulation");
    GetControllerName(9, text, 31, false);
    EXPECT_STREQ(text, "CC10:Pan");
    GetControllerName(125, text, 31, false);
    EXPECT_STREQ(text, "CC126");
    GetControllerName(126, text, 31, true);
    EXPECT_STREQ(text, "No Assign");
    // At most length characters.
    GetControllerName(0, text, 4, false);
    EXPECT_STREQ(text, "CC 1");
    GetControllerName(0, text, 0, false);
    EXPECT_STREQ(text, "");
    // Past the table there is no name to read.
    for (int index : {127, 128, 255, -1, INT_MIN})
        for (bool shortForm : {false, true}) {
            GetControllerName(index, text, 31, shortForm);
            EXPECT_STREQ(text, "err") << index;
        }
}

TEST(LcdText, SharedMenuItems)
{
    const std::vector<std::string> modSources = {
        "LINEAR KEYBOARD", "CENTERED KEYBOARD", "LINEAR VELOCITY", "EXPONENTIAL VELOCITY", "LFO 1", "LFO 2",
        "ENV 1", "AFTERTOUCH", "AFTERTOUCH + MODWHEEL", "MOD WHEEL", "MIDI 1", "MIDI 2", "MOD PEDAL"};
    const std::vector<std::string> loops = {"OFF", "0->3", "1->3", "2->3", "0<->3", "1<->3", "2<->3"};
    const std::vector<std::string> repeats = {"OFF", "1 - 126", "INF"};
    const std::vector<std::string> envPresets = {"DEFAULT", "PIANO", "ORGAN", "ORGAN RELEASE", "BRASS", "STRING",
                                                 "CLAV", "DRUM", "RAMP", "ON", "OFF"};
    const std::vector<std::string> lfoShapes = {"TRIANGLE", "SQUARE", "SAWTOOTH", "RAMP", "RANDOM"};
    const std::vector<std::string> onOff = {"OFF", "ON"};
    auto same = [](const auto& table, const std::vector<std::string>& expected) {
        return std::vector<std::string>(table.begin(), table.end()) == expected;
    };
    EXPECT_TRUE(same(kModSourceMenuItems, modSources));
    EXPECT_TRUE(same(kLoopMenuItems, loops));
    EXPECT_TRUE(same(kRepeatsMenuItems, repeats));
    EXPECT_TRUE(same(kEnvPresetMenuItems, envPresets));
    EXPECT_TRUE(same(kLfoShapeMenuItems, lfoShapes));
    EXPECT_TRUE(same(kOnOffMenuItems, onOff));
}

// Every formatter stays inside the size it is given and terminates there.
TEST(LcdText, FormattersNeverWritePastTheGivenSize)
{
    const std::function<void(char*, std::size_t)> calls[] = {
        [](char* d, std::size_t n) { FormatNumber(d, n, 12, -123456); },
        [](char* d, std::size_t n) { FormatNumber(d, n, 0, INT_MIN); },
        [](char* d, std::size_t n) { FormatSignedValue(5, d, n, 100); },
        [](char* d, std::size_t n) { FormatSignedValue(INT_MAX, d, n, -1); },
        [](char* d, std::size_t n) { FormatBankName(10, d, n); },
        [](char* d, std::size_t n) { FormatBankKind(0, d, n); },
        [](char* d, std::size_t n) { FormatModSourceName(8, d, n, true); },
        [](char* d, std::size_t n) { FormatModSourceName(0xFFFF, d, n, false); },
        [](char* d, std::size_t n) { FormatRepeats(126, d, n); },
        [](char* d, std::size_t n) { FormatOnOff(0, d, n); },
        [](char* d, std::size_t n) { GetControllerName(10, d, n, 31, false); },
        [](char* d, std::size_t n) { GetControllerName(127, d, n, 31, true); },
        [](char* d, std::size_t n) {
            std::memcpy(d, "xyz", n < 4 ? n : 4);
            if (n > 0)
                d[n - 1] = '\0';
            PadLeft(d, n, 40);
        },
        [](char* d, std::size_t n) {
            std::memcpy(d, "*ABCDEFGH", n < 10 ? n : 10);
            if (n > 0)
                d[n - 1] = '\0';
            TrimWaveSeqName(d, n, 1);
        },
    };
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{4}}) {
        int k = 0;
        for (const auto& call : calls) {
            char buffer[40];
            std::memset(buffer, '#', sizeof buffer);
            call(buffer, size);
            for (std::size_t i = size; i < sizeof buffer; ++i) {
                ASSERT_EQ(buffer[i], '#') << "call " << k << " size " << size << " byte " << i;
            }
            if (size > 0) {
                EXPECT_NE(std::memchr(buffer, '\0', size), nullptr) << "call " << k << " size " << size;
            }
            ++k;
        }
    }
}

}  // namespace
