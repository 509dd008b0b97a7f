// Process-wide installer information: who installed the product and which
// version, read once from a small text file beside the wave data.
#pragma once

#include <cstdint>
#include <string>

class CLYXInstallerInfo {
public:
    // kind 0 reads "<effect name> VST.nfo", kind 1 "<effect name>.nfo".
    static CLYXInstallerInfo* Acquire(const char* effectName, int kind);
    static void Release();
    static int References();

    const std::string& InstallerName() const { return installer_; }
    std::uint32_t VersionWord() const { return version_; }
    // The version as shown on the About overlay, "%d.%d.%d".
    std::string VersionText() const;
    const std::string& FileName() const { return fileName_; }

private:
    CLYXInstallerInfo(const char* effectName, int kind);

    std::string installer_ = "Unknown installer...";
    std::uint32_t version_ = 0;
    std::string fileName_;
};
