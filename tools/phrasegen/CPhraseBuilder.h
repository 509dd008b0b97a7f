// Collects the events of one phrase and writes it as a Standard MIDI File of
// format 0: one track on MIDI channel 1, 480 ticks per quarter note, the
// track name, 120 beats per minute and 4/4 at tick 0.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPhraseBuilder {
public:
    static constexpr int kDivision = 480;
    static constexpr int kBar = 4 * kDivision;

    explicit CPhraseBuilder(std::string trackName) : trackName_(std::move(trackName)) {}

    // A note from tick on for length ticks; it ends with a note-on of velocity 0.
    void Note(int tick, int length, int key, int velocity);
    // A chord: every key from the same tick with the same length.
    void Chord(int tick, int length, const std::vector<int>& keys, int velocity);
    void Modulation(int tick, int value);
    // count modulation moves spread evenly from first to last tick, rising and
    // falling humps times, starting and ending at 0.
    void ModulationSwell(int firstTick, int lastTick, int count, int humps, int peak);

    // The whole file; endTick is the tick of the end-of-track event.
    std::vector<std::uint8_t> Build(int endTick) const;

private:
    struct Event {
        int tick;
        int order;  // releases before new notes before controllers at one tick
        int sequence;
        std::uint8_t bytes[3];
    };
    void Add(int tick, int order, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2);

    std::string trackName_;
    std::vector<Event> events_;
};
