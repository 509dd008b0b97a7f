#include "CPhraseBuilder.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    std::uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = static_cast<std::uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0 && n < 4);
    while (n > 1)
        out.push_back(static_cast<std::uint8_t>(groups[--n] | 0x80));
    out.push_back(groups[0]);
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

void CPhraseBuilder::Add(int tick, int order, std::uint8_t b0, std::uint8_t b1, std::uint8_t b2)
{
    if (tick < 0 || b1 > 127 || b2 > 127)
        throw std::invalid_argument("phrase event out of range");
    Event e{tick, order, static_cast<int>(events_.size()), {b0, b1, b2}};
    events_.push_back(e);
}

void CPhraseBuilder::Note(int tick, int length, int key, int velocity)
{
    if (length <= 0 || velocity <= 0)
        throw std::invalid_argument("phrase note without length or velocity");
    Add(tick, 1, 0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity));
    Add(tick + length, 0, 0x90, static_cast<std::uint8_t>(key), 0);
}

void CPhraseBuilder::Chord(int tick, int length, const std::vector<int>& keys, int velocity)
{
    for (int key : keys)
        Note(tick, length, key, velocity);
}

void CPhraseBuilder::Modulation(int tick, int value) { Add(tick, 2, 0xB0, 1, static_cast<std::uint8_t>(value)); }

void CPhraseBuilder::ModulationSwell(int firstTick, int lastTick, int count, int humps, int peak)
{
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < count; ++i) {
        const double x = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
        const int tick = firstTick + static_cast<int>(std::lround(x * (lastTick - firstTick)));
        const int value = static_cast<int>(std::lround(peak * std::fabs(std::sin(pi * humps * x))));
        Modulation(tick, value);
    }
}

std::vector<std::uint8_t> CPhraseBuilder::Build(int endTick) const
{
    std::vector<Event> sorted = events_;
    std::sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) {
        if (a.tick != b.tick)
            return a.tick < b.tick;
        if (a.order != b.order)
            return a.order < b.order;
        return a.sequence < b.sequence;
    });
    if (!sorted.empty() && sorted.back().tick > endTick)
        throw std::invalid_argument("phrase event after the end of the track");

    std::vector<std::uint8_t> track;
    // Track name, tempo (500,000 microseconds per quarter) and 4/4, all at tick 0.
    track.insert(track.end(), {0x00, 0xFF, 0x03});
    PutVarLen(track, static_cast<std::uint32_t>(trackName_.size()));
    track.insert(track.end(), trackName_.begin(), trackName_.end());
    track.insert(track.end(), {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    track.insert(track.end(), {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08});
    int last = 0;
    for (const Event& e : sorted) {
        PutVarLen(track, static_cast<std::uint32_t>(e.tick - last));
        last = e.tick;
        track.insert(track.end(), e.bytes, e.bytes + 3);
    }
    PutVarLen(track, static_cast<std::uint32_t>(endTick - last));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd'};
    PutBE32(file, 6);
    file.insert(file.end(), {0x00, 0x00, 0x00, 0x01});
    file.push_back(static_cast<std::uint8_t>(kDivision >> 8));
    file.push_back(static_cast<std::uint8_t>(kDivision & 0xFF));
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    PutBE32(file, static_cast<std::uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}
