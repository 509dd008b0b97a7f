// Streams a 32-bit IEEE float WAV file (format tag 3, "fact" chunk) written
// through a temporary file that replaces the target only when complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CWavWriter {
public:
    CWavWriter() = default;
    CWavWriter(const CWavWriter&) = delete;
    CWavWriter& operator=(const CWavWriter&) = delete;
    ~CWavWriter();  // an unfinished file is removed, the target left alone

    bool Open(const std::string& path, int channels, std::uint32_t sampleRate, std::string* error);
    // channels[c][i] for i < frames; interleaved into the file.
    bool WritePlanar(const float* const* channels, std::size_t frames, std::string* error);
    // Patches the sizes and moves the file into place.
    bool Close(std::string* error);

    // The header for a file of this shape (what Close leaves at the start of the file).
    static std::vector<std::uint8_t> Header(int channels, std::uint32_t sampleRate, std::uint64_t frames);
    static constexpr std::size_t kHeaderSize = 58;
    // Largest number of frames a file of this many channels can hold (32-bit RIFF sizes).
    static std::uint64_t MaxFrames(int channels);

    // Whole file at once: channels of equal length.
    static bool WriteFile(const std::string& path, const std::vector<std::vector<float>>& channels,
                          std::uint32_t sampleRate, std::string* error);

private:
    void Abandon();

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_tempPath;
    int m_channels = 0;
    std::uint32_t m_sampleRate = 0;
    std::uint64_t m_frames = 0;
    std::vector<std::uint8_t> m_buffer;
};
