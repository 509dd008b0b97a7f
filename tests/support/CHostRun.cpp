#include "CHostRun.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

std::string Result::Value(const std::string& key) const
{
    const auto it = values.find(key);
    return it == values.end() ? "<missing " + key + ">" : it->second;
}

std::string OutputDir()
{
    const std::filesystem::path dir = std::filesystem::path(testpaths::kBinaryDir) / "test-output";
    std::filesystem::create_directories(dir);
    return dir.string();
}

std::string TestFile(const std::string& suffix)
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    return (std::filesystem::path(OutputDir()) / (name + "-" + suffix)).string();
}


std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


Result RunHost(const std::string& args)
{
    const std::string outFile = TestFile("stdout.txt");
    const std::string errFile = TestFile("stderr.txt");
    std::string command = Quote(testpaths::kHost) + " " + args + " > " + Quote(outFile) + " 2> " + Quote(errFile);
#ifdef _WIN32
    command = "\"" + command + "\"";  // cmd /c strips one pair of outer quotes
#endif
    Result r;
    int status = std::system(command.c_str());
#ifdef _WIN32
    // Wine's command processor now and then fails to start a program under load
    // and says so with its "not recognised" code, which the host never uses.
    for (int retry = 0; retry < 3 && status == 9009; ++retry)
        status = std::system(command.c_str());
    r.exitCode = status;
#else
    // A wait status: the exit code is in the second byte when the low bits say "exited".
    r.exitCode = (status != -1 && (status & 0x7F) == 0) ? (status >> 8) & 0xFF : -1;
#endif
    r.out = ReadText(outFile);
    r.err = ReadText(errFile);
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        r.lines.push_back(line);
        if (line.rfind("callback: ", 0) == 0) {
            r.callbacks.push_back(line);
            continue;
        }
        const auto colon = line.find(": ");
        if (colon != std::string::npos)
            r.values.emplace(line.substr(0, colon), line.substr(colon + 2));
    }
    return r;
}

