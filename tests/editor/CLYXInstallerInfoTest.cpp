// The installer information file as the first plug-in instance reads it: the
// name line and the version line, each within its own bounds, and the
// process-wide sharing of what was read.
#include "plugin/CLYXInstallerInfo.h"
#include "WaveRomTestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class InstallerInfoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CLYXInstallerInfo::References(), 0) << "no instance alive in this process"; }
    void TearDown() override
    {
        while (CLYXInstallerInfo::References() > 0)
            CLYXInstallerInfo::Release();
    }

    std::string PathOf(const char* suffix) const { return folder.Root() + "/ZUNO/CALDERAPHON/CALDERAPHON" + suffix; }
    void Write(const std::string& bytes, const char* suffix = " VST.nfo") const
    {
        std::ofstream out(PathOf(suffix), std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Acquires and releases once, so the file is read now.
    static void ReadNow(int kind = 0)
    {
        CLYXInstallerInfo::Acquire("CALDERAPHON", kind);
        CLYXInstallerInfo::Release();
    }
    static std::string Name()
    {
        char text[128];
        CLYXInstallerInfo::GetName(text, sizeof text);
        return text;
    }
    static std::string Version()
    {
        char text[128];
        CLYXInstallerInfo::GetVersion(text, sizeof text);
        return text;
    }

    WaveRomTestFolder folder;
};

// Shift-in of the eight positions of a version line, from the rule.
std::uint32_t ExpectedWord(const std::string& line)
{
    std::uint32_t w = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = i < line.size() ? line[i] : '\0';
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        w = w << 4 | static_cast<std::uint32_t>(d);
    }
    return w;
}

std::string Shown(std::uint32_t w)
{
    return std::to_string(w >> 24) + "." + std::to_string((w >> 16) & 0xFF) + "." + std::to_string((w >> 8) & 0xFF);
}

}  // namespace

TEST_F(InstallerInfoTest, FixturesGiveTheNameAndVersionOfTheirLines)
{
    const std::string longName(100, 'L');
    struct Case {
        const char* what;
        std::string file;  // empty: no file
        std::string name;
        std::string version;
    };
    const Case cases[] = {
        {"missing file", "", "Unknown installer...", "0.0.0"},
        {"name only", "Studio Setup\n", "Studio Setup", "0.0.0"},
        {"both lines", "Studio Setup\n01070000\n", "Studio Setup", "1.7.0"},
        {"crlf and trailing junk", "Studio Setup  \t\r\n01070000\r\n", "Studio Setup", "1.7.0"},
        {"trailing byte 0xE9", "Caf\xE9 \xE9\n0A0B0C0D\n", "Caf", "10.11.12"},
        {"seven digits take the line end", "Seven\n1070000\n", "Seven", Shown(ExpectedWord("1070000\n"))},
        {"not hexadecimal", "Z\nzz\n", "Z", "0.0.0"},
        {"only blanks", " \t \n01070000\n", "", "1.7.0"},
        // The first line's surplus stays in the first line.
        {"long first line", longName + "\n02030400\n", longName.substr(0, 63), "2.3.4"},
        {"long version line", "V\n" + std::string(40, '1') + "\nignored\n", "V", "17.17.17"},
        {"no line end", "Plain", "Plain", "0.0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each reading starts from the default name, as a fresh process does.
        Write("Unknown installer...\n");
        ReadNow();
        std::filesystem::remove(PathOf(" VST.nfo"));
        if (!c.file.empty())
            Write(c.file);
        ReadNow();
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(Version(), c.version);
    }
    EXPECT_EQ(Shown(ExpectedWord("1070000\n")), "16.112.0") << "every digit one place up";
}

TEST_F(InstallerInfoTest, MissingFileKeepsAnEarlierNameAndKindOneReadsTheStandaloneFile)
{
    Write("First Installer\n01020300\n");
    ReadNow();
    std::filesystem::remove(PathOf(" VST.nfo"));
    ReadNow();
    EXPECT_EQ(Name(), "First Installer");
    EXPECT_EQ(Version(), "0.0.0");

    Write("Standalone\n05060700\n", ".nfo");
    ReadNow(1);
    EXPECT_EQ(Name(), "Standalone");
    EXPECT_EQ(Version(), "5.6.7");
}

TEST_F(InstallerInfoTest, OnlyTheFirstAcquisitionOfAPeriodReadsTheFile)
{
    Write("One\n01000000\n");
    CLYXInstallerInfo* first = CLYXInstallerInfo::Acquire("CALDERAPHON", 0);
    ASSERT_NE(first, nullptr);
    Write("Two\n02000000\n");
    EXPECT_EQ(CLYXInstallerInfo::Acquire("CALDERAPHON", 0), first);
    EXPECT_EQ(CLYXInstallerInfo::References(), 2);
    EXPECT_EQ(Name(), "One");
    CLYXInstallerInfo::Release();
    CLYXInstallerInfo::Release();
    EXPECT_EQ(CLYXInstallerInfo::References(), 0);
    EXPECT_EQ(CLYXInstallerInfo::Instance(), nullptr);
    EXPECT_EQ(Name(), "One") << "the data outlive the instance";
    CLYXInstallerInfo::Acquire("CALDERAPHON", 0);
    EXPECT_EQ(Name(), "Two");
    EXPECT_EQ(Version(), "2.0.0");
    CLYXInstallerInfo::Release();
    CLYXInstallerInfo::Release();  // one too many changes nothing
    EXPECT_EQ(CLYXInstallerInfo::References(), 0);
}

TEST_F(InstallerInfoTest, GettersStayWithinTheirBuffers)
{
    Write("Abcdefgh\n0A0B0C0D\n");
    ReadNow();
    char text[8];
    std::fill(std::begin(text), std::end(text), '#');
    CLYXInstallerInfo::GetName(text, 5);
    EXPECT_STREQ(text, "Abcd");
    EXPECT_EQ(text[5], '#');
    CLYXInstallerInfo::GetVersion(text, 6);
    EXPECT_STREQ(text, "10.11");
    EXPECT_EQ(text[6], '#');
    CLYXInstallerInfo::GetName(nullptr, 5);
    CLYXInstallerInfo::GetName(text, 0);
    EXPECT_STREQ(text, "10.11");
}
