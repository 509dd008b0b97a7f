// Standard MIDI File reader (formats 0 and 1): channel events with their times
// from the tempo map. System exclusive and meta events are skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMidiFileReader {
public:
    struct Event {
        std::uint64_t tick;  // absolute tick
        double seconds;      // from the start of the file, through the tempo map
        std::uint8_t bytes[3];
        std::uint8_t size;   // 2 or 3
    };

    // Both refuse bad or truncated input with a message and keep no events.
    bool ReadFile(const std::string& path, std::string* error);
    bool Parse(const std::uint8_t* data, std::size_t size, std::string* error);

    int Format() const { return m_format; }
    int TrackCount() const { return m_tracks; }
    int TicksPerQuarter() const { return m_division; }
    // Channel events of all tracks, ordered by time (file order for equal times).
    const std::vector<Event>& Events() const { return m_events; }

private:
    struct TempoChange {
        std::uint64_t tick;
        std::uint32_t microsPerQuarter;
    };

    bool ParseTrack(const std::uint8_t* data, std::size_t size, int track, std::vector<TempoChange>* tempos,
                    std::string* error);

    int m_format = 0;
    int m_tracks = 0;
    int m_division = 0;
    std::vector<Event> m_events;
};
