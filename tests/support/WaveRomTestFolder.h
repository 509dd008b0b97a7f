// A private common-files folder for wave-ROM tests: copies the generated data
// file into <temp>/ZUNO/CALDERAPHON, optionally changed, and points the
// CALDERAPHON_COMMON_FILES override at it for the test's lifetime (the value
// before it comes back afterwards).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class WaveRomTestFolder {
public:
    WaveRomTestFolder();
    ~WaveRomTestFolder();
    WaveRomTestFolder(const WaveRomTestFolder&) = delete;
    WaveRomTestFolder& operator=(const WaveRomTestFolder&) = delete;

    // The generated file as built (scrambled).
    static const std::vector<std::uint8_t>& GeneratedFile();
    // Same keystream as the shipped files, written out here so the tests do not
    // depend on the loader's own routine.
    static void ApplyKeystream(std::vector<std::uint8_t>& bytes);

    // Installs these bytes as the data file (or removes it for an empty vector).
    void Install(const std::vector<std::uint8_t>& bytes);
    void InstallGenerated() { Install(GeneratedFile()); }
    void RemoveFile();
    // The common folder stays, the product's folder under it goes.
    void RemoveProductFolder();
    // Points the override somewhere the folder cannot be built.
    void UnusableFolder();
    const std::string& Root() const { return root_; }
    const std::string& FilePath() const { return filePath_; }

private:
    static void SetOverride(const std::string& value);
    std::string root_;
    std::string filePath_;
    std::string previous_;
};
