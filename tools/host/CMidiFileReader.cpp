#include "CMidiFileReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t kDefaultMicrosPerQuarter = 500000;  // 120 BPM until the first tempo event
constexpr std::size_t kMaxFileSize = 64u << 20;

std::uint32_t Be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::uint16_t Be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Variable-length quantity: at most four bytes, never past end.
bool ReadVarLen(const std::uint8_t* data, std::size_t end, std::size_t* pos, std::uint32_t* out)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        if (*pos >= end)
            return false;
        const std::uint8_t b = data[(*pos)++];
        value = (value << 7) | (b & 0x7Fu);
        if ((b & 0x80u) == 0) {
            *out = value;
            return true;
        }
    }
    return false;
}

std::string At(const char* what, int track, std::size_t pos)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s (track %d, byte %zu)", what, track, pos);
    return buf;
}

}  // namespace

bool CMidiFileReader::ReadFile(const std::string& path, std::string* error)
{
    m_events.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        *error = "cannot open MIDI file: " + path;
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > kMaxFileSize) {
            std::fclose(f);
            *error = "MIDI file too large: " + path;
            return false;
        }
    }
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    if (readError) {
        *error = "cannot read MIDI file: " + path;
        return false;
    }
    if (!Parse(bytes.data(), bytes.size(), error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

bool CMidiFileReader::Parse(const std::uint8_t* data, std::size_t size, std::string* error)
{
    m_events.clear();
    if (size < 14 || std::memcmp(data, "MThd", 4) != 0) {
        *error = "not a Standard MIDI File (no MThd header)";
        return false;
    }
    const std::uint32_t headerLength = Be32(data + 4);
    if (headerLength < 6 || headerLength > size - 8) {
        *error = "bad MThd header length";
        return false;
    }
    const int format = Be16(data + 8);
    const int tracks = Be16(data + 10);
    const std::uint16_t division = Be16(data + 12);
    if (format > 1) {
        *error = "unsupported MIDI file format " + std::to_string(format) + " (only 0 and 1)";
        return false;
    }
    if (tracks == 0 || (format == 0 && tracks != 1)) {
        *error = "bad track count " + std::to_string(tracks) + " for format " + std::to_string(format);
        return false;
    }
    if ((division & 0x8000u) != 0 || division == 0) {
        *error = "unsupported time division (only ticks per quarter note)";
        return false;
    }

    std::vector<TempoChange> tempos;
    std::size_t pos = 8 + headerLength;
    int track = 0;
    while (track < tracks) {
        if (size - pos < 8) {
            *error = "truncated: " + std::to_string(tracks) + " tracks announced, " + std::to_string(track) + " found";
            m_events.clear();
            return false;
        }
        const std::uint32_t length = Be32(data + pos + 4);
        if (length > size - pos - 8) {
            *error = "truncated chunk at byte " + std::to_string(pos);
            m_events.clear();
            return false;
        }
        // Chunks of unknown types are skipped, as the file format asks readers to.
        if (std::memcmp(data + pos, "MTrk", 4) == 0) {
            if (!ParseTrack(data + pos + 8, length, track, &tempos, error)) {
                m_events.clear();
                return false;
            }
            ++track;
        }
        pos += 8 + std::size_t(length);
    }

    // Tempo map: tempo events of any track apply to all tracks.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    std::stable_sort(m_events.begin(), m_events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    std::size_t next = 0;
    std::uint64_t segmentTick = 0;
    double segmentSeconds = 0.0;
    double secondsPerTick = kDefaultMicrosPerQuarter * 1e-6 / division;
    for (Event& e : m_events) {
        while (next < tempos.size() && tempos[next].tick <= e.tick) {
            segmentSeconds += double(tempos[next].tick - segmentTick) * secondsPerTick;
            segmentTick = tempos[next].tick;
            secondsPerTick = tempos[next].microsPerQuarter * 1e-6 / division;
            ++next;
        }
        e.seconds = segmentSeconds + double(e.tick - segmentTick) * secondsPerTick;
    }
    m_format = format;
    m_tracks = tracks;
    m_division = division;
    return true;
}

bool CMidiFileReader::ParseTrack(const std::uint8_t* data, std::size_t size, int track,
                                 std::vector<TempoChange>* tempos, std::string* error)
{
    std::size_t pos = 0;
    std::uint64_t tick = 0;
    std::uint8_t runningStatus = 0;
    while (pos < size) {
        std::uint32_t delta = 0;
        if (!ReadVarLen(data, size, &pos, &delta)) {
            *error = At("bad or truncated delta time", track, pos);
            return false;
        }
        tick += delta;
        if (pos >= size) {
            *error = At("truncated event", track, pos);
            return false;
        }
        std::uint8_t status = data[pos];
        if (status < 0x80) {
            if (runningStatus == 0) {
                *error = At("data byte without running status", track, pos);
                return false;
            }
            status = runningStatus;
        } else {
            ++pos;
        }

        if (status == 0xFF) {
            runningStatus = 0;
            if (pos >= size) {
                *error = At("truncated meta event", track, pos);
                return false;
            }
            const std::uint8_t type = data[pos++];
            std::uint32_t length = 0;
            if (!ReadVarLen(data, size, &pos, &length) || length > size - pos) {
                *error = At("truncated meta event", track, pos);
                return false;
            }
            if (type == 0x51) {
                if (length != 3) {
                    *error = At("bad tempo event length", track, pos);
                    return false;
                }
                const std::uint32_t micros = (std::uint32_t(data[pos]) << 16) | (data[pos + 1] << 8) | data[pos + 2];
                if (micros == 0) {
                    *error = At("zero tempo", track, pos);
                    return false;
                }
                tempos->push_back({tick, micros});
            }
            pos += length;
            if (type == 0x2F)
                return true;  // end of track: anything after it is not part of the track
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            runningStatus = 0;
            std::uint32_t length = 0;
            if (!ReadVarLen(data, size, &pos, &length) || length > size - pos) {
                *error = At("truncated system exclusive event", track, pos);
                return false;
            }
            pos += length;
            continue;
        }
        if (status >= 0xF0) {
            *error = At("unexpected system message in a file", track, pos);
            return false;
        }

        runningStatus = status;
        const std::uint8_t kind = status & 0xF0;
        const std::uint8_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        if (size - pos < dataBytes) {
            *error = At("truncated channel event", track, pos);
            return false;
        }
        Event e{};
        e.tick = tick;
        e.bytes[0] = status;
        for (std::uint8_t i = 0; i < dataBytes; ++i) {
            if (data[pos + i] >= 0x80) {
                *error = At("status byte inside a channel event", track, pos + i);
                return false;
            }
            e.bytes[1 + i] = data[pos + i];
        }
        e.size = static_cast<std::uint8_t>(1 + dataBytes);
        pos += dataBytes;
        m_events.push_back(e);
    }
    return true;
}
