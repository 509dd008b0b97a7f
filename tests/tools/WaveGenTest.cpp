// The wave generator as the build runs it: a second run, with its threads
// finishing in another order, writes the same data file and tables.
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

#ifndef _WIN32   // the generator is a build-machine tool; cross builds use the native one

namespace fs = std::filesystem;

std::vector<char> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WaveGen, ASecondRunWritesTheSameFileAndTables)
{
    const fs::path bin = fs::path(testpaths::kBinaryDir) / "bin";
    const fs::path built = bin / "vpdatex";
    const fs::path builtSource = fs::path(testpaths::kBinaryDir) / "generated" / "engine" / "WaveRomConstants.cpp";
    const fs::path dir = fs::temp_directory_path() / ("calderaphon-wavegen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string command = "\"" + (bin / "calderaphon-wavegen").string() + "\" \"" + (dir / "vpdatex").string() +
                                "\" \"" + (dir / "WaveRomConstants.cpp").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const std::vector<char> again = ReadAll(dir / "vpdatex");
    EXPECT_EQ(again.size(), 14155776u);
    EXPECT_TRUE(again == ReadAll(built)) << "the data file differs from the build's";
    EXPECT_TRUE(ReadAll(dir / "WaveRomConstants.cpp") == ReadAll(builtSource)) << "the tables differ from the build's";
    std::error_code ec;
    fs::remove_all(dir, ec);
}

#endif

}  // namespace
