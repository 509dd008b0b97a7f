#include "CWavWriter.h"

#include "framework/platform/Platform.h"

#include <bit>
#include <cstring>

namespace {

constexpr std::uint16_t kFormatIeeeFloat = 3;
constexpr std::uint32_t kBytesPerSample = 4;

void Put16(std::vector<std::uint8_t>* out, std::uint16_t v)
{
    out->push_back(static_cast<std::uint8_t>(v));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<std::uint8_t>* out, const char* tag) { out->insert(out->end(), tag, tag + 4); }

}  // namespace

CWavWriter::~CWavWriter() { Abandon(); }

std::uint64_t CWavWriter::MaxFrames(int channels)
{
    if (channels <= 0)
        return 0;
    return (0xFFFFFFFFull - (kHeaderSize - 8)) / (std::uint64_t(channels) * kBytesPerSample);
}

std::vector<std::uint8_t> CWavWriter::Header(int channels, std::uint32_t sampleRate, std::uint64_t frames)
{
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * kBytesPerSample;
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(frames * blockAlign);
    std::vector<std::uint8_t> h;
    h.reserve(kHeaderSize);
    PutTag(&h, "RIFF");
    Put32(&h, static_cast<std::uint32_t>(kHeaderSize - 8) + dataBytes);
    PutTag(&h, "WAVE");
    PutTag(&h, "fmt ");
    Put32(&h, 18);
    Put16(&h, kFormatIeeeFloat);
    Put16(&h, static_cast<std::uint16_t>(channels));
    Put32(&h, sampleRate);
    Put32(&h, sampleRate * blockAlign);
    Put16(&h, static_cast<std::uint16_t>(blockAlign));
    Put16(&h, 32);
    Put16(&h, 0);  // no extension: non-PCM formats still carry the size field
    PutTag(&h, "fact");
    Put32(&h, 4);
    Put32(&h, static_cast<std::uint32_t>(frames));
    PutTag(&h, "data");
    Put32(&h, dataBytes);
    return h;
}

bool CWavWriter::Open(const std::string& path, int channels, std::uint32_t sampleRate, std::string* error)
{
    Abandon();
    if (channels <= 0 || channels > 0xFFFF / int(kBytesPerSample) || sampleRate == 0 ||
        std::uint64_t(sampleRate) * channels * kBytesPerSample > 0xFFFFFFFFull) {
        *error = "cannot write a WAV file with " + std::to_string(channels) + " channels at " +
                 std::to_string(sampleRate) + " Hz";
        return false;
    }
    m_path = path;
    m_tempPath = path + ".part";
    m_file = std::fopen(m_tempPath.c_str(), "wb");
    if (m_file == nullptr) {
        *error = "cannot create file: " + m_tempPath;
        return false;
    }
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_frames = 0;
    const std::vector<std::uint8_t> header = Header(channels, sampleRate, 0);
    if (std::fwrite(header.data(), 1, header.size(), m_file) != header.size()) {
        *error = "cannot write file: " + m_tempPath;
        Abandon();
        return false;
    }
    return true;
}

bool CWavWriter::WritePlanar(const float* const* channels, std::size_t frames, std::string* error)
{
    if (m_file == nullptr) {
        *error = "WAV file is not open";
        return false;
    }
    if (frames > MaxFrames(m_channels) - m_frames) {
        *error = "too many frames for a WAV file: " + m_path;
        Abandon();
        return false;
    }
    m_buffer.resize(frames * std::size_t(m_channels) * kBytesPerSample);
    std::uint8_t* out = m_buffer.data();
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < m_channels; ++c) {
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(channels[c][i]);
            out[0] = static_cast<std::uint8_t>(bits);
            out[1] = static_cast<std::uint8_t>(bits >> 8);
            out[2] = static_cast<std::uint8_t>(bits >> 16);
            out[3] = static_cast<std::uint8_t>(bits >> 24);
            out += 4;
        }
    }
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) {
        *error = "cannot write file: " + m_tempPath;
        Abandon();
        return false;
    }
    m_frames += frames;
    return true;
}

bool CWavWriter::Close(std::string* error)
{
    if (m_file == nullptr) {
        *error = "WAV file is not open";
        return false;
    }
    const std::vector<std::uint8_t> header = Header(m_channels, m_sampleRate, m_frames);
    bool ok = std::fseek(m_file, 0, SEEK_SET) == 0 &&
              std::fwrite(header.data(), 1, header.size(), m_file) == header.size();
    ok = (std::fclose(m_file) == 0) && ok;
    m_file = nullptr;
    if (!ok) {
        *error = "cannot write file: " + m_tempPath;
        Abandon();
        return false;
    }
    if (!platform::ReplaceFile(m_tempPath.c_str(), m_path.c_str())) {
        *error = "cannot replace file: " + m_path;
        Abandon();
        return false;
    }
    m_tempPath.clear();
    return true;
}

void CWavWriter::Abandon()
{
    if (m_file != nullptr) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_tempPath.empty()) {
        platform::RemoveFile(m_tempPath.c_str());
        m_tempPath.clear();
    }
}

bool CWavWriter::WriteFile(const std::string& path, const std::vector<std::vector<float>>& channels,
                           std::uint32_t sampleRate, std::string* error)
{
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    std::vector<const float*> pointers;
    for (const std::vector<float>& c : channels) {
        if (c.size() != frames) {
            *error = "channels of different lengths";
            return false;
        }
        pointers.push_back(c.data());
    }
    CWavWriter writer;
    return writer.Open(path, static_cast<int>(channels.size()), sampleRate, error) &&
           writer.WritePlanar(pointers.data(), frames, error) && writer.Close(error);
}
