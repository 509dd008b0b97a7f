#include "WaveRomTestFolder.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
std::atomic<int> g_folderSerial{0};
}

WaveRomTestFolder::WaveRomTestFolder()
{
    // Unique across the test processes ctest runs side by side.
    static const unsigned processTag = std::random_device{}() ^
        static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    const fs::path root = fs::temp_directory_path() /
                          ("calderaphon-rom-" + std::to_string(processTag) + "-" + std::to_string(g_folderSerial.fetch_add(1)));
    fs::create_directories(root / "ZUNO" / "CALDERAPHON");
    root_ = root.string();
    filePath_ = (root / "ZUNO" / "CALDERAPHON" / "vpdatex").string();
    const char* previous = std::getenv("CALDERAPHON_COMMON_FILES");
    previous_ = previous != nullptr ? previous : "";
    SetOverride(root_);
}

WaveRomTestFolder::~WaveRomTestFolder()
{
    // The folder the test program was started with (the Windows tests get one).
    SetOverride(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void WaveRomTestFolder::SetOverride(const std::string& value)
{
#ifdef _WIN32
    _putenv_s("CALDERAPHON_COMMON_FILES", value.c_str());
#else
    if (value.empty())
        unsetenv("CALDERAPHON_COMMON_FILES");
    else
        setenv("CALDERAPHON_COMMON_FILES", value.c_str(), 1);
#endif
}

const std::vector<std::uint8_t>& WaveRomTestFolder::GeneratedFile()
{
    static const std::vector<std::uint8_t> bytes = [] {
        std::ifstream in(std::string(testpaths::kBinaryDir) + "/bin/vpdatex", std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void WaveRomTestFolder::ApplyKeystream(std::vector<std::uint8_t>& bytes)
{
    std::uint32_t r = 0x1D6C5A39u;
    for (std::uint8_t& b : bytes) {
        r = (r & 0x40000000u) ? (((r ^ 0x2B39u) << 1) | 1u) : (r << 1);
        b ^= static_cast<std::uint8_t>(r >> 8);
    }
}

void WaveRomTestFolder::Install(const std::vector<std::uint8_t>& bytes)
{
    SetOverride(root_);
    std::error_code ec;
    fs::create_directories(fs::path(filePath_).parent_path(), ec);
    std::ofstream out(filePath_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WaveRomTestFolder::RemoveFile()
{
    std::error_code ec;
    fs::remove(filePath_, ec);
}

void WaveRomTestFolder::RemoveProductFolder()
{
    std::error_code ec;
    fs::remove_all(fs::path(root_) / "ZUNO", ec);
}

void WaveRomTestFolder::UnusableFolder()
{
    // Longer than any path the loader accepts, so the folder cannot be named.
    SetOverride(root_ + "/" + std::string(300, 'x'));
}
