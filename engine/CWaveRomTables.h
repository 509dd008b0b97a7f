// Table addresses of every wave set over an unscrambled wave-ROM image, and the
// bounds-checked binding of a played note to a zone. Tables and zones that point
// outside the image make their wave silent instead of being read.
#pragma once

#include "WaveRomLayout.h"

#include <cstddef>
#include <cstdint>

class CWaveRomTables {
public:
    struct Set {
        const std::uint8_t* waveIndex = nullptr;
        const std::uint8_t* zones = nullptr;
        const std::uint8_t* descriptors = nullptr;
        std::size_t waveIndexCount = 0;     // records that lie wholly inside their memory
        std::size_t zoneCount = 0;
        std::size_t descriptorCount = 0;
        std::int32_t sampleBase = 0;
        int firstSynthetic = 0;             // K
    };

    // A zone bound for one played note. Positions are sample indexes of the image.
    struct Zone {
        std::int32_t start = waverom::kParkPosition;
        std::int32_t loopStart = waverom::kParkPosition;
        std::int32_t end = waverom::kParkPosition;
        bool loop = false;
        int pitch = 0;       // 1/128 semitone; 0x8000 is the recorded rate
        int levelTrim = 0;   // FINE99 of the level-trim index
        int kind = 0;
    };

    CWaveRomTables() = default;

    // Points every set at its tables inside the image (file order, unscrambled).
    // The image must stay alive while the tables are used.
    void Setup(const std::uint8_t* image, std::size_t size);
    void Clear();
    bool IsLoaded() const { return samples_ != nullptr; }
    const std::int16_t* Samples() const { return samples_; }
    const Set& GetSet(int set) const { return sets_[set]; }

    // Set index and wave index H for a group and wave number, after the per-group
    // limit of wave numbers; false for a wave number below 32 or a bad group.
    static bool LocateWave(int group, int waveNumber, int* set, int* waveIndex);

    // Binds the zone that plays note G of the wave; false (silent) when the
    // wave has no zone for it or its records point outside the data.
    bool ResolveZone(int group, int waveNumber, int playedNote, Zone* out) const;

private:
    bool ResolveMultisample(const Set& s, const std::uint8_t* entry, int playedNote, Zone* out) const;
    bool ResolveCycleSet(const Set& s, int set, int waveIndex, int kind, int playedNote, Zone* out) const;

    const std::int16_t* samples_ = nullptr;
    Set sets_[waverom::kSetCount];
};
