// Reads 32-bit IEEE float WAV files (as the host writes them) for tests and tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWavReader {
public:
    // Both refuse anything but 32-bit float WAV with a message and keep nothing.
    bool ReadFile(const std::string& path, std::string* error);
    bool Parse(const std::uint8_t* data, std::size_t size, std::string* error);

    int Channels() const { return static_cast<int>(m_channels.size()); }
    std::uint32_t SampleRate() const { return m_sampleRate; }
    std::size_t Frames() const { return m_channels.empty() ? 0 : m_channels[0].size(); }
    const std::vector<float>& Channel(int channel) const { return m_channels.at(static_cast<std::size_t>(channel)); }
    float Sample(int channel, std::size_t frame) const { return Channel(channel).at(frame); }

private:
    std::uint32_t m_sampleRate = 0;
    std::vector<std::vector<float>> m_channels;
};
