// Runs the built calderaphon-host as a separate process and collects what it printed.
#pragma once

#include <map>
#include <string>
#include <vector>

// A scratch folder below the build tree for test output.
std::string OutputDir();
// A file name unique to the running test.
std::string TestFile(const std::string& suffix);
std::string Quote(const std::string& s);
std::string ReadText(const std::string& path);

struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::vector<std::string> lines;
    std::map<std::string, std::string> values;  // "key: value" lines; the first one of a key wins
    std::vector<std::string> callbacks;         // "callback: ..." lines in order

    std::string Value(const std::string& key) const;
};

// args are passed to the shell as written: quote paths with Quote().
Result RunHost(const std::string& args);
