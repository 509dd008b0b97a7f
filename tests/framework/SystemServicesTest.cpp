#include "framework/CBrnFile.h"
#include "framework/SystemServices.h"
#include "framework/platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string TempPath(const char* name)
{
    const char* base = std::getenv("TMPDIR");
#ifdef _WIN32
    if (base == nullptr)
        base = std::getenv("TEMP");
    return std::string(base ? base : ".") + "\\" + name;
#else
    return std::string(base ? base : "/tmp") + "/" + name;
#endif
}

void SetEnv(const char* name, const std::string& value)
{
#ifdef _WIN32
    _putenv_s(name, value.c_str());
#else
    setenv(name, value.c_str(), 1);
#endif
}

TEST(SystemServices, SwapBytes32ReversesTheBytes)
{
    std::uint32_t w = 0x01020304;
    SwapBytes32(&w);
    EXPECT_EQ(w, 0x04030201u);
    unsigned char b[4];
    WriteBE32(b, 0x56737450);
    EXPECT_EQ(std::memcmp(b, "VstP", 4), 0);
    EXPECT_EQ(ReadBE32(b), 0x56737450u);
}

TEST(SystemServices, FileModesSeekAndPosition)
{
    const std::string path = TempPath("calderaphon-file-test.bin");
    CBrnFile file;
    EXPECT_FALSE(file.Open(path.c_str(), 8));  // binary alone is no mode
    EXPECT_FALSE(file.IsOpen());
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), 0u);
    EXPECT_FALSE(file.Close());

    ASSERT_TRUE(file.Open(path.c_str(), 10));
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.Open(path.c_str(), 9));
    std::uint32_t pos = 99;
    ASSERT_TRUE(file.Seek(0, 1));  // origin 1: from the end
    ASSERT_TRUE(file.GetPosition(&pos));
    EXPECT_EQ(pos, 6u);
    ASSERT_TRUE(file.Seek(2, 2));  // any other origin: from the start
    ASSERT_TRUE(file.Seek(1, 0));  // origin 0: from the current position
    EXPECT_EQ(file.Read(&byte, 1), 1u);
    EXPECT_EQ(byte, 'd');
    ASSERT_TRUE(file.Close());

    std::uint64_t size = 0;
    EXPECT_TRUE(QueryFileSize(path.c_str(), &size));
    EXPECT_EQ(size, 6u);
    EXPECT_FALSE(QueryFileSize(TempPath("").c_str(), &size));  // a directory
    EXPECT_FALSE(QueryFileSize(TempPath("does-not-exist.bin").c_str(), &size));
    std::remove(path.c_str());
}

#ifndef _WIN32
// A device that is always full: the bytes fit the buffer, so the write seems
// to succeed, and the close that would store them is the failure.
TEST(SystemServices, ClosingAFileThatCannotBeStoredFails)
{
    CBrnFile file;
    ASSERT_TRUE(file.Open("/dev/full", CBrnFile::kWrite | CBrnFile::kBinary));
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen()) << "the file is gone all the same";
    // More than any buffer holds fails at once.
    ASSERT_TRUE(file.Open("/dev/full", CBrnFile::kWrite | CBrnFile::kBinary));
    const std::string big(1 << 20, 'x');
    EXPECT_LT(file.Write(big.data(), big.size()), big.size());
    EXPECT_FALSE(file.Close());
    // Reading from it, nothing is stored and closing succeeds.
    ASSERT_TRUE(file.Open("/dev/full", CBrnFile::kRead | CBrnFile::kBinary));
    EXPECT_TRUE(file.Close());
    // A device with nothing to store beyond the buffer closes well when it takes the bytes.
    ASSERT_TRUE(file.Open("/dev/null", CBrnFile::kWrite | CBrnFile::kBinary));
    EXPECT_EQ(file.Write("abcdef", 6), 6u);
    EXPECT_TRUE(file.Close());
}
#endif

TEST(SystemServices, DirectoryPathsAndApplicationData)
{
    const char sep = platform::PathSeparator();
    const std::string root = TempPath("calderaphon-dirs");
    const std::string nested = root + sep + "a" + sep + "b" + sep + "c";
    CreateDirectoryPath(nested.c_str());
    std::uint64_t size;
    const std::string file = nested + sep + "x.txt";
    CBrnFile f;
    ASSERT_TRUE(f.Open(file.c_str(), 10));
    f.Close();
    EXPECT_TRUE(QueryFileSize(file.c_str(), &size));
    CreateDirectoryPath("");  // nothing happens
    CreateDirectoryPath(std::string(300, 'x').c_str());

    SetEnv("CALDERAPHON_APPDATA", root);
    SetEnv("CALDERAPHON_COMMON_APPDATA", nested);
    char out[512] = "untouched";
    BuildAppDataPath(out, sizeof out, "ZUNO", "CALDERAPHON", 1);
    EXPECT_EQ(std::string(out), root + sep + "ZUNO" + sep + "CALDERAPHON");
    BuildAppDataPath(out, sizeof out, nullptr, nullptr, 0);
    EXPECT_EQ(std::string(out), nested);
    std::strcpy(out, "untouched");
    BuildAppDataPath(out, static_cast<int>(root.size()) + 5, "ZUNO", nullptr, 1);  // one short of the whole path
    EXPECT_STREQ(out, "untouched");
    BuildAppDataPath(out, static_cast<int>(root.size()) + 6, "ZUNO", nullptr, 1);
    EXPECT_EQ(std::string(out), root + sep + "ZUNO");
}

TEST(SystemServices, MessageBoxesTakeScriptedAnswersAndRecordTheQuestion)
{
    platform::ScriptMessageBoxAnswers({2, 1});
    EXPECT_EQ(ShowMessageBoxNoOwner("Save the default bank?", "CALDERAPHON", 2, 2), 2);
    EXPECT_EQ(ShowMessageBox("Failed to load a bank file.", "Error", nullptr, 1, 0), 1);
    const auto asked = platform::TakeMessageBoxRecords();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Save the default bank?");
    EXPECT_EQ(asked[0].buttons, 2);
    EXPECT_EQ(asked[1].caption, "Error");
}

TEST(SystemServices, ProcessorFeaturesAreCached)
{
    const std::uint32_t first = GetCpuFeatures();
    EXPECT_EQ(GetCpuFeatures(), first);
#if defined(__x86_64__)
    EXPECT_EQ(first & (kCpuSSE | kCpuSSE2), kCpuSSE | kCpuSSE2);  // every x86-64 processor has both
#endif
}

}  // namespace
