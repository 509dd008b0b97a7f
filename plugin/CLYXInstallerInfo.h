// Process-wide installer information: who installed the product and which
// version, read from a small text file in the product's folder under the
// common program-files folder. The first plug-in instance of the process
// reads it; the name and version outlive the last release, so the getters
// work with or without an instance.
#pragma once

#include <cstdint>

class CLYXInstallerInfo {
public:
    static constexpr int kNameSize = 64;      // 63 characters and a terminator
    static constexpr int kVersionLineSize = 16;
    static constexpr const char* kDefaultName = "Unknown installer...";

    virtual ~CLYXInstallerInfo() = default;

    // kind 1 (the product's own standalone host) reads "<name>.nfo", any other
    // kind "<name> VST.nfo". Only the first acquisition of a period in which
    // instances exist reads the file.
    static CLYXInstallerInfo* Acquire(const char* effectName, int kind);
    static void Release();
    static int References();
    static CLYXInstallerInfo* Instance();

    // At most length - 1 characters of the installer name, terminated.
    static void GetName(char* text, int length);
    // "%d.%d.%d" from bytes 3, 2 and 1 of the version word, within length.
    static void GetVersion(char* text, int length);
    static std::uint32_t GetVersionWord();

private:
    CLYXInstallerInfo(const char* effectName, int kind);
};
