#include "CWavReader.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t kMaxFileSize = std::size_t(1) << 31;

std::uint32_t Le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

bool CWavReader::ReadFile(const std::string& path, std::string* error)
{
    m_channels.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *error = "cannot open WAV file: " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> chunk(1 << 16);
    std::size_t n;
    bool tooLarge = false;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), f)) > 0) {
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
        if (bytes.size() > kMaxFileSize) {
            tooLarge = true;
            break;
        }
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError || tooLarge) {
        *error = (tooLarge ? "WAV file too large: " : "cannot read WAV file: ") + path;
        return false;
    }
    if (!Parse(bytes.data(), bytes.size(), error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool CWavReader::Parse(const std::uint8_t* data, std::size_t size, std::string* error)
{
    m_channels.clear();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    const std::size_t riffEnd = std::min<std::size_t>(size, std::size_t(Le32(data + 4)) + 8);
    int channels = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* samples = nullptr;
    std::size_t sampleBytes = 0;
    std::size_t pos = 12;
    while (pos < riffEnd && riffEnd - pos >= 8) {
        const std::uint32_t length = Le32(data + pos + 4);
        const std::uint8_t* body = data + pos + 8;
        if (length > riffEnd - pos - 8) {
            *error = "truncated chunk at byte " + std::to_string(pos);
            return false;
        }
        if (std::memcmp(data + pos, "fmt ", 4) == 0) {
            if (length < 16) {
                *error = "fmt chunk too short";
                return false;
            }
            const std::uint16_t tag = Le16(body);
            channels = Le16(body + 2);
            rate = Le32(body + 4);
            const std::uint16_t blockAlign = Le16(body + 12);
            const std::uint16_t bits = Le16(body + 14);
            if (tag != 3 || bits != 32) {
                *error = "not a 32-bit float WAV file (format " + std::to_string(tag) + ", " + std::to_string(bits) +
                         " bits)";
                return false;
            }
            if (channels == 0 || blockAlign != channels * 4 || rate == 0) {
                *error = "inconsistent fmt chunk";
                return false;
            }
        } else if (std::memcmp(data + pos, "data", 4) == 0) {
            samples = body;
            sampleBytes = length;
        }
        pos += 8 + std::size_t(length) + (length & 1u);  // chunks are padded to even sizes
        if (pos > riffEnd)
            break;
    }
    if (channels == 0) {
        *error = "no fmt chunk";
        return false;
    }
    if (samples == nullptr) {
        *error = "no data chunk";
        return false;
    }
    const std::size_t frameBytes = std::size_t(channels) * 4;
    if (sampleBytes % frameBytes != 0) {
        *error = "data chunk is not a whole number of frames";
        return false;
    }
    const std::size_t frames = sampleBytes / frameBytes;
    std::vector<std::vector<float>> out(static_cast<std::size_t>(channels), std::vector<float>(frames));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out[static_cast<std::size_t>(c)][i] = std::bit_cast<float>(Le32(samples + (i * frameBytes) + c * 4u));
    m_sampleRate = rate;
    m_channels = std::move(out);
    return true;
}
